/*
 * Connects a component to its object and scene: switching it on or off, and running its
 * coroutines. The scene does the actual work, and the code here decides whether a request may
 * reach it.
 */
#include "engine/Core/Component.h"

#include <cassert>

#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Time/Coroutine.h"

namespace Engine {

// The object pointer and the lifecycle flags keep their defaults, so a copy starts unattached and
// not yet awoken.
Component::Component(const Component& o) : Object(o), m_Enabled(o.m_Enabled), m_Tags(o.m_Tags) {}

Component::~Component() = default;

Transform& Component::transform() const { return m_GameObject->transform(); }
Scene& Component::scene() const { return m_GameObject->scene(); }

bool Component::isActiveAndEnabled() const {
    return m_Enabled && m_GameObject && m_GameObject->activeInHierarchy() && !m_Destroyed;
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    // In these cases only the flag is stored and no hook runs from here. The null test must come
    // first, as scene() goes through m_GameObject.
    if (!m_GameObject || m_Destroyed || scene().isBuilding() || !m_GameObject->activeInHierarchy()) return;
    if (enabled)
        scene().ActivateComponent(*this);
    else
        scene().DeactivateComponent(*this);
}

CoroutineHandle Component::StartCoroutine(Coroutine&& co) {
    assert(m_GameObject && "add the component to an object before starting a sequence");
    if (!m_GameObject->activeInHierarchy() || m_Destroyed) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + m_GameObject->name() +
                          "' is inactive!");
        return {};
    }
    return scene().coroutines().Start(this, std::move(co));
}

void Component::StopCoroutine(CoroutineHandle h) {
    if (m_GameObject && h) scene().coroutines().Stop(h);
}

void Component::StopAllCoroutines() {
    if (m_GameObject) scene().coroutines().StopAllOf(this);
}

}  // namespace Engine
