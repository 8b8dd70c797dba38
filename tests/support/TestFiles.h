#pragma once
// Files and logs for tests: a fresh folder per running test under the program's data folder,
// whole-file reads and writes, and a capture of the engine's log lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Core/Debug.h"

namespace testing_files {

// An empty folder <data folder>/<area>/<suite.test>/<leaf> for the running test (the test's
// folder is emptied first).
inline std::filesystem::path TestFolder(const std::string& area, const std::string& leaf = "") {
    const char* base = std::getenv("BRICKWISE_DATA_DIR");
    const std::filesystem::path root =
        base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path() / "brickwise-tests";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path test = root / area / name;
    std::filesystem::remove_all(test);
    const std::filesystem::path folder = leaf.empty() ? test : test / leaf;
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Collects the engine's log lines (and keeps them off stderr) while alive.
class LogCapture {
public:
    LogCapture() {
        m_Previous = Engine::Debug::SetSink([this](Engine::Debug::Level level, std::string_view text) {
            (level == Engine::Debug::Level::Info      ? infos
             : level == Engine::Debug::Level::Warning ? warnings
                                                      : errors)
                .emplace_back(text);
        });
        Engine::Debug::SetQuiet(true);
    }
    ~LogCapture() {
        Engine::Debug::SetSink(std::move(m_Previous));
        Engine::Debug::SetQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> infos, warnings, errors;

private:
    Engine::Debug::Sink m_Previous;
};

}  // namespace testing_files
