#include "engine/Platform/PersistentStorage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace Engine {

namespace {
int g_Commits = 0;
}

void PersistentStorage::Commit() {
    ++g_Commits;
#if defined(__EMSCRIPTEN__)
    // The page's script (web/brickwise-pre.js) owns the IndexedDB side.
    // clang-format off
    EM_ASM({ if (Module.brickwiseCommit) Module.brickwiseCommit(); });
    // clang-format on
#endif
}

int PersistentStorage::commitCount() { return g_Commits; }

}  // namespace Engine
