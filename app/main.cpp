#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BrickwiseVersion.h"
#include "Core/Replay.h"
#include "Core/SaveLoadManager.h"
#include "StartScene.h"
#include "engine/Audio/Audio.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Input/Input.h"
#include "engine/Input/InputSource.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/AtomicFile.h"
#include "engine/Platform/HapticsControllerBackend.h"
#include "engine/Platform/HapticsFeedback.h"
#include "engine/Random/Random.h"
#include "engine/Render/GLRenderer.h"
#include "engine/Render/NullRenderer.h"
#include "engine/Render/PngFile.h"
#include "engine/Render/Screen.h"
#include "engine/Render/Window.h"
#include "engine/Time/Time.h"

namespace {

constexpr int kDefaultFrameRate = 75;
// Longest frame the game is told about: after a stall (a dragged window, a debugger) it resumes
// instead of leaping ahead.
constexpr float kMaxFrameTime = 0.1f;
constexpr double kMaxScreenshotTime = 3600.0;
constexpr std::chrono::seconds kProgressInterval{5};

struct Options {
    bool headless = false;
    bool hasSeed = false;
    std::uint32_t seed = 0;
    long long frames = -1;  // -1: until the window closes or the game quits
    std::string screenshot;
    double at = -1.0;  // -1: not given
    bool events = false;
    bool autoplay = false;
    long long autoplayMoves = -1;  // -1: no limit
    long long levels = -1;         // -1: no limit
    bool botGiven = false;
    bool greedyBot = false;
    double pace = -1.0;  // -1: not given
    std::string contentDir;
    bool debug = false;
    int width = 0;  // 0: the window's default size
    int height = 0;
    bool verbose = false;
    bool checkBoard = false;
    std::string record;  // --record FILE
    std::string replay;  // --replay FILE
    // --tap X,Y@SECONDS: a finger tap for a screenshot run, at fractions of the screen from its
    // top-left corner (so one tap serves every size).
    struct Tap {
        float x = 0.0f, y = 0.0f;
        double at = 0.0;
    };
    std::vector<Tap> taps;
};

// Where SDL keeps per-user data on this desktop, named without creating it.
std::string DefaultDataFolderText() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string base =
        xdg && *xdg ? xdg : (home && *home ? std::string(home) + "/.local/share" : "~/.local/share");
    return base + "/Quillmoor/Brickwise";
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: brickwise [options]\n"
                 "  --headless            run without a window as fast as possible (fixed 1/75 s frames)\n"
                 "  --seed S              seed the random generator with S (0..4294967295)\n"
                 "  --data-dir DIR        keep saved data in DIR\n"
                 "  --frames N            stop after N frames (N >= 1)\n"
                 "  --screenshot FILE     step fixed frames up to --at, write that frame to FILE (PNG), exit\n"
                 "  --at SECONDS          game time of the screenshot (default 0: the first frame)\n"
                 "  --tap X,Y@SECONDS     with --screenshot: tap the screen at game time SECONDS, X and Y as\n"
                 "                        fractions of it from the top-left (0.5,0.5 is the centre); repeatable\n"
                 "  --events              print service events as they are logged\n"
                 "  --autoplay            let the built-in bot play\n"
                 "  --autoplay-moves N    the bot stops after N drops and leaves the game idle\n"
                 "  --bot careful|greedy  which bot --autoplay uses (default careful)\n"
                 "  --pace SECONDS        the bot's least game time between drops (default 0: as fast as it can)\n"
                 "  --content DIR         read the authored data (levels, cards, ...) from DIR instead of data/\n"
                 "  --levels N            stop once N levels have been won (N >= 1)\n"
                 "  --debug               show the developer panel (level skips, two-block cards, test ads)\n"
                 "  --size WxH            window (or screenshot) size in pixels, for example 1080x2400\n"
                 "  --verbose             print the debug log as well (haptics, audio, services)\n"
                 "  --check-board         check every frame that each block has one cell; exit 1 on a fault\n"
                 "  --record FILE         write the game (seed, starting record, every input) to FILE as a replay\n"
                 "  --replay FILE         play a replay back exactly, without the bot, in an unused data folder\n"
                 "  -h, --help            show this help and exit\n"
                 "  --version             print the version and exit\n"
                 "\n"
                 "Controls: the left mouse button is your finger. Drag a card from the hand onto free cells of\n"
                 "the board; tap a two-block card to turn it. Esc or P pauses and resumes. Closing the window\n"
                 "saves the game.\n"
                 "\n"
                 "The saved record (GameData.json), the event log and the flight recorder (flight.replay: the\n"
                 "last ten minutes of input, flight-previous.replay for the game before) live in the data folder:\n"
                 "--data-dir DIR, else $BRICKWISE_DATA_DIR, else %s.\n"
                 "Relative paths (--screenshot, --data-dir) are taken from the folder you start the game in.\n",
                 DefaultDataFolderText().c_str());
}

