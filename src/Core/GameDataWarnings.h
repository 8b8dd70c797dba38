#pragma once
#include <string>
#include <string_view>

namespace Quillmoor::Core {

// The warnings about one damaged record, as "GameData: <text>" lines. Past a few lines one count
// stands for the rest, so a file with a million bad entries does not print a million lines.
class GameDataWarnings {
public:
    static constexpr int kMaxLines = 20;

    GameDataWarnings() = default;
    GameDataWarnings(const GameDataWarnings&) = delete;
    GameDataWarnings& operator=(const GameDataWarnings&) = delete;
    // Writes the count of the lines left out.
    ~GameDataWarnings();

    void Warn(std::string_view text);

private:
    int m_Lines = 0;
    int m_Unlisted = 0;
};

}  // namespace Quillmoor::Core
