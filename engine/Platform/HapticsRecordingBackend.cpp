/*
 * Each Play appends one entry, repeats included, until Clear empties them.
 */
#include "engine/Platform/HapticsRecordingBackend.h"

#include "engine/Time/Time.h"

namespace Engine {

void HapticsRecordingBackend::Play(HapticPreset preset) { m_Played.push_back({preset, Time::time}); }

}  // namespace Engine
