#pragma once
#include <string>
#include <vector>

#include "Core/AudioManager.h"

namespace Quillmoor::Core {

// Reads the sound table (data/sounds.json): rows of the audio manager's m_AudioClips, each with
// the synth recipe its clip is made from, so no audio file is shipped.
//   {"m_AudioClips": [{"Name": "UIClick", "isMusic": false, "Volume": 1, "Pitch": 1,
//                      "SpatialBlend": 0, "Clip": {<synth recipe>}}, ...]}
class SoundTable {
public:
    // Reads the table at path through the data reader: a bad table is an Engine::ContentError
    // naming the file, the entry and the rule. With render false the recipes are checked but
    // no clip is made (Clip stays empty).
    // With longClipsLater, clips longer than kLongClipSeconds (the music) are made on a worker
    // thread and come as a PendingClip: the first frame does not wait for them.
    static std::vector<AudioClipData> Load(const std::string& path, bool render = true, bool longClipsLater = false);
    static constexpr float kLongClipSeconds = 10.0f;
};

}  // namespace Quillmoor::Core
