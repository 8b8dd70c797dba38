#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Core/SmallVector.h"
#include "engine/Core/Subscriptions.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Vector3.h"

namespace Engine {
class Image;
}
class CardInput;
class GridBlock;

// A card of the hand carrying one block or two blocks side by side. The blocks are children of
// the card until they are dropped on the grid. A two-block card turns by a quarter on a tap: the
// card turns +90 degrees about its vertical axis while its blocks turn -90 degrees inside it, so
// the pair changes direction on the board and each block keeps facing the same way.
class Card : public Engine::Component {
public:
    bool m_Rotating = false;                   // a quarter turn is running
    Engine::CoroutineHandle m_RotateSequence;  // the running (or last) turn; empty before the first
    bool m_Dragging = false;
    Engine::Ref<Engine::GameObject> m_Card;       // the card's visual root
    Engine::Ref<Engine::Image> m_InputImage;      // the touch area
    Engine::Ref<Engine::Image> m_RotateImage;     // the turn hint, shown on two-block cards only
    Engine::Ref<Engine::GameObject> m_BoxParent;  // hidden while the card is dragged
    Engine::Ref<Engine::GameObject> m_SingleBoxModel;
    Engine::Ref<Engine::GameObject> m_DoubleBoxModel;
    Engine::AnimationCurve m_RotateCurve;  // over 0..1: the shape of a quarter turn
    float m_RotateDuration = 0.2f;         // seconds
    Engine::Ref<CardInput> m_CardInput;
    Engine::SmallVector<Engine::Ref<GridBlock>, 2> m_GridBlocks;  // one or two

    // (card, true) when a drag of the card begins, (card, false) when it ends.
    static inline Engine::Event<Card*, bool> OnClick;
    // A quarter turn of the card has just started (m_Rotating is already set).
    static inline Engine::Event<Card*> OnRotate;

    void Awake() override;
    void OnDestroy() override;

    // Takes the blocks (already children of the card) and lays the card out for one or two.
    void Initialize(const std::vector<GridBlock*>& _GridBlocks);
    // The touch area's drag begin (true) and end (false). Ignored while a turn runs.
    void OnDrag(bool _IsHold);
    // Grows the box model back (true) or shrinks it away (false).
    void ActivateBox(bool _IsActive);
    // Starts a quarter turn, unless one is running.
    void Rotate();
    // Merge level of the first block; -1 for a card without blocks.
    int GetBlockID() const;
    void SetDragMode(bool) {}
    void DragSnap(bool, const Engine::Vector3&) {}

    // The live blocks in card order (what the board takes on a drop).
    std::vector<GridBlock*> GetGridBlocks() const;
    // The same into a caller's list (cleared first).
    void GetGridBlocks(std::vector<GridBlock*>& out) const;

private:
    Engine::Coroutine RotateContents(Engine::Vector3 _TargetRotation, float _RotationGap, float _Duration);
    void OnRotateInput() {}
    void SnapToQuarterTurns();

    Engine::Subscriptions m_InputSubscriptions;  // from waking until destroyed
};
