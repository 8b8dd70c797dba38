/*
 * Checks the process-wide settings in Application: version and platform, the quit flag, the choice
 * of data folder, the device id kept in it, and which addresses may be opened. All of that is
 * static state, so the fixture calls Reset around each test, and a Reset inside a test stands for
 * a new run of the program. Folder tests work in a test folder and steer the choice through
 * environment variables. Refused input is checked twice, by the return value or the fallback and
 * by the number of messages logged.
 */
#include <gtest/gtest.h>

#include <regex>

#include "BrickwiseVersion.h"
#include "PlatformTestSupport.h"
#include "engine/Platform/Application.h"

namespace fs = std::filesystem;
using Engine::Application;
using PlatformTest::LogCapture;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied into a string first, because the
    // pointer from getenv may no longer be valid after setenv. The name is kept only as a pointer
    // and is needed again in the destructor, so it must live as long as this object; a literal
    // does.
    ScopedEnv(const char* name, const char* value) : m_Name(name) {
        if (const char* old = std::getenv(name)) m_Old = old;
        m_Had = std::getenv(name) != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_Had)
            setenv(m_Name, m_Old.c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    std::string m_Old;
    // Tells a variable that was not set from one set to an empty string, since m_Old is empty in
    // both cases.
    bool m_Had = false;
};

class ApplicationTest : public ::testing::Test {
protected:
    // Reset runs before the test as well as after it, so state left by tests that don't use this
    // fixture can't leak in.
    void SetUp() override { Application::Reset(); }
    void TearDown() override { Application::Reset(); }
};

}  // namespace

TEST_F(ApplicationTest, VersionPlatformAndFlags) {
    EXPECT_EQ(Application::version(), BRICKWISE_VERSION);
#if defined(__linux__) && !defined(__ANDROID__)
    EXPECT_EQ(Application::platform(), "Linux");
#endif
    const std::string native = Application::platform();
    Application::SetPlatformOverride("Android");
    EXPECT_EQ(Application::platform(), "Android");

    // These values differ from the defaults, -1 and true, so the checks after Reset can fail if it
    // leaves them alone.
    Application::targetFrameRate = 75;
    Application::multiTouchEnabled = false;
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());

    Application::Reset();
    EXPECT_EQ(Application::platform(), native);
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::targetFrameRate, -1);
    EXPECT_TRUE(Application::multiTouchEnabled);
}

// The explicit folder beats the environment, which beats the per-user default.
TEST_F(ApplicationTest, DataPathOverrideOrder) {
    const fs::path folder = PlatformTest::TestFolder();
    const ScopedEnv xdg("XDG_DATA_HOME", (folder / "xdg").c_str());  // keeps the default out of $HOME
    {
        // Removes the variable for this block, so a value set on the machine running the tests
        // can't win over the default.
        const ScopedEnv env("BRICKWISE_DATA_DIR", nullptr);
        const fs::path path = Application::persistentDataPath();
        EXPECT_EQ(path, folder / "xdg" / "Quillmoor" / "Brickwise");
        EXPECT_TRUE(fs::is_directory(path));
    }
    // Starts over, so that the next call settles the path from the environment again.
    Application::Reset();
    {
        const ScopedEnv env("BRICKWISE_DATA_DIR", (folder / "from-env").c_str());
        EXPECT_EQ(fs::path(Application::persistentDataPath()), folder / "from-env");
        EXPECT_TRUE(fs::is_directory(folder / "from-env"));

        // The environment variable is still set here, which is what proves that the explicit
        // folder wins. The empty last part adds a trailing slash.
        ASSERT_TRUE(Application::SetPersistentDataPath((folder / "explicit" / "").string()));
        EXPECT_EQ(fs::path(Application::persistentDataPath()), folder / "explicit");  // no trailing '/'
        EXPECT_TRUE(fs::is_directory(folder / "explicit"));
    }
}

