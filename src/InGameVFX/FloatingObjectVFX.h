#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"
#include "engine/Tween/Ease.h"

class PoolScript;
namespace Engine {
class GameObject;
class Transform;
class Coroutine;
}  // namespace Engine

namespace Quillmoor::InGameVFX {

// The brain of one group of floating objects: the pooled objects it took and the callbacks its
// sequences fire. Lives on its own object, made per group; the sequences run on it.
class FloatingObjectVFX : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::GameObject>> CreatedItems;

    std::function<void()> onCreateStart;
    std::function<void()> onMoveStart;
    std::function<void()> onJumpMoveStart;
    std::function<void()> onCreateComplete;
    std::function<void()> onSingleMoveCompleted;
    std::function<void()> onMoveCompleted;
    std::function<void()> onSingleJumpMoveCompleted;
    std::function<void()> onJumpMoveCompleted;

    PoolScript* m_Pool() const;

    // The creation sequence: `ObjectCount` pooled objects put at `SpawnPos` under `Parent`, each
    // springing out by up to 100 units on every axis, then onCreateComplete after `DelaySeconds`
    // (one frame later when it is 0).
    Engine::Coroutine CreateSequence(std::string ObjectName, int ObjectCount, float DelaySeconds,
                                     Engine::Vector3 SpawnPos, Engine::Ref<Engine::Transform> Parent);
    // One jump per created item, 0.1 s apart; each item goes back to the pool as it lands.
    Engine::Coroutine JumpSequence(Engine::Vector2 TargetPos, float JumpPower, int NumJumps, float Time,
                                   Engine::Ease Ease);
    // Gives an item back to the pool: under the pool's object, inactive.
    void ReturnToPool(Engine::GameObject& item) const;
};

}  // namespace Quillmoor::InGameVFX
