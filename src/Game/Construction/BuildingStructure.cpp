/*
 * Turns a completion ratio into visible pieces, either at once for a restore or through staggered
 * tweens while building. Both ways compare the ratio with per-piece thresholds and note the shown
 * pieces in one built list, which keeps a piece from dropping in twice. Pieces, captured materials
 * and built entries are tied together by index, so the order of collection must stay the same
 * between calls. Materials have to be captured before a piece is hidden; both Initialize overloads
 * see to that, while UpdateBuildRatio relies on it having happened.
 */
#include "Game/Construction/BuildingStructure.h"

#include <algorithm>

#include "VFX/PoolScript.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Quaternion.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Tween/Tweens.h"

using Engine::Vector3;

// With 4 pieces the thresholds are about 0.249, 0.499, 0.748 and 0.998, so a ratio of 0.25 covers
// the first piece and 1 covers the last despite rounding.
float BuildingStructure::Threshold(int _Index, int _Count) {
    return static_cast<float>(_Index + 1) / (static_cast<float>(_Count) + 0.01f);
}

void BuildingStructure::CollectPieces(bool includeInactive) {
    m_MaterialRenderers.clear();
    // The pieces are the structure's own active children, whether or not the house around it is
    // shown right now (a restore runs while the construction site is hidden).
    gameObject().GetComponentsInChildren<Engine::MeshRenderer>(m_Found, true);
    for (Engine::MeshRenderer* r : m_Found) {
        bool active = true;
        // The walk checks each object's own flag from the renderer upwards and stops before the
        // structure itself, so a switched-off structure or house does not drop its pieces from the
        // list.
        for (const Engine::Transform* t = &r->transform(); t && t != &transform(); t = t->parent())
            active = active && t->gameObject().activeSelf();
        if (active || includeInactive) m_MaterialRenderers.emplace_back(r);
    }
}

bool BuildingStructure::IsBuilt(int _Index) const {
    return std::find(m_BuiltMaterials.begin(), m_BuiltMaterials.end(), _Index) != m_BuiltMaterials.end();
}

void BuildingStructure::Initialize(float _CompleteRatio) {
    m_IsInitialized = true;
    m_ModelParent = &gameObject();
    gameObject().SetActive(true);
    CollectPieces(false);
    // A piece still dropping in lands first, so its place is the one it belongs in.
    for (const auto& r : m_MaterialRenderers)
        if (r) Engine::Tweens::Kill(&r->transform(), true);
    // This must come before pieces are hidden, or the hidden material would be recorded as a
    // piece's own.
    CaptureInitialMaterials();
    m_CurrentRatio = _CompleteRatio;
    // The built list follows what a restore shows, so a restore to a lower ratio (the debug
    // panel's previous level) lets those pieces drop in again when they are built.
    m_BuiltMaterials.clear();
    SetInitialHiddenMaterials(_CompleteRatio);
    if (_CompleteRatio == 1.0f) m_StructureCompleted = true;
}

void BuildingStructure::CapturePieces() {
    CollectPieces(false);
    CaptureInitialMaterials();
    const auto n = m_MaterialRenderers.size();
    m_BuiltMaterials.reserve(n);
    m_Placing.reserve(n);
    // Starts at one because ShowHidden asks for at least one slot, even for a piece that reports
    // none.
    std::size_t slots = 1;
    for (const auto& r : m_MaterialRenderers)
        if (r) slots = std::max(slots, static_cast<std::size_t>(r->materialCount()));
    if (m_HiddenSlots.size() < slots) m_HiddenSlots.assign(slots, m_HiddenMaterial);
}

void BuildingStructure::RestoreAsBuilt() {
    for (std::size_t i = 0; i < m_MaterialRenderers.size(); ++i) {
        Engine::MeshRenderer* r = m_MaterialRenderers[i].Get();
        if (!r) continue;
        Engine::Tweens::Kill(&r->transform());
        if (i < m_InitialMaterials.size()) {
            const auto& own = m_InitialMaterials[i];
            // Pieces already wearing their own materials are left alone; the comparison also fails
            // when the two lists differ in length.
            if (!std::equal(own.begin(), own.end(), r->materials().begin(), r->materials().end()))
                r->AssignMaterials(own.data(), own.size());
        }
    }
    Engine::Tweens::Kill(&transform());
    transform().SetLocalScale(Vector3::one());
    m_BuiltMaterials.clear();
    m_CurrentRatio = 0.0f;
    m_StructureCompleted = false;
    m_IsInitialized = false;
    m_ModelParent.Reset();
    gameObject().SetActive(true);
}

