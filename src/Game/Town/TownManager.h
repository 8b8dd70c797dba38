#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "Game/Construction/HousePartInConstruction.h"
#include "Utilities/SingletonComponent.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Time/Coroutine.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

class HoldToBuildController;
class MergeItem;
namespace Engine {
class Transform;
}

// One house of the town.
struct TownBuilding {
    Engine::Ref<HousePartInConstruction> m_HousePartInConstruction;
};

// The town view: maps a level to a house and a stage of it, restores every house for the
// player's level, shows how much of the town is built, and after a won level streams material
// items into the house while the player holds a finger down. Built with the level's first copy
// and kept across level starts: each start puts it back as built (RestoreAsBuilt) before it
// restores the houses for the record.
class TownManager : public SingletonComponent<TownManager> {
public:
    Engine::Ref<HoldToBuildController> m_HoldToBuildController;
    Engine::Ref<Engine::Transform> m_TownMainCameraTransform;
    Engine::Ref<Engine::GameObject> m_CameraBoundary;
    std::vector<TownBuilding> m_TownBuildings;
    Engine::Ref<Engine::GameObject> m_TownParent;
    std::vector<Engine::Prefab> m_MergeItemTemplates;
    std::vector<const Engine::Prefab*> m_SpawnCandidates;  // CreateMergeItems' buffer
    Engine::Ref<Engine::Transform> m_TownProgressionCanvas;
    Engine::Ref<Engine::Image> m_CompletenessBarFill;
    Engine::Ref<Engine::Text> m_CompletenessRatioText;
    float m_SpawnRateDuration = 0.01f;
    int m_SpawnAmount = 1;
    int m_TotalAmount = 200;
    float m_MaterialFloatDuration = 0.7f;
    float m_MaterialFloatDelay = 0.05f;

    // The house and stage a level builds.
    struct HouseStage {
        int house = 0;
        float start = 0.0f;
        float target = 1.0f;
        int stage = 0;   // checkpoint of that house, from 0
        int stages = 1;  // checkpoints of that house
    };

    // The state the town's builder left it in: no build sequence, nothing placed, no landing of
    // an earlier stream still to come, the houses as built. Their pieces' and labels' places are
    // the builder's to restore (RestoreTown).
    void RestoreAsBuilt();
    void Initialize(int _Level);
    void UpdateTownHousesStatus(int _Level);
    void InitiateMainScene(int _Level);
    void ActivateTownProgressionBar(bool _IsActive);
    // The house labels draw over everything, so they show only while the camera looks at the
    // town: hidden for a flight there or back (they would hang over the board or the sky), shown
    // again on arrival. Which houses carry a label is the houses' own business.
    void ShowHouseLabels(bool _IsShown);
    void UpdateTownCompleteness(int _Level);
    Engine::Transform* GetHouseBuiltCameraTransform(int _Level) const;
    // Shows the gauge full and runs the hold-to-build sequence for the level's stage;
    // `_OnComplete` is called once at its end.
    void BuildHouseSequence(std::function<void()> _OnComplete, int _Level);

    HouseStage GetHouseIndexByLevel(int _Level) const;
    // Checkpoints of all houses together: the levels the town takes.
    int TotalCheckpoints() const;
    // The share of the town built once `_Level` levels are won: fill and text of the display.
    static float CompletenessFill(int _Level, int _Total);
    static std::string CompletenessText(int _Level, int _Total);

    // The hold-to-build sequence is waiting for (or taking) the player's hold.
    bool IsBuilding() const { return m_IsBuilding; }
    int placedItems() const { return m_Placed; }

    // Raised when an item lands in the house with the ratio it applied.
    Engine::Event<float> OnItemLanded;

protected:
    void Awake() override;

private:
    Engine::Coroutine HouseBuildingSequence(int _HouseIndex, std::function<void()> _OnComplete, float _StartRatio,
                                            float _TargetRatio, int _Stage);
    // Takes the pieces of one spawn into `out` (its storage kept from the last spawn).
    void CreateMergeItems(int _ItemAmount, HousePartInConstruction& _CurrentHouse, std::vector<MergeItem*>& out);
    void Build(HousePartInConstruction& _CurrentHouse, MergeItem& _MergeItem, float _TargetRatio);
    void RegisterItemTemplates();
    HousePartInConstruction* House(int i) const;

    bool m_IsBuilding = false;
    int m_Placed = 0;
    // Goes up at each restore: an item of an earlier stream that lands later builds nothing.
    std::uint32_t m_Restores = 0;
    std::vector<int> m_FirstLevels;  // UpdateTownHousesStatus' buffer
    // HouseBuildingSequence's storage for one spawn's pieces, kept between stages.
    std::vector<MergeItem*> m_SpawnItems;
    std::vector<Engine::Ref<MergeItem>> m_SpawnRefs;
};
