#include "Core/GameLevel.h"

#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"

namespace Quillmoor::Core {

LevelObject* GameLevel::Load() {
    if (!m_LevelTemplate) {
        Engine::Debug::LogError("GameLevel: no level template is configured");
        m_LevelInstance.Reset();
        return nullptr;
    }
    Engine::GameObject& copy = Engine::Instantiate(m_LevelTemplate);
    LevelObject* level = copy.GetComponent<LevelObject>();
    if (!level)
        Engine::Debug::LogError("GameLevel: the level template \"" + m_LevelTemplate.name +
                                "\" has no LevelObject at its root");
    m_LevelInstance.Reset(level);
    return level;
}

void GameLevel::Unload() {
    if (LevelObject* level = m_LevelInstance.Get()) Engine::Destroy(&level->gameObject());
}

LevelObject* GameLevel::Reload() {
    Unload();
    return Load();
}

}  // namespace Quillmoor::Core
