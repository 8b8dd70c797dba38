#pragma once
#include "engine/Core/Component.h"

namespace Engine {

class Transform;

// Group settings for an element and everything under it: an alpha that multiplies down the
// tree, whether the controls inside take input, and whether the elements inside can be hit by
// the pointer at all. A group that ignores parent groups starts the chain afresh.
class CanvasGroup final : public Component, public Tagged<ComponentTag::CanvasGroup> {
public:
    CanvasGroup() = default;
    ENGINE_CLONEABLE(CanvasGroup)

    float alpha() const { return m_Alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);

    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The alpha an element on `t` is drawn with: the product of the active groups on t and its
    // parents, up to and including the first that ignores parent groups.
    static float EffectiveAlpha(const Transform& t);
    // Whether every group over `t` lets its controls take input.
    static bool AllowsInteraction(const Transform& t);
    // Whether the pointer can hit an element on `t`: no group over it turns raycasts off or has
    // alpha 0.
    static bool AllowsRaycasts(const Transform& t);

private:
    float m_Alpha = 1.0f;
};

}  // namespace Engine
