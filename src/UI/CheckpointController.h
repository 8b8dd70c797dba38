#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/UI/RectTransform.h"

namespace Quillmoor::UI {

// A marker on the material bar; its flag goes up, once, when the bar passes it.
class CheckpointController : public Engine::Component {
public:
    bool m_IsReached = false;
    Engine::Ref<Engine::RectTransform> m_Flag;
    // Place on the bar, 0 to 1.
    float m_Ratio = 0.0f;

    // Places the marker at `_Ratio` of a bar `_BarWidth` wide, measured from the bar's centre.
    void SetupRatio(float _Ratio, float _BarWidth);
    // Reached: the flag pops up (once). Not reached and never reached: the flag is hidden.
    void SetCheckpointStatus(bool _IsReached);
};

}  // namespace Quillmoor::UI
