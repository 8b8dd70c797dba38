#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Audio/AudioClip.h"

namespace Engine {

// Handle of one sound started on a backend; 0 means none. Handles are unique for the process,
// so a handle outliving its sound (or its backend) simply reads as not playing.
using AudioVoice = std::uint64_t;

// How one sound is played.
struct AudioPlayParams {
    float volume = 1.0f;
    float pitch = 1.0f;         // playback rate; 2 is an octave up
    float spatialBlend = 0.0f;  // 0 = plain, 1 = positional (recorded; output is not positional yet)
    bool loop = false;
};

// Where sounds go: the real device (OpenALBackend) or a silent recorder (NullAudioBackend).
// Every call is made from the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Short name for logs ("OpenAL", "null").
    virtual std::string_view Name() const = 0;
    // Starts the clip. The backend keeps the clip alive while it plays. Returns 0 when it could
    // not start (no clip, or an empty one).
    virtual AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, const AudioPlayParams& params) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    // True from Play until the sound ends or is stopped; a sound held by the global pause counts
    // as playing.
    virtual bool IsPlaying(AudioVoice voice) const = 0;
    // Changes a playing sound's volume, pitch, blend and loop flag (clearing the loop lets the
    // current pass finish).
    virtual void SetParams(AudioVoice voice, const AudioPlayParams& params) = 0;
    // Holds or resumes every sound, including ones started while held.
    virtual void SetPaused(bool paused) = 0;
    // Scales every sound.
    virtual void SetMasterVolume(float volume) = 0;
    // Housekeeping once a frame (frees finished sounds and unused buffers).
    virtual void Update() {}

protected:
    // A fresh process-unique handle.
    static AudioVoice NewVoice();
};

}  // namespace Engine
