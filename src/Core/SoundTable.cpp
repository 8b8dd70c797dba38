#include "Core/SoundTable.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/Audio/Synth.h"
#include "engine/Audio/SynthRecipe.h"
#include "engine/Platform/AtomicFile.h"

namespace Quillmoor::Core {

using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& field, const std::string& what) {
    throw std::invalid_argument(field + ": " + what);
}

float ReadFloat(const json& row, const char* key, const std::string& path, float fallback, float lo, float hi) {
    const auto it = row.find(key);
    if (it == row.end()) return fallback;
    const std::string field = path + "." + key;
    if (!it->is_number()) Fail(field, "expected a number, got " + it->dump());
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        Fail(field, it->dump() + " is outside " + json(lo).dump() + ".." + json(hi).dump());
    return static_cast<float>(v);
}

}  // namespace

std::vector<AudioClipData> SoundTable::FromJson(const json& j, bool render) {
    if (!j.is_object()) Fail("(top level)", "expected an object with \"m_AudioClips\"");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "m_AudioClips") Fail(it.key(), "unknown field (expected m_AudioClips)");
    const auto list = j.find("m_AudioClips");
    if (list == j.end()) Fail("m_AudioClips", "missing (the list of sounds)");
    if (!list->is_array()) Fail("m_AudioClips", "expected a list of sounds");
    if (list->empty()) Fail("m_AudioClips", "must hold at least one sound (the game plays them by name)");

    std::vector<AudioClipData> rows;
    std::set<std::string> names;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& row = (*list)[i];
        std::string path = "m_AudioClips[" + std::to_string(i) + "]";
        if (!row.is_object()) Fail(path, "expected an object, got " + row.dump());

        AudioClipData data;
        const auto name = row.find("Name");
        if (name == row.end() || !name->is_string() || name->get<std::string>().empty())
            Fail(path + ".Name", "missing (the name callers play the sound by)");
        data.Name = name->get<std::string>();
        path += " (\"" + data.Name + "\")";
        if (!names.insert(data.Name).second) Fail(path + ".Name", "a second row with this name");
        for (auto it = row.begin(); it != row.end(); ++it) {
            static const std::set<std::string> known = {"Name", "Clip", "isMusic", "Volume", "Pitch", "SpatialBlend"};
            if (!known.contains(it.key()))
                Fail(path + "." + it.key(),
                     "unknown field (expected Name, Clip, isMusic, Volume, Pitch, SpatialBlend)");
        }

        if (const auto music = row.find("isMusic"); music != row.end()) {
            if (!music->is_boolean()) Fail(path + ".isMusic", "expected true or false, got " + music->dump());
            data.isMusic = music->get<bool>();
        }
        data.Volume = ReadFloat(row, "Volume", path, data.Volume, 0.0f, 1.0f);
        data.Pitch = ReadFloat(row, "Pitch", path, data.Pitch, 0.0f, 3.0f);
        data.SpatialBlend = ReadFloat(row, "SpatialBlend", path, data.SpatialBlend, 0.0f, 1.0f);

        const auto clip = row.find("Clip");
        if (clip == row.end()) Fail(path + ".Clip", "missing (the synth recipe of the sound)");
        Engine::SynthRecipe recipe;
        try {
            recipe = Engine::SynthRecipe::FromJson(*clip);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(path + ".Clip." + e.what());
        }
        if (render) data.Clip = std::make_shared<const Engine::AudioClip>(Engine::Synth::Render(recipe, data.Name));
        rows.push_back(std::move(data));
    }
    return rows;
}

bool SoundTable::Load(const std::string& path, std::vector<AudioClipData>& rows, std::string& error) {
    std::string text;
    switch (Engine::AtomicFile::Read(path, text, &error)) {
        case Engine::AtomicFile::ReadResult::Missing:
            error = path + ": the sound table is missing";
            return false;
        case Engine::AtomicFile::ReadResult::Failed:
            error = path + ": " + error;
            return false;
        case Engine::AtomicFile::ReadResult::Ok:
            break;
    }
    try {
        rows = FromJson(json::parse(text));
        return true;
    } catch (const json::parse_error& e) {
        error = path + ": not valid JSON (" + e.what() + ")";
    } catch (const std::invalid_argument& e) {
        error = path + ": " + e.what();
    }
    return false;
}

}  // namespace Quillmoor::Core
