#include "engine/UI/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Input/Input.h"
#include "engine/Math/Plane.h"
#include "engine/Math/Ray.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventHandlers.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/RectTransform.h"

namespace Engine {

// Fills `out` with the hits under a screen point, topmost first (RaycastAll without the copy).
void RaycastInto(Scene& scene, const Vector2& screenPosition, std::vector<RaycastResult>& out);

namespace {

// Stable insertion sort: the hit lists are a handful long, and std::stable_sort would ask the
// heap for a buffer on every pointer move.
template <class T, class Less>
void StableSortInPlace(std::vector<T>& v, Less less) {
    for (auto i = v.begin(); i != v.end(); ++i) std::rotate(std::upper_bound(v.begin(), i, *i, less), i, i + 1);
}

constexpr float kReferenceWidth = 1080.0f;
// Overlay rays start this far in front of the screen plane and run straight into it.
constexpr float kOverlayRayStart = -100000.0f;

struct Press {
    bool active = false;
    PointerEventData data;
    Ref<GameObject> downTarget, upTarget, clickTarget, dragTarget;
};

Press& P() {
    static Press press;
    return press;
}

// Where the ray meets the element's plane, if that point lies inside its rectangle.
bool HitRect(const RectTransform& rt, const Ray& ray, Vector3& point, float& distance) {
    const Transform& t = rt.transform();
    const Vector3 scale = t.lossyScale();
    // A collapsed element (a hand scaled to nothing) has no area to hit.
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    const Plane plane(t.rotation() * Vector3::forward(), t.position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) return false;
    point = ray.GetPoint(enter);
    const Vector3 local = t.InverseTransformPoint(point);
    if (!rt.rect().Contains({local.x, local.y})) return false;
    distance = enter;
    return true;
}

struct CanvasHits {
    Canvas* canvas = nullptr;
    bool overlay = true;
    int index = 0;
    float nearest = 0.0f;
    std::vector<RaycastResult> hits;
};

void CollectHits(GameObject& go, const Ray& ray, bool overlay, CanvasHits& out, int& depth) {
    if (!go.activeInHierarchy()) return;
    // Components are told apart by their class's tag (a drag asks this every frame).
    if (const Component* nested = go.FindTagged(ComponentTag::Canvas); nested && !nested->enabled()) return;
    for (const auto& component : go.components()) {
        if (!component->HasTag(ComponentTag::Graphic)) continue;
        auto* g = static_cast<Graphic*>(component.get());
        if (g->gameObject().isDestroyed()) continue;
        ++depth;
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        const auto* rt = static_cast<const RectTransform*>(go.FindTagged(ComponentTag::RectTransform));
        if (!rt || !CanvasGroup::AllowsRaycasts(go.transform())) continue;
        Vector3 point;
        float distance = 0.0f;
        if (!HitRect(*rt, ray, point, distance)) continue;
        RaycastResult r;
        r.gameObject = &go;
        r.canvas = out.canvas;
        r.worldPosition = point;
        r.distance = overlay ? 0.0f : distance;
        r.depth = depth;
        out.hits.push_back(r);
    }
    const Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) CollectHits(t.GetChild(i).gameObject(), ray, overlay, out, depth);
}

// The tag of each handler interface: handlers are found by their class's tags, and only a
// component that has one is asked for the interface itself.
template <class I>
constexpr ComponentTags kHandlerTags = TagsOf<I>();
constexpr ComponentTags kDragTags = TagsOf<IBeginDragHandler>() | TagsOf<IDragHandler>() | TagsOf<IEndDragHandler>();

bool HasAnyTag(const Component& c, ComponentTags tags) { return (c.tags() & tags) != 0; }

// The object nearest `start` (itself first, then its parents) with an active handler of `tags`.
GameObject* FindHandlerOf(GameObject* start, ComponentTags tags) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (HasAnyTag(*c, tags) && c->isActiveAndEnabled()) return &t->gameObject();
    return nullptr;
}

template <class I>
GameObject* FindHandler(GameObject* start) {
    return FindHandlerOf(start, kHandlerTags<I>);
}

GameObject* FindDragTarget(GameObject* start) { return FindHandlerOf(start, kDragTags); }

// Calls every active handler of interface I on the target. The handlers are listed first: a
// handler may add or destroy components while it runs.
template <class I, class Call>
void Send(const Ref<GameObject>& target, Call&& call) {
    GameObject* go = target.Get();
    if (!go) return;
    // By index over the components there were: a handler may add components (they wait for the
    // next event) or destroy some (they stay until the end of the frame, and are skipped).
    const std::size_t n = go->components().size();
    for (std::size_t i = 0; i < n && target; ++i) {
        Component* c = go->components()[i].get();
        if (!HasAnyTag(*c, kHandlerTags<I>) || !c->isActiveAndEnabled()) continue;
        // The one cast left: from the component to the interface it was tagged with.
        if (I* h = dynamic_cast<I*>(c)) call(*h);
    }
}

RaycastResult TopHit(Scene& scene, const Vector2& position) {
    // Every pointer event asks: the buffer is kept between calls.
    static std::vector<RaycastResult> hits;
    RaycastInto(scene, position, hits);
    if (hits.empty()) {
        RaycastResult none;
        none.screenPosition = position;
        return none;
    }
    return hits.front();
}

void Release(Scene& scene, const Vector2& position);

