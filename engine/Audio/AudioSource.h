#pragma once
#include <memory>
#include <vector>

#include "engine/Audio/AudioBackend.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Core/Component.h"

namespace Engine {

// Plays a clip from an object of the scene. Play runs the source's own sound (restarting it,
// looping if `loop`); PlayOneShot layers further plays of the clip over it, each keeping the
// volume and pitch it started with. Property changes reach the source's own sound at once.
// Only an active, enabled source sounds: playing an inactive one does nothing, and disabling or
// destroying its object stops everything it plays.
class AudioSource : public Component {
public:
    AudioSource() = default;
    // A copy takes the settings, not the sounds playing.
    AudioSource(const AudioSource& o);
    ENGINE_CLONEABLE(AudioSource)

    const std::shared_ptr<const AudioClip>& clip() const { return m_Clip; }
    // Changing the clip stops the source's own sound (one-shots ring on).
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float volume() const { return m_Volume; }
    void SetVolume(float volume);  // clamped to 0..1
    float pitch() const { return m_Pitch; }
    void SetPitch(float pitch);  // clamped to 0..3
    float spatialBlend() const { return m_SpatialBlend; }
    void SetSpatialBlend(float blend);  // clamped to 0..1
    bool loop() const { return m_Loop; }
    // Clearing the loop while playing lets the current pass finish.
    void SetLoop(bool loop);
    bool playOnAwake() const { return m_PlayOnAwake; }
    // When set, the source plays each time it becomes active and enabled.
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    // Starts the clip from its beginning (restarting it if it was playing).
    void Play();
    // Stops the source's own sound and its one-shots.
    void Stop();
    // Plays the clip once more over whatever is playing, with the current volume and pitch.
    void PlayOneShot();
    // Plays another clip once over whatever is playing; volumeScale multiplies the volume.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // True while the source's own sound or any of its one-shots is playing.
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioPlayParams Params(bool loop, float volumeScale = 1.0f) const;
    void UpdateVoice();
    void PruneOneShots();

    std::shared_ptr<const AudioClip> m_Clip;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    float m_SpatialBlend = 0.0f;
    bool m_Loop = false;
    bool m_PlayOnAwake = false;

    AudioVoice m_Voice = 0;
    std::vector<AudioVoice> m_OneShots;
};

}  // namespace Engine
