/*
 * Lays out a card of one or two blocks, passes its drags on as events and runs its quarter turns.
 * Touch input reaches OnDrag, which raises OnClick and scales the box; Rotate starts a coroutine
 * that turns card and blocks in opposite directions over several frames. m_Rotating ties the two
 * together: while it is set, drags and further turns are ignored.
 */
#include "Game/Cards/Card.h"

#include <cmath>

#include "Core/AudioManager.h"
#include "Core/HapticManager.h"
#include "Game/Board/GridBlock.h"
#include "Game/Cards/CardInput.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"
#include "engine/Tween/Tweens.h"
#include "engine/UI/Image.h"

using Engine::Vector3;

void Card::Awake() {
    CardInput* input = m_CardInput.Get();
    // Existing subscriptions mean the card is already connected; connecting again would handle
    // each input twice.
    if (!input || !m_InputSubscriptions.empty()) return;
    m_InputSubscriptions.Connect(input->OnClick, this, &Card::OnDrag, input);
    m_InputSubscriptions.Connect(input->OnRotate, this, &Card::OnRotateInput, input);
}

void Card::OnDestroy() { m_InputSubscriptions.DisconnectAll(); }

void Card::Initialize(const std::vector<GridBlock*>& _GridBlocks) {
    m_GridBlocks.clear();
    for (GridBlock* b : _GridBlocks) m_GridBlocks.emplace_back(b);
    const std::size_t n = m_GridBlocks.size();
    // An empty card is laid out like a single one.
    if (n < 2) {
        if (m_RotateImage) m_RotateImage->gameObject().SetActive(false);
    } else {
        // The touch area covers the pair in either direction.
        if (m_InputImage) {
            Engine::Transform& t = m_InputImage->transform();
            t.SetLocalScale({2.0f, 2.0f, t.localScale().z});
        }
        if (m_RotateImage) m_RotateImage->gameObject().SetActive(true);
        // Half a unit either side of the centre puts the pair one unit apart, turning about its
        // middle.
        if (m_GridBlocks[0]) m_GridBlocks[0]->transform().SetLocalPosition({-0.5f, 0, 0});
        if (m_GridBlocks[1]) m_GridBlocks[1]->transform().SetLocalPosition({0.5f, 0, 0});
    }
    if (m_SingleBoxModel) m_SingleBoxModel->SetActive(n < 2);
    if (m_DoubleBoxModel) m_DoubleBoxModel->SetActive(n > 1);
}

void Card::OnDrag(bool _IsHold) {
    if (m_Rotating) return;
    m_Dragging = _IsHold;
    OnClick(this, _IsHold);
    ActivateBox(!_IsHold);
    // The handle still refers to the last turn after it has ended, so a drag following a turn also
    // squares up the card's angles.
    if (_IsHold && m_RotateSequence) {
        StopCoroutine(m_RotateSequence);
        m_Rotating = false;
        SnapToQuarterTurns();
    }
}

void Card::SnapToQuarterTurns() {
    Vector3 e = transform().eulerAngles();
    // Rounds to the nearest multiple of 90, so 89.97 becomes 90.
    e.x = Engine::Mathf::Round(e.x / 90.0f) * 90.0f;
    e.y = Engine::Mathf::Round(e.y / 90.0f) * 90.0f;
    e.z = Engine::Mathf::Round(e.z / 90.0f) * 90.0f;
    transform().SetEulerAngles(e);
}

void Card::ActivateBox(bool _IsActive) {
    if (!m_BoxParent) return;
    Engine::Transform& box = m_BoxParent->transform();
    const Vector3 target = _IsActive ? Vector3::one() : Vector3::zero();
    // A squared distance below 1e-10 is within 0.00001 units and counts as already there.
    if ((box.localScale() - target).sqrMagnitude() < 1e-10f) return;
    // A drag that ends while the box is still shrinking turns it straight round.
    Engine::Tweens::Kill(&box);
    Engine::Tweens::Scale(box, target, 0.3f).SetEase(Engine::Ease::InOutSine);
}

void Card::Rotate() {
    if (m_Rotating) return;
    Quillmoor::Core::HapticManager::SetVibration(Quillmoor::Core::Haptics::RigidImpact);
    Quillmoor::Core::AudioManager::PlayOneShot("UIClick");
    const Vector3 e = transform().localEulerAngles();
    // Whole degrees: the tolerance keeps float noise left by a snap from costing a degree.
    const float y = std::floor(e.y + 1e-3f);
    // The target is not wrapped: from 270 it is 360, so the interpolation keeps going forwards
    // instead of back to 0.
    m_RotateSequence = StartCoroutine(RotateContents({e.x, y + 90.0f, e.z}, -90.0f, m_RotateDuration));
    OnRotate(this);
}

int Card::GetBlockID() const {
    if (m_GridBlocks.empty() || !m_GridBlocks[0]) return -1;
    return m_GridBlocks[0]->m_MergeLevel;
}

std::vector<GridBlock*> Card::GetGridBlocks() const {
    std::vector<GridBlock*> out;
    GetGridBlocks(out);
    return out;
}

// Destroyed blocks are skipped, so positions in out may differ from those in m_GridBlocks.
void Card::GetGridBlocks(std::vector<GridBlock*>& out) const {
    out.clear();
    for (const auto& b : m_GridBlocks)
        if (GridBlock* p = b.Get()) out.push_back(p);
}

Engine::Coroutine Card::RotateContents(Vector3 _TargetRotation, float _RotationGap, float _Duration) {
    m_Rotating = true;
    float elapsed = 0.0f;
    const Vector3 start = transform().localEulerAngles();
    Vector3 blockStart;
    // All blocks take their angles from the first one, so they turn as one.
    if (!m_GridBlocks.empty() && m_GridBlocks[0]) blockStart = m_GridBlocks[0]->transform().localEulerAngles();
    const Vector3 blockEnd = blockStart + Vector3{0, _RotationGap, 0};
    while (elapsed < _Duration) {
        // The clamp cuts off any overshoot of the curve. A duration of 0 skips the loop, so
        // nothing is divided by zero.
        const float a = Engine::Mathf::Clamp01(m_RotateCurve.Evaluate(elapsed / _Duration));
        transform().SetLocalEulerAngles(Vector3::LerpUnclamped(start, _TargetRotation, a));
        const Vector3 blocks = Vector3::LerpUnclamped(blockStart, blockEnd, a);
        for (const auto& b : m_GridBlocks)
            if (b) b->transform().SetLocalEulerAngles(blocks);
        elapsed += Engine::Time::deltaTime;
        co_await Engine::NextFrame{};
    }
    // The loop ends short of the target: with 0.06 s frames and 0.2 s its last step is at 0.9 of
    // the time. Setting the end angles exactly closes the gap.
    transform().SetLocalEulerAngles(_TargetRotation);
    for (const auto& b : m_GridBlocks)
        if (b) b->transform().SetLocalEulerAngles(blockEnd);
    // Cleared only here, so code that stops a turn midway must clear it itself, or the card stays
    // blocked.
    m_Rotating = false;
}