void PressAt(Scene& scene, const Vector2& position) {
    Press& p = P();
    if (p.active) Release(scene, p.data.position);  // the release was lost; close the press first
    const RaycastResult top = TopHit(scene, position);
    GameObject* hit = top.gameObject.Get();

    p = Press{};
    p.active = true;
    PointerEventData& d = p.data;
    d.position = d.pressPosition = position;
    d.pointerCurrentRaycast = d.pointerPressRaycast = top;
    d.eligibleForClick = true;
    p.downTarget = FindHandler<IPointerDownHandler>(hit);
    p.upTarget = FindHandler<IPointerUpHandler>(hit);
    p.clickTarget = FindHandler<IPointerClickHandler>(hit);
    p.dragTarget = FindDragTarget(hit);
    d.pointerPress = p.downTarget ? p.downTarget : p.clickTarget;
    d.pointerDrag = p.dragTarget;
    Send<IPointerDownHandler>(p.downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void MoveTo(Scene& scene, const Vector2& position) {
    Press& p = P();
    if (!p.active) return;
    PointerEventData& d = p.data;
    d.delta = position - d.position;
    d.position = position;
    d.pointerCurrentRaycast = TopHit(scene, position);
    if (!d.dragging && p.dragTarget &&
        Vector2::Distance(position, d.pressPosition) >= EventSystem::ScaledDragThreshold()) {
        d.dragging = true;
        d.eligibleForClick = false;
        Send<IBeginDragHandler>(p.dragTarget, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    if (d.dragging && p.active) Send<IDragHandler>(p.dragTarget, [&](IDragHandler& h) { h.OnDrag(d); });
}

void Release(Scene& scene, const Vector2& position) {
    Press& p = P();
    if (!p.active) return;
    PointerEventData& d = p.data;
    d.delta = position - d.position;
    d.position = position;
    d.pointerCurrentRaycast = TopHit(scene, position);
    // Taken now: the handlers below may start a new press through a nested frame.
    const Press press = p;
    p = Press{};

    Send<IPointerUpHandler>(press.upTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(press.data); });
    GameObject* clickUnder = FindHandler<IPointerClickHandler>(press.data.pointerCurrentRaycast.gameObject.Get());
    if (press.data.eligibleForClick && press.clickTarget && clickUnder == press.clickTarget.Get())
        Send<IPointerClickHandler>(press.clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(press.data); });
    if (press.data.dragging)
        Send<IEndDragHandler>(press.dragTarget, [&](IEndDragHandler& h) { h.OnEndDrag(press.data); });
}

}  // namespace

float EventSystem::ScaledDragThreshold() {
    return dragThreshold * static_cast<float>(Screen::width()) / kReferenceWidth;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Scene& scene, const Vector2& screenPosition) {
    std::vector<RaycastResult> out;
    RaycastInto(scene, screenPosition, out);
    return out;
}

void RaycastInto(Scene& scene, const Vector2& screenPosition, std::vector<RaycastResult>& out) {
    Canvas::ForceUpdateCanvases(scene);
    const Camera* camera = Camera::main();
    const Ray overlayRay({screenPosition.x, screenPosition.y, kOverlayRayStart}, Vector3::forward());
    const Ray worldRay = camera ? camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0.0f}) : Ray{};

    // Kept between calls, with their hit lists, so a touch frame allocates nothing once warm.
    static std::vector<CanvasHits> groups;
    static std::vector<Canvas*> canvases;
    static std::vector<CanvasHits> spare;
    for (CanvasHits& g : groups) {
        g.hits.clear();
        spare.push_back(std::move(g));
    }
    groups.clear();
    Canvas::Enabled().CollectInto(scene, canvases);
    int index = 0;
    for (Canvas* c : canvases) {
        ++index;
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        const bool overlay = c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        if (!overlay && !camera) continue;
        CanvasHits g;
        if (!spare.empty()) {
            g = std::move(spare.back());
            spare.pop_back();
        }
        g.canvas = c;
        g.overlay = overlay;
        g.index = index;
        int depth = 0;
        CollectHits(c->gameObject(), overlay ? overlayRay : worldRay, overlay, g, depth);
        if (g.hits.empty()) {
            spare.push_back(std::move(g));
            continue;
        }
        for (RaycastResult& r : g.hits) r.screenPosition = screenPosition;
        StableSortInPlace(g.hits, [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
        g.nearest = g.hits.front().distance;
        for (const RaycastResult& r : g.hits) g.nearest = std::min(g.nearest, r.distance);
        groups.push_back(std::move(g));
    }
    // Whole canvases are ordered first, then the elements within each: a canvas-level key
    // keeps the order consistent when world-space canvases overlap.
    StableSortInPlace(groups, [](const CanvasHits& a, const CanvasHits& b) {
        if (a.overlay != b.overlay) return a.overlay;
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder > b.canvas->sortingOrder;
        if (!a.overlay && a.nearest != b.nearest) return a.nearest < b.nearest;
        return a.index > b.index;
    });
    out.clear();
    for (const CanvasHits& g : groups) out.insert(out.end(), g.hits.begin(), g.hits.end());
}

void EventSystem::Process(Scene& scene) {
    Canvas::ForceUpdateCanvases(scene);
    // Copied: a handler may run code that reads input, but the list must not change under us.
    static std::vector<InputEvent> events;
    events.assign(Input::pointerEvents().begin(), Input::pointerEvents().end());
    for (const InputEvent& e : events) {
        if (e.pointerId != 0) continue;
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                PressAt(scene, e.position);
                break;
            case InputEvent::Type::PointerMove:
                MoveTo(scene, e.position);
                break;
            case InputEvent::Type::PointerUp:
                Release(scene, e.position);
                break;
            default:
                break;
        }
    }
}

const PointerEventData* EventSystem::currentPointer() { return P().active ? &P().data : nullptr; }

void EventSystem::Reset() { P() = Press{}; }

}  // namespace Engine
