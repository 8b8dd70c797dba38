#pragma once
// A fresh data folder per test, the engine log captured, and a small framework scene: a test
// game manager wired to the UI hub, the save/load, level and input managers, as the scene
// assembly would wire them (before anything wakes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/InputManager.h"
#include "Core/LevelContainer.h"
#include "Core/LevelManager.h"
#include "Core/SaveLoadManager.h"
#include "Core/UIManager.h"
#include "engine/Core/Debug.h"
#include "engine/Core/World.h"
#include "engine/Platform/Application.h"
#include "engine/Time/Time.h"
#include "support/TestFiles.h"

namespace core_test {

using namespace Quillmoor::Core;

// The test's own empty folder under the program's data folder (BRICKWISE_DATA_DIR).
inline std::filesystem::path FreshFolder(const std::string& leaf = "data") {
    return testing_files::TestFolder("core", leaf);
}

using testing_files::ReadText;
using testing_files::WriteText;

inline nlohmann::json ReadJson(const std::filesystem::path& path) { return nlohmann::json::parse(ReadText(path)); }

using testing_files::LogCapture;

// Points the persistent data folder at a fresh folder for the test and forgets it afterwards.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Folder = FreshFolder();
        ASSERT_TRUE(Engine::Application::SetPersistentDataPath(m_Folder.string()));
    }
    void TearDown() override { Engine::Application::Reset(); }

    std::filesystem::path SavePath() const { return m_Folder / "GameData.json"; }

    std::filesystem::path m_Folder;
    LogCapture m_Log;
};

class TestInputManager : public InputManager {};

// The smallest game manager: the framework's defaults, with its hooks opened for the tests.
class TestGameManager : public GameManager {
public:
    using GameManager::AddCoin;
    using GameManager::GetPlayTime;
    using GameManager::LevelFail;
    using GameManager::LevelWin;
    using GameManager::NextLevel;
    using GameManager::SaveGameData;

    int initializeCalls = 0;
    int restartCalls = 0;
    std::vector<GameState> statesAtStartLevel;
    std::vector<SettingsData> appliedSettings;

    int levelStartSoftCurrency() const { return m_LevelStartSoftCurrency; }

    void Initialize() override {
        ++initializeCalls;
        GameManager::Initialize();
    }
    void StartLevel(bool _IsRestart) override {
        statesAtStartLevel.push_back(m_GameState);
        GameManager::StartLevel(_IsRestart);
    }
    void RestartLevel() override {
        ++restartCalls;
        GameManager::RestartLevel();
    }
    void ApplySettings(const SettingsData& settings) override {
        appliedSettings.push_back(settings);
        GameManager::ApplySettings(settings);
    }
};

// The framework managers under one root, wired during the build and woken together.
class FrameworkScene {
public:
    explicit FrameworkScene(int gameManagers = 1) {
        levelContainer.m_Levels.emplace_back().m_LevelTemplate =
            Engine::Prefab{"Level", [](Engine::GameObject& go) { go.AddComponent<LevelObject>(); }};
        Engine::Scene& scene = world.scene();
        scene.BeginBuild();
        Engine::GameObject& root = scene.CreateGameObject("Managers");
        ui = &scene.CreateGameObject("UIManager", &root.transform()).AddComponent<UIManager>();
        saves = &scene.CreateGameObject("SaveLoadManager", &root.transform()).AddComponent<SaveLoadManager>();
        levels = &scene.CreateGameObject("LevelManager", &root.transform()).AddComponent<LevelManager>();
        levels->m_LevelContainer = &levelContainer;
        input = &scene.CreateGameObject("InputManager", &root.transform()).AddComponent<TestInputManager>();
        for (int i = 0; i < gameManagers; ++i) {
            auto& game = scene.CreateGameObject("GameManager", &root.transform()).AddComponent<TestGameManager>();
            game.m_LevelManager = levels;
            game.m_UIManager = ui;
            game.m_SaveLoadManager = saves;
            game.m_InputManager = input;
            games.push_back(&game);
        }
        scene.EndBuild(root);
    }

    TestGameManager& game() { return *games.front(); }
    // Runs the first frame: starts, so the game manager initialises and starts level 0.
    void Start() { world.Frame(Engine::Time::kFixedFrame); }

    LevelContainer levelContainer;  // outlives the scene that points at it
    Engine::World world;
    UIManager* ui = nullptr;
    SaveLoadManager* saves = nullptr;
    LevelManager* levels = nullptr;
    TestInputManager* input = nullptr;
    std::vector<TestGameManager*> games;
};

}  // namespace core_test
