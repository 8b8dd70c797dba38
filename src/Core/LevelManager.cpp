/*
 * Turns a level index into one loaded GameLevel. A usable index is wrapped into the container's
 * list, the level before it is unloaded, and the new one is loaded and remembered by address,
 * which ReloadLevel and GetCurrentLevelObject then work from. A refused request returns before
 * anything is touched, so the current level stays as it was.
 */
#include "Core/LevelManager.h"

#include <string>

#include "engine/Core/Debug.h"

namespace Quillmoor::Core {

void LevelManager::LoadLevel(int levelIndex) {
    const int count = m_LevelContainer ? static_cast<int>(m_LevelContainer->m_Levels.size()) : 0;
    if (count == 0) {
        Engine::Debug::LogError("LevelManager: no levels are configured; nothing to load");
        return;
    }
    if (levelIndex < 0) {
        Engine::Debug::LogError("LevelManager: cannot load level " + std::to_string(levelIndex) +
                                "; level indexes start at 0");
        return;
    }
    // Levels repeat from the first one after the last.
    if (levelIndex >= count) levelIndex %= count;

    // The wrapped index is kept, not the requested one: with 5 levels, a request for 12 stores 2.
    m_CurrentLevelIndex = levelIndex;
    GameLevel& next = m_LevelContainer->m_Levels[static_cast<std::size_t>(levelIndex)];
    if (m_CurrentLevel) {
        m_CurrentLevel->Unload();
        // Another level's kept part (its town) is not this one's.
        if (m_CurrentLevel != &next) m_CurrentLevel->DropKept();
    }
    m_CurrentLevel = &next;
    m_CurrentLevel->Load();
}

void LevelManager::ReloadLevel() {
    if (!m_CurrentLevel) {
        Engine::Debug::LogWarning("LevelManager: ReloadLevel before any level was loaded; nothing to reload");
        return;
    }
    m_CurrentLevel->Reload();
}

LevelObject* LevelManager::GetCurrentLevelObject() const {
    return m_CurrentLevel ? m_CurrentLevel->m_LevelInstance.Get() : nullptr;
}

}  // namespace Quillmoor::Core
