#pragma once
#include "Core/RecordField.h"

namespace Quillmoor::Core {

// The player's settings, saved inside the record.
struct SettingsData {
    bool hapticsEnabled = true;
    // The level number on every block; records saved before it existed read the default.
    bool levelBadgesEnabled = true;

    bool operator==(const SettingsData&) const = default;

    // The saved fields, in order (see RecordField).
    template <class Visit>
    static constexpr void ForEachField(Visit&& visit) {
        visit(RecordField<SettingsData, bool>{"hapticsEnabled", &SettingsData::hapticsEnabled});
        visit(RecordField<SettingsData, bool>{"levelBadgesEnabled", &SettingsData::levelBadgesEnabled});
    }
};

}  // namespace Quillmoor::Core
