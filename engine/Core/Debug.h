#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// The engine's debug log. Lines go to stderr (info lines only when verbose) and to an
// optional sink that tests and the --events printer install.
class Debug {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    // Replaces the sink; pass an empty function to remove it. Returns the previous one.
    static Sink SetSink(Sink sink);
    // Info lines are printed to stderr only when verbose (warnings and errors always are).
    static void SetVerbose(bool verbose);
    // Silences stderr output entirely (the sink still receives every line). Used by tests.
    static void SetQuiet(bool quiet);

private:
    static void Write(Level level, std::string_view message);
};

}  // namespace Engine
