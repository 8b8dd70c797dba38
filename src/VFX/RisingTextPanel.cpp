#include "VFX/RisingTextPanel.h"

void RisingTextPanel::EmitText(int /*value*/, const Engine::Vector3& /*position*/, float /*_Delay*/) {}