// Whole decimal numbers only: "12", not "12x", "-1" or "1e3".
bool ParseWhole(const std::string& s, unsigned long long max, unsigned long long& out) {
    if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (errno != 0 || v > max) return false;
    out = v;
    return true;
}

bool ParseSeconds(const std::string& s, double& out) {
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v) || v < 0.0 || v > kMaxScreenshotTime) return false;
    out = v;
    return true;
}

// "540x1200": both sides whole numbers in a range any display and GL driver can hold.
bool ParseSize(const std::string& s, int& width, int& height) {
    const std::size_t x = s.find('x');
    if (x == std::string::npos) return false;
    unsigned long long w = 0, h = 0;
    if (!ParseWhole(s.substr(0, x), 8192, w) || !ParseWhole(s.substr(x + 1), 8192, h)) return false;
    if (w < 200 || h < 200) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "0.08,0.04@1.5": a point as fractions of the screen from the top-left, and a game time.
bool ParseTap(const std::string& s, Options::Tap& tap) {
    const std::size_t comma = s.find(','), at = s.find('@');
    if (comma == std::string::npos || at == std::string::npos || at < comma) return false;
    double x = 0.0, y = 0.0;
    if (!ParseSeconds(s.substr(0, comma), x) || !ParseSeconds(s.substr(comma + 1, at - comma - 1), y) ||
        !ParseSeconds(s.substr(at + 1), tap.at) || x > 1.0 || y > 1.0)
        return false;
    tap.x = static_cast<float>(x);
    tap.y = static_cast<float>(y);
    return true;
}

enum class Parsed { Run, ExitOk, BadUsage };

Parsed Fail(const std::string& message) {
    std::fprintf(stderr, "brickwise: %s\n", message.c_str());
    PrintUsage(stderr);
    return Parsed::BadUsage;
}

Parsed ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            PrintUsage(stdout);
            return Parsed::ExitOk;
        } else if (a == "--version") {
            std::printf("Brickwise %s\n", BRICKWISE_VERSION);
            return Parsed::ExitOk;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--events") {
            o.events = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--check-board") {
            o.checkBoard = true;
        } else if (a == "--autoplay-moves") {
            unsigned long long n = 0;
            if (!value(v) || !ParseWhole(v, 1000000ull, n)) return Fail("--autoplay-moves needs a whole number");
            o.autoplay = true;
            o.autoplayMoves = static_cast<long long>(n);
        } else if (a == "--bot") {
            if (!value(v) || (v != "careful" && v != "greedy")) return Fail("--bot needs careful or greedy");
            o.botGiven = true;
            o.greedyBot = v == "greedy";
        } else if (a == "--pace") {
            if (!value(v) || !ParseSeconds(v, o.pace) || o.pace > 60.0)
                return Fail("--pace needs seconds between drops, 0..60");
        } else if (a == "--content") {
            if (!value(v) || v.empty()) return Fail("--content needs a folder");
            std::error_code ec;
            const std::filesystem::path absolute = std::filesystem::absolute(v, ec);
            o.contentDir = ec ? v : absolute.lexically_normal().string();
            if (!std::filesystem::is_directory(o.contentDir, ec)) return Fail("--content: no folder '" + v + "'");
        } else if (a == "--levels") {
            unsigned long long n = 0;
            if (!value(v) || !ParseWhole(v, 1000000ull, n) || n == 0)
                return Fail("--levels needs a whole number, at least 1");
            o.levels = static_cast<long long>(n);
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height))
                return Fail("--size needs WIDTHxHEIGHT, each 200..8192, for example 540x1200");
        } else if (a == "--seed") {
            unsigned long long n = 0;
            if (!value(v) || !ParseWhole(v, 0xFFFFFFFFull, n)) return Fail("--seed needs a whole number 0..4294967295");
            o.hasSeed = true;
            o.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--frames") {
            unsigned long long n = 0;
            if (!value(v) || !ParseWhole(v, 1000000000000ull, n) || n == 0)
                return Fail("--frames needs a whole number of frames, at least 1");
            o.frames = static_cast<long long>(n);
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return Fail("--data-dir needs a folder");
            std::error_code ec;
            const std::filesystem::path absolute = std::filesystem::absolute(v, ec);
            if (!ec) v = absolute.lexically_normal().string();
            if (!Engine::Application::SetPersistentDataPath(v)) return Fail("--data-dir: cannot use '" + v + "'");
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return Fail("--screenshot needs a file name");
            // From the caller's folder, whatever the game does with its own later.
            std::error_code ec;
            const std::filesystem::path absolute = std::filesystem::absolute(v, ec);
            o.screenshot = ec ? v : absolute.string();
        } else if (a == "--record" || a == "--replay") {
            if (!value(v) || v.empty()) return Fail(a + " needs a file name");
            std::error_code ec;
            const std::filesystem::path absolute = std::filesystem::absolute(v, ec);
            (a == "--record" ? o.record : o.replay) = ec ? v : absolute.string();
        } else if (a == "--tap") {
            Options::Tap tap;
            if (!value(v) || !ParseTap(v, tap)) return Fail("--tap needs X,Y@SECONDS, X and Y in 0..1");
            o.taps.push_back(tap);
        } else if (a == "--at") {
            if (!value(v) || !ParseSeconds(v, o.at)) return Fail("--at needs seconds of game time, 0..3600");
        } else {
            return Fail("unknown option '" + a + "'");
        }
    }
    if (o.at >= 0.0 && o.screenshot.empty()) return Fail("--at goes with --screenshot");
    if ((o.botGiven || o.pace >= 0.0) && !o.autoplay) return Fail("--bot and --pace go with --autoplay");
    if (!o.screenshot.empty() && o.headless) return Fail("--screenshot renders a picture; drop --headless");
    if (!o.screenshot.empty() && o.frames > 0) return Fail("--screenshot stops by itself; drop --frames");
    if (!o.replay.empty() && !o.record.empty()) return Fail("--replay and --record go one at a time");
    if (!o.replay.empty() && o.autoplay)
        return Fail("--replay plays the recorded input, the bot's too; drop --autoplay");
    if (!o.replay.empty() && !o.screenshot.empty()) return Fail("--replay and --screenshot go one at a time");
    if (!o.taps.empty() && o.screenshot.empty()) return Fail("--tap goes with --screenshot");
    return Parsed::Run;
}

