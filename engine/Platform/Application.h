#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// The running application as the game sees it: version, platform, device id, the persistent
// data folder, opening web addresses, frame-rate and touch settings, and the quit request.
class Application {
public:
    // The build's version string.
    static std::string version();
    // "Linux", "Windows", "OSX", "Android", "iOS" or "WebGL" (the browser build), from the compile
    // target unless overridden.
    static std::string platform();
    // Makes platform() answer name; an empty name restores the compile target.
    static void SetPlatformOverride(std::string name);

    // A random UUID (version 4, lower-case) made on first use and kept in "device_id" in the
    // data folder, so it stays the same across runs.
    static std::string deviceUniqueIdentifier();

    // The folder for saved data, created on first use, without a trailing separator. Chosen from,
    // in order: SetPersistentDataPath, the BRICKWISE_DATA_DIR environment variable, the user's
    // per-application folder.
    static const std::string& persistentDataPath();
    // Chooses the data folder (the --data-dir option). Returns false, with a log line, when the
    // path is empty, names something that is not a folder, or cannot be created.
    static bool SetPersistentDataPath(std::string_view path);

    // Takes the data folder for this process alone until Reset or exit (see DataFolderLock), so
    // that a second game on the same folder cannot replace this one's saves. False, with *error
    // naming the folder, when another process has it or it cannot be written.
    static bool LockPersistentDataPath(std::string* error);

    // Opens an http or https address in the browser. Anything else (file://, javascript:,
    // custom schemes, control characters) is refused with a warning. Returns whether it opened.
    static bool OpenURL(std::string_view url);
    // Whether OpenURL would pass url on.
    static bool IsOpenableURL(std::string_view url);
    // Replaces the browser call (tests, headless runs); an empty function restores it.
    using UrlOpener = std::function<bool(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);

    static inline int targetFrameRate = -1;  // frames per second the loop aims for; -1: the loop's default
    static inline bool multiTouchEnabled = true;

    // Asks the main loop to stop after the current frame.
    static void Quit();
    static bool IsQuitRequested();

    // Forgets overrides, cached folder and device id, and the quit request (tests).
    static void Reset();
};

}  // namespace Engine
