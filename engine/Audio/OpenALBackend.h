#pragma once
#include <memory>
#include <string>

#include "engine/Audio/AudioBackend.h"

namespace Engine {

// Plays through OpenAL Soft: one device and context, a fixed pool of sources shared by all
// sounds (when every source is busy the oldest one-shot is cut), and one buffer per clip,
// uploaded on the clip's first play and freed once the clip is gone. Only one may exist at a
// time (its context is the current one); Audio::Init sees to that.
class OpenALBackend final : public AudioBackend {
public:
    static constexpr int kDefaultSources = 32;

    // Opens the default device. Returns nullptr and sets `error` when no device or context
    // could be made.
    static std::unique_ptr<OpenALBackend> Create(std::string& error, int sourceCount = kDefaultSources);
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    std::string_view Name() const override { return "OpenAL"; }
    AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, const AudioPlayParams& params) override;
    void Stop(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;
    void SetParams(AudioVoice voice, const AudioPlayParams& params) override;
    void SetPaused(bool paused) override;
    void SetMasterVolume(float volume) override;
    void Update() override;

    // The opened device's name, as OpenAL reports it.
    const std::string& deviceName() const;
    int sourceCount() const;
    // Clips that have a buffer on the device.
    int bufferCount() const;

private:
    struct Impl;
    explicit OpenALBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Engine
