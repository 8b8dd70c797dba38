#pragma once
#include "engine/Core/Component.h"
#include "engine/Math/Vector3.h"

// The combo popup of a merge chain, placed at the screen projection of a world point. The popup
// items come with the combo effect; until then EmitComboUI shows nothing.
class ComboPanel : public Engine::Component {
public:
    void EmitComboUI(const Engine::Vector3& position, int combo, int reward, int multi);
};
