#pragma once
#include "Core/GameLevel.h"
#include "Core/ILevelManager.h"
#include "Core/LevelContainer.h"
#include "Core/LevelObject.h"
#include "Core/Manager.h"

namespace Quillmoor::Core {

// Loads one level of the container by index, wrapping past the end, and replaces the previous
// level's copy. The copy's components wake during the load, so singletons inside the level
// point at the new copy at once; the old copy goes at the end of the frame. A level's kept part
// (its town) is carried over while the same level loads again and dropped for another.
class LevelManager : public Manager<LevelManager>, public ILevelManager {
public:
    // Configured in the scene; not owned. It outlives the manager, and its list does not change
    // once a level is loaded (the current level is kept by address).
    LevelContainer* m_LevelContainer = nullptr;

    void LoadLevel(int levelIndex) override;
    void ReloadLevel() override;

    // The current level's live copy, or nullptr before the first load or once the copy is gone.
    // (A template is a factory, not an object, so there is no template object to fall back to.)
    LevelObject* GetCurrentLevelObject() const;
    int currentLevelIndex() const { return m_CurrentLevelIndex; }

protected:
    int m_CurrentLevelIndex = 0;
    GameLevel* m_CurrentLevel = nullptr;
};

}  // namespace Quillmoor::Core
