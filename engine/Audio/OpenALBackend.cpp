/*
 * Maps voice handles onto a fixed pool of OpenAL sources. Play gets a buffer for the clip, takes a
 * slot, attaches the buffer and starts the source, or marks the slot as held during a global
 * pause. Stop, IsPlaying and SetParams look the slot up by handle, and a handle whose slot was
 * freed or reused is simply not found. Sounds that end by themselves keep their slot until Update
 * or a later Play reclaims it. Source and buffer calls act on the current OpenAL context, which
 * Create sets up before making any source.
 */
#include "engine/Audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

namespace {

// OpenAL refuses a pitch of 0 or less; a tiny rate is the audible equivalent of standing still.
constexpr float kMinPitch = 1.0f / 256.0f;

struct Slot {
    ALuint source = 0;
    AudioVoice voice = 0;                   // 0 when free
    std::shared_ptr<const AudioClip> clip;  // kept alive while it plays
    std::uint64_t startSerial = 0;          // for cutting the oldest when the pool is full
    bool loop = false;
    bool held = false;  // waiting for the global pause to end
};

struct Buffer {
    ALuint buffer = 0;
    // Weak, so the cache alone does not keep a clip in memory; expiry tells Update that the buffer
    // can go.
    std::weak_ptr<const AudioClip> clip;
};

}  // namespace

struct OpenALBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    std::vector<Slot> slots;
    std::unordered_map<std::uint64_t, Buffer> buffers;  // by clip id
    std::uint64_t serial = 0;
    bool paused = false;

    // Teardown order matters: OpenAL will not delete a buffer still attached to a source, so
    // sources go first, then buffers, then the context and last the device. It also runs on an
    // Impl that Create abandons halfway, where null handles and empty lists skip their steps.
    ~Impl() {
        for (Slot& s : slots) {
            alSourceStop(s.source);
            alSourcei(s.source, AL_BUFFER, 0);
            alDeleteSources(1, &s.source);
        }
        for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.buffer);
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    ALint State(const Slot& s) const {
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        return state;
    }

    bool Busy(const Slot& s) const {
        if (s.voice == 0) return false;
        // A sound started during a pause has not been played yet, so its source state alone would
        // make it look finished.
        if (s.held) return true;
        const ALint state = State(s);
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    // Stopping comes first because OpenAL rejects a buffer change on a playing source. The loop
    // and startSerial fields keep old values, which Play overwrites.
    void Free(Slot& s) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        s.voice = 0;
        s.clip.reset();
        s.held = false;
    }

    Slot* Find(AudioVoice voice) {
        // Free slots also carry voice 0, so without this check a lookup of 0 could return one of
        // them.
        if (voice == 0) return nullptr;
        for (Slot& s : slots)
            if (s.voice == voice) return &s;
        return nullptr;
    }
    const Slot* Find(AudioVoice voice) const { return const_cast<Impl*>(this)->Find(voice); }

    // Returns a cleared slot: the first idle one, otherwise the busy one with the lowest
    // startSerial, one-shots before loops. With a loop at 5 and one-shots at 7 and 9, the sound at
    // 7 is cut. The pool must have at least one slot, or oldest stays null; Create ensures that.
    Slot& TakeSlot() {
        Slot* oldest = nullptr;
        Slot* oldestOneShot = nullptr;
        for (Slot& s : slots) {
            if (!Busy(s)) {
                if (s.voice) Free(s);
                return s;
            }
            if (!oldest || s.startSerial < oldest->startSerial) oldest = &s;
            if (!s.loop && (!oldestOneShot || s.startSerial < oldestOneShot->startSerial)) oldestOneShot = &s;
        }
        // Music and other loops are cut only when nothing but loops is playing.
        Slot& victim = oldestOneShot ? *oldestOneShot : *oldest;
        Free(victim);
        return victim;
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        const auto it = buffers.find(clip->id());
        if (it != buffers.end()) return it->second.buffer;
        const std::vector<std::int16_t> pcm = clip->ToInt16();
        ALuint buffer = 0;
        // Clears any earlier error so that the checks below see only their own calls.
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(std::int16_t)),
                     ALsizei(clip->frequency()));
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        // Cached only after a good upload, so a failed clip is tried again on its next play.
        buffers[clip->id()] = Buffer{buffer, clip};
        return buffer;
    }

    static void Apply(ALuint source, const AudioPlayParams& p) {
        alSourcef(source, AL_GAIN, std::max(0.0f, p.volume));
        alSourcef(source, AL_PITCH, std::max(kMinPitch, p.pitch));
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    }
};

