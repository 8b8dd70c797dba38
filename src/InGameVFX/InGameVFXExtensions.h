#pragma once
#include <functional>
#include <string>

#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"
#include "engine/Tween/Ease.h"

namespace Engine {
class Transform;
}

namespace Quillmoor::InGameVFX {

class FloatingObjectVFX;

// The fluent toolkit on a floating-object brain: every call takes the brain and returns it, so
// calls chain. A null brain is passed through untouched.
struct InGameVFXExtensions {
    static FloatingObjectVFX* CreateFloatingObjects(FloatingObjectVFX* Obj, const std::string& ObjectName,
                                                    int ObjectCount, float DelaySeconds,
                                                    const Engine::Vector3& SpawnPos, Engine::Transform* Parent);
    static FloatingObjectVFX* Move2D(FloatingObjectVFX* Obj, const Engine::Vector2& TargetPos, float Time,
                                     Engine::Ease Ease);
    static FloatingObjectVFX* JumpMove(FloatingObjectVFX* Obj, const Engine::Vector2& TargetPos, float JumpPower,
                                       int NumJumps, float Time, Engine::Ease Ease);
    // Each stores its action only on a brain that exists and is enabled; a later call replaces
    // an earlier action.
    static FloatingObjectVFX* OnCreateComplete(FloatingObjectVFX* Obj, std::function<void()> action);
    static FloatingObjectVFX* OnSingleJumpMoveComplete(FloatingObjectVFX* Obj, std::function<void()> action);
    static FloatingObjectVFX* OnJumpMoveComplete(FloatingObjectVFX* Obj, std::function<void()> action);
    static FloatingObjectVFX* OnSingleMoveComplete(FloatingObjectVFX* Obj, std::function<void()> action);
    static FloatingObjectVFX* OnMoveComplete(FloatingObjectVFX* Obj, std::function<void()> action);
};

}  // namespace Quillmoor::InGameVFX
