#pragma once
#include <vector>

#include "Game/Construction/BuildTargetLine.h"
#include "Game/Construction/BuildingStructure.h"
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Time/Coroutine.h"

namespace Engine {
class Transform;
}

// The small build-target display: one line per required kind of block, in an area that scales
// in once and out when the target is built.
class ConstructionCanvas : public Engine::Component {
public:
    std::vector<Engine::Ref<BuildTargetLine>> m_TargetLines;
    Engine::Ref<Engine::Transform> m_TargetArea;
    Engine::Ref<BuildTargetLine> m_BuildTargetLine;

    // Sets the lines up and scales the area in, only while the area is still at zero scale.
    void Initialize(const ConstructionTarget& _BuildTargets);
    void SetUpBuildTargets(const ConstructionTarget& _Target);
    void UpdateBuildTargets(const ConstructionTarget& _BuildTarget);
    // After the delay the canvas scales away and is deactivated.
    void TargetBuildCompleted(float _Delay);

protected:
    void Awake() override;

private:
    Engine::Coroutine CloseAfter(float _Delay);
};
