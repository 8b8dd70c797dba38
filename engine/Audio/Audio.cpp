/*
 * Keeps one process-wide backend together with a pause flag and a volume that outlive it. Each new
 * backend passes through Install, which hands it the stored settings, so a swap keeps them. With
 * no backend present, the setters only store their value and Update does nothing, while Backend()
 * puts a silent one in place.
 */
#include "engine/Audio/Audio.h"

#include <algorithm>
#include <string>

#include "engine/Audio/NullAudioBackend.h"
#include "engine/Audio/OpenALBackend.h"
#include "engine/Core/Debug.h"

namespace Engine {

namespace {

struct State {
    std::unique_ptr<AudioBackend> backend;
    NullAudioBackend* null = nullptr;  // backend, when it is the null one
    bool paused = false;
    float volume = 1.0f;
};

State& S() {
    static State state;
    return state;
}

// The pointer must not be null, as it is used straight away; SetBackend sends null to Shutdown
// instead.
void Install(std::unique_ptr<AudioBackend> backend) {
    State& s = S();
    s.backend.reset();  // the old device closes before a new one opens
    // Read before the move below, which leaves the parameter empty.
    s.null = dynamic_cast<NullAudioBackend*>(backend.get());
    s.backend = std::move(backend);
    s.backend->SetMasterVolume(s.volume);
    s.backend->SetPaused(s.paused);
}

}  // namespace

void Audio::Init(bool preferNull) {
    // Install would close the old device too late, after Create has already tried to open the new
    // one.
    S().backend.reset();
    if (!preferNull) {
        std::string error;
        if (auto al = OpenALBackend::Create(error)) {
            Debug::Log("Audio: playing through OpenAL on '" + al->deviceName() + "' with " +
                       std::to_string(al->sourceCount()) + " sources");
            Install(std::move(al));
            return;
        }
        Debug::LogWarning("Audio: " + error + "; sound is off for this run");
    }
    Install(std::make_unique<NullAudioBackend>());
}

void Audio::Shutdown() {
    State& s = S();
    s.backend.reset();
    // This pointer owns nothing and would dangle once the backend is gone.
    s.null = nullptr;
}

void Audio::ResetForTests() {
    Shutdown();
    // Both settings are reset before Install, which copies them into the new backend.
    S().paused = false;
    S().volume = 1.0f;
    Install(std::make_unique<NullAudioBackend>());
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend)
        Install(std::move(backend));
    else
        Shutdown();
}

AudioBackend& Audio::Backend() {
    if (!S().backend) Install(std::make_unique<NullAudioBackend>());
    return *S().backend;
}

NullAudioBackend* Audio::Null() { return S().null; }

bool Audio::IsInitialized() { return S().backend != nullptr; }

void Audio::SetPaused(bool paused) {
    S().paused = paused;
    if (S().backend) S().backend->SetPaused(paused);
}

bool Audio::IsPaused() { return S().paused; }

void Audio::SetVolume(float volume) {
    // For example, 1.5 is stored as 1 and -0.2 as 0.
    S().volume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;  // NaN reads as silence
    if (S().backend) S().backend->SetMasterVolume(S().volume);
}

float Audio::GetVolume() { return S().volume; }

void Audio::Update() {
    if (S().backend) S().backend->Update();
}

}  // namespace Engine
