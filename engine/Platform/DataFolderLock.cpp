#include "engine/Platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Engine {

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder, std::unique_ptr<DataFolderLock>& out,
                                               std::string& error) {
    out.reset();
    // The lock file may be left from an earlier run while the folder has since become read-only,
    // so the folder itself is asked as well.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "the data folder " + folder + " is not writable: " + std::strerror(errno);
        return Result::Unwritable;
    }
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    // Never through a link, and never blocking on something that is not a plain file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "the data folder " + folder + " is not writable: cannot create " + path + ": " + std::strerror(errno);
        return Result::Unwritable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK) {
            error = "another Brickwise is running on the data folder " + folder +
                    "; close it first, or give this one its own --data-dir";
            return Result::Busy;
        }
        error = "cannot lock the data folder " + folder + ": " + std::strerror(reason);
        return Result::Unwritable;
    }
    out.reset(new DataFolderLock(fd));
    return Result::Locked;
}

DataFolderLock::~DataFolderLock() { ::close(m_Fd); }

}  // namespace Engine
