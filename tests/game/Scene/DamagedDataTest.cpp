// Damaged copies of the shipped data files, each loaded the way the game starts: the whole data
// folder through GameContent::Load. Every one must stop start-up with a message naming the file,
// the entry and the rule, instead of crashing, hanging or playing on with a wrong value.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "Scene/GameScene.h"
#include "engine/Core/World.h"
#include "support/BrokenData.h"

namespace {

// One edit to one shipped file, with the text its error must contain. The cases fill the fields by
// position, so their order matters.
struct Damage {
    const char* what;
    const char* file;  // under data/
    // Changes the parsed JSON in place. Indexing a missing key on a mutable json object inserts
    // it, which is how the misspelt keys get in; it also means an edit whose path no longer
    // matches the shipped data adds entries instead of failing.
    std::function<void(nlohmann::json&)> edit;
    const char* rule;   // a fragment of the message
    const char* entry;  // the entry named, or "" for any
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Damage.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class DamagedData : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedData, StopsStartUpNamingFileEntryAndRule) {
    const Damage& d = GetParam();
    Engine::World world;
    const std::string shipped = std::string("data/") + d.file;
    // The damaged text keeps the shipped file's name, because the loader is given only a folder
    // and has to find it in place of the original.
    testing_files::ExpectBrokenFile(
        d.file, testing_files::Edited(shipped, d.edit),
        [&d](const std::string& path) {
            // The rest of the folder is the shipped data.
            const std::filesystem::path dir = std::filesystem::path(path).parent_path();
            // The damaged file is skipped, since copying the shipped one over it would undo the
            // edit. Overwriting lets the copy succeed where the folder already holds files of the
            // same name. The loop does not descend, and copy_file throws on a directory, so data/
            // has to stay flat.
            for (const auto& f : std::filesystem::directory_iterator("data"))
                if (f.path().filename() != d.file)
                    std::filesystem::copy_file(f.path(), dir / f.path().filename(),
                                               std::filesystem::copy_options::overwrite_existing);
            // The result is dropped: the case is about the error thrown on the way.
            GameContent::Load(dir.string(), /*renderSounds=*/false);
        },
        d.rule, d.entry);
}

using J = nlohmann::json;

// The large numbers test different things. 1000000000 fits a 32-bit int, so only a limit on the
// count can reject it. 4294967296 is 2 to the power 32, which cut down to 32 bits would become 0
// and could pass as an ordinary value, so it has to be caught before it is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Shipped, DamagedData,
    ::testing::Values(
        Damage{"probability curve value past an int", "cards.json",
               [](J& j) { j["Chest"]["m_ItemProbabilityCurve"][0]["value"] = 4294967296.0; },
               "'m_ItemProbabilityCurve': the value of key 0 must lie in 0..1", "root.Chest"},
        Damage{"win title without text", "ui.json", [](J& j) { j["elements"]["winTitle"].erase("text"); },
               "'text' is needed", "root.elements.winTitle"},
        Damage{"fail title without text", "ui.json", [](J& j) { j["elements"]["failTitle"]["text"] = ""; },
               "'text' is needed", "root.elements.failTitle"},
        Damage{"a billion pieces in a block", "evolution_lines.json",
               [](J& j) { j["Lines"][0]["Line"][0]["pieces"]["count"] = 1000000000; }, "'count' is 1000000000",
               "Lines[0].Line[0].pieces"},
        Damage{"a billion pooled effects", "effects.json", [](J& j) { j["PoolScript"]["Count"] = 1000000000; },
               "'Count' is 1000000000", ""},
        Damage{"no material for the first level", "progression.json",
               [](J& j) { j["m_Levels"][0]["m_NewBlockTypesAvailableInLevel"] = J::array(); },
               "at least one material for the first level", "root.m_Levels[0]"},
        Damage{"no sound clips", "sounds.json", [](J& j) { j["m_AudioClips"] = J::array(); }, "at least one sound", ""},
        Damage{"a misspelt key in a sound", "sounds.json", [](J& j) { j["m_AudioClips"][2]["Volme"] = 0.5; },
               "unknown field 'Volme'", "root.m_AudioClips[2]"},
        Damage{"a negative release in a sound's voice", "sounds.json",
               [](J& j) { j["m_AudioClips"][0]["Clip"]["voices"].begin()->operator[]("release") = -1; },
               "'release' is -1", ""},
        Damage{"negative piece size", "evolution_lines.json",
               [](J& j) { j["Lines"][0]["Line"][0]["pieces"]["size"][0] = -1; }, "'size' components must be above 0",
               "Lines[0].Line[0].pieces"},
        Damage{"negative fly duration", "level.json", [](J& j) { j["m_FlyDurationTotal"] = -1; },
               "'m_FlyDurationTotal' is -1, below 0", "root"},
        Damage{"negative fade", "overlays.json", [](J& j) { j["loading"]["m_FadeOutDuration"] = -1; },
               "m_FadeOutDuration", "root.loading"},
        Damage{"negative hand width", "cards.json", [](J& j) { j["CardsPile"]["width"] = -1; }, "'width' is -1",
               "root.CardsPile"},
        Damage{"a level name that is a number", "progression.json", [](J& j) { j["m_Levels"][3]["m_Name"] = 5; },
               "'m_Name' must be a string", "root.m_Levels[3]"},
        Damage{"a misspelt key", "cards.json", [](J& j) { j["CardsPile"]["widht"] = 2.1; }, "unknown field 'widht'",
               "root.CardsPile"},
        Damage{"a count past an int", "ui.json", [](J& j) { j["confetti"]["countPerColour"] = 4294967296; },
               "too large", "root.confetti"}),
    [](const ::testing::TestParamInfo<Damage>& i) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "a sound's voice" becomes
        // "a_sound_s_voice". Two descriptions that differ only in punctuation would give the same
        // name, which GoogleTest rejects. The cast is needed because isalnum is undefined for
        // negative char values.
        for (const char* c = i.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
