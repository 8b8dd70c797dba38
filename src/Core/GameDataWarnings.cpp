/*
 * Logs warnings up to the limit and only counts the rest, which the destructor reports in one
 * line.
 */
#include "Core/GameDataWarnings.h"

#include <string>

#include "engine/Core/Debug.h"

namespace Quillmoor::Core {

GameDataWarnings::~GameDataWarnings() {
    if (m_Unlisted > 0)
        Engine::Debug::LogWarning("GameData: " + std::to_string(m_Unlisted) +
                                  " more damaged values were dropped or reset (not listed one by one)");
}

void GameDataWarnings::Warn(std::string_view text) {
    // With a limit of 20, the 21st call is the first to be counted instead of printed.
    if (++m_Lines > kMaxLines) {
        ++m_Unlisted;
        return;
    }
    Engine::Debug::LogWarning("GameData: " + std::string(text));
}

}  // namespace Quillmoor::Core
