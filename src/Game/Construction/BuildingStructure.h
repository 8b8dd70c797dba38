#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"
#include "engine/Render/Material.h"
#include "engine/Render/MeshRenderer.h"

class BuildingStructure;
class ConstructionCanvas;
class GridBlock;
namespace Engine {
class Transform;
}

// A counted build goal: so many blocks of one kind towards one structure.
struct ConstructionTarget {
    int m_ID = 0;
    Engine::Ref<BuildingStructure> m_BuildingStructureParent;
    Engine::Ref<GridBlock> m_RequiredBlock;
    int m_RequiredAmount = 0;
    int m_CompletedAmount = 0;
    std::vector<int> m_PrerequisiteIDs;
};

// One structure part of a house (a wall, a roof, a coat of paint): its renderers are its pieces,
// in hierarchy order, which is also the build order. A piece not built yet wears the hidden
// material in every slot; building drops the pieces into place one after another.
class BuildingStructure : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::MeshRenderer>> m_MaterialRenderers;
    // Each piece's own materials, captured at initialization; piece i always uses entry i.
    std::vector<std::vector<Engine::Material>> m_InitialMaterials;
    // Pieces shown with their own materials.
    std::vector<int> m_BuiltMaterials;
    Engine::Material m_HiddenMaterial{"Hidden"};
    // Copies of the hidden material, as many as the piece with the most slots needs; a hidden
    // piece's list is filled from here.
    std::vector<Engine::Material> m_HiddenSlots;
    bool m_IsPaint = false;
    Engine::Ref<Engine::GameObject> m_ModelParent;
    float m_CurrentRatio = 0.0f;
    bool m_StructureCompleted = false;
    bool m_IsInitialized = false;
    float m_YMaterialOffset = 1.0f;

    // Every piece animates for this long, whatever duration a caller passes.
    static constexpr float kPieceDuration = 0.3f;

    void Initialize(float _CompleteRatio);
    // At build time: finds the pieces and captures their own materials, and makes room for the
    // lists a build fills, so neither a restore nor the hold-to-build stream reaches the heap.
    void CapturePieces();
    // Back to the state the town's builder left it in: no piece built, every piece in its own
    // materials, nothing dropping in, shown. The pieces' places are the builder's to restore.
    void RestoreAsBuilt();
    void SetInitialHiddenMaterials(float _CompleteRatio);
    // Drops the pieces that `_NewRatio` covers into place; `_Duration` is accepted and unused.
    void UpdateBuildRatio(float _NewRatio, float _Duration, float _Delay);
    // The point above the piece that the ratio reaches next (the last piece above every one).
    Engine::Vector3 GetTargetByRatio(float _Ratio);
    Engine::Vector3 GetTarget(int _MaterialIndex, int _TotalMaterialAmount);
    // Bursts the pooled "PartCompleteParticle" at the structure and shows every piece built.
    void TargetBuildCompleted(float _Delay);
    void PopUpStructureInConstruction(bool _IsActive);
    // Sets the structure up for a counted target: pieces hidden by completed / required.
    void Initialize(const ConstructionTarget& _Target, ConstructionCanvas* _Canvas, Engine::Transform* _Parent);

    // Threshold of piece i of n: (i + 1) / (n + 0.01), so every threshold lies below 1.
    static float Threshold(int _Index, int _Count);
    // The unbuilt pieces `_Ratio` covers, in order, stopping at the first one it does not; they
    // are recorded as built.
    std::vector<int> GetMaterialsByRatio(float _Ratio);
    // As GetMaterialsByRatio, into `_Out` (cleared first).
    void GetMaterialsByRatio(float _Ratio, std::vector<int>& _Out);
    int PieceCount() const { return static_cast<int>(m_MaterialRenderers.size()); }
    bool IsBuilt(int _Index) const;

private:
    void CollectPieces(bool includeInactive);
    // Captures the materials of pieces not captured yet; a piece keeps its first capture.
    void CaptureInitialMaterials();
    std::vector<Engine::MeshRenderer*> m_Found;  // CollectPieces' search buffer
    void PlaceBuildingMaterial(int _Index, float _Delay, float _Duration);
    void ShowOwnMaterials(int _Index);
    void ShowHidden(int _Index);
    std::vector<int> m_Placing;  // UpdateBuildRatio's buffer
};
