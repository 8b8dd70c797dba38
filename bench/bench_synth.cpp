// How long the music loop and the short effects take to synthesise, against their own length:
// the game renders every clip at start-up, so the loop must cost a small fraction of a second.
// The last line is `ratio: X`, the loop's synthesis time against half a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Audio/Synth.h"
#include "engine/Audio/SynthRecipe.h"

namespace {

Engine::SynthRecipe Example(const char* name) {
    std::ifstream in(std::string(BRICKWISE_SOURCE_DIR) + "/tests/engine/Audio/example_sounds.json");
    return Engine::SynthRecipe::FromJson(nlohmann::json::parse(in).at(name));
}

void RenderRecipe(benchmark::State& state, const char* name) {
    const Engine::SynthRecipe recipe = Example(name);
    float seconds = 0.0f;
    for (auto _ : state) {
        const Engine::AudioClip clip = Engine::Synth::Render(recipe, name);
        seconds = clip.length();
        benchmark::DoNotOptimize(clip.samples().data());
    }
    state.counters["clip_s"] = seconds;
    // Seconds of sound made per second of work.
    state.counters["x_realtime"] =
        benchmark::Counter(double(seconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(RenderRecipe, MainMusic, "MainMusic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderRecipe, Win, "Win")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderRecipe, StackMetal, "StackMetal")->Unit(benchmark::kMillisecond);

// The last line: the shipped music loop's synthesis time against the half second of start-up it
// may take.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The loop the game ships, as the game renders it at start-up.
    std::ifstream in(std::string(BRICKWISE_SOURCE_DIR) + "/data/sounds.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    Engine::SynthRecipe music;
    for (const auto& row : table.at("m_AudioClips"))
        if (row.at("Name") == "MainMusic") music = Engine::SynthRecipe::FromJson(row.at("Clip"));
    const auto start = std::chrono::steady_clock::now();
    const Engine::AudioClip clip = Engine::Synth::Render(music, "MainMusic");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("MainMusic: %.1f s of music synthesised in %.3f s\n", clip.length(), seconds);
    std::printf("ratio: %.4f\n", seconds / 0.5);
    return 0;
}
