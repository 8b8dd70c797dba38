#pragma once
#include <functional>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/UI/RectTransform.h"

namespace Quillmoor::UI {

// Base of every widget: pops its object in and out with a scale tween. Running pops are never
// cancelled, so opening during a pop-out restarts from zero scale and the pop-out still
// deactivates the object when its tween ends.
class UIBase : public Engine::Component {
public:
    // Taken from the widget's own object when it is created.
    Engine::Ref<Engine::RectTransform> m_RectTransform;
    // Seconds of the pop-in and of the pop-out.
    float m_ActivateDuration = 0.3f;
    // A popup window opens no larger than the screen has room for about its middle, between
    // m_FitTop and m_FitBottom (canvas units kept free, the banner's band at the bottom) and the
    // sides; a screen with room (every portrait phone) shows it at its own size. A short landscape
    // window would otherwise cut its top and bottom off, the close button with them.
    bool m_FitToScreen = false;
    float m_FitTop = 20.0f;
    float m_FitBottom = 170.0f;

    // Activates the object and scales it from 0 to 1 (OutBack); `_OnOpened` runs at the end.
    virtual void OpenPanel(std::function<void()> _OnOpened = nullptr);
    // Scales the object to 0 (InBack); at the end runs `_OnClosed`, then deactivates the object.
    virtual void ClosePanel(std::function<void()> _OnClosed = nullptr);

protected:
    UIBase() = default;
    // The scale the widget opens to: 1, or less for a fitted window on a short screen.
    float OpenScale() const;

    // The creation step; subclasses that override it call it first.
    void Awake() override;
};

}  // namespace Quillmoor::UI
