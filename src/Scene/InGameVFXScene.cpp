/*
 * Turns the effects part of the content data into a checked struct, then builds the hub object on
 * the canvas from it. The reader throws on the first value that breaks a rule, so the builder uses
 * the struct without checking it again. The builder wires the hub's references and icon list and
 * gives it five named templates, each a function that assembles a coin, a burst or a banner on the
 * object it is handed. Those functions carry their own copy of the settings, so they may run long
 * after the struct passed in is gone.
 */
#include "Scene/InGameVFXScene.h"

#include <type_traits>

#include "InGameVFX/GameLogMessageBase.h"
#include "InGameVFX/GameLogWithIcon.h"
#include "InGameVFX/InGameVFXManager.h"
#include "Scene/JsonReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

using Engine::GameObject;
using Quillmoor::InGameVFX::GameLogMessageBase;
using Quillmoor::InGameVFX::GameLogSimpleMessage;
using Quillmoor::InGameVFX::GameLogWithIcon;
using Quillmoor::InGameVFX::InGameVFXManager;

namespace {

// Reads a [low, high] pair. Equal ends pass, so [2, 2] gives a fixed value, while [3, 1] and [-1,
// 2] fail. A low end of 0 is allowed here, and a caller that cannot take 0 has to check for it
// afterwards.
Engine::Vector2 Range(const JsonReader& r, const char* key) {
    const Engine::Vector2 v = r.Vec2(key);
    if (!(v.x >= 0.0f && v.y >= v.x)) r.Fail(std::string("'") + key + "' must be [low, high] with 0 <= low <= high");
    return v;
}

// Both anchors sit at the parent's centre, so the size delta is the full size and does not change
// when the parent is resized.
Engine::RectTransform& Rect(GameObject& go, Engine::Vector2 size) {
    auto& rt = go.AddComponent<Engine::RectTransform>();
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetSizeDelta(size);
    return rt;
}

// A banner: the box with the group that fades it, and its label stretched over the box (with
// room for the icon on the left when it has one).
template <class T>
Engine::Prefab Banner(const char* name, const InGameVFXContent& c, Engine::Color color, bool withIcon) {
    // The lambda copies `c` instead of keeping the reference, because the prefab runs it later,
    // when the caller's struct may no longer exist.
    return {name, [c, color, withIcon](GameObject& go) {
                Engine::Scene& s = go.scene();
                Engine::RectTransform& box = Rect(go, {400, 100});
                auto& group = go.AddComponent<Engine::CanvasGroup>();
                // Neither the group nor the images and label take raycasts, so a banner on screen
                // does not swallow touches meant for what lies under it.
                group.blocksRaycasts = false;
                auto& image = go.AddComponent<Engine::Image>();
                image.color = color;
                image.cornerRadius = c.bannerCornerRadius;
                image.raycastTarget = false;
                GameObject& labelGo = s.CreateGameObject("Text", &go.transform());
                auto& lrt = labelGo.AddComponent<Engine::RectTransform>();
                // With the anchors at the parent's corners, the size delta is the difference from
                // the parent's size, so zero makes the label exactly as large as the box.
                lrt.SetAnchors({0, 0}, {1, 1});
                lrt.SetSizeDelta({0, 0});
                auto& label = labelGo.AddComponent<Engine::Text>();
                label.fontSize = c.bannerFontSize;
                label.bold = true;
                label.alignment = Engine::Text::Anchor::MiddleCenter;
                label.horizontalOverflow = Engine::Text::HorizontalOverflow::Overflow;
                label.verticalOverflow = Engine::Text::VerticalOverflow::Overflow;
                label.color = c.bannerTextColor;
                label.raycastTarget = false;
                T& banner = go.AddComponent<T>();
                banner.m_gameLogCanvasGroup = &group;
                banner.m_gameLogRectTransform = &box;
                banner.m_gameLogText = &label;
                // The test is made at compile time, so a banner type without an m_gameLogImage
                // field still compiles: this branch is dropped for it.
                if constexpr (std::is_same_v<T, GameLogWithIcon>) {
                    if (withIcon) {
                        // Moves only the left edge of the label. With an icon size of 56 the
                        // label's box shrinks from 400 to 344 wide, and text centred in it shifts
                        // 28 to the right.
                        lrt.SetOffsetMin({c.iconSize, 0});
                        GameObject& iconGo = s.CreateGameObject("Icon", &go.transform());
                        auto& irt = iconGo.AddComponent<Engine::RectTransform>();
                        irt.SetAnchors({0, 0.5f}, {0, 0.5f});
                        // With the pivot on the left edge, the position below is where the icon
                        // starts, not its middle: 0.3 of 56 puts that edge 16.8 inside the box.
                        irt.SetPivot({0, 0.5f});
                        irt.SetAnchoredPosition({c.iconSize * 0.3f, 0});
                        irt.SetSizeDelta({c.iconSize, c.iconSize});
                        auto& icon = iconGo.AddComponent<Engine::Image>();
                        icon.cornerRadius = c.iconSize * 0.5f;
                        icon.raycastTarget = false;
                        banner.m_gameLogImage = &icon;
                    }
                }
            }};
}

}  // namespace

