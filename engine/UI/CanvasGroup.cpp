#include "engine/UI/CanvasGroup.h"

#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"

namespace Engine {

namespace {

// Visits the active groups that govern `t`, nearest first, until `visit` returns false or a
// group that ignores its parents was seen.
template <class F>
void ForEachGroup(const Transform& t, F&& visit) {
    for (const Transform* at = &t; at; at = at->parent()) {
        bool stop = false;
        // Found by their tag: every element drawn asks this of all its parents each frame.
        for (const auto& c : at->gameObject().components()) {
            if (!c->HasTag(ComponentTag::CanvasGroup) || c->isDestroyed()) continue;
            const auto& g = static_cast<const CanvasGroup&>(*c);
            if (!g.isActiveAndEnabled()) continue;
            if (!visit(g)) return;
            stop = stop || g.ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    m_Alpha = std::isnan(alpha) ? 0.0f : (alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha));
}

float CanvasGroup::EffectiveAlpha(const Transform& t) {
    float a = 1.0f;
    ForEachGroup(t, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const Transform& t) {
    bool allowed = true;
    ForEachGroup(t, [&](const CanvasGroup& g) {
        allowed = g.interactable;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const Transform& t) {
    bool allowed = true;
    ForEachGroup(t, [&](const CanvasGroup& g) {
        allowed = g.blocksRaycasts && g.alpha() > 0.0f;
        return allowed;
    });
    return allowed;
}

}  // namespace Engine
