/*
 * Builds the overlays from the shipped JSON onto a canvas and steps the world to see when the
 * loading screen leaves and what the pointer would hit meanwhile. Build replaces the durations so
 * that each test knows its own timeline, and raycasts at the screen centre tell whether the button
 * underneath can be reached. The last test damages one field of the JSON at a time and expects the
 * loader to say where the fault is.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "Core/LoadingScene.h"
#include "Scene/ContentError.h"
#include "Scene/OverlayScene.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "support/BrokenData.h"
#include "support/TestFiles.h"
#include "tests/game/UI/UiWorld.h"

namespace {

using Quillmoor::Core::LoadingScene;

const std::string kOverlayFile = std::string(BRICKWISE_SOURCE_DIR) + "/data/overlays.json";

// The shipped overlays over a screen canvas with one button-sized target in the middle.
class LoadingSceneTest : public UiWorld {
protected:
    LoadingScene& Build(float timeOut, float minLoading, float fade) {
        OverlayContent c = LoadOverlayContent(kOverlayFile);
        // The durations are replaced after the file has been read, so a test can use values the
        // file does not hold, such as a fade of 0.
        c.loading.timeOutDuration = timeOut;
        c.loading.minLoadingDuration = minLoading;
        c.loading.fadeOutDuration = fade;
        // The target goes in before the overlays are built, so a covering screen has something to
        // hide and a hit on GameButton means the cover is gone.
        Element("GameButton", {}, {300, 300}).AddComponent<Engine::Image>();
        return *BuildOverlays(scene(), canvas->transform(), c).loading;
    }

    // The name of the topmost element under the middle of the screen.
    std::string TopmostAtCentre() {
        // Hits come topmost first, and an empty name means nothing was hit.
        const auto hits = Engine::EventSystem::RaycastAll(scene(), {540, 1200});
        return hits.empty() ? "" : hits.front().gameObject->name();
    }

    Engine::GameObject& LoadingCanvas(LoadingScene& l) { return l.m_LoadingCanvas->gameObject(); }
};

TEST_F(LoadingSceneTest, CoversTheStartAndGoesWhenBothTheBarAndTheTimeOutAreDone) {
    struct Case {
        float timeOut, minLoading;
        bool withBar;
        float gone;  // seconds after the start
    };
    // gone is the later of the two times: max(4, 2) = 4 in the first case and max(2, 3) = 3 in the
    // second. Without a bar only the time-out counts.
    const Case cases[] = {
        {4.0f, 2.0f, true, 4.0f},
        // A bar slower than the time-out holds the screen until it is full.
        {2.0f, 3.0f, true, 3.0f},
        {4.0f, 2.0f, false, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeOut << " / " << c.minLoading << (c.withBar ? "" : " no bar"));
        // The cases share one world, so the earlier screens are still in it. Each case ends with
        // its screen inactive, which keeps it out of the next case's raycasts.
        LoadingScene& loading = Build(c.timeOut, c.minLoading, 0.0f);
        // Read before the field is cleared below, because clearing it is how the case without a
        // bar is made.
        Engine::Image* bar = loading.m_FillImage.Get();
        if (!c.withBar) loading.m_FillImage = nullptr;

        world.StepFrames(1);
        EXPECT_EQ(TopmostAtCentre(), "Background");
        world.Step(c.minLoading / 2);
        if (c.withBar) {
            EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);
        }
        // Stops 0.05 s short of the end. In the second case that is about 2.95 s of 3, a fill near
        // 0.98, which is why the check on a full bar allows 0.03.
        world.Step(c.gone - c.minLoading / 2 - 0.05f);
        EXPECT_TRUE(LoadingCanvas(loading).activeSelf());
        if (c.withBar) {
            EXPECT_NEAR(bar->fillAmount(), 1.0f, 0.03f);
        }
        world.Step(0.08f);
        EXPECT_FALSE(LoadingCanvas(loading).activeSelf());
        EXPECT_EQ(TopmostAtCentre(), "GameButton");
    }
}

TEST_F(LoadingSceneTest, AFadingScreenNoLongerCatchesThePointer) {
    LoadingScene& loading = Build(4.0f, 2.0f, 0.4f);
    auto* group = LoadingCanvas(loading).GetComponent<Engine::CanvasGroup>();
    // The fade should run from 4.0 s to 4.4 s. The three steps land at 3.9 s, before it, 4.2 s,
    // halfway through it, and 4.5 s, after it.
    world.Step(3.9f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(group->alpha(), 1.0f);

    world.Step(0.3f);
    EXPECT_TRUE(LoadingCanvas(loading).activeSelf());
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    // The canvas is still active and half visible here, yet the hit must already go through to the
    // button.
    EXPECT_EQ(TopmostAtCentre(), "GameButton");

    world.Step(0.3f);
    EXPECT_FALSE(LoadingCanvas(loading).activeSelf());
}

TEST(OverlayContentTest, BrokenFilesNameTheFileAndTheField) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        const char* entry;
        const char* rule;
    };
    // entry is the JSON path of the object that holds the bad or missing key, and rule is the key
    // itself: a toast without a size is reported at root.messages.elements.toast with size.
    const Case cases[] = {
        {"missing time-out", [](nlohmann::json& d) { d["loading"].erase("m_TimeOutDuration"); }, "root.loading",
         "m_TimeOutDuration"},
        {"zero bar time", [](nlohmann::json& d) { d["loading"]["m_MinLoadingDuration"] = 0; }, "root.loading",
         "m_MinLoadingDuration"},
        {"negative fade", [](nlohmann::json& d) { d["loading"]["m_FadeOutDuration"] = -1; }, "root.loading",
         "m_FadeOutDuration"},
        {"missing title", [](nlohmann::json& d) { d["loading"]["elements"].erase("title"); }, "root.loading.elements",
         "title"},
        {"fractional rise", [](nlohmann::json& d) { d["messages"]["m_YMove"] = 1.5; }, "root.messages", "m_YMove"},
        {"toast without size", [](nlohmann::json& d) { d["messages"]["elements"]["toast"].erase("size"); },
         "root.messages.elements.toast", "size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The helper takes the rule before the entry, the reverse of their order in Case.
        testing_files::ExpectBrokenFile(
            "overlays.json", testing_files::Edited(kOverlayFile, c.breakIt),
            [](const std::string& path) { LoadOverlayContent(path); }, c.rule, c.entry);
    }
}

}  // namespace