TEST_F(ApplicationTest, UnusableDataPathsAreRefused) {
    const fs::path folder = PlatformTest::TestFolder();
    PlatformTest::WriteText(folder / "file", "x");
    // A working folder is set first, so that the check after the refusals can show it is still in
    // use.
    ASSERT_TRUE(Application::SetPersistentDataPath((folder / "good").string()));

    LogCapture log;
    EXPECT_FALSE(Application::SetPersistentDataPath(""));
    EXPECT_FALSE(Application::SetPersistentDataPath((folder / "file").string()));
    // No folder can be made below a plain file, whatever the user's rights.
    EXPECT_FALSE(Application::SetPersistentDataPath((folder / "file" / "below").string()));
    EXPECT_EQ(log.errors.size(), 3u);
    EXPECT_EQ(fs::path(Application::persistentDataPath()), folder / "good");

    // A bad environment value falls back to the default with a warning.
    Application::Reset();
    const ScopedEnv xdg("XDG_DATA_HOME", (folder / "xdg").c_str());
    const ScopedEnv env("BRICKWISE_DATA_DIR", (folder / "file").c_str());
    EXPECT_EQ(fs::path(Application::persistentDataPath()), folder / "xdg" / "Quillmoor" / "Brickwise");
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST_F(ApplicationTest, DeviceIdIsAStableUuid) {
    const fs::path folder = PlatformTest::TestFolder();
    ASSERT_TRUE(Application::SetPersistentDataPath((folder / "a").string()));
    const std::string id = Application::deviceUniqueIdentifier();
    // The pattern is that of a random UUID: the third group starts with the version digit 4, the
    // fourth with one of 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
    EXPECT_EQ(PlatformTest::ReadText(folder / "a" / "device_id"), id + "\n");

    // A new run reads it back.
    Application::Reset();
    // Reset also drops the folder, so it must be set again before the id is asked for, or the file
    // written above would not be found.
    ASSERT_TRUE(Application::SetPersistentDataPath((folder / "a").string()));
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);

    // Another data folder is another device.
    ASSERT_TRUE(Application::SetPersistentDataPath((folder / "b").string()));
    EXPECT_NE(Application::deviceUniqueIdentifier(), id);
}

TEST_F(ApplicationTest, DamagedDeviceIdFileIsSetAside) {
    const fs::path folder = PlatformTest::TestFolder();
    PlatformTest::WriteText(folder / "device_id", "not-an-id");
    ASSERT_TRUE(Application::SetPersistentDataPath(folder.string()));
    LogCapture log;
    const std::string id = Application::deviceUniqueIdentifier();
    // 32 hex digits and 4 hyphens, so the damaged text was replaced by a new id and not returned.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(PlatformTest::ReadText(folder / "device_id"), id + "\n");
    EXPECT_EQ(log.warnings.size(), 1u);
    int asideCount = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("device_id.corrupt-")) {
            // The old content must still be there under the new name, in exactly one file.
            ++asideCount;
            EXPECT_EQ(PlatformTest::ReadText(entry.path()), "not-an-id");
        }
    EXPECT_EQ(asideCount, 1);
}

TEST_F(ApplicationTest, OpenUrlOnlyPassesWebAddresses) {
    std::vector<std::string> opened;
    // Records the address instead of starting a browser. It refers to the local list, so it must
    // not be called after this test ends.
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The scheme is matched without regard to case, for accepted and refused addresses alike. A
    // web scheme alone is not enough: the host may not be empty, as it is with three slashes or
    // nothing after the scheme, and a space or line break anywhere is refused.
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://store.example/apps/details?id=x", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/a", true},
        {"file:///etc/passwd", false},
        {"FILE:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"/home/user/file.html", false},
        {"http:///etc/passwd", false},
        {"https://", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nfile:///x", false},
        {"", false},
    };
    LogCapture log;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Application::OpenURL(c.url), c.opens);
        // The opener must get the text unchanged, so the upper-case address is expected in upper
        // case.
        if (c.opens) expected.push_back(c.url);
    }
    EXPECT_EQ(opened, expected);
    // One warning for each refusal: 13 cases less the 3 that open leaves 10.
    EXPECT_EQ(log.warnings.size(), std::size(cases) - expected.size());
}
