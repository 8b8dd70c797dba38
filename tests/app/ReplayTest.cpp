// Replays through the built game: a bot's game recorded and played back without the bot gives the
// same board after every frame and the same final record; a replay of another version, a damaged
// one or one aimed at a folder with a saved game is refused with the reason.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out, errors;
};

Outcome Brickwise(const fs::path& folder, const std::string& arguments) {
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    const std::string command =
        std::string("'") + BRICKWISE_EXE + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testing_files::ReadText(out);
    run.errors = testing_files::ReadText(err);
    return run;
}

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The replay's lines with `edit` applied to each parsed line (returning false drops it).
template <class Edit>
std::string EditLines(const std::string& text, Edit edit) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
        nlohmann::json j = nlohmann::json::parse(line);
        if (edit(j)) out += j.dump() + "\n";
    }
    return out;
}

// One bot game of two levels, recorded once for all the cases below.
class Replay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Folder = fs::temp_directory_path() / ("brickwise-replay-test-" + std::to_string(::getpid()));
        fs::remove_all(s_Folder);
        fs::create_directories(s_Folder / "A");
        s_Recorded = Brickwise(s_Folder, "--headless --autoplay --levels 2 --seed 7 --record " +
                                             Q(s_Folder / "r.replay") + " --data-dir " + Q(s_Folder / "A"));
    }
    static void TearDownTestSuite() { fs::remove_all(s_Folder); }

    static inline fs::path s_Folder;
    static inline Outcome s_Recorded;
};

TEST_F(Replay, ABotGameReplayedWithoutTheBotEndsWithTheSameRecord) {
    ASSERT_EQ(s_Recorded.status, 0) << s_Recorded.errors;
    ASSERT_NE(s_Recorded.out.find("2 levels won"), std::string::npos) << s_Recorded.out;
    fs::create_directories(s_Folder / "B");
    const Outcome replay =
        Brickwise(s_Folder, "--headless --replay " + Q(s_Folder / "r.replay") + " --data-dir " + Q(s_Folder / "B"));
    ASSERT_EQ(replay.status, 0) << replay.errors;
    // The game's hash (board, hand, score, random state) was held against the recording's after
    // every frame; the records are compared here too, field by field.
    EXPECT_NE(replay.out.find("the same board, hand and score after every frame, and the same final record"),
              std::string::npos)
        << replay.out;
    const auto a = nlohmann::json::parse(testing_files::ReadText(s_Folder / "A" / "GameData.json"));
    const auto b = nlohmann::json::parse(testing_files::ReadText(s_Folder / "B" / "GameData.json"));
    EXPECT_EQ(a, b);
    EXPECT_GE(a["progressionLevel"].get<int>(), 2);

    // The flight recorder kept the same game in the data folder; it plays back as well.
    fs::create_directories(s_Folder / "C");
    const Outcome flight = Brickwise(
        s_Folder, "--headless --replay " + Q(s_Folder / "A" / "flight.replay") + " --data-dir " + Q(s_Folder / "C"));
    EXPECT_EQ(flight.status, 0) << flight.errors;
    EXPECT_EQ(nlohmann::json::parse(testing_files::ReadText(s_Folder / "C" / "GameData.json")), a);
}

TEST_F(Replay, AChangedGameIsCaughtAtTheFrameWhereItDiffers) {
    ASSERT_EQ(s_Recorded.status, 0) << s_Recorded.errors;
    // The recording's input from its fifth press on left out: the bot's later drops never happen.
    int presses = 0;
    const std::string text = EditLines(testing_files::ReadText(s_Folder / "r.replay"), [&](nlohmann::json& j) {
        if (j.value("e", "") == "down") ++presses;
        return presses < 5 || !j.contains("e");
    });
    WriteText(s_Folder / "changed.replay", text);
    fs::create_directories(s_Folder / "D");
    const Outcome replay = Brickwise(
        s_Folder, "--headless --replay " + Q(s_Folder / "changed.replay") + " --data-dir " + Q(s_Folder / "D"));
    EXPECT_EQ(replay.status, 1) << replay.out;
    EXPECT_NE(replay.errors.find("the replay went its own way at frame "), std::string::npos) << replay.errors;
}

TEST_F(Replay, RefusesAnotherVersionADamagedFileAndAFolderWithASavedGame) {
    ASSERT_EQ(s_Recorded.status, 0) << s_Recorded.errors;
    const std::string text = testing_files::ReadText(s_Folder / "r.replay");
    WriteText(s_Folder / "old.replay", EditLines(text, [](nlohmann::json& j) {
                  if (j.contains("version")) j["version"] = "0.0.1";
                  return true;
              }));
    WriteText(s_Folder / "damaged.replay", text.substr(0, text.find('\n') + 1) + "{\"f\": 3, \"e\": \"jump\"}\n");
    struct Case {
        const char* file;
        const char* folder;
        std::string says;
    };
    const Case cases[] = {
        {"old.replay", "E", "was recorded by Brickwise 0.0.1; this is Brickwise "},
        {"damaged.replay", "F", "line 2: unknown input event"},
        {"r.replay", "A", "holds a saved game; give --data-dir an empty folder"},
        {"missing.replay", "G", "cannot read the replay"},
    };
    for (const Case& c : cases) {
        fs::create_directories(s_Folder / c.folder);
        const Outcome run = Brickwise(
            s_Folder, "--headless --replay " + Q(s_Folder / c.file) + " --data-dir " + Q(s_Folder / c.folder));
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.file << ": " << run.errors;
    }
    const std::string saved = testing_files::ReadText(s_Folder / "A" / "GameData.json");
    EXPECT_FALSE(saved.empty()) << "the refused replay left the saved game alone";
}

}  // namespace
