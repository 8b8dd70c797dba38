#pragma once
#include <vector>

#include "Game/Construction/BuildingStructure.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"
#include "engine/Time/Coroutine.h"
#include "engine/UI/Text.h"

class ConfettiController;
namespace Engine {
class Transform;
}

// One level's share of a house: the house ratio at which it ends and the structures it builds.
struct ProgressionCheckpointTarget {
    float m_TargetRatio = 1.0f;
    std::vector<Engine::Ref<BuildingStructure>> m_BuildingStructures;
};

// A house of the town, built in stages. Its completion ratio runs from 0 to 1; the checkpoints
// cut that range into spans, one per level the house takes, and each span builds its structures
// in equal slices. The town restores the look for a ratio, or raises the ratio as items land.
class HousePartInConstruction : public Engine::Component {
public:
    std::vector<ProgressionCheckpointTarget> m_ProgressionCheckpointTargets;
    float m_CurrentRatio = 0.0f;
    int m_MergeScoreTarget = 100;
    float m_BuildDuration = 2.0f;
    float m_StructurePartCompleteSequenceDuration = 1.0f;
    Engine::Ref<Engine::GameObject> m_BuildingLevelCanvas;
    Engine::Ref<Engine::Text> m_BuildingLevelText;
    Engine::Ref<Engine::GameObject> m_LowPolyBuilding;
    Engine::Ref<Engine::GameObject> m_ConstructionBuilding;
    Engine::Ref<Engine::Transform> m_CameraTransform;
    std::vector<Engine::Prefab> m_MergeItemTemplates;
    Engine::Ref<ConfettiController> m_ConfettiController;

    // The label's text as built, before the town numbers its houses.
    static constexpr const char* kFirstLabel = "Level 1";

    static inline Engine::Event<> OnNewStructureInitialized;
    static inline Engine::Event<int> OnConstructionTargetCompleted;

    void SetLevelCanvas(int _Level);
    // Back to the state the town's builder left it in (ratio 0, no sequence running, the site
    // and the finished house hidden, the label shown at full size with its first text), every
    // structure with it. The label's and the pieces' places are the builder's to restore.
    void RestoreAsBuilt();
    void UpdateBuildStatusInTown(float _BuiltRatio);
    // Every structure set to the state of a ratio, without animation.
    void Initialize(float _CompleteRatio);
    void HouseStartBuilding();
    Engine::Vector3 GetStructureTargetToBuild();
    void UpdateBuildProgression(float _NewCompleteRatio, float _BuildDelay);
    std::vector<float> GetCheckpointRatios() const;
    const std::vector<Engine::Prefab>& GetMergeItemsForHouse() const { return m_MergeItemTemplates; }
    Engine::Transform* GetCameraTransform() const { return m_CameraTransform.Get(); }
    float GetRatioFromScore(int _Score) const;
    int GetScoreByRatio(float _Ratio) const;
    float GetCurrentCheckpointRatio(float _CurrentCompletenessRatio) const;
    // Waits the structure-part sequence's time, then raises OnNewStructureInitialized.
    void InitializeNewStructurePart();

    // The local fraction of `_Ratio` in checkpoint `_Index`.
    float LocalFraction(std::size_t _Index, float _Ratio) const;

private:
    void BringTo(BuildingStructure& s, float q, float delay);
    void PlayCompletion();
    Engine::Coroutine NewStructureSequence();
};
