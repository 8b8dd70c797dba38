/*
 * Switches a block between its pieces and a highlighted copy of them, works out the slots of its
 * stack, and plays its sink, raise and build effects. Awake gathers the pieces before it clones
 * them, so the copies follow m_MergeItems. On an active block a glow ends on the next frame unless
 * it is asked for again. The build effect leaves the block's hierarchy to play, so
 * StopBuildAnimation takes it back and OnDestroy removes one that is still detached.
 */
#include "Game/Board/GridBlock.h"

#include <cmath>

#include "Game/Board/MergeItem.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Time/Coroutine.h"
#include "engine/Tween/Tweens.h"

using Engine::Vector3;

void GridBlock::Awake() {
    SetGlowEnabled(false, false, false);
    if (!m_MergeItemsParent) return;
    m_MergeItems.clear();
    static std::vector<MergeItem*> pieces;  // Awake's buffer; blocks wake one at a time
    m_MergeItemsParent->GetComponentsInChildren<MergeItem>(pieces, true);
    m_MergeItems.reserve(pieces.size());
    for (MergeItem* m : pieces) m_MergeItems.emplace_back(m);
    CreateHighlightedObjects();
}

void GridBlock::CreateHighlightedObjects() {
    Engine::GameObject& parent = scene().CreateGameObject("HighlightedParent", &transform());
    parent.transform().SetLocalPosition(Vector3::zero());
    parent.transform().SetLocalRotation(Engine::Quaternion::identity());
    m_HighlightedItemsParent = &parent;
    for (const auto& ref : m_MergeItems) {
        MergeItem* piece = ref.Get();
        if (!piece) continue;
        Engine::GameObject& copy = Engine::Instantiate(piece->gameObject(), &parent.transform());
        // Place and rotation are copied in world space because the piece and its copy hang under
        // different parents, where equal local values could mean different places.
        copy.transform().SetPosition(piece->transform().position());
        copy.transform().SetRotation(piece->transform().rotation());
        if (auto* renderer = copy.GetComponentInChildren<Engine::MeshRenderer>(true))
            renderer->EditMaterials(
                [](Engine::Material& m) { m.SetColor("_EmissionColor", Engine::Color(0.4f, 0.3f, 0.2f, 1.0f)); });
    }
    parent.SetActive(false);
}

std::vector<MergeItem*> GridBlock::GetMergeItems() const {
    std::vector<MergeItem*> out;
    out.reserve(m_MergeItems.size());
    for (const auto& m : m_MergeItems)
        if (m) out.push_back(m.Get());
    return out;
}

// Slots 1 to c fill the lowest layer, and slot 0 lies one layer beneath them. With a 2 by 2 layout
// and a height gap of 0.2, slot 0 gets layer -1 and height -0.1, slots 1 to 4 get layer 0 and
// height 0.1, and slot 5 starts layer 1 at 0.3. Both amounts must be above zero, since the slot is
// divided by their product.
Vector3 GridBlock::StackSlotOffset(const Engine::Vector2Int& amount, const Vector3& gap, int i) {
    const int ax = amount.x, ay = amount.y;
    const int c = ax * ay;
    const int r = i % c;
    const int layer = static_cast<int>(std::ceil(static_cast<float>(i) / static_cast<float>(c))) - 1;
    const int column = (r + 1) % ax;
    const int row = r / ax;
    return {-gap.x * static_cast<float>(ax - 1) / 2.0f + gap.x * static_cast<float>(column),
            gap.y * (static_cast<float>(layer) + 0.5f),
            gap.z * static_cast<float>(ay - 1) / 2.0f - gap.z * static_cast<float>(row)};
}

Vector3 GridBlock::GetStackItemPosition(int i) const {
    return transform().position() + StackSlotOffset(m_ItemAmountPerLayer, m_ItemGapPerLayer, i);
}

void GridBlock::SetGlowEnabled(bool glowEnabled, bool /*mergeTarget*/, bool /*isDragged*/) {
    // The two parents swap, so pieces and copies are not drawn over each other.
    if (m_MergeItemsParent) m_MergeItemsParent->SetActive(!glowEnabled);
    if (m_HighlightedItemsParent) m_HighlightedItemsParent->SetActive(glowEnabled);
    if (glowEnabled && gameObject().activeInHierarchy()) {
        // One pending expiry at most: the hover code re-enables the glow every frame.
        StopAllCoroutines();
        StartCoroutine(HighlightExpiry());
    }
}

bool GridBlock::IsGlowing() const { return m_HighlightedItemsParent && m_HighlightedItemsParent->activeSelf(); }

Engine::Coroutine GridBlock::HighlightExpiry() {
    co_await Engine::NextFrame{};
    SetGlowEnabled(false, false, false);
}

void GridBlock::ActivateFloatingTransform(bool _IsActive) {
    // Switching on leaves the block where it stands; switching off snaps it to its parent's
    // origin.
    if (_IsActive) return;
    transform().SetLocalPosition(Vector3::zero());
    transform().SetLocalRotation(Engine::Quaternion::identity());
}

void GridBlock::SinkAnimation() {
    if (!m_MergeItemsParent) return;
    Engine::Tweens::Scale(m_MergeItemsParent->transform(), Vector3::zero(), 0.35f).SetEase(Engine::Ease::OutQuad);
}

void GridBlock::RaiseAnimation() {
    if (!m_MergeItemsParent) return;
    Engine::Tweens::Scale(m_MergeItemsParent->transform(), Vector3::one(), 0.35f).SetEase(Engine::Ease::OutBack);
}

void GridBlock::StartBuildAnimation(float _StartDelay) { StartCoroutine(BuildAnimation(_StartDelay)); }

Engine::Coroutine GridBlock::BuildAnimation(float _StartDelay) {
    co_await Engine::WaitForSeconds{_StartDelay};
    PlayBuildEffect();
}

void GridBlock::PlayBuildEffect() {
    Engine::GameObject* effect = m_BuildParticle.Get();
    if (!effect) return;
    Engine::Transform& t = effect->transform();
    // Read before detaching, because afterwards the local position is the world position. The
    // height authored relative to the block becomes the effect's height in the world.
    const float localHeight = t.localPosition().y;
    t.SetParent(nullptr, true);
    // A freshly merged block is still scaled to zero when its effect starts, and keeping the world
    // transform would carry that size over.
    t.SetLocalScale(1.0f);
    Vector3 p = t.position();
    p.y = localHeight;
    t.SetPosition(p);
    if (auto* ps = effect->GetComponent<Engine::ParticleSystem>()) ps->Play();
}

void GridBlock::StopBuildAnimation() {
    Engine::GameObject* effect = m_BuildParticle.Get();
    if (!effect) return;
    if (auto* ps = effect->GetComponent<Engine::ParticleSystem>()) ps->Stop();
    // Back under the block, the effect is destroyed along with it.
    effect->transform().SetParent(&transform(), true);
}

void GridBlock::OnDestroy() {
    // A detached build effect is not our child any more: take it with us.
    if (Engine::GameObject* effect = m_BuildParticle.Get(); effect && !effect->transform().IsChildOf(transform()))
        Engine::Destroy(effect);
}

void GridBlock::StopAnimations() {
    if (m_MergeItemsParent) m_MergeItemsParent->transform().SetLocalPosition(Vector3::zero());
}
