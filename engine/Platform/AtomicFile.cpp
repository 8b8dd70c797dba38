#include "engine/Platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Platform/PersistentStorage.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

bool g_SimulateCrashBeforeRename = false;

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

std::string ErrnoText() { return std::strerror(errno); }

// Writes every byte, riding out short writes and interrupted calls.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The folder's own entry must reach the disk too, or a power cut can undo the rename.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

}  // namespace

AtomicFile::ReadResult AtomicFile::Read(const std::string& path, std::string& contents, std::string* error) {
    contents.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return ReadResult::Missing;
    if (ec) {
        SetError(error, "cannot inspect " + path + ": " + ec.message());
        return ReadResult::Failed;
    }
    if (!fs::is_regular_file(status)) {
        SetError(error, path + " is not a regular file");
        return ReadResult::Failed;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path + ": " + ErrnoText());
        return ReadResult::Failed;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        SetError(error, "cannot read " + path + ": " + ErrnoText());
        return ReadResult::Failed;
    }
    contents = std::move(buffer).str();
    return ReadResult::Ok;
}

bool AtomicFile::Write(const std::string& path, std::string_view contents, std::string* error) {
    const fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        SetError(error, "cannot create folder " + folder.string() + ": " + ec.message());
        return false;
    }

    // A fresh name, created exclusively: a file or link planted at a guessable name (or a second
    // writer's temporary file) is never opened, so a save cannot be sent through a link out of the
    // folder. mkstemp creates with O_EXCL, which also refuses an existing link.
    std::string name = target.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(name.data());
    const fs::path temporary(name);
    if (fd < 0) {
        SetError(error, "cannot create a temporary file beside " + path + ": " + ErrnoText());
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    const bool written = WriteAll(fd, contents) && ::fsync(fd) == 0;
    const std::string writeError = written ? std::string() : ErrnoText();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        SetError(error, "cannot write " + temporary.string() + ": " + (written ? ErrnoText() : writeError));
        ::unlink(temporary.c_str());
        return false;
    }

    if (g_SimulateCrashBeforeRename) {
        // Leave the temporary file behind, exactly as a crash at this point would.
        SetError(error, "simulated crash before replacing " + path);
        return false;
    }

    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        SetError(error, "cannot replace " + path + ": " + ErrnoText());
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    PersistentStorage::Commit();
    return true;
}

void AtomicFile::RemoveLeftovers(const std::string& path) {
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly the names Write makes: the prefix and six characters of mkstemp's.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        std::error_code statusError;
        if (it->symlink_status(statusError).type() == fs::file_type::regular) ::unlink(it->path().c_str());
    }
}

std::string AtomicFile::SetAside(const std::string& path, std::string* error) {
    const std::string base = path + ".corrupt-" + UtcStamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        SetError(error, "cannot move " + path + " aside: " + ErrnoText());
        return {};
    }
    return aside;
}

void AtomicFile::SimulateCrashBeforeRename(bool enabled) { g_SimulateCrashBeforeRename = enabled; }

}  // namespace Engine