// The replay of this game: written (--record, and always the flight recorder in the data folder)
// or played back (--replay).
class Tape {
public:
    // Before the game starts (with the window open, so the screen size is known): reads the
    // replay and readies the data folder for it, or notes what the recording starts from.
    bool Prepare(Options& o, std::string& error) {
        namespace fs = std::filesystem;
        m_SavePath = Quillmoor::Core::SaveLoadManager::SaveFilePath();
        std::string found;
        const Engine::AtomicFile::ReadResult read = Engine::AtomicFile::Read(m_SavePath, found, &error);
        if (read == Engine::AtomicFile::ReadResult::Failed) return false;
        const bool hasRecord = read == Engine::AtomicFile::ReadResult::Ok;
        if (!o.replay.empty()) {
            m_Player = std::make_unique<Quillmoor::Core::ReplayPlayer>();
            if (!m_Player->Load(o.replay, error)) return false;
            const Quillmoor::Core::ReplayHeader& h = m_Player->header();
            if (h.version != BRICKWISE_VERSION) {
                error = o.replay + " was recorded by Brickwise " + h.version + "; this is Brickwise " +
                        BRICKWISE_VERSION + ", and a replay is exact only on the version that recorded it";
                return false;
            }
            // The replay's game saves into the data folder: never over a player's own game.
            if (hasRecord && !(h.hasStartRecord && found == h.startRecord)) {
                error = "--replay plays in a data folder of its own, and " + Engine::Application::persistentDataPath() +
                        " holds a saved game; give --data-dir an empty folder";
                return false;
            }
            if (h.hasStartRecord && !hasRecord && !Engine::AtomicFile::Write(m_SavePath, h.startRecord, &error))
                return false;
            o.hasSeed = true;
            o.seed = h.seed;
            o.debug = h.debug;
            o.levels = h.levels;
            if (o.width == 0) {
                o.width = h.width;
                o.height = h.height;
            }
            return true;
        }
        Quillmoor::Core::ReplayHeader h;
        h.version = BRICKWISE_VERSION;
        h.seed = o.hasSeed ? o.seed : Engine::Random::DefaultSeed;
        h.width = Engine::Screen::width();
        h.height = Engine::Screen::height();
        h.debug = o.debug;
        h.levels = static_cast<int>(o.levels);
        h.hasStartRecord = hasRecord;
        h.startRecord = found;
        m_RecordPath = o.record;
        m_FlightPath = (fs::path(Engine::Application::persistentDataPath()) / "flight.replay").string();
        // The game before this one keeps its flight recording until the next launch.
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(m_FlightPath, ec)))
            fs::rename(m_FlightPath, fs::path(m_FlightPath).replace_filename("flight-previous.replay"), ec);
        m_Recorder = std::make_unique<Quillmoor::Core::ReplayRecorder>();
        m_Recorder->Begin(h, m_RecordPath.empty() ? Quillmoor::Core::ReplayRecorder::kFlightFrames : 0);
        return true;
    }

    bool replaying() const { return m_Player != nullptr; }
    bool Finished() const { return m_Player && m_Player->Finished(m_Frames); }

    // Before each frame of the game; the frame time it runs with.
    float Before(float dt) {
        if (m_Player) {
            // Only the recorded input reaches the game.
            Engine::InputSource::Clear();
            return m_Player->BeforeFrame(m_Frames + 1);
        }
        if (m_Recorder) m_Recorder->BeforeFrame(dt);
        return dt;
    }

    // After each frame; false once a replay went its own way.
    bool After() {
        ++m_Frames;
        if (m_Player) {
            if (m_Player->AfterFrame(m_Frames, m_Error)) return true;
            m_Diverged = true;
            return false;
        }
        if (m_Recorder) {
            m_Recorder->AfterFrame();
            const auto now = std::chrono::steady_clock::now();
            if (now >= m_NextFlightWrite) {
                WriteFlight(false);
                m_NextFlightWrite = now + std::chrono::seconds(5);
            }
        }
        return true;
    }

    // After the game's last save: the replay files, or the verdict on a replay. The exit status.
    int Finish() {
        std::string record, error;
        if (Engine::AtomicFile::Read(m_SavePath, record, &error) == Engine::AtomicFile::ReadResult::Failed)
            std::fprintf(stderr, "brickwise: %s\n", error.c_str());
        if (m_Player) {
            if (m_Diverged) {
                std::fprintf(stderr, "brickwise: %s\n", m_Error.c_str());
                return 1;
            }
            if (!m_Player->ended()) {
                std::printf(
                    "brickwise: replayed %lld frames; the recording stops there without its end line (the game "
                    "was cut short), so there is no final record to compare\n",
                    m_Frames);
                return 0;
            }
            if (m_Frames < m_Player->endFrame()) {
                std::fprintf(stderr, "brickwise: the replay stopped after %lld of its %lld frames\n", m_Frames,
                             m_Player->endFrame());
                return 1;
            }
            if (record != m_Player->finalRecord()) {
                std::fprintf(stderr,
                             "brickwise: the replay's board matched every frame, but its final record differs from "
                             "the recorded one\n");
                return 1;
            }
            std::printf(
                "brickwise: replay of %lld frames: the same board, hand and score after every frame, and the "
                "same final record\n",
                m_Frames);
            return 0;
        }
        if (!m_Recorder) return 0;
        m_Recorder->Stop();
        m_FinalRecord = record;
        WriteFlight(true);
        if (m_RecordPath.empty()) return 0;
        if (!Engine::AtomicFile::Write(m_RecordPath, m_Recorder->Text(record, true), &error)) {
            std::fprintf(stderr, "brickwise: --record: %s\n", error.c_str());
            return 1;
        }
        std::printf("brickwise: recorded %lld frames to %s\n", m_Frames, m_RecordPath.c_str());
        return 0;
    }