OpenALBackend::OpenALBackend(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

OpenALBackend::~OpenALBackend() = default;

std::unique_ptr<OpenALBackend> OpenALBackend::Create(std::string& error, int sourceCount) {
    auto impl = std::make_unique<Impl>();
    // Without a sound card the audio libraries underneath print a screen of their own errors
    // while they look for one; the caller says in one line that sound is off instead.
    const int savedStderr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (savedStderr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
    impl->device = alcOpenDevice(nullptr);
    // Restored right after the device open, before its result is checked, so the early returns
    // below leave stderr working.
    if (savedStderr >= 0) {
        dup2(savedStderr, STDERR_FILENO);
        close(savedStderr);
    }
    if (devNull >= 0) close(devNull);
    if (!impl->device) {
        error = "no OpenAL device could be opened";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        error = "the OpenAL device opened but no context could be made";
        return nullptr;
    }
    if (const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER)) impl->deviceName = name;

    alGetError();
    for (int i = 0; i < sourceCount; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;  // the device offers fewer; use what we got
        // Plain (non-positional) playback: the source sits on the listener.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        Slot slot;
        slot.source = source;
        impl->slots.push_back(std::move(slot));
    }
    if (impl->slots.empty()) {
        error = "the OpenAL device gave no sources";
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

AudioVoice OpenALBackend::Play(const std::shared_ptr<const AudioClip>& clip, const AudioPlayParams& params) {
    if (!clip || clip->sampleCount() == 0) return 0;
    Impl& m = *m_Impl;
    // The buffer is fetched before a slot is taken, so a failed upload does not cut a sound that
    // is playing.
    const ALuint buffer = m.BufferFor(clip);
    if (buffer == 0) return 0;
    Slot& s = m.TakeSlot();
    alSourcei(s.source, AL_BUFFER, ALint(buffer));
    Impl::Apply(s.source, params);
    s.voice = NewVoice();
    s.clip = clip;
    s.loop = params.loop;
    s.startSerial = ++m.serial;
    s.held = m.paused;
    if (!s.held) alSourcePlay(s.source);
    return s.voice;
}

void OpenALBackend::Stop(AudioVoice voice) {
    if (Slot* s = m_Impl->Find(voice)) m_Impl->Free(*s);
}

bool OpenALBackend::IsPlaying(AudioVoice voice) const {
    const Slot* s = m_Impl->Find(voice);
    return s && m_Impl->Busy(*s);
}

void OpenALBackend::SetParams(AudioVoice voice, const AudioPlayParams& params) {
    Slot* s = m_Impl->Find(voice);
    if (!s) return;
    Impl::Apply(s->source, params);
    // TakeSlot reads this copy when choosing what to cut, so it must follow the source's looping
    // state.
    s->loop = params.loop;
}

void OpenALBackend::SetPaused(bool paused) {
    Impl& m = *m_Impl;
    if (paused == m.paused) return;
    m.paused = paused;
    for (Slot& s : m.slots) {
        if (s.voice == 0) continue;
        if (paused) {
            // Only sources that are sounding are held; one that already ended must not start again
            // on resume.
            if (m.State(s) == AL_PLAYING) {
                alSourcePause(s.source);
                s.held = true;
            }
        } else if (s.held) {
            s.held = false;
            // Resumes a paused source where it stopped, and starts one that was first played
            // during the pause.
            alSourcePlay(s.source);
        }
    }
}

void OpenALBackend::SetMasterVolume(float volume) { alListenerf(AL_GAIN, std::max(0.0f, volume)); }

void OpenALBackend::Update() {
    Impl& m = *m_Impl;
    // Finished slots are freed first: that drops their clip references and detaches their buffers,
    // so a clip with no other owner can lose its buffer in this same call.
    for (Slot& s : m.slots)
        if (s.voice && !m.Busy(s)) m.Free(s);
    // A clip that is gone can no longer be on a source (playing slots keep theirs alive).
    std::erase_if(m.buffers, [](auto& entry) {
        if (!entry.second.clip.expired()) return false;
        alDeleteBuffers(1, &entry.second.buffer);
        return true;
    });
}

const std::string& OpenALBackend::deviceName() const { return m_Impl->deviceName; }
int OpenALBackend::sourceCount() const { return int(m_Impl->slots.size()); }
int OpenALBackend::bufferCount() const { return int(m_Impl->buffers.size()); }

}  // namespace Engine
