// What the game writes into its data folder stays in it, and one game at a time writes there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "PlatformTestSupport.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/DataFolderLock.h"
#include "engine/Platform/EventLog.h"
#include "engine/Platform/SaveFile.h"

namespace fs = std::filesystem;
using Engine::Application;
using Engine::DataFolderLock;
using PlatformTest::LogCapture;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Folder = PlatformTest::TestFolder() / "data";
        m_Outside = m_Folder.parent_path() / "outside.txt";
        fs::create_directories(m_Folder);
        PlatformTest::WriteText(m_Outside, "keep");
        ASSERT_TRUE(Application::SetPersistentDataPath(m_Folder.string()));
    }
    void TearDown() override { Application::Reset(); }

    fs::path m_Folder;
    fs::path m_Outside;
};

// A link planted where the game writes, pointing out of the folder: the write goes into the
// folder (or is refused), and the file the link names is left as it was.
TEST_F(DataFolderTest, WritesNeverFollowPlantedLinks) {
    const struct {
        const char* link;
        std::function<void(const fs::path& folder)> write;
    } cases[] = {
        {"GameData.json.tmp",
         [](const fs::path& folder) {
             Engine::SaveFile file((folder / "GameData.json").string());
             file.Save("progressionLevel", 3);
             EXPECT_TRUE(file.Flush());
             EXPECT_EQ(Engine::SaveFile((folder / "GameData.json").string()).Load("progressionLevel", 0), 3);
         }},
        {"device_id.tmp",
         [](const fs::path& folder) {
             const std::string id = Application::deviceUniqueIdentifier();
             EXPECT_EQ(PlatformTest::ReadText(folder / "device_id"), id + "\n");
         }},
        {"events.jsonl",
         [](const fs::path& folder) {
             LogCapture log;
             Engine::EventLog events((folder / "events.jsonl").string());
             EXPECT_FALSE(events.Append("svc", "started"));
             ASSERT_EQ(log.errors.size(), 1u);
             EXPECT_NE(log.errors[0].find("events.jsonl"), std::string::npos);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(m_Outside, m_Folder / c.link);
        c.write(m_Folder);
        EXPECT_EQ(PlatformTest::ReadText(m_Outside), "keep");
        EXPECT_TRUE(fs::is_symlink(m_Folder / c.link));
    }
}

// Each write takes a fresh temporary name and leaves none behind; a file at the old fixed name
// is not the game's and stays as it is.
TEST_F(DataFolderTest, TemporaryFilesAreFreshAndCleanedUp) {
    PlatformTest::WriteText(m_Folder / "GameData.json.tmp", "someone else's");
    Engine::SaveFile file((m_Folder / "GameData.json").string());
    file.Save("a", 1);
    ASSERT_TRUE(file.Flush());
    ASSERT_TRUE(file.Flush());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GameData.json", "GameData.json.tmp"}));
    EXPECT_EQ(PlatformTest::ReadText(m_Folder / "GameData.json.tmp"), "someone else's");
}

TEST_F(DataFolderTest, OneGameAtATimeHoldsTheFolder) {
    std::string error;
    ASSERT_TRUE(Application::LockPersistentDataPath(&error)) << error;

    // A second game (another open of the lock file, as another process makes) is turned away.
    std::unique_ptr<DataFolderLock> second;
    EXPECT_EQ(DataFolderLock::Acquire(m_Folder.string(), second, error), DataFolderLock::Result::Busy);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(error.find(m_Folder.string()), std::string::npos) << error;
    EXPECT_NE(error.find("another Brickwise"), std::string::npos) << error;

    // Another folder is free, and the folder is free again once the first game has gone.
    const fs::path other = m_Folder.parent_path() / "other";
    fs::create_directories(other);
    EXPECT_EQ(DataFolderLock::Acquire(other.string(), second, error), DataFolderLock::Result::Locked);
    Application::Reset();
    EXPECT_EQ(DataFolderLock::Acquire(m_Folder.string(), second, error), DataFolderLock::Result::Locked);
}

TEST_F(DataFolderTest, AFolderThatCannotBeWrittenIsNamed) {
    // Not even root can make files in /proc.
    std::unique_ptr<DataFolderLock> lock;
    std::string error;
    EXPECT_EQ(DataFolderLock::Acquire("/proc", lock, error), DataFolderLock::Result::Unwritable);
    EXPECT_NE(error.find("the data folder /proc is not writable"), std::string::npos) << error;
}

}  // namespace
