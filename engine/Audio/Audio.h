#pragma once
#include <memory>

#include "engine/Audio/AudioBackend.h"

namespace Engine {

class NullAudioBackend;

// The engine's audio output: which backend plays, the global pause and the global volume.
// Main thread only.
class Audio {
public:
    // Opens the sound device through OpenAL; with preferNull, or when no device opens, uses the
    // silent null backend instead (the fallback logs one line). Calling it again replaces the
    // backend, which ends every sound of the old one.
    static void Init(bool preferNull = false);
    // Ends every sound and closes the device. Backend() afterwards installs a null backend.
    static void Shutdown();
    // For tests: a fresh null backend, not paused, volume 1.
    static void ResetForTests();
    // Uses the given backend (tests with a fake one); the pause and volume carry over.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);

    // The active backend; a null backend is installed on first use if Init was never called.
    static AudioBackend& Backend();
    // The active backend when it is the null one (what tests read plays from), else nullptr.
    static NullAudioBackend* Null();
    static bool IsInitialized();

    // Holds or resumes all sound output, including sounds started while paused.
    static void SetPaused(bool paused);
    static bool IsPaused();
    // Scales all sound output; clamped to 0..1.
    static void SetVolume(float volume);
    static float GetVolume();

    // Once a frame: lets the backend free finished sounds.
    static void Update();
};

}  // namespace Engine
