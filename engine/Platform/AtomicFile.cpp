#include "engine/Platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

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
void SyncFolder(const std::string& folder) {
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
    return Target(path).Read(contents, error);
}

bool AtomicFile::Write(const std::string& path, std::string_view contents, std::string* error) {
    return Target(path).Write(contents, error);
}

AtomicFile::Target::Target(std::string path) : m_Path(std::move(path)) {
    const fs::path folder = fs::path(m_Path).parent_path();
    m_Folder = folder.empty() ? std::string(".") : folder.string();
    m_Template = m_Path + ".tmp-XXXXXX";
    m_Temporary.reserve(m_Template.size());
}

AtomicFile::ReadResult AtomicFile::Target::Read(std::string& contents, std::string* error) const {
    contents.clear();
    struct stat status {};
    if (::stat(m_Path.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        SetError(error, "cannot inspect " + m_Path + ": " + ErrnoText());
        return ReadResult::Failed;
    }
    if (!S_ISREG(status.st_mode)) {
        SetError(error, m_Path + " is not a regular file");
        return ReadResult::Failed;
    }
    const int fd = ::open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open " + m_Path + ": " + ErrnoText());
        return ReadResult::Failed;
    }
    // Room for the whole file and a byte more, so that its end shows without growing the buffer;
    // a file that grew meanwhile is still read to its end.
    std::size_t used = 0;
    contents.resize(std::max(contents.capacity(), static_cast<std::size_t>(status.st_size) + 1));
    for (;;) {
        if (used == contents.size()) contents.resize(contents.size() * 2);
        const ssize_t n = ::read(fd, contents.data() + used, contents.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string reason = ErrnoText();
            ::close(fd);
            contents.clear();
            SetError(error, "cannot read " + m_Path + ": " + reason);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    contents.resize(used);
    return ReadResult::Ok;
}

bool AtomicFile::Target::Write(std::string_view contents, std::string* error) {
    // A fresh name, created exclusively: a file or link planted at a guessable name (or a second
    // writer's temporary file) is never opened, so a save cannot be sent through a link out of the
    // folder. mkstemp creates with O_EXCL, which also refuses an existing link.
    m_Temporary.assign(m_Template);
    int fd = ::mkstemp(m_Temporary.data());
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        // The folder is made by the first write into it (and again should it have gone).
        std::error_code ec;
        fs::create_directories(m_Folder, ec);
        if (ec) {
            SetError(error, "cannot create folder " + m_Folder + ": " + ec.message());
            return false;
        }
        m_Temporary.assign(m_Template);
        fd = ::mkstemp(m_Temporary.data());
    }
    if (fd < 0) {
        SetError(error, "cannot create a temporary file beside " + m_Path + ": " + ErrnoText());
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    const bool written = WriteAll(fd, contents) && ::fsync(fd) == 0;
    const std::string writeError = written ? std::string() : ErrnoText();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        SetError(error, "cannot write " + m_Temporary + ": " + (written ? ErrnoText() : writeError));
        ::unlink(m_Temporary.c_str());
        return false;
    }

    if (g_SimulateCrashBeforeRename) {
        // Leave the temporary file behind, exactly as a crash at this point would.
        SetError(error, "simulated crash before replacing " + m_Path);
        return false;
    }

    if (::rename(m_Temporary.c_str(), m_Path.c_str()) != 0) {
        SetError(error, "cannot replace " + m_Path + ": " + ErrnoText());
        ::unlink(m_Temporary.c_str());
        return false;
    }
    SyncFolder(m_Folder);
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
