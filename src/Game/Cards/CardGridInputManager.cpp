#include "Game/Cards/CardGridInputManager.h"

#include <cmath>

#include "Core/AudioManager.h"
#include "Core/HapticManager.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridManager.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Input/Input.h"
#include "engine/Math/Mathf.h"
#include "engine/Math/Ray.h"
#include "engine/Physics/Physics.h"
#include "engine/Physics/RaycastHit.h"
#include "engine/Render/Camera.h"
#include "engine/Tween/Tweens.h"

using Engine::Vector3;
using Quillmoor::Core::AudioManager;
using Quillmoor::Core::HapticManager;
using Quillmoor::Core::Haptics;

namespace {
// Below this viewport height the finger is on the screen's bottom edge, where the hand is
// reached from: the card stays put there and counts as off the board.
constexpr float kBottomEdge = 0.01f;

CardsPile* Hand() {
    CardsManager* m = CardsManager::Instance();
    return m && m->m_Cards ? m->m_Cards.Get() : nullptr;
}
}  // namespace

void CardGridInputManager::OnEnable() {
    if (removedAsDuplicate() || !m_Subscriptions.empty()) return;
    m_Subscriptions.Connect(Card::OnClick, this, &CardGridInputManager::OnClickCard);
    // Forwarded live, so whoever listens to OnCardRotated later still hears every turn.
    m_Subscriptions.Connect(Card::OnRotate, this, &CardGridInputManager::ForwardRotate);
}

void CardGridInputManager::OnDisable() { m_Subscriptions.DisconnectAll(); }

Engine::Plane CardGridInputManager::CardsPlaneThrough(const Vector3& point) const {
    const CardsPile* hand = Hand();
    const Vector3 forward = hand ? hand->transform().forward() : Vector3::forward();
    return Engine::Plane(-forward, point);
}

void CardGridInputManager::Start() {
    if (const CardsPile* hand = Hand()) m_CardsPlane = CardsPlaneThrough(hand->transform().position());
    // A card carries one or two blocks: the drag and drop lists never need more than this.
    constexpr std::size_t kCardRoom = 4;
    m_DragBlocks.reserve(kCardRoom);
    m_DragCells.reserve(kCardRoom);
    m_LastSnappedIndexes.reserve(kCardRoom);
    m_DropBlocks.reserve(kCardRoom);
    m_DropCells.reserve(kCardRoom);
}

void CardGridInputManager::OnClickCard(Card* card, bool click) {
    if (!click || m_Selected || !card) return;
    if (const Engine::Camera* cam = Engine::Camera::main()) {
        Engine::RaycastHit hit;
        if (Engine::Physics::Raycast(cam->ScreenPointToRay(Engine::Input::mousePosition()), hit)) {
            const Vector3 p = card->transform().position();
            m_InputTouchCorrection = {p.x - hit.point.x, 0, p.z - hit.point.z};
        }
    }
    m_Selected = card;
    if (CardsManager* m = CardsManager::Instance()) m->SelectCard(card);
    // The finger owns the card from now on: a move into the hand still running would fight it.
    Engine::Tweens::Kill(&card->transform(), true);
    m_CardsPlane = CardsPlaneThrough(card->transform().position());
    AudioManager::PlayOneShot("UIClick");
    HapticManager::SetVibration(Haptics::SoftImpact);
}

void CardGridInputManager::Update() {
    Card* card = m_Selected.Get();
    if (!card) return;
    if (Engine::Input::GetMouseButtonUp(0))
        Release(*card);
    else if (Engine::Input::GetMouseButton(0))
        Drag(*card);
}

void CardGridInputManager::Drag(Card& card) {
    m_LastSnappedIndexes.clear();
    GridManager* grid = GridManager::Instance();
    if (grid) grid->BlockReleased();
    const Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return;
    const Vector3 pointer = Engine::Input::mousePosition();
    const Engine::Ray ray = cam->ScreenPointToRay(pointer);
    if (cam->ScreenToViewportPoint(pointer).y < kBottomEdge) {
        m_IsSnapped = false;
        return;
    }
    float enter = 0.0f;
    if (!m_GroundPlane.Raycast(ray, enter)) return;
    const Vector3 position = ray.GetPoint(enter) + m_InputGap + m_InputTouchCorrection;
    card.transform().SetPosition(position);

    // Every frame of a drag: the lists keep their buffers between frames.
    std::vector<GridBlock*>& blocks = m_DragBlocks;
    std::vector<Index>& cells = m_DragCells;
    card.GetGridBlocks(blocks);
    CardCells(blocks, cells);
    if (grid && grid->IsCellAvaliable(cells)) {
        m_IsSnapped = true;
        m_LastSnappedIndexes = cells;
        if (!blocks.empty()) OnBlockOverCell(blocks, cells);
    } else {
        m_LastSnappedIndexes.clear();
        card.DragSnap(false, position);
        card.transform().SetPosition(position);
        m_IsSnapped = false;
    }
}

void CardGridInputManager::Release(Card& card) {
    card.DragSnap(false, card.transform().position());
    std::vector<GridBlock*>& blocks = m_DropBlocks;
    card.GetGridBlocks(blocks);
    CardsManager* hand = CardsManager::Instance();
    if (m_IsSnapped && !blocks.empty() && blocks.size() == m_LastSnappedIndexes.size()) {
        std::vector<Index>& cells = m_DropCells;
        cells.assign(m_LastSnappedIndexes.begin(), m_LastSnappedIndexes.end());
        // The hand first: an emptied hand is dealt anew (with its assisted blocks) before the
        // dropped blocks reach the board.
        if (hand) hand->RemoveSelected();
        OnBlockInsertCell(blocks, cells);
        HapticManager::SetVibration(Haptics::RigidImpact);
    } else if (hand) {
        hand->Deselect();
    }
    AudioManager::PlayOneShot("UIClick");
    m_Selected = nullptr;
    m_IsSnapped = false;
    if (GridManager* grid = GridManager::Instance()) grid->BlockReleased();
    m_InputTouchCorrection = Vector3::zero();
}

void CardGridInputManager::CardCells(const std::vector<GridBlock*>& blocks, std::vector<Index>& out) {
    out.clear();
    if (blocks.size() != 2) {
        for (const GridBlock* b : blocks) out.push_back(GridManager::WorldPointToIndex(b->transform().position()));
        return;
    }
    // Rounding each block on its own fails while the card scales in (the pair is less than a
    // cell apart) and on exact halves, which round to the same even cell.
    const Vector3 a = blocks[0]->transform().position();
    const Vector3 b = blocks[1]->transform().position();
    const Vector3 mid = (a + b) * 0.5f;
    const Vector3 d = b - a;
    const bool alongX = std::abs(d.x) >= std::abs(d.z);
    const int low = Engine::Mathf::FloorToInt(alongX ? mid.x : mid.z);
    const int across = Engine::Mathf::RoundToInt(alongX ? mid.z : mid.x);
    const Index lowCell = alongX ? Index{low, across} : Index{across, low};
    const Index highCell = alongX ? Index{low + 1, across} : Index{across, low + 1};
    const bool firstIsLow = (alongX ? d.x : d.z) >= 0.0f;
    out.push_back(firstIsLow ? lowCell : highCell);
    out.push_back(firstIsLow ? highCell : lowCell);
}

void CardGridInputManager::DeselectCurrentBlock() {
    if (!m_Selected) return;
    if (CardsManager* hand = CardsManager::Instance()) hand->Deselect();
    m_Selected = nullptr;
    m_IsSnapped = false;
    if (GridManager* grid = GridManager::Instance()) grid->BlockReleased();
}
