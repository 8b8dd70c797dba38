#include "Core/SoundTable.h"

#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Audio/Synth.h"
#include "engine/Audio/SynthRecipe.h"
#include "engine/Data/JsonReader.h"

namespace Quillmoor::Core {

namespace {
// Room for every sound of a game; a table is a few dozen.
constexpr std::size_t kMaxSounds = 256;
}  // namespace

std::vector<AudioClipData> SoundTable::Load(const std::string& path, bool render, bool longClipsLater) {
    const Engine::JsonReader root = Engine::JsonReader::Open(path);
    if (root.Array("m_AudioClips").empty())
        root.Fail("'m_AudioClips' must hold at least one sound (the game plays them by name)");

    std::vector<AudioClipData> rows;
    std::vector<Engine::SynthRecipe> recipes;
    std::set<std::string> names;
    for (const Engine::JsonReader& row : root.Objects("m_AudioClips", 1, kMaxSounds)) {
        AudioClipData data;
        data.Name = row.String("Name");
        if (data.Name.empty()) row.Fail("'Name' must not be empty (the name callers play the sound by)");
        if (!names.insert(data.Name).second) row.Fail("a second row named '" + data.Name + "'");
        data.isMusic = row.Bool("isMusic", data.isMusic);
        data.Volume = row.FloatIn("Volume", 0.0f, 1.0f, data.Volume);
        data.Pitch = row.FloatIn("Pitch", 0.0f, 3.0f, data.Pitch);
        data.SpatialBlend = row.FloatIn("SpatialBlend", 0.0f, 1.0f, data.SpatialBlend);
        recipes.push_back(Engine::SynthRecipe::Read(row.Child("Clip")));
        rows.push_back(std::move(data));
    }
    // The whole table is checked before any clip is made: synthesising the music takes a while.
    root.RejectUnread();
    if (!render) return rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (longClipsLater && Engine::Synth::Length(recipes[i]) > kLongClipSeconds) {
#ifdef __EMSCRIPTEN__
            // No worker threads in the browser build: made on the main thread at its first use.
            constexpr std::launch policy = std::launch::deferred;
#else
            constexpr std::launch policy = std::launch::async;
#endif
            rows[i].PendingClip =
                std::async(policy, [recipe = recipes[i], name = rows[i].Name] {
                    return std::make_shared<const Engine::AudioClip>(Engine::Synth::Render(recipe, name));
                }).share();
            continue;
        }
        rows[i].Clip = std::make_shared<const Engine::AudioClip>(Engine::Synth::Render(recipes[i], rows[i].Name));
    }
    return rows;
}

}  // namespace Quillmoor::Core
