#pragma once
#include "UI/UIBase.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Color.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

namespace Quillmoor::UI {

// A two-state switch: a knob that sits on the positive or the negative side of its track, and a
// track coloured for the state. The knob's distance from the centre never changes, only its side.
class UILever : public UIBase {
public:
    Engine::Color m_ActiveColor{0.36f, 0.78f, 0.33f, 1.0f};
    Engine::Color m_DeActiveColor{0.55f, 0.55f, 0.58f, 1.0f};
    // The object's second child when not wired.
    Engine::Ref<Engine::RectTransform> m_ToggleLever;
    // The image of the object's first child when not wired.
    Engine::Ref<Engine::Image> m_ToggleBackground;

    void SetOnOff(bool turnOn);
    // Pops `button` in, then flips the knob to the other side with that side's colour.
    void ButtonInit(Engine::Transform& button);

protected:
    void Awake() override;

private:
    void PlaceKnob(bool positiveSide);
};

}  // namespace Quillmoor::UI
