#pragma once
#include <string>
#include <vector>

#include "Game/Board/BlockType.h"
#include "engine/Core/Prefab.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector2Int.h"
#include "engine/Math/Vector3.h"

class EvolutionLinesSO;
class ProgressionSO;

// The level object as authored in data/level.json: grid, cells, groups, obstacles, starting
// layouts, the merge-area frame, the merge marker, the camera target and the hand's place.
struct LevelContent {
    struct Obstacle {
        std::string name;
        Engine::Vector3 position;
        Engine::Vector2 cellSize{1, 1};
        std::string mesh;
        Engine::Vector3 size{0.8f, 0.5f, 0.8f};
        Engine::Color color;
    };
    struct PreBlock {
        BlockType type;
        int level;
        Engine::Vector2Int cell;
    };
    struct Layout {
        std::string name;
        std::vector<PreBlock> blocks;
    };
    struct Group {
        bool locked = false;
        std::vector<Engine::Vector2Int> cells;
    };

    Engine::Vector2Int size{5, 6};
    Engine::Vector2Int center{2, 2};
    float flyDurationTotal = 0.5f;
    Engine::Color cellDefault, cellGlow, cellLocked;
    std::vector<Group> groups;
    std::vector<Obstacle> obstacles;
    std::vector<Layout> layouts;
    float framePadding = 0.12f;
    Engine::Color frameColor;
    Engine::Color markerColor;
    Engine::Vector3 cameraPosition, cameraRotation;
    float cameraFieldOfView = 42.0f;
    Engine::Vector3 handPosition;
};

// Reads and checks data/level.json against the materials it may use (a layout block must be of a
// level its line has, inside the grid and not on a locked cell). Throws ContentError.
LevelContent LoadLevelContent(const std::string& path, const EvolutionLinesSO& lines);

// The level object's template. `lines` and `progression` must outlive every copy.
Engine::Prefab MakeLevelPrefab(const LevelContent& content, const EvolutionLinesSO* lines,
                               const ProgressionSO* progression);

// Names of the level object's parts that other code looks up.
inline constexpr const char* kLevelCameraTarget = "CameraTarget";
inline constexpr const char* kLevelHandAnchor = "HandAnchor";
