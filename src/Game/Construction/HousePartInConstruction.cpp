/*
 * Spreads one completion ratio of a house over its checkpoints and, inside each, over the
 * structures listed there. The ratio first becomes a fraction of the checkpoint's span, then a
 * fraction of one structure's slice, and that last number goes to BuildingStructure. Initialize
 * sets the look directly, UpdateBuildProgression animates the pieces, and
 * GetStructureTargetToBuild uses the same split on the stored ratio to find a point to aim at.
 * Checkpoint targets have to rise along the list, since each span starts where the one before it
 * ends.
 */
#include "Game/Construction/HousePartInConstruction.h"

#include <algorithm>
#include <cmath>

#include "Core/AudioManager.h"
#include "Game/Panels/BillboardUI.h"
#include "VFX/ConfettiController.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"
#include "engine/Tween/Tweens.h"

using Engine::Vector3;

void HousePartInConstruction::SetLevelCanvas(int _Level) {
    if (Engine::Text* text = m_BuildingLevelText.Get()) text->text = "Level " + std::to_string(_Level);
}

void HousePartInConstruction::RestoreAsBuilt() {
    // A sequence still waiting in NewStructureSequence ends here, so it does not raise its event
    // after the reset.
    StopAllCoroutines();
    m_CurrentRatio = 0.0f;
    for (const ProgressionCheckpointTarget& c : m_ProgressionCheckpointTargets)
        for (const auto& s : c.m_BuildingStructures)
            if (s) s->RestoreAsBuilt();
    if (Engine::GameObject* label = m_BuildingLevelCanvas.Get()) {
        // A shrink still running would overwrite the scale set below and then switch the label
        // off.
        Engine::Tweens::Kill(&label->transform());
        label->transform().SetLocalRotation(Engine::Quaternion::identity());
        label->transform().SetLocalScale(Vector3::one());
        label->SetActive(true);
        // The children have active flags of their own, and HouseStartBuilding reads the first one
        // to decide whether the label is on view.
        for (int i = 0; i < label->transform().childCount(); ++i)
            label->transform().GetChild(i).gameObject().SetActive(true);
        if (BillboardUI* billboard = label->GetComponent<BillboardUI>()) billboard->ForgetSlide();
    }
    if (Engine::Text* text = m_BuildingLevelText.Get()) text->text = kFirstLabel;
    if (Engine::GameObject* done = m_LowPolyBuilding.Get()) done->SetActive(false);
    if (Engine::GameObject* site = m_ConstructionBuilding.Get()) site->SetActive(false);
}

// With targets 0.4 and 1, a ratio of 0.7 in checkpoint 1 gives (0.7 - 0.4) / 0.6 = 0.5. The first
// target must be above 0 and each later one above its predecessor, or the divisor is zero or
// negative.
float HousePartInConstruction::LocalFraction(std::size_t i, float x) const {
    const float r = m_ProgressionCheckpointTargets[i].m_TargetRatio;
    if (i == 0) return x / r;
    const float prev = m_ProgressionCheckpointTargets[i - 1].m_TargetRatio;
    return (x - prev) / (r - prev);
}

namespace {
void Deactivate(const ProgressionCheckpointTarget& c) {
    for (const auto& s : c.m_BuildingStructures)
        if (s) s->gameObject().SetActive(false);
}
}  // namespace

void HousePartInConstruction::Initialize(float x) {
    m_CurrentRatio = x;
    bool stop = false;
    for (std::size_t i = 0; i < m_ProgressionCheckpointTargets.size(); ++i) {
        const ProgressionCheckpointTarget& c = m_ProgressionCheckpointTargets[i];
        if (stop) {
            Deactivate(c);
            continue;
        }
        // A ratio equal to the target does not count as past it. It goes through the slices below
        // with a fraction of 1, which completes them and leaves stop unset, so the next
        // checkpoint's first structure is set up at 0.
        if (x > c.m_TargetRatio) {
            for (const auto& s : c.m_BuildingStructures)
                if (s) s->Initialize(1.0f);
            continue;
        }
        const float f = LocalFraction(i, x);
        const float slice = 1.0f / static_cast<float>(c.m_BuildingStructures.size());
        for (std::size_t j = 0; j < c.m_BuildingStructures.size(); ++j) {
            BuildingStructure* s = c.m_BuildingStructures[j].Get();
            if (!s) continue;
            if (stop) {
                s->gameObject().SetActive(false);
            } else if (f >= slice * static_cast<float>(j + 1)) {
                s->Initialize(1.0f);
                stop = false;
            } else {
                // With two structures the slice is 0.5. A fraction of 0.75 completes the first and
                // gives the second 0.75 / 0.5 - 1 = 0.5; structures after the partial one are
                // switched off.
                s->Initialize(f / slice - static_cast<float>(j));
                stop = true;
            }
        }
    }
}

