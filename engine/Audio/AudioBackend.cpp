#include "engine/Audio/AudioBackend.h"

namespace Engine {

namespace {
AudioVoice s_LastVoice = 0;  // main thread only
}

AudioVoice AudioBackend::NewVoice() { return ++s_LastVoice; }

}  // namespace Engine
