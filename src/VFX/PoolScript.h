#pragma once
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Transform.h"

// The object pool every pooled effect draws from. Copies are looked up by their template's name;
// a copy is in use while active and goes back to the pool by being deactivated.
class PoolScript : public Engine::Component {
public:
    // One template with the copies made of it so far.
    struct SpawnDetails {
        Engine::Prefab Template;
        // Copies made when the pool wakes.
        int Count = 0;
        // Where copies are created; empty: the scene root.
        Engine::Ref<Engine::Transform> Parent;
        // In use (active) or free (inactive); a destroyed copy stays in the list and is skipped.
        std::vector<Engine::Ref<Engine::GameObject>> PooledObjects;
    };

    // In lookup order: the first entry with a name serves every request for that name.
    std::vector<SpawnDetails> SpawnDetailsList;

    // The pool of the current scene: the stored one while it lives, else the first active one found.
    static PoolScript* Instance();

    // Makes each entry's initial copies, inactive.
    void Awake() override;

    // A free copy of the template named `name` (exact, case-sensitive), already active. When all
    // copies are in use a new one is made under the entry's parent and kept for later reuse. An
    // unknown name logs an error and returns nullptr; nothing is created.
    Engine::GameObject* GetPooledObject(const std::string& name);
    // Registers a template at run time with `_Count` inactive copies under the pool's own object.
    void AddObjectToPool(const Engine::Prefab& _PoolObject, int _Count);

private:
    static Engine::GameObject& MakeCopy(const SpawnDetails& entry, bool active);
};
