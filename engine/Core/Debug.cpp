/*
 * Sends each log line first to the installed sink, then to stderr if the quiet and verbose flags
 * let it through.
 */
#include "engine/Core/Debug.h"

#include <cstdio>

namespace Engine {

namespace {
Debug::Sink g_Sink;
bool g_Verbose = false;
bool g_Quiet = false;
}  // namespace

void Debug::Log(std::string_view message) { Write(Level::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(Level::Warning, message); }
void Debug::LogError(std::string_view message) { Write(Level::Error, message); }

Debug::Sink Debug::SetSink(Sink sink) {
    // Moved out before being replaced, so a caller can put the previous sink back later.
    Sink old = std::move(g_Sink);
    g_Sink = std::move(sink);
    return old;
}

void Debug::SetVerbose(bool verbose) { g_Verbose = verbose; }
void Debug::SetQuiet(bool quiet) { g_Quiet = quiet; }

void Debug::Write(Level level, std::string_view message) {
    if (g_Sink) g_Sink(level, message);
    if (g_Quiet) return;
    if (level == Level::Info && !g_Verbose) return;
    const char* tag = level == Level::Info ? "" : (level == Level::Warning ? "warning: " : "error: ");
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(message.size()), message.data());
}

}  // namespace Engine
