#pragma once
#include <string>
#include <string_view>

namespace Engine {

// Whole-file reads and writes for small data files (save file, device id). A write goes to a
// temporary file in the same folder ("<file>.tmp-XXXXXX", a fresh name created exclusively, so
// never through a planted link), is synced, and is then renamed over the old file, so a crash at
// any moment leaves either the old file or the new one, never a torn mix.
class AtomicFile {
public:
    enum class ReadResult { Ok, Missing, Failed };

    // Reads the whole file into contents. Missing is not an error; Failed sets *error.
    static ReadResult Read(const std::string& path, std::string& contents, std::string* error);

    // Replaces the file with contents, creating its folder if needed. On failure returns false,
    // sets *error and leaves the old file as it was.
    static bool Write(const std::string& path, std::string_view contents, std::string* error);

    // Removes the temporary files a crash left beside path (never what a link there points to).
    // Only for a writer that knows no other writer is at work on path, such as the game holding
    // its data folder's lock.
    static void RemoveLeftovers(const std::string& path);

    // Renames an unreadable file to "<path>.corrupt-<UTC time>" (a free name) so that nothing
    // is lost when it is replaced. Returns the new path, or an empty string (and *error).
    static std::string SetAside(const std::string& path, std::string* error);

    // One path's reads and writes, with every name they need made once: reading into a buffer
    // that has room and writing again ask the heap for nothing, for a file saved over and over.
    class Target {
    public:
        explicit Target(std::string path);

        const std::string& path() const { return m_Path; }

        // As AtomicFile::Read; contents keeps its room.
        ReadResult Read(std::string& contents, std::string* error) const;
        // As AtomicFile::Write.
        bool Write(std::string_view contents, std::string* error);

    private:
        std::string m_Path;
        std::string m_Folder;
        std::string m_Template;   // "<path>.tmp-XXXXXX"
        std::string m_Temporary;  // the name mkstemp made of it
    };

    // Test hook: while on, Write stops once the temporary file is complete and synced, as if
    // the process had died just before the rename, and returns false.
    static void SimulateCrashBeforeRename(bool enabled);
};

}  // namespace Engine
