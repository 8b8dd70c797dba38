/*
 * Builds the level panels by hand on a test canvas and checks what they show, raise and switch
 * off. Each test wires a panel's public fields itself, then calls the panel and taps its buttons.
 * World time is stepped between a call and the checks that depend on its animation. Counters in
 * the event handlers show how often a tap got through.
 */
#include <gtest/gtest.h>

#include "Game/Panels/MainScenePanel.h"
#include "UI/LevelNewMaterialPanel.h"
#include "UI/LevelPanel.h"
#include "UI/UIButton.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "game/UI/UiWorld.h"

using namespace Engine;
using namespace Quillmoor::UI;

namespace {

class LevelPanelsTest : public UiWorld {
protected:
    // The reference points at a component of the new object, so it stays good while that object
    // lives.
    UIButton& MakeButton(const char* name, GameObject* parent) {
        GameObject& go = Element(name, {}, {300, 120}, parent);
        go.AddComponent<Image>();
        go.AddComponent<Button>();
        return go.AddComponent<UIButton>();
    }
};

TEST_F(LevelPanelsTest, LevelNumbersCountFromOne) {
    GameObject& go = Element("Main");
    auto& main = go.AddComponent<MainScenePanel>();
    main.m_LevelText = &Element("Text", {}, {300, 100}, &go).AddComponent<Text>();
    // Levels are passed counting from zero and shown one higher, so 0 reads "Level 1" and 41 reads
    // "Level 42".
    main.SetLevelText(0);
    EXPECT_EQ(main.m_LevelText->text, "Level 1");

    auto& level = Element("Level").AddComponent<LevelPanel>();
    level.levelText = &level.gameObject().AddComponent<Text>();
    level.SetLevelText(41);
    EXPECT_EQ(level.levelText->text, "Level 42");
}

TEST_F(LevelPanelsTest, PlayButtonRaisesOnPlayPressedWhileShown) {
    GameObject& go = Element("Main", {}, {600, 400});
    auto& main = go.AddComponent<MainScenePanel>();
    main.m_PlayButton = &MakeButton("Play", &go);
    int plays = 0;
    main.OnPlayPressed.Add([&] { ++plays; });
    main.ActivateMainScenePanel(true);
    world.Step(0.31f);
    Tap(main.m_PlayButton->gameObject());
    EXPECT_EQ(plays, 1);

    main.ActivateMainScenePanel(false);
    // The button goes dead within the call itself, while the object is expected to be inactive
    // only after the 0.31 s step.
    EXPECT_FALSE(main.m_PlayButton->m_Button->interactable);
    world.Step(0.31f);
    EXPECT_FALSE(go.activeSelf());
}

TEST_F(LevelPanelsTest, ClaimClosesTheNewMaterialPanelOnce) {
    GameObject& go = Element("NewMaterial", {}, {800, 700});
    auto& panel = go.AddComponent<LevelNewMaterialPanel>();
    panel.m_ClaimButton = &MakeButton("Claim", &go);
    int closed = 0;
    panel.OnPanelClosed.Add([&] { ++closed; });
    panel.InitializePanel();
    panel.OpenPanel();
    world.Step(0.31f);
    Tap(panel.m_ClaimButton->gameObject());
    EXPECT_EQ(closed, 1);
    // No time has passed since the first tap, so this one lands while the panel is still closing
    // and must not raise the event again.
    Tap(panel.m_ClaimButton->gameObject());
    EXPECT_EQ(closed, 1) << "the claim button is no longer interactable";
    world.Step(0.31f);
    EXPECT_FALSE(go.activeSelf());
}

}  // namespace
