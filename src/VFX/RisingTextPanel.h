#pragma once
#include "engine/Core/Component.h"
#include "engine/Math/Vector3.h"

// The rising score texts of merges, placed at the screen projection of a world point. The text
// items come with the score effect; until then EmitText shows nothing.
class RisingTextPanel : public Engine::Component {
public:
    void EmitText(int value, const Engine::Vector3& position, float _Delay);
};