void HousePartInConstruction::BringTo(BuildingStructure& s, float q, float delay) {
    // Only Initialize with a ratio of 1 sets this flag. A structure finished by drops passes this
    // test again, but its pieces are all in the built list, so none is placed twice.
    if (s.m_StructureCompleted) return;
    // A structure a restore switched off again (the debug panel's previous level) starts over
    // like one never touched, so its pieces show when they are built.
    if (!s.m_IsInitialized || !s.gameObject().activeSelf()) s.Initialize(0.0f);
    s.UpdateBuildRatio(q, m_BuildDuration, delay);
}

void HousePartInConstruction::UpdateBuildProgression(float a, float delay) {
    bool stop = false;
    for (std::size_t i = 0; i < m_ProgressionCheckpointTargets.size(); ++i) {
        const ProgressionCheckpointTarget& c = m_ProgressionCheckpointTargets[i];
        if (stop) {
            Deactivate(c);
            continue;
        }
        if (a > c.m_TargetRatio) {
            for (const auto& s : c.m_BuildingStructures)
                if (s) BringTo(*s, 1.0f, delay);
            continue;
        }
        const float f = LocalFraction(i, a);
        const float slice = 1.0f / static_cast<float>(c.m_BuildingStructures.size());
        for (std::size_t j = 0; j < c.m_BuildingStructures.size(); ++j) {
            BuildingStructure* s = c.m_BuildingStructures[j].Get();
            if (f >= slice * static_cast<float>(j + 1)) {
                if (s) BringTo(*s, 1.0f, delay);
                continue;
            }
            if (s) BringTo(*s, f / slice - static_cast<float>(j), delay);
            stop = true;
            // Structures later in this checkpoint are left as they are, unlike in Initialize; only
            // the checkpoints after it are switched off.
            break;
        }
    }
    m_CurrentRatio = a;
    if (a >= 1.0f) PlayCompletion();
}

Vector3 HousePartInConstruction::GetStructureTargetToBuild() {
    for (std::size_t i = 0; i < m_ProgressionCheckpointTargets.size(); ++i) {
        const ProgressionCheckpointTarget& c = m_ProgressionCheckpointTargets[i];
        // Picks the first checkpoint whose end is not behind the stored ratio. Exactly on a
        // boundary that is the checkpoint just finished, so the aim stays on its last structure.
        if (!(m_CurrentRatio <= c.m_TargetRatio)) continue;
        const float f = LocalFraction(i, m_CurrentRatio);
        const float slice = 1.0f / static_cast<float>(c.m_BuildingStructures.size());
        // If the structure for the slice is missing, the next one present is used. Its local ratio
        // is then below 0, which GetTargetByRatio answers with its first piece.
        for (std::size_t j = 0; j < c.m_BuildingStructures.size(); ++j)
            if (f <= slice * static_cast<float>(j + 1))
                if (BuildingStructure* s = c.m_BuildingStructures[j].Get())
                    return s->GetTargetByRatio(f / slice - static_cast<float>(j));
    }
    // Reached when the stored ratio is past the last target or no structure was found above. The
    // first structure's first piece serves as the aim, and failing that the house's own position.
    if (!m_ProgressionCheckpointTargets.empty() && !m_ProgressionCheckpointTargets[0].m_BuildingStructures.empty())
        if (BuildingStructure* s = m_ProgressionCheckpointTargets[0].m_BuildingStructures[0].Get())
            return s->GetTargetByRatio(0.0f);
    return transform().position();
}

