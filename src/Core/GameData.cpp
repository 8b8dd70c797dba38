#include "Core/GameData.h"

namespace Quillmoor::Core {

namespace {

template <class T>
bool SameValue(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

}  // namespace

bool GameData::operator==(const GameData& o) const {
    return SameValue(settingsData, o.settingsData) && playTime == o.playTime && townLevel == o.townLevel &&
           progressionLevel == o.progressionLevel && attemptNumber == o.attemptNumber &&
           softCurrency == o.softCurrency && hardCurrency == o.hardCurrency && tutorialStep == o.tutorialStep &&
           gridData == o.gridData && handData == o.handData && materialScore == o.materialScore &&
           SameValue(currentMaxMergeLevelsData, o.currentMaxMergeLevelsData) &&
           SameValue(globalMaxMergeLevelsData, o.globalMaxMergeLevelsData) && slotData == o.slotData;
}

}  // namespace Quillmoor::Core
