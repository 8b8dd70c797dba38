#pragma once
#include <memory>
#include <string>

namespace Engine {

// A data folder taken by one process: a lock on "<folder>/brickwise.lock", held while the object
// lives and let go by the system when the process ends, however it ends. Two games writing one
// folder would replace each other's saves; the second one is turned away instead.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "brickwise.lock";

    enum class Result {
        Locked,      // out holds the lock
        Busy,        // another process holds it
        Unwritable,  // the folder cannot be written (or the lock file cannot be made)
    };

    // Tries once, without waiting. On Busy or Unwritable, error says why, naming the folder.
    static Result Acquire(const std::string& folder, std::unique_ptr<DataFolderLock>& out, std::string& error);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : m_Fd(fd) {}
    int m_Fd;
};

}  // namespace Engine
