#pragma once
#include <functional>
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Text.h"

// One toast: a box fitted to its text that rises while it stays opaque for the first half of
// its time and fades out over the second half, then goes back to its parent's origin, hidden.
class InGameMessageItem : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_Text;
    Engine::Ref<Engine::CanvasGroup> m_CanvasGroup;

    // Shows `message` rising `yMove` screen pixels over `duration` seconds; `onComplete` runs
    // once the toast has hidden itself.
    void Initialize(const std::string& message, int yMove, float duration, std::function<void()> onComplete);

    // The two-line form a long message is measured in: a line break before the middle word.
    static std::string TwoLineForm(const std::string& message);

private:
    void FitToText(const std::string& message);
    Engine::Coroutine FadeMoveSequence(Engine::Vector3 from, Engine::Vector3 to, float speed,
                                       std::function<void()> onComplete);
};
