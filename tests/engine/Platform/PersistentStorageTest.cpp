#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/AtomicFile.h"
#include "engine/Platform/PersistentStorage.h"
#include "engine/Platform/SaveFile.h"

namespace {

using Engine::PersistentStorage;

// In the browser a commit is what copies the data folder into the page's storage, so every
// save that reached the file must ask for one, and a save that failed must not claim it did.
TEST(PersistentStorage, EveryCompleteSaveIsCommittedAndAFailedOneIsNot) {
    const auto folder = PlatformTest::TestFolder();
    Engine::SaveFile file((folder / "save.json").string());
    file.Save("softCurrency", 5);

    int before = PersistentStorage::commitCount();
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(PersistentStorage::commitCount(), before + 1) << "the record";

    ASSERT_TRUE(Engine::Application::SetPersistentDataPath(folder.string()));
    before = PersistentStorage::commitCount();
    EXPECT_FALSE(Engine::Application::deviceUniqueIdentifier().empty());
    EXPECT_EQ(PersistentStorage::commitCount(), before + 1) << "the new device id";
    Engine::Application::Reset();

    before = PersistentStorage::commitCount();
    {
        PlatformTest::LogCapture log;
        Engine::AtomicFile::SimulateCrashBeforeRename(true);
        EXPECT_FALSE(file.Flush());
        Engine::AtomicFile::SimulateCrashBeforeRename(false);
    }
    EXPECT_EQ(PersistentStorage::commitCount(), before) << "a write that did not finish";
}

}  // namespace
