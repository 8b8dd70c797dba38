// What the engine's per-frame machinery costs when a scene is busy: live tweens of floats and
// positions, sequences waiting on a timer, and the heap traffic of starting a tween. The last line,
// `ratio: X`, is one frame that advances 10,000 of each, against the 13.33 ms frame of 75 fps.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"
#include "engine/Tween/Tweens.h"

// Every heap allocation of the program goes through here, so a run can count them. GCC, seeing
// malloc's memory freed through the inlined delete, takes it for a mismatch (with -O2 -g).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::size_t g_Allocations = 0;
}

void* operator new(std::size_t size) {
    ++g_Allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    ++g_Allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace Engine;

namespace {

constexpr int kCount = 10000;
constexpr float kForever = 1e6f;  // seconds: nothing ends during the run
constexpr double kFrameBudgetMs = 1000.0 / 75.0;

// A component that keeps one sequence waiting on a long timer.
struct Waiter : Component {
    Coroutine Wait() { co_await WaitForSeconds{kForever}; }
};

// Median wall time of `reps` calls of f, in nanoseconds.
template <class F>
double MedianNs(int reps, F&& f) {
    std::vector<double> t;
    t.reserve(static_cast<std::size_t>(reps));
    for (int i = 0; i < reps; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        const auto b = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double, std::nano>(b - a).count());
    }
    std::nth_element(t.begin(), t.begin() + reps / 2, t.end());
    return t[static_cast<std::size_t>(reps / 2)];
}

struct Scene10k {
    World world;
    std::vector<Transform*> transforms;
    std::vector<Waiter*> waiters;
    std::vector<float> values = std::vector<float>(kCount, 0.0f);

    Scene10k() {
        for (int i = 0; i < kCount; ++i) {
            GameObject& go = world.scene().CreateGameObject("t");
            go.transform().SetPosition({float(i % 100), 0.0f, float(i / 100)});
            transforms.push_back(&go.transform());
            waiters.push_back(&go.AddComponent<Waiter>());
        }
    }
    void StartFloats() {
        for (int i = 0; i < kCount; ++i) Tweens::Float(&values[std::size_t(i)], 1.0f, kForever);
    }
    void StartMoves() {
        for (int i = 0; i < kCount; ++i) Tweens::Move(*transforms[std::size_t(i)], {5.0f, 3.0f, 1.0f}, kForever);
    }
    void StartWaits() {
        for (Waiter* w : waiters) w->StartCoroutine(w->Wait());
    }
    // One tween update of a 1/75 s frame.
    static void TweenFrame() { Tweens::Update(Time::kFixedFrame); }
    void CoroutineFrame() {
        ++Time::frameCount;  // waits are only looked at in later frames
        world.scene().RunCoroutines();
    }
};

}  // namespace

int main() {
    constexpr int kReps = 400;
    std::printf("engine frame costs, %d live items of each kind, median of %d frames\n", kCount, kReps);

    double floatNs, moveNs, waitNs, frameNs, tweenPhaseNs, coroutinePhaseNs;
    {
        // Warm-up: let the core reach its working clock before anything is timed.
        Scene10k s;
        s.StartFloats();
        s.StartMoves();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until) Scene10k::TweenFrame();
    }
    {
        Scene10k s;
        s.StartFloats();
        Scene10k::TweenFrame();
        floatNs = MedianNs(kReps, Scene10k::TweenFrame) / kCount;
    }
    {
        Scene10k s;
        s.StartMoves();
        Scene10k::TweenFrame();
        moveNs = MedianNs(kReps, Scene10k::TweenFrame) / kCount;
    }
    {
        Scene10k s;
        s.StartWaits();
        s.CoroutineFrame();
        waitNs = MedianNs(kReps, [&] { s.CoroutineFrame(); }) / kCount;
    }

    // Heap allocations per started tween once the pools are warm: start a batch, kill it, and
    // count while starting the next one.
    double floatAllocs, moveAllocs, callbackAllocs, pathAllocs, sequenceAllocs;
    {
        Scene10k s;
        int small = 0;
        const std::vector<Vector3> path = {{1, 2, 0}, {3, 0, 0}};
        auto count = [&](auto&& start) {
            start();
            Tweens::Reset();
            const std::size_t before = g_Allocations;
            start();
            const std::size_t n = g_Allocations - before;
            Tweens::Reset();
            return double(n) / kCount;
        };
        floatAllocs = count([&] { s.StartFloats(); });
        moveAllocs = count([&] { s.StartMoves(); });
        callbackAllocs = count([&] {
            for (Transform* t : s.transforms) Tweens::Scale(*t, 2.0f, 1.0f).OnComplete([&small] { ++small; });
        });
        pathAllocs = count([&] {
            for (Transform* t : s.transforms) Tweens::Path(*t, path, 1.0f);
        });
        sequenceAllocs = count([&] {
            for (Transform* t : s.transforms)
                Sequence::Create().Append(Tweens::MoveY(*t, 1.0f, 0.5f)).Join(Tweens::Scale(*t, 0.0f, 0.5f));
        });
    }

    // The whole busy frame: 10,000 of each through World::Frame.
    {
        Scene10k s;
        s.StartFloats();
        s.StartMoves();
        s.StartWaits();
        s.world.StepFrames(1);
        frameNs = MedianNs(kReps, [&] { s.world.Frame(Time::kFixedFrame); });
        tweenPhaseNs = MedianNs(kReps, Scene10k::TweenFrame);
        coroutinePhaseNs = MedianNs(kReps, [&] { s.CoroutineFrame(); });
    }

    std::printf("float tween (via float*):    %7.2f ns per tween per frame   (target <= 10)\n", floatNs);
    std::printf("position tween (world):      %7.2f ns per tween per frame   (target <= 40)\n", moveNs);
    std::printf("waiting sequence (coroutine):%7.2f ns per sequence per frame\n", waitNs);
    std::printf(
        "allocations per started tween, warm: float %.3f, move %.3f, scale+OnComplete %.3f, "
        "path %.3f, sequence of 2 %.3f   (target 0)\n",
        floatAllocs, moveAllocs, callbackAllocs, pathAllocs, sequenceAllocs);
    std::printf("frame with %d float + %d position tweens + %d waiting sequences: %.3f ms of %.2f ms\n", kCount, kCount,
                kCount, frameNs / 1e6, kFrameBudgetMs);
    std::printf(
        "  of which the tween phase %.3f ms and the coroutine phase %.3f ms; the rest is the hooks of "
        "the %d objects\n",
        tweenPhaseNs / 1e6, coroutinePhaseNs / 1e6, kCount);
    std::printf("ratio: %.4f\n", frameNs / 1e6 / kFrameBudgetMs);
    return 0;
}