private:
    void WriteFlight(bool ended) {
        std::string error;
        // A lost flight recording is no reason to stop a game: the log says so and play goes on.
        if (!Engine::AtomicFile::Write(m_FlightPath,
                                       m_Recorder->Text(ended ? m_FinalRecord : std::string(), ended,
                                                        Quillmoor::Core::ReplayRecorder::kFlightFrames),
                                       &error))
            Engine::Debug::LogWarning("flight recorder: " + error);
    }

    std::unique_ptr<Quillmoor::Core::ReplayRecorder> m_Recorder;
    std::unique_ptr<Quillmoor::Core::ReplayPlayer> m_Player;
    std::string m_SavePath, m_RecordPath, m_FlightPath, m_Error, m_FinalRecord;
    long long m_Frames = 0;
    bool m_Diverged = false;
    std::chrono::steady_clock::time_point m_NextFlightWrite =
        std::chrono::steady_clock::now() + std::chrono::seconds(5);
};

volatile std::sig_atomic_t g_Interrupted = 0;
void OnInterrupt(int) { g_Interrupted = 1; }

// The running game: its world and whether it believes it has the player's attention.
struct Session {
    Engine::World world;
    bool focused = true;
    bool paused = false;

    Session(const Options& o, const StartOptions& start) {
        // After the world's reset of the engine's globals, so the seed is the one the run uses.
        if (o.hasSeed) Engine::Random::InitState(o.seed);
        BuildStartScene(world.scene(), start);
    }
    void SetFocus(bool hasFocus) {
        if (hasFocus == focused) return;
        focused = hasFocus;
        world.scene().BroadcastFocus(hasFocus);
    }
    // A run ends as a phone ends it: the game first hears that it lost focus (its save point).
    void End() {
        SetFocus(false);
        EndStartScene();
    }
    bool ShouldStop() const { return Engine::Application::IsQuitRequested() || g_Interrupted; }
};

