#pragma once
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Utilities/SingletonComponent.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"

namespace Quillmoor::Core {

// One row of the sound table.
struct AudioClipData {
    std::string Name;  // what callers ask for; compared exactly
    std::shared_ptr<const Engine::AudioClip> Clip;
    // A clip still being made (the music, synthesised away from the first frame): the manager
    // takes it into Clip once it is ready, and a Play asked for meanwhile starts then.
    std::shared_future<std::shared_ptr<const Engine::AudioClip>> PendingClip;
    bool isMusic = false;  // under the music root instead of the sound root
    float Volume = 1.0f;
    float Pitch = 1.0f;
    float SpatialBlend = 0.0f;  // 0 plain stereo, 1 fully positional
};

// The playback source of one name, made the first time the name is used.
class AudioSourceData {
public:
    Engine::Ref<Engine::AudioSource> Source;
    AudioClipData ClipData;
    float lastPlayTime = 0.0f;  // game time of the last accepted one-shot
    // One-shots of one name closer together than this are dropped.
    static inline float timeIntervalLimit = 0.05f;

    AudioSourceData(Engine::AudioSource& source, AudioClipData clipData);

    float volume() const;
    void SetVolume(float volume);
    float pitch() const;
    void SetPitch(float pitch);
    float spatialBlend() const;
    void SetSpatialBlend(float spatialBlend);
    bool loop() const;
    void SetLoop(bool loop);
    bool isPlaying() const;

    // Plays the clip once over what is playing, unless this name played within timeIntervalLimit.
    void PlayOneShot();
    void Play();
    void Stop();
};

// Plays every sound and the music by name from the sound table. Each name gets its own source
// under "MusicRoot" or "SoundRoot"; switching a root off silences its group. The playing
// operations are static and do nothing without an audio manager or for a name missing from the
// table. Delayed variants run as sequences on the manager, in game time.
class AudioManager : public SingletonComponent<AudioManager> {
public:
    // The sound table; set before the manager wakes (see SoundTable::Load).
    std::vector<AudioClipData> m_AudioClips;

    // Whether the sound (music) root is on; false without an audio manager.
    static bool SoundOn();
    static void SetSoundOn(bool on);
    static bool MusicOn();
    static void SetMusicOn(bool on);

    static void PlayOneShot(const std::string& name);
    static void PlayOneShot(const std::string& name, float pitch);
    static void PlayOneShot(const std::string& name, float pitch, float volume);
    static void PlayOneShot(const std::string& name, float pitch, float volume, float spatialBlend);
    static void PlayOneShotDelayed(const std::string& name, float delay);
    static void PlayOneShotDelayed(const std::string& name, float delay, float pitch);
    static void PlayOneShotDelayed(const std::string& name, float delay, float pitch, float volume);
    static void PlayOneShotDelayed(const std::string& name, float delay, float pitch, float volume, float spatialBlend);
    // Starts the name's source unless it is already playing (a playing source is left alone).
    static void Play(const std::string& name, bool loop);
    static void PlayDelayed(const std::string& name, bool loop, float delay);
    static void Stop(const std::string& name);
    static void StopDelayed(const std::string& name, float delay);
    // Clears the loop flag, so the sound stops when its current pass ends.
    static void StopOnEnd(const std::string& name);
    static bool IsPlaying(const std::string& name);

    // Holds or resumes all of the game's audio output.
    void PauseAll(bool pause);
    // Makes the two roots and switches both on; runs when the manager wakes.
    void Initialize();

    // The source made for a name so far, or nullptr.
    const AudioSourceData* FindExistingSource(const std::string& name) const;

protected:
    void Awake() override;
    void Update() override;

private:
    // What a one-shot variant overrides for this play (and until the name is used again).
    struct Overrides {
        std::optional<float> pitch, volume, spatialBlend;
    };

    // The name's source, made on first use and reset from its table row; nullptr for an
    // unknown name.
    AudioSourceData* GetSource(const std::string& name);
    void OneShot(const std::string& name, const Overrides& overrides);
    void PlayByName(const std::string& name, bool loop);
    void StopByName(const std::string& name);
    static void SetRootActive(Engine::Ref<Engine::GameObject> AudioManager::*root, bool on);
    static bool IsRootActive(Engine::Ref<Engine::GameObject> AudioManager::*root);

    Engine::Coroutine DelayedOneShot(std::string name, float delay, Overrides overrides);
    Engine::Coroutine DelayedPlay(std::string name, bool loop, float delay);
    Engine::Coroutine DelayedStop(std::string name, float delay);

    std::unordered_map<std::string, AudioSourceData> m_AudioSources;
    // Plays asked for while the name's clip was still being made: name to loop.
    std::unordered_map<std::string, bool> m_PlaysWaitingForClip;
    Engine::Ref<Engine::GameObject> m_MusicRoot;
    Engine::Ref<Engine::GameObject> m_SoundRoot;
};

}  // namespace Quillmoor::Core
