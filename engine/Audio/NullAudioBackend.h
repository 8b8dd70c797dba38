#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Audio/AudioBackend.h"

namespace Engine {

// A silent backend that records every play, so tests (and machines without a sound device)
// can run the game's audio. Sounds "play" for their length in game time (Engine::Time::time),
// scaled by pitch, and stand still while paused.
class NullAudioBackend final : public AudioBackend {
public:
    // One accepted Play call.
    struct PlayRecord {
        std::string clip;
        float volume;
        float pitch;
        float spatialBlend;
        bool loop;
        float time;  // game time of the call
        AudioVoice voice;
    };

    std::string_view Name() const override { return "null"; }
    AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, const AudioPlayParams& params) override;
    void Stop(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;
    void SetParams(AudioVoice voice, const AudioPlayParams& params) override;
    void SetPaused(bool paused) override;
    void SetMasterVolume(float volume) override { m_MasterVolume = volume; }
    void Update() override;

    // Every play since creation or the last ClearPlays, oldest first. A long run keeps only the
    // newest kMaxRecords.
    static constexpr std::size_t kMaxRecords = 10000;
    const std::vector<PlayRecord>& plays() const { return m_Plays; }
    void ClearPlays() { m_Plays.clear(); }
    // How many recorded plays used the clip of this name.
    int CountPlays(const std::string& clipName) const;
    // The current settings of a playing sound (they change with SetParams), or nothing.
    std::optional<AudioPlayParams> paramsOf(AudioVoice voice) const;
    // Sounds that are playing now.
    int playingCount() const;
    bool paused() const { return m_Paused; }
    float masterVolume() const { return m_MasterVolume; }

private:
    struct Voice {
        float clipLength;
        AudioPlayParams params;
        float position;  // seconds into the clip at lastTime
        float lastTime;
    };
    float PositionNow(const Voice& v) const;
    void Advance(Voice& v) const;

    std::vector<PlayRecord> m_Plays;
    std::unordered_map<AudioVoice, Voice> m_Voices;
    bool m_Paused = false;
    float m_MasterVolume = 1.0f;
};

}  // namespace Engine