StartOptions StartOptionsOf(const Options& o) {
    StartOptions s;
    s.headless = o.headless;
    s.screenshot = !o.screenshot.empty();
    s.echoEvents = o.events;
    s.autoplay = o.autoplay;
    s.autoplayMoves = static_cast<int>(o.autoplayMoves);
    s.greedyBot = o.greedyBot;
    s.pace = static_cast<float>(std::max(o.pace, 0.0));
    s.contentDir = o.contentDir;
    s.levels = static_cast<int>(o.levels);
    s.debug = o.debug;
    s.checkBoard = o.checkBoard;
    return s;
}

int RunHeadless(Options o) {
    Engine::Renderer::Install(std::make_unique<Engine::NullRenderer>());
    Tape tape;
    if (std::string error; !tape.Prepare(o, error)) {
        std::fprintf(stderr, "brickwise: %s\n", error.c_str());
        Engine::Renderer::Shutdown();
        return 1;
    }
    Engine::Audio::Init(/*preferNull=*/true);
    // With --verbose the vibrations the game asks for show in the log.
    if (o.verbose) Engine::HapticsFeedback::SetBackend(std::make_unique<Engine::HapticsControllerBackend>());
    long long frames = 0;
    int status = 0;
    const auto started = std::chrono::steady_clock::now();
    {
        Session s(o, StartOptionsOf(o));
        s.world.onRender = [&s] { Engine::Renderer::Current().Render(s.world.scene()); };
        auto nextReport = started + kProgressInterval;
        while (!s.ShouldStop() && (o.frames < 0 || frames < o.frames) && !tape.Finished()) {
            s.world.Frame(tape.Before(Engine::Time::kFixedFrame));
            Engine::Audio::Update();
            ++frames;
            if (!tape.After()) break;
            // A line now and then, so a long run shows it is alive without flooding the terminal.
            if ((frames & 1023) == 0 && std::chrono::steady_clock::now() >= nextReport) {
                std::printf("brickwise: %lld frames, %.0f s of game time\n", frames, Engine::Time::timeAsDouble);
                std::fflush(stdout);
                nextReport += kProgressInterval;
            }
        }
        s.End();
        status = tape.Finish();
    }
    Engine::HapticsFeedback::SetBackend(nullptr);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("brickwise: headless run of %lld frames (%.2f s of game time) in %.2f s\n", frames,
                frames * static_cast<double>(Engine::Time::kFixedFrame), wall);
    Engine::Audio::Shutdown();
    Engine::Renderer::Shutdown();
    return BoardCheckFailed() ? 1 : status;
}

// The window and its renderer, closed in the order GL needs (renderer first).
struct Display {
    std::unique_ptr<Engine::Window> window;
    Engine::GLRenderer* renderer = nullptr;  // owned by Renderer::Current()

