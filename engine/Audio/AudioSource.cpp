/*
 * Turns a component's settings into sounds on the shared audio backend. The source's own sound is
 * a single voice handle, where 0 means none, and one-shots are kept in a separate list that the
 * setters never touch. Handles are not cleared when a sound ends by itself, so a stored handle may
 * name a finished sound and the backend is asked whether it still plays. Enabling can start the
 * sound; disabling and destroying both end in Stop.
 */
#include "engine/Audio/AudioSource.h"

#include <algorithm>
#include <utility>

#include "engine/Audio/Audio.h"

namespace Engine {

namespace {
float Clamp(float v, float lo, float hi) { return v > lo ? std::min(v, hi) : lo; }  // NaN -> lo
}  // namespace

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      m_Clip(o.m_Clip),
      m_Volume(o.m_Volume),
      m_Pitch(o.m_Pitch),
      m_SpatialBlend(o.m_SpatialBlend),
      m_Loop(o.m_Loop),
      m_PlayOnAwake(o.m_PlayOnAwake) {}

AudioPlayParams AudioSource::Params(bool loop, float volumeScale) const {
    return AudioPlayParams{m_Volume * volumeScale, m_Pitch, m_SpatialBlend, loop};
}

void AudioSource::UpdateVoice() {
    if (m_Voice) Audio::Backend().SetParams(m_Voice, Params(m_Loop));
}

// Runs before each new one-shot is started, so the list holds only voices that were still playing
// then, plus the new one.
void AudioSource::PruneOneShots() {
    AudioBackend& backend = Audio::Backend();
    std::erase_if(m_OneShots, [&](AudioVoice v) { return !backend.IsPlaying(v); });
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again must not interrupt the sound.
    if (clip == m_Clip) return;
    if (m_Voice) {
        Audio::Backend().Stop(m_Voice);
        m_Voice = 0;
    }
    m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = Clamp(volume, 0.0f, 1.0f);
    UpdateVoice();
}

void AudioSource::SetPitch(float pitch) {
    m_Pitch = Clamp(pitch, 0.0f, 3.0f);
    UpdateVoice();
}

void AudioSource::SetSpatialBlend(float blend) {
    m_SpatialBlend = Clamp(blend, 0.0f, 1.0f);
    UpdateVoice();
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    UpdateVoice();
}

void AudioSource::Play() {
    if (!m_Clip || !isActiveAndEnabled()) return;
    AudioBackend& backend = Audio::Backend();
    // The old voice is stopped first, as overwriting its handle would leave it sounding with no
    // way to stop it.
    if (m_Voice) backend.Stop(m_Voice);
    m_Voice = backend.Play(m_Clip, Params(m_Loop));
}

void AudioSource::Stop() {
    AudioBackend& backend = Audio::Backend();
    if (m_Voice) backend.Stop(m_Voice);
    for (AudioVoice v : m_OneShots) backend.Stop(v);
    m_Voice = 0;
    m_OneShots.clear();
}

void AudioSource::PlayOneShot() { PlayOneShot(m_Clip, 1.0f); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    PruneOneShots();
    // A result of 0 means the backend started nothing, so it is not stored.
    if (const AudioVoice v = Audio::Backend().Play(clip, Params(false, Clamp(volumeScale, 0.0f, 1.0f)))) {
        m_OneShots.push_back(v);
    }
}

bool AudioSource::isPlaying() const {
    const AudioBackend& backend = Audio::Backend();
    if (m_Voice && backend.IsPlaying(m_Voice)) return true;
    return std::any_of(m_OneShots.begin(), m_OneShots.end(), [&](AudioVoice v) { return backend.IsPlaying(v); });
}

void AudioSource::OnEnable() {
    if (m_PlayOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace Engine
