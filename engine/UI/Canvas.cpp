/*
 * Fits root overlay canvases to the screen and tracks which canvases exist and which are enabled.
 * Constructors put a canvas in a static list and OnEnable in a registry; both are left in the
 * destructor, as they refer to the live object. ForceUpdateCanvases walks the list for one scene
 * and calls SyncWithScreen, which takes its scale from scaleFactor and writes rectangle, position,
 * rotation and scale.
 */
#include "engine/UI/Canvas.h"

#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Math/Quaternion.h"
#include "engine/Render/Screen.h"
#include "engine/UI/RectTransform.h"

namespace Engine {

namespace {
ComponentRegistry& EnabledCanvases() {
    static ComponentRegistry registry;
    return registry;
}
// Every canvas alive, enabled or not: the layout pass keeps hidden ones current as well.
std::vector<Canvas*>& AllCanvases() {
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

Canvas::Canvas() { AllCanvases().push_back(this); }
// m_Registered is not copied: the copy joins the registry through its own OnEnable.
Canvas::Canvas(const Canvas& o)
    : Component(o),
      renderMode(o.renderMode),
      referenceResolution(o.referenceResolution),
      matchWidthOrHeight(o.matchWidthOrHeight),
      sortingOrder(o.sortingOrder) {
    AllCanvases().push_back(this);
}
Canvas::~Canvas() {
    EnabledCanvases().Remove(this, m_Registered);
    std::erase(AllCanvases(), this);
}

const ComponentRegistry& Canvas::Enabled() { return EnabledCanvases(); }

void Canvas::OnEnable() { EnabledCanvases().Add(this, m_Registered); }

void Canvas::OnDisable() { EnabledCanvases().Remove(this, m_Registered); }

float Canvas::ScaleFactorFor(const Vector2& screen, const Vector2& reference, float match) {
    // The test is negated so that NaN fails it too. A screen or reference without area gives 1, so
    // SyncWithScreen does not divide by zero.
    if (!(screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f)) return 1.0f;
    const float m = std::isnan(match) ? 0.5f : (match < 0.0f ? 0.0f : (match > 1.0f ? 1.0f : match));
    // Blending the logarithms treats "twice as wide" and "half as wide" alike.
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // A 2160x2400 screen on a 1080x2400 reference with match 0.5 has logW 1 and logH 0, so the
    // result is 2 to the power 0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    // The walk goes on past the first Canvas found, so the one nearest the top wins.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return *root;
}

float Canvas::scaleFactor() const {
    if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return 1.0f;
    return ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                          referenceResolution, matchWidthOrHeight);
}

void Canvas::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::SyncWithScreen() {
    if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;

    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const float s = scaleFactor();
    // Size times scale gives back the screen: 2160x4800 on the default reference gives s = 2 and a
    // size of 1080x2400 units.
    const Vector2 size{screen.x / s, screen.y / s};
    const Vector3 position{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
    const Vector3 scale{s, s, s};
    const Vector2 centre{0.5f, 0.5f};
    Transform& t = transform();
    // A frame whose layout already matches writes nothing and leaves the children alone.
    if (rt->m_SizeDelta == size && rt->m_AnchorMin == Vector2::zero() && rt->m_AnchorMax == Vector2::zero() &&
        rt->m_Pivot == centre && t.localPosition() == position && t.localScale() == scale &&
        t.localRotation() == Quaternion::identity())
        return;

    const Rect parent = rt->ParentRect();
    // Must be read before the writes below: the children are updated from the old and new
    // rectangles, and only if these differ.
    const Rect before = rt->RectIn(parent);
    rt->m_AnchorMin = rt->m_AnchorMax = Vector2::zero();
    rt->m_Pivot = centre;
    rt->m_SizeDelta = size;
    t.SetLocalPosition(position);
    t.SetLocalRotation(Quaternion::identity());
    t.SetLocalScale(scale);
    const Rect after = rt->RectIn(parent);
    if (!(after == before)) rt->PropagateToChildren(before, after);
}

void Canvas::ForceUpdateCanvases(Scene& scene) {
    // Runs every frame; laying a canvas out makes or removes none.
    for (Canvas* c : AllCanvases())
        if (c->attached() && &c->scene() == &scene && !c->isDestroyed()) c->SyncWithScreen();
}

}  // namespace Engine
