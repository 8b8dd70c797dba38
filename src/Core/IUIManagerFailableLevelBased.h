#pragma once
#include "Core/IUIManagerLevelBased.h"

namespace Quillmoor::Core {

// Screens of levels that can be lost: the fail panel.
class IUIManagerFailableLevelBased : public IUIManagerLevelBased {
public:
    virtual void ShowHideLevelFailPanel(bool show) = 0;
};

}  // namespace Quillmoor::Core