void BuildingStructure::CaptureInitialMaterials() {
    // Restores run again on every level change: a piece captured once keeps that capture (later
    // it may be wearing the hidden material), so only pieces not seen before are copied.
    for (std::size_t i = m_InitialMaterials.size(); i < m_MaterialRenderers.size(); ++i) {
        const Engine::MeshRenderer* r = m_MaterialRenderers[i].Get();
        // A missing renderer still gets an empty entry, which keeps entry i matched to piece i.
        m_InitialMaterials.push_back(r ? r->materials() : std::vector<Engine::Material>{});
    }
}

void BuildingStructure::ShowOwnMaterials(int i) {
    Engine::MeshRenderer* r = m_MaterialRenderers[static_cast<std::size_t>(i)].Get();
    if (r && static_cast<std::size_t>(i) < m_InitialMaterials.size()) {
        const auto& own = m_InitialMaterials[static_cast<std::size_t>(i)];
        r->AssignMaterials(own.data(), own.size());
    }
}

void BuildingStructure::ShowHidden(int i) {
    Engine::MeshRenderer* r = m_MaterialRenderers[static_cast<std::size_t>(i)].Get();
    if (!r) return;
    const auto slots = static_cast<std::size_t>(std::max(1, r->materialCount()));
    // The list is refilled when it is too short or the hidden material has changed. Checking the
    // first entry is enough because assign gives all entries the same value. It never shrinks:
    // with 4 entries held, a piece of 2 slots just uses the first 2.
    if (m_HiddenSlots.size() < slots || (!m_HiddenSlots.empty() && !(m_HiddenSlots.front() == m_HiddenMaterial)))
        m_HiddenSlots.assign(std::max(slots, m_HiddenSlots.size()), m_HiddenMaterial);
    r->AssignMaterials(m_HiddenSlots.data(), slots);
}

void BuildingStructure::SetInitialHiddenMaterials(float _CompleteRatio) {
    const int n = PieceCount();
    for (int i = 0; i < n; ++i) {
        // With 4 pieces and a ratio of 0.5, pieces 0 and 1 show their own materials and pieces 2
        // and 3 are hidden. A ratio of 0 hides them all.
        if (Threshold(i, n) >= _CompleteRatio) {
            ShowHidden(i);
        } else {
            ShowOwnMaterials(i);
            if (!IsBuilt(i)) m_BuiltMaterials.push_back(i);
        }
    }
}

std::vector<int> BuildingStructure::GetMaterialsByRatio(float _Ratio) {
    std::vector<int> out;
    GetMaterialsByRatio(_Ratio, out);
    return out;
}

void BuildingStructure::GetMaterialsByRatio(float _Ratio, std::vector<int>& out) {
    out.clear();
    const int n = PieceCount();
    for (int i = 0; i < n; ++i) {
        if (IsBuilt(i)) continue;
        // Thresholds rise with the index, so no later piece can be covered either. With 4 pieces,
        // piece 0 built and a ratio of 0.75, the result is pieces 1 and 2.
        if (Threshold(i, n) > _Ratio) break;
        out.push_back(i);
        m_BuiltMaterials.push_back(i);
    }
}

void BuildingStructure::UpdateBuildRatio(float _NewRatio, float /*_Duration*/, float _Delay) {
    std::vector<int>& pieces = m_Placing;
    GetMaterialsByRatio(_NewRatio, pieces);
    const float c = static_cast<float>(pieces.size());
    // The starts are spread over 0.2 seconds however many pieces there are: 4 pieces begin 0,
    // 0.05, 0.1 and 0.15 seconds after the given delay. With no pieces the loop does not run, so
    // the division by a zero count is never reached.
    for (std::size_t k = 0; k < pieces.size(); ++k)
        PlaceBuildingMaterial(pieces[k], 0.2f / c * static_cast<float>(k) + _Delay, kPieceDuration);
    m_CurrentRatio = _NewRatio;
}