void HousePartInConstruction::UpdateBuildStatusInTown(float x) {
    if (Engine::GameObject* label = m_BuildingLevelCanvas.Get()) {
        if (x != 0.0f) {
            if (label->activeSelf()) {
                const Engine::Ref<Engine::GameObject> ref(label);
                Engine::Tweens::Scale(label->transform(), 0.0f, 0.3f).SetEase(Engine::Ease::OutBack).OnComplete([ref] {
                    if (ref) ref->SetActive(false);
                });
            }
        } else {
            // A shrink begun by an earlier call must end first, or it would go on scaling the
            // label down and switch it off.
            Engine::Tweens::Kill(&label->transform());
            label->transform().SetLocalScale(1.0f);
            label->SetActive(true);
        }
    }
    // At 0 only the label shows, between 0 and 1 only the construction site, and from 1 on only
    // the finished house, apart from a label still shrinking.
    if (Engine::GameObject* done = m_LowPolyBuilding.Get()) done->SetActive(x >= 1.0f);
    if (Engine::GameObject* site = m_ConstructionBuilding.Get()) site->SetActive(x > 0.0f && x < 1.0f);
    Initialize(x);
}

void HousePartInConstruction::HouseStartBuilding() {
    // Swaps the label for the construction site without touching the stored ratio or the
    // structures.
    Engine::GameObject* label = m_BuildingLevelCanvas.Get();
    // A label the town keeps hidden while its camera flies in goes at once: nobody sees it pop.
    if (label && label->transform().childCount() > 0 && !label->transform().GetChild(0).gameObject().activeSelf()) {
        Engine::Tweens::Kill(&label->transform());
        label->SetActive(false);
    } else if (label) {
        const Engine::Ref<Engine::GameObject> ref(label);
        Engine::Tweens::Scale(label->transform(), 0.0f, 0.3f).SetEase(Engine::Ease::OutQuad).OnComplete([ref] {
            if (ref) ref->SetActive(false);
        });
    }
    if (Engine::GameObject* done = m_LowPolyBuilding.Get()) done->SetActive(false);
    if (Engine::GameObject* site = m_ConstructionBuilding.Get()) site->SetActive(true);
}

std::vector<float> HousePartInConstruction::GetCheckpointRatios() const {
    std::vector<float> out;
    out.reserve(m_ProgressionCheckpointTargets.size());
    for (const auto& c : m_ProgressionCheckpointTargets) out.push_back(c.m_TargetRatio);
    return out;
}

// The score target must not be 0, as it is the divisor. Scores beyond the target still give 1.
float HousePartInConstruction::GetRatioFromScore(int _Score) const {
    return Engine::Mathf::Clamp01(static_cast<float>(_Score) / static_cast<float>(m_MergeScoreTarget));
}

int HousePartInConstruction::GetScoreByRatio(float _Ratio) const {
    // Rounding up makes the score reach the ratio when converted back: for a target of 100, 0.333
    // gives 34, while 33 would fall short at 0.33. The clamp below needs a target of at least 0.
    const int score = static_cast<int>(std::ceil(static_cast<float>(m_MergeScoreTarget) * _Ratio));
    return std::clamp(score, 0, m_MergeScoreTarget);
}

float HousePartInConstruction::GetCurrentCheckpointRatio(float _CurrentCompletenessRatio) const {
    float out = 0.0f;
    for (const auto& c : m_ProgressionCheckpointTargets)
        if (c.m_TargetRatio <= _CurrentCompletenessRatio) out = c.m_TargetRatio;
    return out;
}

void HousePartInConstruction::PlayCompletion() {
    Quillmoor::Core::AudioManager::PlayOneShot("FinalBlock");
    if (ConfettiController* confetti = m_ConfettiController.Get()) confetti->PlayConfetti();
}

void HousePartInConstruction::InitializeNewStructurePart() { StartCoroutine(NewStructureSequence()); }

Engine::Coroutine HousePartInConstruction::NewStructureSequence() {
    co_await Engine::WaitForSeconds{m_StructurePartCompleteSequenceDuration};
    // The event is static and carries no argument, so listeners hear it for any house and are not
    // told which one raised it.
    OnNewStructureInitialized();
}
