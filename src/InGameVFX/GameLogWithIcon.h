#pragma once
#include "InGameVFX/GameLogMessageBase.h"
#include "InGameVFX/Structs.h"
#include "engine/UI/Image.h"

namespace Quillmoor::InGameVFX {

// A banner with an icon beside its text.
class GameLogWithIcon : public GameLogMessageBase {
public:
    Engine::Ref<Engine::Image> m_gameLogImage;

    void Initialize(const std::string& text, const Structs::Icon& sprite);
};

}  // namespace Quillmoor::InGameVFX
