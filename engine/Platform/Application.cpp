/*
 * Keeps the state of the running application in globals and answers questions about it: where
 * saved data goes, which device this is, which platform, and whether to quit. The data folder is
 * resolved on first use and cached. The device id is read from a file in it and the lock is taken
 * on it, so choosing another folder drops both. A caller that wants a particular folder therefore
 * sets it before taking the lock. Web addresses pass a check before they reach the replaceable
 * opener or the system.
 */
#include "engine/Platform/Application.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <SDL.h>
#endif

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "BrickwiseVersion.h"
#include "engine/Core/Debug.h"
#include "engine/Platform/AtomicFile.h"
#include "engine/Platform/DataFolderLock.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

std::string g_PlatformOverride;
std::string g_DataPath;  // resolved folder, empty until first asked for
std::string g_DeviceId;
// Belongs to the folder in g_DataPath; destroying it closes the lock file and so releases the
// folder.
std::unique_ptr<DataFolderLock> g_DataLock;
bool g_QuitRequested = false;
Application::UrlOpener g_UrlOpener;

// The Emscripten build has a fixed folder and uses neither name, hence maybe_unused.
[[maybe_unused]] constexpr const char* kCompanyName = "Quillmoor";
[[maybe_unused]] constexpr const char* kProductName = "Brickwise";

// Turns a folder name from outside (command line, environment) into an absolute, created
// folder, or explains why it cannot be used.
bool PrepareFolder(std::string_view input, std::string& folder, std::string& error) {
    if (input.empty()) {
        error = "the path is empty";
        return false;
    }
    // C file calls stop at the first NUL, so a longer name would silently mean a shorter one.
    if (input.find('\0') != std::string_view::npos) {
        error = "the path contains a NUL character";
        return false;
    }
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(std::string(input)), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    path = path.lexically_normal();
    // "/tmp/save/" has no filename part, so its parent "/tmp/save" is taken; the root "/" has no
    // relative path and stays as it is.
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();  // drop a trailing '/'
    // A missing path is no failure here: whatever ec holds is overwritten by create_directories
    // below, which decides. Links are followed, so a link to a folder is accepted.
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        error = path.string() + " exists and is not a folder";
        return false;
    }
    fs::create_directories(path, ec);
    if (ec) {
        error = "cannot create " + path.string() + ": " + ec.message();
        return false;
    }
    // Written only on success, so a caller's earlier value survives a refusal.
    folder = path.string();
    return true;
}

#if defined(__EMSCRIPTEN__)
// The page mounts its IndexedDB-backed folder here before the game starts (web/brickwise-pre.js).
std::string DefaultDataFolder() { return "/persistent"; }
#else
std::string DefaultDataFolder() {
    // SDL allocates this string, so it is copied and then handed back to SDL_free. Its trailing
    // separator is dropped later by PrepareFolder.
    if (char* pref = SDL_GetPrefPath(kCompanyName, kProductName)) {
        std::string path = pref;
        SDL_free(pref);
        return path;
    }
    std::error_code ec;
    const fs::path fallback = fs::temp_directory_path(ec) / kProductName;
    Debug::LogWarning(std::string("Application: no per-user data folder (") + SDL_GetError() + "); using " +
                      fallback.string());
    return fallback.string();
}
#endif

// Accepts the shape NewUuidV4 writes: 36 characters, lower-case hex, dashes at 8, 13, 18 and 23.
// The version and variant digits are not checked.
bool IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string NewUuidV4() {
    std::array<std::uint8_t, 16> bytes{};
    try {
        std::random_device device;
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            const std::uint32_t r = device();
            // Four draws of 32 bits fill the 16 bytes, low byte first.
            for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
        }
    } catch (const std::exception&) {
        // No entropy source: a clock-seeded generator still makes a distinct id per device.
        std::mt19937_64 generator(
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            reinterpret_cast<std::uintptr_t>(&bytes));
        // Overwrites all 16 bytes, including those filled before the device threw.
        for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
    }
    // The low four bits stay random: 0xAB becomes 0x4B, so the third group starts with 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Keeps six random bits: 0xFF becomes 0xBF, so the fourth group starts with 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

// A refused address goes into a log line: keep it printable and short.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, 120)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7F) ? '?' : c;
    }
    if (text.size() > 120) out += "...";
    return out;
}

// Only text is folded to lower case, so prefix must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string Application::version() { return BRICKWISE_VERSION; }

std::string Application::platform() {
    if (!g_PlatformOverride.empty()) return g_PlatformOverride;
#if defined(_WIN32)
    return "Windows";
#elif defined(__EMSCRIPTEN__)
    return "WebGL";
#elif defined(__ANDROID__)
    // Android compilers define __linux__ as well, so this test has to come before the Linux one.
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "OSX";
#endif
#elif defined(__linux__)
    return "Linux";
#else
    return "Unknown";
#endif
}

void Application::SetPlatformOverride(std::string name) { g_PlatformOverride = std::move(name); }

