#pragma once
#include "Core/RecordField.h"

namespace Quillmoor::Core {

// The player's settings, saved inside the record.
struct SettingsData {
    bool hapticsEnabled = true;
    // The level number on every block; records saved before it existed read the default.
    bool levelBadgesEnabled = true;
    // For players who cannot tell the materials apart by colour, hold the phone in the left hand,
    // are bothered by motion or need bigger letters. All off by default, so older records read
    // as they played.
    bool colorBlindPalette = false;
    bool leftHanded = false;
    bool reducedMotion = false;
    bool largerText = false;

    bool operator==(const SettingsData&) const = default;

    // The saved fields, in order (see RecordField).
    template <class Visit>
    static constexpr void ForEachField(Visit&& visit) {
        visit(RecordField<SettingsData, bool>{"hapticsEnabled", &SettingsData::hapticsEnabled});
        visit(RecordField<SettingsData, bool>{"levelBadgesEnabled", &SettingsData::levelBadgesEnabled});
        visit(RecordField<SettingsData, bool>{"colorBlindPalette", &SettingsData::colorBlindPalette});
        visit(RecordField<SettingsData, bool>{"leftHanded", &SettingsData::leftHanded});
        visit(RecordField<SettingsData, bool>{"reducedMotion", &SettingsData::reducedMotion});
        visit(RecordField<SettingsData, bool>{"largerText", &SettingsData::largerText});
    }
};

}  // namespace Quillmoor::Core
