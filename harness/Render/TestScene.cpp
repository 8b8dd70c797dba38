/*
 * Fills a scene with a fixed arrangement of lit meshes, particles and UI, and hands back pointers
 * to the parts a caller may want to inspect. Build does the work in order: camera and light, the
 * solid pieces, the glass and sparks, the optional field, then the canvas from parent to child.
 * Piece makes the mesh objects and UiElement the rectangles, while the colour constants are shared
 * between the materials and the returned handles, so a caller can compare a drawn colour with the
 * one that was set.
 */
#include "harness/Render/TestScene.h"

#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Gradient.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Light.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Render/Renderer.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace Engine {

namespace {

constexpr Color kSky{0.65f, 0.82f, 0.93f, 1.0f};
constexpr Color kMeadow{0.64f, 0.80f, 0.52f, 1.0f};
constexpr Color kStone{0.52f, 0.54f, 0.58f, 1.0f};
constexpr Color kWood{0.64f, 0.44f, 0.26f, 1.0f};
constexpr Color kMetal{0.56f, 0.63f, 0.72f, 1.0f};
constexpr Color kGlass{0.72f, 0.93f, 0.96f, 0.45f};
// The back row gives each of these four its own box, the field cycles through them by index modulo
// 4, and the icon's top takes the first. Changing the number of entries means changing those loops
// too.
constexpr Color kPaints[] = {
    {0.91f, 0.30f, 0.26f, 1.0f},  // red
    {0.98f, 0.78f, 0.22f, 1.0f},  // yellow
    {0.30f, 0.72f, 0.38f, 1.0f},  // green
    {0.27f, 0.50f, 0.90f, 1.0f},  // blue
};

// Position and scale are local. Without a parent they are world values as well, which is why Build
// can record the same vector as a box's world centre.
MeshRenderer& Piece(Scene& scene, const std::string& name, std::shared_ptr<const Mesh> mesh, const Vector3& position,
                    const Vector3& scale, const Material& material, Transform* parent = nullptr) {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalScale(scale);
    return go.AddComponent<MeshRenderer>(std::move(mesh), material);
}

Material Paint(const std::string& name, const Color& c, float smoothness = 0.25f) {
    Material m(name, c);
    m.SetSmoothness(smoothness);
    return m;
}

// A small two-tier block: what the panel's icon pictures.
Prefab BlockTemplate() {
    // The pieces go into the scene of the root the builder is given, not the one passed to Build.
    // With meshes one unit high, the base spans 0 to 0.6 and the top 0.6 to 1.0, so the tiers meet
    // without a gap.
    return Prefab{"TestBlock", [](GameObject& root) {
                      Scene& scene = root.scene();
                      Piece(scene, "Base", Mesh::Box(), {0, 0.3f, 0}, {1.0f, 0.6f, 1.0f}, Paint("Wood", kWood),
                            &root.transform());
                      Piece(scene, "Top", Mesh::Cylinder(20), {0, 0.8f, 0}, {0.7f, 0.4f, 0.7f},
                            Paint("Red", kPaints[0], 0.5f), &root.transform());
                  }};
}

// The position is set last because it is an offset from the reference point that the anchors
// decide. Where the two anchors differ on an axis, the size is added to the anchored span instead
// of being the whole size.
RectTransform& UiElement(Scene& scene, const std::string& name, Transform& parent, const Vector2& anchorMin,
                         const Vector2& anchorMax, const Vector2& pivot, const Vector2& position, const Vector2& size) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

}  // namespace