// The reference is to the cached global, whose value changes with SetPersistentDataPath and Reset;
// copy it to keep it.
const std::string& Application::persistentDataPath() {
    static const std::string kWorkingFolder = ".";
    if (!g_DataPath.empty()) return g_DataPath;
    std::string error;
    if (const char* env = std::getenv("BRICKWISE_DATA_DIR"); env && *env) {
        if (PrepareFolder(env, g_DataPath, error)) return g_DataPath;
        Debug::LogWarning("Application: BRICKWISE_DATA_DIR is not usable (" + error + "); using the default folder");
    }
    if (!PrepareFolder(DefaultDataFolder(), g_DataPath, error)) {
        Debug::LogError("Application: the data folder is not usable: " + error);
        g_DataPath.clear();
        // Nothing is cached on this path, so the next call tries the environment and the default
        // folder again.
        return kWorkingFolder;
    }
    return g_DataPath;
}

bool Application::SetPersistentDataPath(std::string_view path) {
    std::string folder;
    std::string error;
    // Resolved into a local first: a refused path leaves the current folder, id and lock
    // untouched.
    if (!PrepareFolder(path, folder, error)) {
        Debug::LogError("Application: cannot use \"" + Printable(path) + "\" as the data folder: " + error);
        return false;
    }
    g_DataPath = folder;
    g_DeviceId.clear();  // the id lives in the folder
    g_DataLock.reset();  // and so does the lock
    return true;
}

bool Application::LockPersistentDataPath(std::string* error) {
    std::string reason;
    const std::string folder = persistentDataPath();
    // Acquire lets go of a lock already held before it tries, so a repeated call takes the folder
    // anew, and a failed one leaves none held.
    if (DataFolderLock::Acquire(folder, g_DataLock, reason) == DataFolderLock::Result::Locked) return true;
    if (error) *error = reason;
    return false;
}

std::string Application::deviceUniqueIdentifier() {
    if (!g_DeviceId.empty()) return g_DeviceId;
    const std::string path = (fs::path(persistentDataPath()) / "device_id").string();

    std::string text;
    std::string error;
    switch (AtomicFile::Read(path, text, &error)) {
        case AtomicFile::ReadResult::Ok: {
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
            if (IsUuid(text)) {
                g_DeviceId = text;
                return g_DeviceId;
            }
            const std::string aside = AtomicFile::SetAside(path, &error);
            if (aside.empty()) {
                // Keep the unreadable file where it is; this run gets an id of its own.
                Debug::LogError("Application: " + path + " does not hold a device id and " + error);
                // Not written to disk, so the id lasts only for this run.
                g_DeviceId = NewUuidV4();
                return g_DeviceId;
            }
            Debug::LogWarning("Application: " + path + " does not hold a device id; moved it to " + aside +
                              " and made a new one");
            break;
        }
        case AtomicFile::ReadResult::Missing:
            break;
        case AtomicFile::ReadResult::Failed:
            // The file may still hold a good id, so it is not replaced.
            Debug::LogError("Application: " + error + "; using a new device id for this run");
            g_DeviceId = NewUuidV4();
            return g_DeviceId;
    }

    // Reached when the file was missing or has been moved aside, so the write replaces no existing
    // id. If the write fails, the id still serves this run.
    g_DeviceId = NewUuidV4();
    if (!AtomicFile::Write(path, g_DeviceId + "\n", &error))
        Debug::LogError("Application: cannot store the device id: " + error);
    return g_DeviceId;
}

bool Application::IsOpenableURL(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow the scheme ("http:///etc/passwd" has none).
    if (url.size() == rest || url[rest] == '/' || url[rest] == '\\') return false;
    // Spaces and control characters are refused anywhere in the address; bytes above 0x7F pass.
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableURL(url)) {
        Debug::LogWarning("Application: refused to open \"" + Printable(url) +
                          "\": only http and https addresses are opened");
        return false;
    }
    // A string_view need not end in NUL, which the C calls below rely on.
    const std::string address(url);
    if (g_UrlOpener) return g_UrlOpener(address);
#if defined(__EMSCRIPTEN__)
    // A new tab, so the game keeps its own; the opened page gets no handle back to it.
    // clang-format off
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, address.c_str());
    // clang-format on
    return true;
#else
    if (SDL_OpenURL(address.c_str()) != 0) {
        Debug::LogError(std::string("Application: could not open the address: ") + SDL_GetError());
        return false;
    }
    return true;
#endif
}

void Application::SetUrlOpener(UrlOpener opener) { g_UrlOpener = std::move(opener); }

// Only raises a flag, which stays up until Reset; the loop has to poll IsQuitRequested.
void Application::Quit() { g_QuitRequested = true; }
bool Application::IsQuitRequested() { return g_QuitRequested; }

void Application::Reset() {
    g_PlatformOverride.clear();
    g_DataPath.clear();
    g_DeviceId.clear();
    // Releases the folder, so another process may take it from here on.
    g_DataLock.reset();
    g_QuitRequested = false;
    g_UrlOpener = nullptr;
    targetFrameRate = -1;
    multiTouchEnabled = true;
}

}  // namespace Engine
