// The assembled game scene, headless, played by the built-in bot (scripted drags through the
// real input path) for 20,000 frames; a full board is restarted from the fail panel as a player
// would. Prints the logic time per frame and heap allocations per frame in steady state; the last
// line is `ratio: X` = the 99th percentile / the 13.33 ms budget of a 75 fps frame.
//
// `bench_frame --trace [N]` also prints the N (default 15) call sites that allocate most, apart
// for frames that created no object and for the others, each as its first project frames. Built
// RelWithDebInfo the sites name files and lines; in Release only functions, and inlined ones vanish.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <thread>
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

// The counting operator new below hands out malloc's memory and its delete frees it, which GCC,
// seeing both inlined into a library's allocator, takes for a mismatch (with -O2 -g).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> g_Allocations{0};

// The tracer's tables are fixed arrays, so recording an allocation allocates nothing itself.
namespace trace {
constexpr int kDepth = 14;
constexpr std::size_t kSites = 1 << 16;
constexpr std::size_t kFrameEvents = 1 << 16;

struct Site {
    void* stack[kDepth];
    int depth;
    long long quiet, busy;
    bool used;
};
Site g_Sites[kSites];
std::size_t g_FrameSites[kFrameEvents];  // the sites hit in the frame being measured
std::size_t g_FrameCount = 0;
long long g_Dropped = 0;
bool g_On = false;
thread_local bool t_Inside = false;
std::thread::id g_MainThread;

void Record() {
    if (!g_On || t_Inside || std::this_thread::get_id() != g_MainThread) return;
    t_Inside = true;
    void* stack[kDepth + 2];
    const int n = backtrace(stack, kDepth + 2) - 2;  // without Record and operator new
    if (n > 0) {
        std::size_t h = 1469598103934665603ull;
        for (int i = 0; i < n; ++i) h = (h ^ reinterpret_cast<std::uintptr_t>(stack[i + 2])) * 1099511628211ull;
        std::size_t slot = h & (kSites - 1);
        for (std::size_t probe = 0; probe < kSites; ++probe, slot = (slot + 1) & (kSites - 1)) {
            Site& site = g_Sites[slot];
            if (!site.used) {
                site.used = true;
                site.depth = n;
                std::memcpy(site.stack, stack + 2, sizeof(void*) * static_cast<std::size_t>(n));
            } else if (site.depth != n ||
                       std::memcmp(site.stack, stack + 2, sizeof(void*) * static_cast<std::size_t>(n))) {
                continue;
            }
            if (g_FrameCount < kFrameEvents)
                g_FrameSites[g_FrameCount++] = slot;
            else
                ++g_Dropped;
            break;
        }
    }
    t_Inside = false;
}

void EndFrame(bool quiet) {
    for (std::size_t i = 0; i < g_FrameCount; ++i)
        ++(quiet ? g_Sites[g_FrameSites[i]].quiet : g_Sites[g_FrameSites[i]].busy);
    g_FrameCount = 0;
}

// "function (file:line) < caller < ..." for the frames of the game's own executable.
std::string Describe(const Site& site, int frames) {
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&Describe), &self);
    std::string command = std::string("addr2line -C -f -s -e ") + self.dli_fname;
    int taken = 0;
    for (int i = 0; i < site.depth; ++i) {
        Dl_info info{};
        if (!dladdr(site.stack[i], &info) || info.dli_fbase != self.dli_fbase) continue;
        char offset[32];
        // A return address points after the call; one byte back lands inside it.
        std::snprintf(
            offset, sizeof offset, " 0x%zx",
            reinterpret_cast<std::uintptr_t>(site.stack[i]) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1);
        command += offset;
    }
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char* function = nullptr;
        char* where = nullptr;
        std::size_t functionRoom = 0, whereRoom = 0;
        while (taken < frames && getline(&function, &functionRoom, pipe) > 0 && getline(&where, &whereRoom, pipe) > 0) {
            function[std::strcspn(function, "\n")] = 0;
            where[std::strcspn(where, "\n")] = 0;
            std::string name = function;
            // Templates' argument lists make a line unreadable and say little here.
            if (name.size() > 90) name = name.substr(0, 87) + "...";
            if (taken++) out += "\n      < ";
            out += name + "  (" + where + ")";
        }
        std::free(function);
        std::free(where);
        pclose(pipe);
    }
    return out.empty() ? "(outside the executable)" : out;
}

void Print(int top, bool quiet) {
    std::vector<const Site*> sites;
    for (const Site& site : g_Sites)
        if (site.used && (quiet ? site.quiet : site.busy)) sites.push_back(&site);
    // Sites that differ only below the frames shown are one site to a reader.
    std::map<std::string, long long> grouped;
    for (const Site* site : sites) grouped[Describe(*site, 4)] += quiet ? site->quiet : site->busy;
    std::vector<std::pair<long long, std::string>> order;
    for (auto& [text, count] : grouped) order.emplace_back(count, text);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("\nallocation sites in frames that %s:\n", quiet ? "created no object" : "created objects");
    for (int i = 0; i < top && i < static_cast<int>(order.size()); ++i)
        std::printf("%8lld  %s\n", order[static_cast<std::size_t>(i)].first,
                    order[static_cast<std::size_t>(i)].second.c_str());
}
}  // namespace trace
}  // namespace

void* operator new(std::size_t n) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    trace::Record();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    trace::Record();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    int traceTop = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trace") == 0) {
            traceTop = 15;
            if (i + 1 < argc && std::atoi(argv[i + 1]) > 0) traceTop = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_frame [--trace [N]]\n");
            return 2;
        }
    }
    if (traceTop) {
        trace::g_MainThread = std::this_thread::get_id();
        void* warm[4];
        backtrace(warm, 4);  // its first call loads the unwinder, which allocates
    }
    Engine::Debug::SetQuiet(true);
    // A folder of its own per run: two runs at once would read each other's saves.
    const auto dir = std::filesystem::temp_directory_path() / ("brickwise-bench-frame-" + std::to_string(::getpid()));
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
        const std::uint64_t createdBefore = world.scene().createdCount();
        const long long a0 = g_Allocations.load(std::memory_order_relaxed);
        trace::g_FrameCount = 0;  // what the bot allocated between frames is not the frame's
        const auto t0 = std::chrono::steady_clock::now();
        world.Frame(Engine::Time::kFixedFrame);
        const auto t1 = std::chrono::steady_clock::now();
        const long long allocs = g_Allocations.load(std::memory_order_relaxed) - a0;
        const auto state = scene.game->gameState();
        if (state != lastState && state == Quillmoor::Core::GameManager::GameState::Fail) ++restarts;
        lastState = state;
        if (i < kWarmup) continue;
        if (traceTop) trace::g_On = true;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // The town phases: the camera at the house and the stream of pieces while the bot holds.
        if (const TownManager* town = TownManager::Instance();
            town && town->m_TownParent && town->m_TownParent->activeSelf())
            townMs.push_back(ms.back());
        totalAllocs += allocs;
        // A frame in which no object was made (one made and destroyed in the frame counts as made).
        if (world.scene().createdCount() == createdBefore) {
            ++quietFrames;
            quietAllocs += allocs;
            trace::EndFrame(true);
        } else {
            trace::EndFrame(false);
        }
    }
    trace::g_On = false;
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
    if (traceTop) {
        trace::Print(traceTop, true);
        trace::Print(traceTop, false);
        if (trace::g_Dropped)
            std::printf("(%lld allocations past the per-frame table were not placed)\n", trace::g_Dropped);
    }
    std::printf("ratio: %.4f\n", p99 / 13.33);
    Engine::Audio::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
