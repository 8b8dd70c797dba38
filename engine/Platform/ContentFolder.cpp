/*
 * Finds the authored files once and remembers the answer: from <prefix>/bin/game it tries
 * <prefix>/share/brickwise, and without a data folder there, or under Emscripten, it takes the
 * compiled-in source folder.
 */
#include "engine/Platform/ContentFolder.h"

#include <filesystem>
#include <system_error>

namespace Engine {

namespace fs = std::filesystem;

std::string ContentFolder() {
    static const std::string folder = [] {
#if !defined(__EMSCRIPTEN__)
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const fs::path installed = exe.parent_path().parent_path() / "share" / "brickwise";
            if (fs::is_directory(installed / "data", ec)) return installed.string();
        }
#endif
        return std::string(BRICKWISE_SOURCE_DIR);
    }();
    return folder;
}

}  // namespace Engine
