// The executable itself, started as a player or a script would start it: start-up errors that
// would otherwise lose progress or pictures silently stop it with exit status 1 and the reason.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Platform/DataFolderLock.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string errors;
};

// The test's own folder (emptied once, at the start of the test).
fs::path Folder() {
    static std::string test;
    static fs::path folder;
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (name != test) {
        test = name;
        folder = testing_files::TestFolder("app");
    }
    return folder;
}

// Runs the game with these arguments; its stderr is kept.
Outcome Brickwise(const std::string& arguments) {
    const fs::path err = Folder() / "stderr.txt";
    const std::string command =
        std::string("'") + BRICKWISE_EXE + "' " + arguments + " >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = testing_files::ReadText(err);
    return run;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

TEST(CommandLine, AScreenshotThatCannotBeWrittenIsAnError) {
    const fs::path data = Folder() / "data";
    fs::create_directories(data);
    const Outcome run = Brickwise("--data-dir " + Quoted(data) + " --screenshot /dev/full");
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("cannot write /dev/full: No space left on device"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("wrote"), std::string::npos) << run.errors;
}

TEST(CommandLine, AnUnwritableDataFolderIsAStartUpError) {
    // Not even root can make files in /proc.
    const Outcome run = Brickwise("--headless --frames 5 --data-dir /proc");
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("the data folder /proc is not writable"), std::string::npos) << run.errors;
}

TEST(CommandLine, ASecondGameOnTheSameDataFolderSaysSoAndStops) {
    const fs::path data = Folder() / "data";
    fs::create_directories(data);
    // This test stands for the first game: it holds the folder as a running game does.
    std::unique_ptr<Engine::DataFolderLock> first;
    std::string error;
    ASSERT_EQ(Engine::DataFolderLock::Acquire(data.string(), first, error), Engine::DataFolderLock::Result::Locked);

    const Outcome second = Brickwise("--headless --frames 5 --data-dir " + Quoted(data));
    EXPECT_EQ(second.status, 1) << second.errors;
    EXPECT_NE(second.errors.find("another Brickwise is running on the data folder " + data.string()), std::string::npos)
        << second.errors;
    EXPECT_FALSE(fs::exists(data / "GameData.json"));  // it wrote nothing

    first.reset();
    const Outcome alone = Brickwise("--headless --frames 5 --data-dir " + Quoted(data));
    EXPECT_EQ(alone.status, 0) << alone.errors;
    EXPECT_TRUE(fs::exists(data / "GameData.json"));
}

}  // namespace
