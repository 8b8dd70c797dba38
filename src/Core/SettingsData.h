#pragma once
#include "Core/RecordField.h"

namespace Quillmoor::Core {

// The player's settings, saved inside the record.
struct SettingsData {
    bool hapticsEnabled = true;

    bool operator==(const SettingsData&) const = default;

    // The saved fields, in order (see RecordField).
    template <class Visit>
    static constexpr void ForEachField(Visit&& visit) {
        visit(RecordField<SettingsData, bool>{"hapticsEnabled", &SettingsData::hapticsEnabled});
    }
};

}  // namespace Quillmoor::Core
