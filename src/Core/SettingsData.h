#pragma once

namespace Quillmoor::Core {

// The player's settings, saved inside the record.
struct SettingsData {
    bool hapticsEnabled = true;

    bool operator==(const SettingsData&) const = default;
};

}  // namespace Quillmoor::Core
