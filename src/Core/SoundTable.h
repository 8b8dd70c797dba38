#pragma once
#include <nlohmann/json_fwd.hpp>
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
    // Reads and renders the table at path. On bad data returns false and sets error to a line
    // naming the file and the field; rows is then left as it was.
    static bool Load(const std::string& path, std::vector<AudioClipData>& rows, std::string& error);
    // The same from parsed JSON; throws std::invalid_argument naming the field. With render
    // false the recipes are checked but no clip is made (Clip stays empty).
    static std::vector<AudioClipData> FromJson(const nlohmann::json& json, bool render = true);
};

}  // namespace Quillmoor::Core
