#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/ComponentRegistry.h"
#include "engine/Math/Vector2.h"

namespace Engine {

class Scene;

// The root of a tree of UI elements. A screen-space overlay canvas is drawn over the 3D view:
// its rectangle covers the screen, laid out in reference-resolution units scaled to the real
// screen (world space of an overlay is screen pixels). A world-space canvas is a rectangle in
// the 3D world (a card's touch area), sized in world units by its own RectTransform.
class Canvas final : public Component, public Tagged<ComponentTag::Canvas> {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    Canvas();
    Canvas(const Canvas& o);
    ~Canvas() override;
    ENGINE_CLONEABLE(Canvas)

    // The enabled canvases, in scene order: what is drawn and hit.
    static const ComponentRegistry& Enabled();

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The screen the overlay layout is authored for.
    Vector2 referenceResolution{1080.0f, 2400.0f};
    // 0 scales with the width, 1 with the height, between blends them (in log space), so that
    // screens of other shapes keep the layout as close as they can.
    float matchWidthOrHeight = 0.5f;
    // Higher draws later and is hit first. Nested canvases follow their root canvas.
    int sortingOrder = 0;

    // Screen pixels per canvas unit: for a root overlay canvas from the current screen, else 1.
    float scaleFactor() const;
    // No Canvas on any parent.
    bool isRootCanvas() const;
    // The topmost Canvas of this one's parent chain (this one when it is a root).
    Canvas& rootCanvas();

    // Screen pixels per canvas unit for a screen and a reference resolution.
    static float ScaleFactorFor(const Vector2& screen, const Vector2& reference, float matchWidthOrHeight);
    // Lays every root overlay canvas of the scene out for the current screen size. The event
    // system does this each frame; RectTransform queries do it for their own canvas.
    static void ForceUpdateCanvases(Scene& scene);
    // Lays this canvas out for the current screen size when it is a root overlay canvas. A root
    // overlay canvas is expected at the scene root (or under untransformed parents).
    void SyncWithScreen();

    // Makes sure the canvas has its RectTransform.
    void Awake() override;
    // Enabled canvases register themselves for drawing and hits.
    void OnEnable() override;
    void OnDisable() override;

private:
    ComponentRegistry::Membership m_Registered;
};

}  // namespace Engine
