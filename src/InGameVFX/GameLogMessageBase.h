#pragma once
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace Quillmoor::InGameVFX {

// A short text banner whose box is sized to its text. Borrowed from the pool and given back by
// deactivation when its fade-out ends.
class GameLogMessageBase : public Engine::Component {
public:
    // World position of the group's object when the banner woke.
    Engine::Vector3 InitialPosition;
    Engine::Ref<Engine::CanvasGroup> m_gameLogCanvasGroup;
    Engine::Ref<Engine::RectTransform> m_gameLogRectTransform;
    Engine::Ref<Engine::Text> m_gameLogText;

    Engine::CanvasGroup* CanvasGroup() const { return m_gameLogCanvasGroup.Get(); }

    // Transparent, showing `text`, its box 1.4 times as wide and 1.2 times as high as the text
    // (measured on two lines when one would take most of the screen's width).
    void Initialize(const std::string& text);

protected:
    void Awake() override;
};

// The plain and the failure banner.
class GameLogSimpleMessage : public GameLogMessageBase {};

}  // namespace Quillmoor::InGameVFX