    bool Open(const Options& o, bool visible) {
        std::string error;
        Engine::WindowSettings settings;
        settings.visible = visible;
        if (o.width > 0) {
            settings.width = o.width;
            settings.height = o.height;
        }
        window = Engine::Window::Open(settings, error);
        if (!window) {
            std::fprintf(stderr, "brickwise: cannot open a window: %s\n", error.c_str());
            return false;
        }
        std::unique_ptr<Engine::GLRenderer> gl = Engine::GLRenderer::Create(error);
        if (!gl) {
            std::fprintf(stderr, "brickwise: cannot render (%s): %s\n", window->glDescription().c_str(), error.c_str());
            return false;
        }
        renderer = gl.get();
        Engine::Renderer::Install(std::move(gl));
        return true;
    }
    ~Display() {
        Engine::Renderer::Shutdown();
        window.reset();
    }
};

int RunScreenshot(const Options& o) {
    Display display;
    if (!display.Open(o, /*visible=*/false)) return 1;
    Engine::Audio::Init(/*preferNull=*/true);
    const double at = std::max(o.at, 0.0);
    const long long frames = std::max(1LL, std::llround(at / Engine::Time::kFixedFrame));
    Engine::PixelBuffer picture;
    {
        Session s(o, StartOptionsOf(o));
        // Only the last frame is drawn: the frames before it change nothing a picture could show.
        for (long long i = 1; i <= frames; ++i) {
            // A tap is down for one frame and lifts on the next, as a quick finger does.
            for (const Options::Tap& tap : o.taps) {
                const long long down = std::max(1LL, std::llround(tap.at / Engine::Time::kFixedFrame));
                const float x = tap.x * Engine::Screen::width(), y = (1.0f - tap.y) * Engine::Screen::height();
                if (i == down) Engine::InputSource::PointerDown(x, y);
                if (i == down + 1) Engine::InputSource::PointerUp(x, y);
            }
            if (i == frames) s.world.onRender = [&s] { Engine::Renderer::Current().Render(s.world.scene()); };
            s.world.Frame(Engine::Time::kFixedFrame);
            Engine::Audio::Update();
        }
        display.renderer->ReadPixels(picture);
        s.End();
    }
    Engine::Audio::Shutdown();
    std::string error;
    if (!Engine::PngFile::Save(o.screenshot, picture, error)) {
        std::fprintf(stderr, "brickwise: screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("brickwise: wrote %s (%dx%d, frame %lld, %.2f s, %s)\n", o.screenshot.c_str(), picture.width,
                picture.height, frames, frames * static_cast<double>(Engine::Time::kFixedFrame),
                display.window->glDescription().c_str());
    return 0;
}

// Holds the loop at the target frame rate: the display's vsync does it when the display runs at
// that rate, otherwise a sleep to each frame's deadline.
class FramePacer {
public:
    explicit FramePacer(Engine::Window& window) : m_Window(window) { Choose(); }

    // Waits until the next frame is due; returns the seconds since the previous one.
    float Wait() {
        if (Rate() != m_Rate) Choose();
        if (!m_Vsync) {
            const auto now = Clock::now();
            if (m_Deadline < now - m_Period) m_Deadline = now;  // fell behind: start afresh, no catch-up burst
            std::this_thread::sleep_until(m_Deadline);
            m_Deadline += m_Period;
        }
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - m_Last).count();
        m_Last = now;
        return std::clamp(dt, 0.0f, kMaxFrameTime);
    }

private:
    using Clock = std::chrono::steady_clock;
    static int Rate() {
        return Engine::Application::targetFrameRate > 0 ? Engine::Application::targetFrameRate : kDefaultFrameRate;
    }
    void Choose() {
        m_Rate = Rate();
        m_Period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / m_Rate));
        m_Vsync = m_Window.refreshRate() == m_Rate && m_Window.SetVsync(true);
        if (!m_Vsync) m_Window.SetVsync(false);
        m_Deadline = Clock::now() + m_Period;
    }

    Engine::Window& m_Window;
    int m_Rate = kDefaultFrameRate;
    bool m_Vsync = false;
    Clock::duration m_Period{};
    Clock::time_point m_Deadline = Clock::now();
    Clock::time_point m_Last = Clock::now() - std::chrono::milliseconds(13);
};