// Fills the struct field by field and throws at the first entry that breaks a rule, so a struct
// that is returned has passed every check here. Each group is read through its own child reader,
// which makes the error name that group.
InGameVFXContent ReadInGameVFXContent(const JsonReader& r) {
    InGameVFXContent c;
    const JsonReader coin = r.Child("coin");
    c.coinSize = coin.Vec2("size");
    if (!(c.coinSize.x > 0.0f && c.coinSize.y > 0.0f)) coin.Fail("'size' must be above 0");
    c.coinColor = coin.Colour("color");
    c.coinRimColor = coin.Colour("rimColor");
    const JsonReader burst = r.Child("hitBurst");
    c.burstCount = burst.IntIn("count", 1, 500);
    c.burstColor = burst.Colour("color");
    c.burstSize = burst.Positive("size");
    c.burstSpeed = Range(burst, "speed");
    c.burstLifetime = Range(burst, "lifetime");
    // Range accepts a low end of 0, but a particle needs some time to live, so the lower bound is
    // tightened here.
    if (!(c.burstLifetime.x > 0.0f)) burst.Fail("'lifetime' must be above 0");
    const JsonReader banner = r.Child("banner");
    c.bannerFontSize = banner.IntIn("fontSize", 8, 200);
    c.bannerColor = banner.Colour("color");
    c.bannerFailColor = banner.Colour("failColor");
    c.bannerTextColor = banner.Colour("textColor");
    c.bannerCornerRadius = banner.NonNegative("cornerRadius");
    c.iconSize = banner.Positive("iconSize");
    for (const JsonReader& s : r.Objects("spriteWithNames", 0, 64)) {
        Quillmoor::InGameVFX::Structs::SpriteWithName entry;
        entry.Name = s.String("Name");
        if (entry.Name.empty()) s.Fail("'Name' must not be empty");
        entry.Sprite.sprite = s.String("sprite", "");
        entry.Sprite.color = s.Colour("color");
        // The safe colour is optional. HasSafeColor records whether the entry gave one, so readers
        // of the entry must test it before using SafeColor.
        entry.HasSafeColor = s.Has("safeColor");
        if (entry.HasSafeColor) entry.SafeColor = s.Colour("safeColor");
        c.spriteWithNames.push_back(entry);
    }
    c.coinsPerMerge = r.IntIn("coinsPerMerge", 1, 50);
    c.coinDelay = r.NonNegative("coinDelay");
    return c;
}

InGameVFXManager& BuildInGameVFX(Engine::Scene& scene, Engine::Transform& canvasRoot, const InGameVFXContent& content,
                                 Engine::Ref<Engine::RectTransform> coinIcon) {
    // The target scene is made current while the hub is built, and the one that was current before
    // is put back at the end. If there was none, `scene` stays current.
    Engine::Scene* previous = Engine::Scene::current();
    scene.MakeCurrent();
    scene.BeginBuild();
    GameObject& holder = scene.CreateGameObject("InGameVFXManager", &canvasRoot);
    auto& rt = holder.AddComponent<Engine::RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    auto& hub = holder.AddComponent<InGameVFXManager>();
    hub.m_MoneyUIPos = coinIcon;
    hub.spriteWithNames = content.spriteWithNames;
    // One local copy feeds all the templates below, and each lambda then captures a copy of its
    // own.
    const InGameVFXContent c = content;
    // A gold disc with a darker rim, drawn over everything on the canvas as it flies.
    hub.m_ObjectsToAddPool.push_back({"Coin", [c](GameObject& go) {
                                          Rect(go, c.coinSize);
                                          auto& rim = go.AddComponent<Engine::Image>();
                                          rim.color = c.coinRimColor;
                                          // Half the width as corner radius turns a square into a
                                          // disc, so the coin is round only when both sides of
                                          // coinSize are equal.
                                          rim.cornerRadius = c.coinSize.x * 0.5f;
                                          rim.raycastTarget = false;
                                          GameObject& face = go.scene().CreateGameObject("Face", &go.transform());
                                          // At a coin size of 64 the face is 46.08 across, which
                                          // leaves a rim of 8.96 all round. Its radius factor of
                                          // 0.36 is half of 0.72, so the face is a disc too.
                                          Rect(face, c.coinSize * 0.72f);
                                          auto& img = face.AddComponent<Engine::Image>();
                                          img.color = c.coinColor;
                                          img.cornerRadius = c.coinSize.x * 0.36f;
                                          img.raycastTarget = false;
                                      }});
    hub.m_ObjectsToAddPool.push_back(
        {"HitBurst", [c](GameObject& go) {
             auto& ps = go.AddComponent<Engine::ParticleSystem>();
             auto& main = ps.main();
             main.loop = false;
             main.playOnAwake = true;
             main.duration = 0.5f;
             main.startLifetime = Engine::ParticleRange{c.burstLifetime.x, c.burstLifetime.y};
             main.startSpeed = Engine::ParticleRange{c.burstSpeed.x, c.burstSpeed.y};
             main.startSize = Engine::ParticleRange{c.burstSize};
             main.startColor = c.burstColor;
             // The cap equals the burst count, so the whole burst fits. With the rate over time at
             // zero and looping off, the burst is the only source of particles.
             main.maxParticles = c.burstCount;
             ps.emission().rateOverTime = 0.0f;
             ps.emission().bursts.push_back({0.0f, c.burstCount, 1, 0.01f});
             ps.shape().type = Engine::ParticleShape::Sphere;
             ps.shape().radius = 0.1f;
             ps.overLifetime().sizeEnd = 0.0f;
         }});
    hub.m_ObjectsToAddPool.push_back(Banner<GameLogSimpleMessage>("SimpleGameLog", c, c.bannerColor, false));
    hub.m_ObjectsToAddPool.push_back(Banner<GameLogSimpleMessage>("SimpleGameFailedLog", c, c.bannerFailColor, false));
    hub.m_ObjectsToAddPool.push_back(Banner<GameLogWithIcon>("GameLogWithIcon", c, c.bannerColor, true));
    // Closes the build opened by BeginBuild. The hub's fields and template list are filled before
    // this call, and new wiring belongs above it too.
    scene.EndBuild(holder);
    if (previous) previous->MakeCurrent();
    return hub;
}
