/*
 * Models playback as arithmetic on the game clock. Each voice stores a position and the clock time
 * it was taken at; the current position is worked out on demand, and Advance writes it back before
 * pitch, loop or pause state changes. A finished voice stays in the map until Update or Stop
 * removes it, so IsPlaying checks position as well as presence.
 */
#include "engine/Audio/NullAudioBackend.h"

#include <algorithm>

#include "engine/Time/Time.h"

namespace Engine {

float NullAudioBackend::PositionNow(const Voice& v) const {
    if (m_Paused) return v.position;
    // The clock may be reset between tests; time never runs backwards for a sound.
    const float elapsed = std::max(0.0f, Time::time - v.lastTime);
    // From position 1 s, 2 s of game time at pitch 0.5 give 2 s; a pitch of 0 holds the sound in
    // place.
    return v.position + elapsed * std::max(0.0f, v.params.pitch);
}

void NullAudioBackend::Advance(Voice& v) const {
    v.position = PositionNow(v);
    v.lastTime = Time::time;
}

AudioVoice NullAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, const AudioPlayParams& params) {
    if (!clip || clip->sampleCount() == 0) return 0;
    // Nobody may call Update in a headless run: keep the bookkeeping from growing without end.
    if (m_Voices.size() >= 256) Update();
    // Dropping a tenth at once, 1000 of 10000, spares shifting the whole vector on every later
    // play.
    if (m_Plays.size() >= kMaxRecords) m_Plays.erase(m_Plays.begin(), m_Plays.begin() + kMaxRecords / 10);
    const AudioVoice voice = NewVoice();
    m_Voices[voice] = Voice{clip->length(), params, 0.0f, Time::time};
    m_Plays.push_back({clip->name(), params.volume, params.pitch, params.spatialBlend, params.loop, Time::time, voice});
    return voice;
}

void NullAudioBackend::Stop(AudioVoice voice) { m_Voices.erase(voice); }

bool NullAudioBackend::IsPlaying(AudioVoice voice) const {
    const auto it = m_Voices.find(voice);
    if (it == m_Voices.end()) return false;
    return it->second.params.loop || PositionNow(it->second) < it->second.clipLength;
}

void NullAudioBackend::SetParams(AudioVoice voice, const AudioPlayParams& params) {
    const auto it = m_Voices.find(voice);
    if (it == m_Voices.end()) return;
    Voice& v = it->second;
    // Time so far must be counted at the old pitch, before the new one is stored.
    Advance(v);
    // A loop that is switched off finishes its current pass.
    if (v.params.loop && !params.loop && v.clipLength > 0.0f) {
        // Drops whole passes: at 5 s into a 2 s clip the position becomes 1 s, leaving 1 s to
        // play.
        v.position -= v.clipLength * float(int(v.position / v.clipLength));
    }
    v.params = params;
}

void NullAudioBackend::SetPaused(bool paused) {
    if (paused == m_Paused) return;
    // Must run before the flag changes, since PositionNow reads it: pausing banks the time played,
    // and resuming adds nothing for the pause.
    for (auto& [id, v] : m_Voices) Advance(v);
    m_Paused = paused;
    for (auto& [id, v] : m_Voices) v.lastTime = Time::time;
}

void NullAudioBackend::Update() {
    std::erase_if(m_Voices, [this](const auto& entry) { return !IsPlaying(entry.first); });
}

int NullAudioBackend::CountPlays(const std::string& clipName) const {
    return int(std::count_if(m_Plays.begin(), m_Plays.end(), [&](const PlayRecord& r) { return r.clip == clipName; }));
}

int NullAudioBackend::playingCount() const {
    return int(std::count_if(m_Voices.begin(), m_Voices.end(), [this](const auto& e) { return IsPlaying(e.first); }));
}

std::optional<AudioPlayParams> NullAudioBackend::paramsOf(AudioVoice voice) const {
    if (!IsPlaying(voice)) return std::nullopt;
    return m_Voices.at(voice).params;
}

}  // namespace Engine
