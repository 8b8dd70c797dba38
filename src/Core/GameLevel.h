#pragma once
#include <functional>

#include "Core/LevelObject.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"

namespace Quillmoor::Core {

// One level: its template and the live copy made by the last Load.
class GameLevel {
public:
    // Builds a tree whose root holds a LevelObject.
    Engine::Prefab m_LevelTemplate;
    Engine::Ref<LevelObject> m_LevelInstance;
    // A part of the level too large to build at every start (the town): built under the first
    // copy and carried over to each later copy of this level, where m_RestoreKept puts it back
    // as built. Loading another level drops it, so that level builds its own.
    Engine::Prefab m_KeptTemplate;
    std::function<void(Engine::GameObject&)> m_RestoreKept;
    Engine::Ref<Engine::GameObject> m_KeptInstance;

    // Makes a copy of the template in the scene and keeps it as the live instance, with the
    // kept part under it (built at the first load, restored at every later one). Returns
    // nullptr (with an error line) when there is no template or its root lacks a LevelObject.
    LevelObject* Load();
    // Destroys the live copy's object (at the end of the frame); the kept part stays.
    void Unload();
    // Destroys the kept part too: the next Load builds it anew.
    void DropKept();
    LevelObject* Reload();
};

}  // namespace Quillmoor::Core
