#pragma once
#include "UI/UIBase.h"
#include "engine/Core/Ref.h"
#include "engine/UI/Text.h"

namespace Quillmoor::UI {

// The level number at the top of the gameplay view.
class LevelPanel : public UIBase {
public:
    Engine::Ref<Engine::Text> levelText;

    // "Level " and index + 1 (the index counts from 0).
    void SetLevelText(int index);
};

}  // namespace Quillmoor::UI
