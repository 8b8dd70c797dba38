// The test programs' main: quiet, repeatable surroundings for every suite, whoever runs it
// (ctest, a developer, a debugger).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Leaks inside the graphics and audio stacks are theirs, not ours: suppressed by library only.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL\nleak:libGLX\nleak:libGL.so\nleak:libgallium\nleak:libLLVM\nleak:swrast_dri\n"
           "leak:libdrm\nleak:libSDL2\nleak:libopenal\nleak:libfontconfig\nleak:libdbus\nleak:libX11\n";
}

int main(int argc, char** argv) {
    // Silent sound output and a data folder of the program's own, unless the caller chose.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("BRICKWISE_DATA_DIR")) {
        const std::string program = std::filesystem::path(argv[0]).filename().string();
        const auto dir = std::filesystem::temp_directory_path() / "brickwise-tests" / program;
        setenv("BRICKWISE_DATA_DIR", dir.c_str(), 1);
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::getenv("BRICKWISE_DATA_DIR"), ignored);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
