#include "Core/GameLevel.h"

#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"

namespace Quillmoor::Core {

namespace {
Engine::GameObject* Alive(const Engine::Ref<Engine::GameObject>& ref) {
    Engine::GameObject* go = ref.Get();
    return go && !go->isDestroyed() ? go : nullptr;
}
}  // namespace

LevelObject* GameLevel::Load() {
    if (!m_LevelTemplate) {
        Engine::Debug::LogError("GameLevel: no level template is configured");
        m_LevelInstance.Reset();
        return nullptr;
    }
    Engine::GameObject* kept = m_KeptTemplate ? Alive(m_KeptInstance) : nullptr;
    Engine::GameObject* built = nullptr;
    // A kept part not built yet is built with the copy, as one tree that wakes together.
    Engine::GameObject& copy =
        !m_KeptTemplate || kept
            ? Engine::Instantiate(m_LevelTemplate)
            : Engine::Instantiate(Engine::Prefab{m_LevelTemplate.name, [this, &built](Engine::GameObject& root) {
                                                     m_LevelTemplate.build(root);
                                                     built = &root.scene().CreateGameObject(m_KeptTemplate.name,
                                                                                            &root.transform());
                                                     m_KeptTemplate.build(*built);
                                                 }});
    LevelObject* level = copy.GetComponent<LevelObject>();
    if (!level)
        Engine::Debug::LogError("GameLevel: the level template \"" + m_LevelTemplate.name +
                                "\" has no LevelObject at its root");
    m_LevelInstance.Reset(level);
    if (built) m_KeptInstance.Reset(built);
    if (kept) {
        // Last among the copy's children, where building it would have put it.
        kept->transform().SetParent(&copy.transform(), false);
        if (m_RestoreKept) m_RestoreKept(*kept);
    }
    return level;
}

void GameLevel::Unload() {
    LevelObject* level = m_LevelInstance.Get();
    if (!level) return;
    // The kept part leaves the copy before the copy goes, or it would go with it.
    if (Engine::GameObject* kept = Alive(m_KeptInstance))
        if (kept->transform().parent() == &level->transform()) kept->transform().SetParent(nullptr, false);
    Engine::Destroy(&level->gameObject());
}

void GameLevel::DropKept() {
    if (Engine::GameObject* kept = Alive(m_KeptInstance)) Engine::Destroy(kept);
    m_KeptInstance.Reset();
}

LevelObject* GameLevel::Reload() {
    Unload();
    return Load();
}

}  // namespace Quillmoor::Core
