#pragma once
#include <string>
#include <vector>

#include "Game/Board/BlockType.h"
#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Core/SmallVector.h"
#include "engine/Math/Vector2Int.h"
#include "engine/Math/Vector3.h"

class MergeItem;

// One block of one material and merge level: a small stack of pieces that can glow while a card
// hovers, take the pieces of merged blocks onto its stack, play its build effect and sink.
class GridBlock : public Engine::Component {
public:
    BlockType m_Type = BlockType::Wood;
    int m_MergeLevel = 0;
    // Its pieces (a handful: one allocation less for every block made).
    Engine::SmallVector<Engine::Ref<MergeItem>, 8> m_MergeItems;
    Engine::Ref<Engine::GameObject> m_HighlightedItemsParent;
    Engine::Ref<Engine::GameObject> m_MergeItemsParent;
    std::string m_BlockIcon;  // icon key of this material and level
    Engine::Ref<Engine::GameObject> m_BuildParticle;
    Engine::Vector2Int m_ItemAmountPerLayer{1, 1};
    Engine::Vector3 m_ItemGapPerLayer{0.3f, 0.2f, 0.3f};
    float m_FlyDelay = 0.075f;
    float m_InitialMergeDuration = 0.025f;

    // Why a block still in the scene is no longer on the board: merged into a new block (its
    // pieces fly to it) or taken off as the last level of its line (it shrinks away). Either way
    // it is destroyed shortly.
    enum class Departure { None, Merged, LineCompleted };
    Departure m_Departure = Departure::None;

    // Start-up runs when the block wakes, so a block placed in the frame it was made already has
    // its pieces and highlighted copies.
    void Awake() override;

    std::vector<MergeItem*> GetMergeItems() const;
    Engine::Vector3 GetStackItemPosition(int _StackItemIndex) const;
    // Offset of stack slot i from the block's position for a layout and gaps (the block templates
    // lay their own pieces out on the same slots).
    static Engine::Vector3 StackSlotOffset(const Engine::Vector2Int& amount, const Engine::Vector3& gap, int i);
    void SetGlowEnabled(bool glowEnabled, bool mergeTarget, bool isDragged);
    void ActivateFloatingTransform(bool _IsActive);
    void SinkAnimation();
    // Undoes SinkAnimation.
    void RaiseAnimation();
    void StartBuildAnimation(float _StartDelay);
    // Step two of the build effect: detach it from the block and play it where it stands.
    void PlayBuildEffect();
    void StopBuildAnimation();
    void StopAnimations();
    const std::string& GetBlockIcon() const { return m_BlockIcon; }
    void PlacedAnimation() {}
    void DragSnap(bool, const Engine::Vector3&) {}

    bool IsGlowing() const;
    void OnDestroy() override;

protected:
    void CreateHighlightedObjects();

private:
    Engine::Coroutine HighlightExpiry();
    Engine::Coroutine BuildAnimation(float _StartDelay);
};
