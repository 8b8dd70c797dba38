/*
 * Plays sounds by name through audio sources that are built on demand from the clip table. The
 * static playing functions forward to the singleton, directly or after a coroutine's wait, and
 * arrive at GetSource, which finds or makes the name's source and resets it to its table values. A
 * Play whose clip is still being made is parked in m_PlaysWaitingForClip, and Update tries it
 * again each frame until the clip can be taken.
 */
#include "Core/AudioManager.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "engine/Audio/Audio.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"

namespace Quillmoor::Core {

// --- AudioSourceData ---------------------------------------------------------------------------

AudioSourceData::AudioSourceData(Engine::AudioSource& source, AudioClipData clipData)
    : Source(source), ClipData(std::move(clipData)) {}

// Source becomes empty when its object is destroyed, so these accessors then answer 0 or false and
// the setters do nothing.
float AudioSourceData::volume() const { return Source ? Source->volume() : 0.0f; }
void AudioSourceData::SetVolume(float volume) {
    if (Source) Source->SetVolume(volume);
}
float AudioSourceData::pitch() const { return Source ? Source->pitch() : 0.0f; }
void AudioSourceData::SetPitch(float pitch) {
    if (Source) Source->SetPitch(pitch);
}
float AudioSourceData::spatialBlend() const { return Source ? Source->spatialBlend() : 0.0f; }
void AudioSourceData::SetSpatialBlend(float spatialBlend) {
    if (Source) Source->SetSpatialBlend(spatialBlend);
}
bool AudioSourceData::loop() const { return Source && Source->loop(); }
void AudioSourceData::SetLoop(bool loop) {
    if (Source) Source->SetLoop(loop);
}
bool AudioSourceData::isPlaying() const { return Source && Source->isPlaying(); }

void AudioSourceData::PlayOneShot() {
    const float now = Engine::Time::time;
    // The gap is measured from the last accepted request, as a dropped one does not move
    // lastPlayTime. With a limit of 0.05 and an accepted play at 1.00, a request at 1.03 is
    // dropped and one at 1.06 plays.
    if (!Source || now - lastPlayTime <= timeIntervalLimit) return;
    // Accepted even when the root is off (the source then makes no sound), as the throttle
    // counts requests, not what was heard.
    Source->PlayOneShot();
    lastPlayTime = now;
}

void AudioSourceData::Play() {
    if (Source) Source->Play();
}
void AudioSourceData::Stop() {
    if (Source) Source->Stop();
}

// --- AudioManager ------------------------------------------------------------------------------

void AudioManager::Awake() {
    SingletonComponent<AudioManager>::Awake();
    Initialize();
}

void AudioManager::Initialize() {
    m_AudioSources.reserve(m_AudioClips.size());
    // Roots that are already assigned are kept; only a missing one is created, as a child of this
    // object.
    if (!m_MusicRoot) m_MusicRoot = &scene().CreateGameObject("MusicRoot", &transform());
    if (!m_SoundRoot) m_SoundRoot = &scene().CreateGameObject("SoundRoot", &transform());
    m_MusicRoot->SetActive(true);
    m_SoundRoot->SetActive(true);
}

// The pointer to member chooses the root, so sound and music share this code and the manager
// check.
void AudioManager::SetRootActive(Engine::Ref<Engine::GameObject> AudioManager::*root, bool on) {
    if (AudioManager* manager = Instance())
        if (Engine::GameObject* go = (manager->*root).Get()) go->SetActive(on);
}

bool AudioManager::IsRootActive(Engine::Ref<Engine::GameObject> AudioManager::*root) {
    const AudioManager* manager = Instance();
    const Engine::GameObject* go = manager ? (manager->*root).Get() : nullptr;
    return go && go->activeSelf();
}

bool AudioManager::SoundOn() { return IsRootActive(&AudioManager::m_SoundRoot); }
void AudioManager::SetSoundOn(bool on) { SetRootActive(&AudioManager::m_SoundRoot, on); }
bool AudioManager::MusicOn() { return IsRootActive(&AudioManager::m_MusicRoot); }
void AudioManager::SetMusicOn(bool on) { SetRootActive(&AudioManager::m_MusicRoot, on); }

// Only looks: unlike GetSource it neither makes a source nor resets one.
const AudioSourceData* AudioManager::FindExistingSource(const std::string& name) const {
    const auto it = m_AudioSources.find(name);
    return it == m_AudioSources.end() ? nullptr : &it->second;
}

namespace {
// Takes a finished clip out of its future; false while it is still being made.
bool TakeReadyClip(AudioClipData& data) {
    // True means there is nothing left to wait for, which includes a row with neither a clip nor a
    // future, so it does not promise that Clip is set.
    if (data.Clip || !data.PendingClip.valid()) return true;
    // A deferred future (no worker thread) is made here, on first use.
    if (data.PendingClip.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return false;
    // A shared future can be read more than once, so the table row and the source's own copy of it
    // each get the same clip. An exception stored while making the clip is rethrown here.
    data.Clip = data.PendingClip.get();
    return true;
}
}  // namespace

void AudioManager::Update() {
    if (m_PlaysWaitingForClip.empty()) return;
    for (auto it = m_PlaysWaitingForClip.begin(); it != m_PlaysWaitingForClip.end();) {
        auto row = std::find_if(m_AudioClips.begin(), m_AudioClips.end(),
                                [&](const AudioClipData& d) { return d.Name == it->first; });
        // A name that has no row is not kept waiting: it falls through, is removed and is then
        // ignored by PlayByName.
        if (row != m_AudioClips.end() && !TakeReadyClip(*row)) {
            ++it;
            continue;
        }
        // Name and loop flag are copied out first because the erase destroys the entry they live
        // in.
        const std::string name = it->first;
        const bool loop = it->second;
        it = m_PlaysWaitingForClip.erase(it);
        PlayByName(name, loop);
    }
}

AudioSourceData* AudioManager::GetSource(const std::string& name) {
    auto it = m_AudioSources.find(name);
    // A source whose object was destroyed from outside is made again.
    if (it != m_AudioSources.end() && !it->second.Source) {
        m_AudioSources.erase(it);
        it = m_AudioSources.end();
    }
    if (it == m_AudioSources.end()) {
        // With duplicate names the first row wins. The row index also names the new object, so the
        // third row becomes AudioSource_2.
        std::size_t row = 0;
        while (row < m_AudioClips.size() && m_AudioClips[row].Name != name) ++row;
        if (row == m_AudioClips.size()) return nullptr;  // unknown names are ignored silently
        const AudioClipData& clipData = m_AudioClips[row];
        // Without its root the source hangs directly under the manager, where the sound and music
        // switches do not reach it.
        Engine::GameObject* root = (clipData.isMusic ? m_MusicRoot : m_SoundRoot).Get();
        Engine::GameObject& go =
            scene().CreateGameObject("AudioSource_" + std::to_string(row), root ? &root->transform() : &transform());
        Engine::AudioSource& source = go.AddComponent<Engine::AudioSource>();
        // Otherwise the source could start by itself; here it must wait for an explicit play.
        source.SetPlayOnAwake(false);
        // The source keeps its own copy of the row, so later edits to m_AudioClips do not reach
        // it. Pointers to map elements survive later insertions, so the returned pointer holds
        // until this entry is erased.
        it = m_AudioSources.emplace(name, AudioSourceData(source, clipData)).first;
    }
    // Every use starts from the table's values; a variant's explicit values then override them.
    AudioSourceData& data = it->second;
    // The row may have been copied while its clip was still being made, so each use tries again on
    // the copy.
    TakeReadyClip(data.ClipData);
    data.Source->SetClip(data.ClipData.Clip);
    data.SetVolume(data.ClipData.Volume);
    data.SetPitch(data.ClipData.Pitch);
    data.SetSpatialBlend(data.ClipData.SpatialBlend);
    return &data;
}

void AudioManager::OneShot(const std::string& name, const Overrides& overrides) {
    AudioSourceData* data = GetSource(name);
    if (!data) return;
    // Applied after GetSource, which would overwrite them, and before the play. Unset values keep
    // the table's: with a pitch of 1.2 given and a table volume of 0.8, the sound plays with 1.2
    // and 0.8.
    if (overrides.pitch) data->SetPitch(*overrides.pitch);
    if (overrides.volume) data->SetVolume(*overrides.volume);
    if (overrides.spatialBlend) data->SetSpatialBlend(*overrides.spatialBlend);
    data->PlayOneShot();
}

void AudioManager::PlayByName(const std::string& name, bool loop) {
    AudioSourceData* data = GetSource(name);
    if (!data) return;
    // One entry is kept per name, so repeated requests during the wait lead to a single start with
    // the loop flag of the last one.
    if (!data->ClipData.Clip && data->ClipData.PendingClip.valid()) {
        m_PlaysWaitingForClip[name] = loop;
        return;
    }
    // Leaving here also keeps the running sound's loop flag, whatever the new request asked for.
    if (data->isPlaying()) return;
    data->SetLoop(loop);
    data->Play();
}

void AudioManager::StopByName(const std::string& name) {
    // A play still waiting for its clip must be withdrawn too, or Update would start the sound
    // after it was stopped.
    m_PlaysWaitingForClip.erase(name);
    if (AudioSourceData* data = GetSource(name)) data->Stop();
}

void AudioManager::PlayOneShot(const std::string& name) {
    if (AudioManager* m = Instance()) m->OneShot(name, {});
}
void AudioManager::PlayOneShot(const std::string& name, float pitch) {
    // The braces fill pitch, volume and spatialBlend in that order; an empty pair leaves the
    // table's value in force.
    if (AudioManager* m = Instance()) m->OneShot(name, {pitch, {}, {}});
}
void AudioManager::PlayOneShot(const std::string& name, float pitch, float volume) {
    if (AudioManager* m = Instance()) m->OneShot(name, {pitch, volume, {}});
}
void AudioManager::PlayOneShot(const std::string& name, float pitch, float volume, float spatialBlend) {
    if (AudioManager* m = Instance()) m->OneShot(name, {pitch, volume, spatialBlend});
}

void AudioManager::PlayOneShotDelayed(const std::string& name, float delay) {
    if (AudioManager* m = Instance()) m->StartCoroutine(m->DelayedOneShot(name, delay, {}));
}
void AudioManager::PlayOneShotDelayed(const std::string& name, float delay, float pitch) {
    if (AudioManager* m = Instance()) m->StartCoroutine(m->DelayedOneShot(name, delay, {pitch, {}, {}}));
}
void AudioManager::PlayOneShotDelayed(const std::string& name, float delay, float pitch, float volume) {
    if (AudioManager* m = Instance()) m->StartCoroutine(m->DelayedOneShot(name, delay, {pitch, volume, {}}));
}
void AudioManager::PlayOneShotDelayed(const std::string& name, float delay, float pitch, float volume,
                                      float spatialBlend) {
    if (AudioManager* m = Instance()) m->StartCoroutine(m->DelayedOneShot(name, delay, {pitch, volume, spatialBlend}));
}

void AudioManager::Play(const std::string& name, bool loop) {
    if (AudioManager* m = Instance()) m->PlayByName(name, loop);
}
void AudioManager::PlayDelayed(const std::string& name, bool loop, float delay) {
    if (AudioManager* m = Instance()) m->StartCoroutine(m->DelayedPlay(name, loop, delay));
}
void AudioManager::Stop(const std::string& name) {
    if (AudioManager* m = Instance()) m->StopByName(name);
}
void AudioManager::StopDelayed(const std::string& name, float delay) {
    if (AudioManager* m = Instance()) m->StartCoroutine(m->DelayedStop(name, delay));
}
void AudioManager::StopOnEnd(const std::string& name) {
    if (AudioManager* m = Instance())
        if (AudioSourceData* data = m->GetSource(name)) data->SetLoop(false);
}
// The lookup goes through GetSource, so asking about an unused name makes its source, and asking
// about a used one restores the table's volume, pitch and blend.
bool AudioManager::IsPlaying(const std::string& name) {
    AudioManager* m = Instance();
    AudioSourceData* data = m ? m->GetSource(name) : nullptr;
    return data && data->isPlaying();
}

void AudioManager::PauseAll(bool pause) { Engine::Audio::SetPaused(pause); }

// The name and overrides are taken by value because the coroutine outlives the call, and a
// reference to the caller's string could dangle after the wait.
Engine::Coroutine AudioManager::DelayedOneShot(std::string name, float delay, Overrides overrides) {
    co_await Engine::WaitForSeconds{delay};
    OneShot(name, overrides);
}

// Stop does not cancel a play that is still in this delay; it removes only those waiting for a
// clip.
Engine::Coroutine AudioManager::DelayedPlay(std::string name, bool loop, float delay) {
    co_await Engine::WaitForSeconds{delay};
    PlayByName(name, loop);
}

Engine::Coroutine AudioManager::DelayedStop(std::string name, float delay) {
    co_await Engine::WaitForSeconds{delay};
    StopByName(name);
}

}  // namespace Quillmoor::Core
