/*
 * Builds a playable game in a private data folder and drives it through its UI. A constructor
 * points the application at the folder, writes any saved record, loads the content and builds the
 * scene, in that order, so the record is on disk before game code can look for it. The play
 * helpers then alternate simulated time with button handlers, since each press needs the scene to
 * have reached the right state.
 */
#include "support/GameFixture.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Core/UIManager.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "UI/LevelNewMaterialPanel.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Platform/Application.h"

namespace testing_game {

std::string SavedRecord(int level, const std::vector<std::tuple<const char*, int, int, int>>& blocks,
                        const std::string& extra) {
    nlohmann::json j;
    j["progressionLevel"] = level;
    j["tutorialStep"] = 9;
    j["gridData"] = nlohmann::json::array();
    for (const auto& [type, l, x, y] : blocks)
        j["gridData"].push_back({{"blockType", type}, {"mergeLevel", l}, {"gridIndex", {{"x", x}, {"y", y}}}});
    // The merge replaces whole top-level fields: an extra of {"gridData": []} discards every block
    // added above, and {"tutorialStep": 3} replaces the 9.
    if (!extra.empty()) j.update(nlohmann::json::parse(extra));
    return j.dump();
}

namespace {
std::string FreshDataDir() {
    static std::atomic<int> counter{0};
    const char* base = std::getenv("BRICKWISE_DATA_DIR");
    std::filesystem::path dir = base ? base : std::filesystem::temp_directory_path() / "brickwise-tests";
    // The process id separates test programs running in parallel, the counter separates fixtures
    // within one.
    dir /= "game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
}  // namespace

GameFixture::GameFixture(const std::string& savedRecord) : m_DataDir(FreshDataDir()) {
    Engine::Application::SetPersistentDataPath(m_DataDir);
    if (!savedRecord.empty()) std::ofstream(m_DataDir + "/GameData.json") << savedRecord;
    content = GameContent::Load("data", /*renderSounds*/ false);
    objects = BuildGameScene(m_World.scene(), *content);
}

// Skips FreshDataDir, which would hand out a new empty folder, so the files left by the earlier
// fixture are what this scene starts from.
GameFixture::GameFixture(const Relaunch& relaunch) : m_DataDir(relaunch.dataDir) {
    Engine::Application::SetPersistentDataPath(m_DataDir);
    content = GameContent::Load("data", /*renderSounds*/ false);
    objects = BuildGameScene(m_World.scene(), *content);
}

// Members go in reverse declaration order, so the world is destroyed before the content its scene
// was built from.
GameFixture::~GameFixture() = default;

AutoPlayer& GameFixture::StartBot() {
    Engine::GameObject& go = m_World.scene().CreateGameObject("Bot");
    AutoPlayer& bot = go.AddComponent<AutoPlayer>();
    bot.m_Game = objects.game;
    return bot;
}

void GameFixture::PlayFromTheTown() {
    m_World.StepFrames(2);
    game().m_UIManager->OnStart();
    m_World.Step(2.5f);
}

void GameFixture::PlayNextLevelFromTheTown() {
    PlayFromTheTown();
    auto* material = objects.ui.newMaterialPanel.Get();
    // The panel may be missing or hidden when no material is new; the wait below runs either way.
    if (material && material->gameObject().activeInHierarchy()) material->ClaimPressed();
    m_World.Step(6.0f);
}

int GameFixture::HandCount() const {
    const CardsManager* cards = CardsManager::Instance();
    return cards && cards->m_Cards ? cards->m_Cards->Count() : 0;
}

}  // namespace testing_game