// One frame of the windowed game, in the order everything relies on. False once the run ends.
bool WindowFrame(Session& s, Display& d, Tape& tape, float dt) {
    // 1. Window events: pointer and keys go to the input queue; focus changes reach the game.
    const Engine::WindowEvents events = d.window->PollEvents();
    if (events.focusLost) s.SetFocus(false);
    if (events.focusGained) s.SetFocus(true);
    if (events.closeRequested) return false;
    // Esc or P pauses: the game's frame does not run at all (its clock, state and sequences
    // stand still) and sound is held; the picture shows the game under the pause screen.
    if (events.pauseToggled) {
        s.paused = !s.paused;
        Engine::Audio::SetPaused(s.paused);
        if (Engine::GameObject* overlay = PauseOverlay(s.world.scene())) overlay->SetActive(s.paused);
    }
    // 2. The game's frame: input, starts, updates, sequences, tweens, late updates, removals, render.
    if (s.paused) {
        // Keys and pointer while paused are dropped, not saved up (nor recorded: the game never
        // sees them).
        Engine::InputSource::Clear();
        Engine::Input::BeginFrame();
        Engine::Renderer::Current().Render(s.world.scene());
    } else {
        s.world.Frame(tape.Before(dt));
        if (!tape.After()) return false;
    }
    // 3. Sound: the backend lets go of finished voices.
    Engine::Audio::Update();
    // 4. Show the picture.
    d.renderer->Present(d.window->drawableWidth(), d.window->drawableHeight());
    d.window->SwapBuffers();
    return !s.ShouldStop() && !tape.Finished();
}

int RunWindow(Options o) {
    // A replay opens its window at the recorded size; a recording notes the size the window has.
    Tape tape;
    std::string error;
    const bool replay = !o.replay.empty();
    if (replay && !tape.Prepare(o, error)) {
        std::fprintf(stderr, "brickwise: %s\n", error.c_str());
        return 1;
    }
    Display display;
    if (!display.Open(o, /*visible=*/true)) return 1;
    if (!replay && !tape.Prepare(o, error)) {
        std::fprintf(stderr, "brickwise: %s\n", error.c_str());
        return 1;
    }
    std::printf("brickwise: %s, video driver %s\n", display.window->glDescription().c_str(),
                display.window->videoDriver().c_str());
    Engine::Audio::Init();
    Engine::HapticsFeedback::SetBackend(std::make_unique<Engine::HapticsControllerBackend>());
    int status = 0;
    {
        Session s(o, StartOptionsOf(o));
        s.world.onRender = [&s] { Engine::Renderer::Current().Render(s.world.scene()); };
        FramePacer pacer(*display.window);
        long long frames = 0;
        float dt = Engine::Time::kFixedFrame;
        while (WindowFrame(s, display, tape, dt) && (o.frames < 0 || ++frames < o.frames)) dt = pacer.Wait();
        s.End();
        status = tape.Finish();
    }
    Engine::HapticsFeedback::SetBackend(nullptr);
    Engine::Audio::Shutdown();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    switch (ParseOptions(argc, argv, options)) {
        case Parsed::ExitOk:
            return 0;
        case Parsed::BadUsage:
            return 2;
        case Parsed::Run:
            break;
    }
    Engine::Debug::SetVerbose(options.verbose);
    // One game per data folder: a second one would replace the first one's saves. The lock file
    // is also the test that the folder can be written at all.
    if (std::string error; !Engine::Application::LockPersistentDataPath(&error)) {
        std::fprintf(stderr, "brickwise: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    // The game is played with one finger.
    Engine::Application::multiTouchEnabled = false;

    // A data file the game cannot use stops it with the message that names it, not a crash.
    try {
        if (!options.screenshot.empty()) return RunScreenshot(options);
        if (options.headless) return RunHeadless(options);
        if (!Engine::Window::HasDisplay() && !std::getenv("SDL_VIDEODRIVER")) {
            if (options.frames > 0 || options.autoplay) {
                std::printf("brickwise: no display found; running headless\n");
                return RunHeadless(options);
            }
            std::printf(
                "brickwise: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so there is no window "
                "to play in.\n"
                "  brickwise --headless [--autoplay] [--frames N]   run without a window\n"
                "  brickwise --screenshot shot.png --at 8           take a picture of the game at 8 s\n");
            return 1;
        }
        return RunWindow(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brickwise: %s\n", e.what());
        return 1;
    }
}
