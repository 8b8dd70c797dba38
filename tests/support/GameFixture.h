#pragma once
// The whole game scene assembled from data/, headless, started from a fresh data folder (and,
// if given, a saved record written there first). Frames step at 1/75 s.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Scene/GameScene.h"
#include "engine/Core/World.h"

class AutoPlayer;
class BrickwiseGameManager;

namespace testing_game {

// A saved record past the tutorial at the given level, its board holding blocks given as (type,
// merge level, x, y); extra is a JSON object whose fields are laid over it.
std::string SavedRecord(int level, const std::vector<std::tuple<const char*, int, int, int>>& blocks,
                        const std::string& extra = "");

class GameFixture {
public:
    explicit GameFixture(const std::string& savedRecord = "");
    // A relaunch: the scene built again over an earlier fixture's data folder.
    struct Relaunch {
        std::string dataDir;
    };
    explicit GameFixture(const Relaunch& relaunch);
    ~GameFixture();

    Engine::World& world() { return m_World; }
    BrickwiseGameManager& game() { return *objects.game; }
    const std::string& dataDir() const { return m_DataDir; }
    // Starts the built-in bot on the scene.
    AutoPlayer& StartBot();
    // Number of cards in the hand.
    int HandCount() const;
    // From a record that opens in the town view: presses Play and waits for the camera's move.
    void PlayFromTheTown();
    // The same, then claims a newly met material and waits for the hand.
    void PlayNextLevelFromTheTown();

    std::unique_ptr<GameContent> content;
    GameSceneObjects objects;

private:
    std::string m_DataDir;
    Engine::World m_World;
};

}  // namespace testing_game