void BuildingStructure::PlaceBuildingMaterial(int _Index, float _Delay, float _Duration) {
    ShowOwnMaterials(_Index);
    Engine::MeshRenderer* r = m_MaterialRenderers[static_cast<std::size_t>(_Index)].Get();
    if (!r) return;
    Engine::Transform& t = r->transform();
    // A piece interrupted by a restore finishes where it belongs, not where the last drop left it.
    Engine::Tweens::Kill(&t, true);
    // The resting pose is read before the start pose is set below, because the tweens must end on
    // it.
    const Vector3 P = t.position();
    const Engine::Quaternion R = t.localRotation();
    const Vector3 S = t.localScale();
    if (!m_IsPaint) {
        // The start pose is set at once, not after the delay, so at zero scale the piece stays out
        // of sight until its turn comes.
        t.SetLocalScale(Vector3::zero());
        t.SetPosition(P + Vector3::up() * m_YMaterialOffset);
        t.SetLocalRotation(R * Engine::Quaternion::Euler(30.0f, 30.0f, 0.0f));
        // Growing takes only 15 percent of the time, 0.045 seconds of 0.3, so the piece is at full
        // size for most of its fall.
        Engine::Tweens::Scale(t, S, 0.15f * _Duration).SetDelay(_Delay).SetEase(Engine::Ease::InOutSine);
        Engine::Tweens::Move(t, P, _Duration).SetDelay(_Delay).SetEase(Engine::Ease::InBack);
        Engine::Tweens::RotateLocal(t, R, _Duration).SetDelay(_Delay).SetEase(Engine::Ease::OutQuad);
    } else {
        t.SetPosition(P + Vector3::up() * (m_YMaterialOffset / 2.0f));
        // Paint starts flat, with its full width and depth, from half the height. It settles in
        // the first 30 percent of the time while its height grows over the whole of it.
        t.SetLocalScale({S.x, 0.0f, S.z});
        Engine::Tweens::Move(t, P, 0.3f * _Duration).SetDelay(_Delay).SetEase(Engine::Ease::InBack);
        Engine::Tweens::Scale(t, S, _Duration).SetDelay(_Delay).SetEase(Engine::Ease::InOutSine);
    }
}

// The search goes by threshold alone and ignores the built list. Pieces collected here may include
// inactive ones; the list stays in place until the next CollectPieces call clears it.
Vector3 BuildingStructure::GetTargetByRatio(float _Ratio) {
    // A structure that has not been initialized yet still knows its pieces for aiming.
    if (m_MaterialRenderers.empty()) CollectPieces(true);
    const int n = PieceCount();
    if (n == 0) return transform().position() + Vector3::up() * m_YMaterialOffset;
    // The last piece is the answer for a ratio above all thresholds. With 4 pieces, 0.3 picks
    // piece 1 and 1 falls through to piece 3.
    int pick = n - 1;
    for (int i = 0; i < n; ++i)
        if (_Ratio <= Threshold(i, n)) {
            pick = i;
            break;
        }
    const Engine::MeshRenderer* r = m_MaterialRenderers[static_cast<std::size_t>(pick)].Get();
    const Vector3 p = r ? r->transform().position() : transform().position();
    return p + Vector3::up() * m_YMaterialOffset;
}

// Both arguments are ignored: the answer is the last piece's position, without the height offset,
// or the structure's own position when there is no such piece.
Vector3 BuildingStructure::GetTarget(int, int) {
    if (m_MaterialRenderers.empty()) CollectPieces(true);
    if (m_MaterialRenderers.empty() || !m_MaterialRenderers.back()) return transform().position();
    return m_MaterialRenderers.back()->transform().position();
}

void BuildingStructure::TargetBuildCompleted(float /*_Delay*/) {
    if (PoolScript* pool = PoolScript::Instance())
        if (Engine::GameObject* fx = pool->GetPooledObject("PartCompleteParticle")) {
            fx->transform().SetPosition(transform().position());
            if (auto* ps = fx->GetComponent<Engine::ParticleSystem>()) ps->Play();
        }
    // This swaps materials and records the pieces as built, but does not stop drops already under
    // way.
    SetInitialHiddenMaterials(1.0f);
}

void BuildingStructure::PopUpStructureInConstruction(bool _IsActive) {
    // Showing grows from whatever scale the structure has now, while hiding takes effect at once.
    if (_IsActive)
        Engine::Tweens::Scale(transform(), 1.0f, 0.3f).SetEase(Engine::Ease::OutBack);
    else
        transform().SetLocalScale(0.0f);
}

void BuildingStructure::Initialize(const ConstructionTarget& _Target, ConstructionCanvas*, Engine::Transform*) {
    m_ModelParent = &gameObject();
    gameObject().SetActive(true);
    CollectPieces(false);
    CaptureInitialMaterials();
    // A required amount of 0 gives ratio 0 instead of a division by zero, so all pieces start
    // hidden. With 3 of 12 done the ratio is 0.25, which shows the first of 4 pieces.
    const float ratio = _Target.m_RequiredAmount != 0 ? static_cast<float>(_Target.m_CompletedAmount) /
                                                            static_cast<float>(_Target.m_RequiredAmount)
                                                      : 0.0f;
    SetInitialHiddenMaterials(ratio);
}
