// The assembled game scene, headless, played by the built-in bot (scripted drags through the
// real input path) for 20,000 frames; a full board is restarted from the fail panel as a player
// would. Prints the logic time per frame and heap allocations per frame in steady state; the last
// line is `ratio: X` = the 99th percentile / the 13.33 ms budget of a 75 fps frame.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Town/TownManager.h"
#include "Scene/GameScene.h"
#include "engine/Audio/Audio.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Platform/Application.h"
#include "engine/Time/Time.h"

namespace {
std::atomic<long long> g_Allocations{0};
}

void* operator new(std::size_t n) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main() {
    Engine::Debug::SetQuiet(true);
    const auto dir = std::filesystem::temp_directory_path() / "brickwise-bench-frame";
    std::filesystem::remove_all(dir);
    Engine::Application::SetPersistentDataPath(dir.string());
    Engine::Audio::Init(/*preferNull*/ true);

    Engine::World world;
    auto content = GameContent::Load(BRICKWISE_SOURCE_DIR "/data", /*renderSounds*/ false);
    GameSceneObjects scene = BuildGameScene(world.scene(), *content);
    AutoPlayer& bot = world.scene().CreateGameObject("Bot").AddComponent<AutoPlayer>();
    bot.m_Game = scene.game;
    bot.m_FramesBetweenMoves = 6;
    bot.m_DrivenFromOutside = true;  // its thinking and input happen between the measured frames

    constexpr int kFrames = 20000, kWarmup = 600;
    std::vector<double> ms, townMs;
    ms.reserve(kFrames);
    townMs.reserve(kFrames);
    long long quietFrames = 0, quietAllocs = 0, totalAllocs = 0;
    int restarts = 0;
    auto lastState = scene.game->gameState();
    for (int i = 0; i < kWarmup + kFrames; ++i) {
        bot.Step();
        const int objectsBefore = static_cast<int>(world.scene().objectCount());
        const long long a0 = g_Allocations.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        world.Frame(Engine::Time::kFixedFrame);
        const auto t1 = std::chrono::steady_clock::now();
        const long long allocs = g_Allocations.load(std::memory_order_relaxed) - a0;
        const auto state = scene.game->gameState();
        if (state != lastState && state == Quillmoor::Core::GameManager::GameState::Fail) ++restarts;
        lastState = state;
        if (i < kWarmup) continue;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // The town phases: the camera at the house and the stream of pieces while the bot holds.
        if (const TownManager* town = TownManager::Instance();
            town && town->m_TownParent && town->m_TownParent->activeSelf())
            townMs.push_back(ms.back());
        totalAllocs += allocs;
        // A frame in which nothing was created: no object appeared and none is being made.
        if (static_cast<int>(world.scene().objectCount()) == objectsBefore && allocs >= 0) {
            ++quietFrames;
            quietAllocs += allocs;
        }
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))]; };
    const double p99 = at(0.99);
    std::printf(
        "game scene, headless, %d frames after %d warm-up frames; the bot made %d drops, %d levels won, %d fails\n",
        kFrames, kWarmup, bot.moves, scene.game->gameData().progressionLevel, restarts);
    std::printf("logic time per frame: min %.3f ms, median %.3f ms, p99 %.3f ms, max %.3f ms\n", sorted.front(),
                at(0.5), p99, sorted.back());
    std::printf("heap allocations: %.2f per frame overall; %.2f per frame in the %lld frames that created no object\n",
                static_cast<double>(totalAllocs) / kFrames,
                quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0.0, quietFrames);
    std::sort(townMs.begin(), townMs.end());
    if (!townMs.empty())
        std::printf("town phases (%zu frames, the hold-to-build stream included): median %.3f ms, p99 %.3f ms\n",
                    townMs.size(), townMs[townMs.size() / 2],
                    townMs[static_cast<std::size_t>(0.99 * static_cast<double>(townMs.size() - 1))]);
    std::printf("ratio: %.4f\n", p99 / 13.33);
    Engine::Audio::Shutdown();
    return 0;
}
