#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Input/InputSource.h"

namespace Quillmoor::Core {

// A game is fully decided by the build, the seed, the record it starts from and its input, so a
// replay file holds exactly those: a header line (format, version, seed, screen size, options,
// starting record), one line per input event or unusual frame time with its frame number, the
// game's hash after each frame where it changed, and an end line with the frame count and the
// record the game ended with. Every line is one JSON object.
struct ReplayHeader {
    static constexpr int kFormat = 1;
    std::string version;
    std::uint32_t seed = 0;
    int width = 0;
    int height = 0;
    bool debug = false;
    int levels = -1;
    bool hasStartRecord = false;
    std::string startRecord;   // GameData.json as the game found it
    long long firstFrame = 0;  // above 0: the recording lost its start (a long flight recording)
};

struct ReplayEntry {
    enum class Kind { Input, FrameTime, ScreenSize, Hash };
    Kind kind = Kind::Input;
    long long frame = 0;  // the frame whose input phase takes the event, or that the line is about
    Engine::InputEvent event;
    float dt = 0.0f;
    int width = 0;
    int height = 0;
    std::uint64_t hash = 0;
};

// One number for what the player sees and what decides the game: the random generator's state,
// every cell of the board, the hand's blocks, the level, score and coins.
std::uint64_t GameHash();

// Takes the game's input at the input queue, with the frame times and screen size around it, and
// the game's hash after every frame.
class ReplayRecorder {
public:
    // Frames a flight recording keeps: ten minutes at 75 frames a second.
    static constexpr long long kFlightFrames = 10LL * 60 * 75;

    ReplayRecorder() = default;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    ~ReplayRecorder();

    // Starts listening at the input queue. `keepFrames` above 0 bounds what is kept in memory to
    // about that many of the latest frames.
    void Begin(const ReplayHeader& header, long long keepFrames = 0);
    // Before each frame the game runs: its frame time and the screen size it sees.
    void BeforeFrame(float dt);
    // After each frame the game ran.
    void AfterFrame();
    // The file's text, the end line naming `finalRecord` (may be empty while a game runs);
    // `lastFrames` above 0 leaves out what came before the latest that many frames.
    std::string Text(const std::string& finalRecord, bool ended, long long lastFrames = 0) const;
    long long frames() const { return m_Frame; }
    void Stop();

    const std::vector<ReplayEntry>& entries() const { return m_Entries; }

private:
    void Trim();

    ReplayHeader m_Header;
    std::vector<ReplayEntry> m_Entries;
    long long m_KeepFrames = 0;
    long long m_Frame = 0;  // frames run so far
    int m_Width = 0, m_Height = 0;
    std::uint64_t m_LastHash = 0;
    bool m_HasHash = false;
    bool m_Listening = false;
};

// Plays a replay file back: the recorded input goes into the input queue before the frame that
// took it, and the game's hash is held against the recorded one after every frame.
class ReplayPlayer {
public:
    // Reads `path`; false with `error` for a file that is not a replay, is damaged, comes from
    // another version of the game, or lost its start.
    bool Load(const std::string& path, std::string& error);

    const ReplayHeader& header() const { return m_Header; }
    long long endFrame() const { return m_EndFrame; }
    bool ended() const { return m_Ended; }
    const std::string& finalRecord() const { return m_FinalRecord; }

    // Before frame `frame` (1 for the first): queues its input, sets the recorded screen size,
    // and returns its frame time.
    float BeforeFrame(long long frame);
    // After frame `frame`: false with `error` naming the frame once the game's hash differs.
    bool AfterFrame(long long frame, std::string& error);
    bool Finished(long long frame) const { return frame >= m_EndFrame; }

private:
    ReplayHeader m_Header;
    std::vector<ReplayEntry> m_Entries;
    std::size_t m_Next = 0;      // next input, frame time or size entry
    std::size_t m_NextHash = 0;  // next hash entry
    std::vector<std::size_t> m_Hashes;
    std::uint64_t m_ExpectedHash = 0;
    bool m_HasExpected = false;
    long long m_EndFrame = 0;
    int m_Width = 0, m_Height = 0;
    bool m_Ended = false;
    std::string m_FinalRecord;
};

}  // namespace Quillmoor::Core
