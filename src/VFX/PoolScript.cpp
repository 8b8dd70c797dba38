/*
 * Hands out reusable copies of templates, with a copy's active flag as the record of whether it is
 * taken. Awake and AddObjectToPool stock entries with inactive copies through MakeCopy;
 * GetPooledObject activates a free copy of the first entry with the name, or grows that entry by
 * one.
 */
#include "VFX/PoolScript.h"

#include <cstddef>

#include "engine/Core/Debug.h"
#include "engine/Core/Scene.h"

namespace {
Engine::Ref<PoolScript> s_Instance;
}

PoolScript* PoolScript::Instance() {
    // A search that finds nothing leaves the reference empty, so the next call searches again.
    if (!s_Instance) s_Instance = Engine::FindFirst<PoolScript>();
    return s_Instance.Get();
}

Engine::GameObject& PoolScript::MakeCopy(const SpawnDetails& entry, bool active) {
    Engine::GameObject& copy = Engine::Instantiate(entry.Template, entry.Parent.Get());
    if (!active) copy.SetActive(false);
    return copy;
}

void PoolScript::Awake() {
    // By index: a copy that wakes may register further entries.
    for (std::size_t e = 0; e < SpawnDetailsList.size(); ++e) {
        if (!SpawnDetailsList[e].Template) continue;
        for (int i = 0; i < SpawnDetailsList[e].Count; ++i) {
            Engine::GameObject& copy = MakeCopy(SpawnDetailsList[e], false);
            SpawnDetailsList[e].PooledObjects.emplace_back(&copy);
        }
    }
}

Engine::GameObject* PoolScript::GetPooledObject(const std::string& name) {
    for (SpawnDetails& entry : SpawnDetailsList) {
        if (entry.Template.name != name) continue;
        for (const Engine::Ref<Engine::GameObject>& copy : entry.PooledObjects) {
            Engine::GameObject* go = copy.Get();
            // A copy marked for destruction this frame is as good as gone.
            if (go && !go->isDestroyed() && !go->activeSelf()) {
                // Activation claims the copy: later requests pass over it until it is deactivated.
                go->SetActive(true);
                return go;
            }
        }
        if (!entry.Template) {
            Engine::Debug::LogError("PoolScript: the template '" + name + "' builds nothing");
            return nullptr;
        }
        // The index is taken while entry is still valid: a copy waking in MakeCopy may register a
        // template, which can reallocate the list.
        const std::size_t index = static_cast<std::size_t>(&entry - SpawnDetailsList.data());
        Engine::GameObject& grown = MakeCopy(entry, true);
        SpawnDetailsList[index].PooledObjects.emplace_back(&grown);
        return &grown;
    }
    Engine::Debug::LogError("PoolScript: no pooled template named '" + name + "'");
    return nullptr;
}

void PoolScript::AddObjectToPool(const Engine::Prefab& _PoolObject, int _Count) {
    SpawnDetails entry;
    entry.Template = _PoolObject;
    entry.Count = _Count;
    entry.Parent = &transform();
    if (_PoolObject)
        for (int i = 0; i < _Count; ++i) {
            Engine::GameObject& copy = MakeCopy(entry, false);
            entry.PooledObjects.emplace_back(&copy);
        }
    // Added last, so a request made while the copies wake does not reach this half-filled entry.
    // An empty template is listed too, without copies.
    SpawnDetailsList.push_back(std::move(entry));
}
