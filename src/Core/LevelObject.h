#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Transform.h"

namespace Quillmoor::Core {

// The root component of a level template; the level's grid and town hang below it.
class LevelObject : public Engine::Component {
public:
    // Where the camera sits while this level is played.
    Engine::Ref<Engine::Transform> m_CameraTarget;
};

}  // namespace Quillmoor::Core
