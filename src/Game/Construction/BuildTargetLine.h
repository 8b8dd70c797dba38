#pragma once
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

// One line of the build-target display: how many blocks of a kind are still missing, with the
// block's icon, or a tick once none is.
class BuildTargetLine : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_TargetText;
    Engine::Ref<Engine::Image> m_TargetImage;
    Engine::Ref<Engine::GameObject> m_TickImage;

    // `_TargetIcon` names the block's icon sprite.
    void Initialize(int _TargetAmount, int _CurrentAmount, const std::string& _TargetIcon);
};
