#pragma once
#include "Core/LevelObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"

namespace Quillmoor::Core {

// One level: its template and the live copy made by the last Load.
class GameLevel {
public:
    // Builds a tree whose root holds a LevelObject.
    Engine::Prefab m_LevelTemplate;
    Engine::Ref<LevelObject> m_LevelInstance;

    // Makes a copy of the template in the scene and keeps it as the live instance. Returns
    // nullptr (with an error line) when there is no template or its root lacks a LevelObject.
    LevelObject* Load();
    // Destroys the live copy's object (at the end of the frame).
    void Unload();
    LevelObject* Reload();
};

}  // namespace Quillmoor::Core