TestScene TestScene::Build(Scene& scene, int extraBoxes) {
    TestScene t;
    t.background = kSky;

    GameObject& camGo = scene.CreateGameObject("Main Camera");
    // Looking down at 45 degrees from a height of 11, the centre of the view meets the ground 11
    // units ahead, at z 0.6, halfway between the rows at 1.6 and -0.4.
    camGo.transform().SetPosition({0.0f, 11.0f, -10.4f});
    camGo.transform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    t.camera = &camGo.AddComponent<Camera>();
    t.camera->SetFieldOfView(55.0f);
    t.camera->SetBackgroundColor(kSky);

    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    Light& light = sun.AddComponent<Light>();
    light.SetColor({1.0f, 0.96f, 0.88f, 1.0f});
    light.SetIntensity(0.62f);
    // Ambient light is set on the Light class, not on the sun, so it does not belong to this one
    // object.
    Light::SetAmbientColor({0.58f, 0.60f, 0.66f, 1.0f});

    Piece(scene, "Ground", Mesh::Plane(), {0, 0, 1.0f}, {16.0f, 1.0f, 16.0f}, Paint("Meadow", kMeadow, 0.05f));

    // The back row: one box per paint.
    for (int i = 0; i < 4; ++i) {
        // The boxes stand at x -2.25, -0.75, 0.75 and 2.25, centred on zero; the front row uses
        // the same four columns.
        const Vector3 c{-2.25f + 1.5f * i, 0.5f, 1.6f};
        MeshRenderer& r = Piece(scene, "Box " + std::to_string(i), Mesh::Box(), c, Vector3::one(),
                                Paint("Paint " + std::to_string(i), kPaints[i]));
        t.boxes.push_back({&r, c, kPaints[i]});
    }

    // The front row: wood, the twins, metal.
    Piece(scene, "Wood", Mesh::Cylinder(18), {-2.25f, 0.5f, -0.4f}, {0.9f, 1.0f, 0.9f}, Paint("Wood", kWood, 0.1f));
    const Vector3 twinCentre{-0.75f, 0.5f, -0.4f}, glowCentre{0.75f, 0.5f, -0.4f};
    t.twin = {&Piece(scene, "Plain", Mesh::Box(), twinCentre, Vector3::one(), Paint("Stone", kStone)), twinCentre,
              kStone};
    Material glow = Paint("Stone Highlighted", kStone);
    // Mesh, scale, base colour and smoothness match the plain twin, so emission is the only
    // material property set differently.
    glow.SetColor("_EmissionColor", {0.4f, 0.3f, 0.2f, 1.0f});
    t.glowing = {&Piece(scene, "Glowing", Mesh::Box(), glowCentre, Vector3::one(), glow), glowCentre, kStone};
    Material metal("Metal", kMetal);
    metal.SetMetallic(0.9f);
    metal.SetSmoothness(0.8f);
    Piece(scene, "Metal", Mesh::Cylinder(24), {2.25f, 0.5f, -0.4f}, {0.9f, 1.0f, 0.9f}, metal);

    Material glass("Glass", kGlass);
    glass.SetTransparent(true);
    glass.SetSmoothness(0.9f);
    Piece(scene, "Glass", Mesh::Sphere(16, 10), {0.0f, 0.45f, -2.3f}, {0.9f, 0.9f, 0.9f}, glass);

    // Sparks rising from the glass ball.
    GameObject& sparks = scene.CreateGameObject("Sparks");
    // For a ball one unit across before scaling, the top is at 0.45 + 0.45 = 0.9, so the sparks
    // start just above it.
    sparks.transform().SetPosition({0.0f, 0.95f, -2.3f});
    // A pitch of -90 degrees turns the forward axis straight up.
    sparks.transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
    ParticleSystem& ps = sparks.AddComponent<ParticleSystem>();
    ps.main().startLifetime = {0.8f, 1.2f};
    ps.main().startSpeed = {0.6f, 1.0f};
    ps.main().startSize = {0.12f, 0.2f};
    ps.main().startColor = {1.0f, 0.86f, 0.45f, 1.0f};
    // With lifetimes averaging one second, about 14 sparks are alive once the flow is steady.
    ps.emission().rateOverTime = 14.0f;
    ps.shape().type = ParticleShape::Cone;
    ps.shape().radius = 0.15f;
    ps.shape().angle = 12.0f;
    // The single white key keeps the colour constant, while alpha falls from 1 at birth to 0 at
    // the end of life.
    ps.overLifetime().color.SetKeys({{Color::White(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    ps.overLifetime().sizeEnd = 0.4f;

    // The benchmark's field of small boxes behind the row.
    for (int i = 0; i < extraBoxes; ++i) {
        // Rows hold 25 boxes, from x -3.6 to 3.6. Box 60 falls in column 10 of row 2, at x -0.6
        // and z 3.6. As 25 is not a multiple of 4, each row starts one paint further on.
        const int col = i % 25, row = i / 25;
        Piece(scene, "Field " + std::to_string(i), Mesh::Box(), {-3.6f + 0.3f * col, 0.12f, 3.0f + 0.3f * row},
              {0.22f, 0.24f, 0.22f}, Paint("Field", kPaints[i % 4]));
    }

    // The UI: a rounded panel at the top with the title, an icon and a half-filled bar.
    GameObject& canvasGo = scene.CreateGameObject("Canvas");
    // Without this rectangle the panel would be laid out against a point instead of the canvas
    // area.
    canvasGo.AddComponent<RectTransform>();
    canvasGo.AddComponent<Canvas>();
    Transform& canvas = canvasGo.transform();

    // Anchors and pivot share the top centre, so the panel's upper edge stays 110 units below the
    // canvas top whatever the canvas size.
    t.panel =
        &UiElement(scene, "Panel", canvas, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -110.0f}, {960.0f, 400.0f});
    Image& panelImage = t.panel->gameObject().AddComponent<Image>();
    panelImage.color = {0.17f, 0.40f, 0.60f, 0.9f};
    panelImage.cornerRadius = 56.0f;
    t.panel->gameObject().AddComponent<CanvasGroup>();

    RectTransform& iconRt = UiElement(scene, "Icon", t.panel->transform(), {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f},
                                      {50.0f, -40.0f}, {190.0f, 190.0f});
    t.icon = &iconRt.gameObject().AddComponent<Image>();
    // A renderer must be current by this point, since the icon is requested from it.
    t.icon->sprite = Renderer::Current().RequestIcon(kIconKey, BlockTemplate(), 192);
    t.icon->preserveAspect = true;

    // The anchors span the panel's width, so the title is 960 - 240 = 720 wide. Its centre is
    // shifted right by 100, to 580, and it runs from 220 to 940, leaving the left side to the
    // icon.
    RectTransform& titleRt = UiElement(scene, "Title", t.panel->transform(), {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f},
                                       {100.0f, -40.0f}, {-240.0f, 190.0f});
    t.title = &titleRt.gameObject().AddComponent<Text>();
    t.title->text = "Brickwise";
    t.title->fontSize = 120;
    t.title->bold = true;
    t.title->alignment = Text::Anchor::MiddleCenter;
    t.title->color = Color::White();
    t.title->outlineColor = {0.08f, 0.15f, 0.27f, 1.0f};
    t.title->outlineWidth = 6.0f;
    t.title->shadowColor = {0.05f, 0.1f, 0.2f, 0.45f};
    t.title->shadowOffset = {0.0f, -8.0f};

    t.bar = &UiElement(scene, "Bar", t.panel->transform(), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 70.0f},
                       {820.0f, 64.0f});
    Image& track = t.bar->gameObject().AddComponent<Image>();
    track.color = {0.08f, 0.17f, 0.30f, 0.6f};
    // Half the bar's height of 64, which makes the ends full half circles.
    track.cornerRadius = 32.0f;
    // Stretched anchors with no size delta keep this rectangle equal to the track; how much of it
    // shows comes from the fill amount, not from its width.
    RectTransform& fillRt = UiElement(scene, "Fill", t.bar->transform(), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},
                                      {0.0f, 0.0f}, {0.0f, 0.0f});
    t.barFill = &fillRt.gameObject().AddComponent<Image>();
    t.barFill->color = {1.0f, 0.68f, 0.22f, 1.0f};
    t.barFill->cornerRadius = 32.0f;
    t.barFill->type = Image::Type::Filled;
    t.barFill->SetFillAmount(0.5f);
    return t;
}

}  // namespace Engine
