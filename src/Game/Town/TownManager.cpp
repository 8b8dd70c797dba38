/*
 * Maps a level number to a house and one of its stages, shows the town as it stands at that level,
 * and runs the building of that stage. While the player holds, the building coroutine spawns items
 * in batches, and each item raises its house's progress when it lands, not when it takes off.
 * GetHouseIndexByLevel is the common source for the camera, the house states and the build, so
 * they agree on the stage. Items come from the effects pool when there is one, otherwise they are
 * made as children of this object.
 */
#include "Game/Town/TownManager.h"

#include <algorithm>
#include <cmath>

#include "Core/AudioManager.h"
#include "Core/HapticManager.h"
#include "Game/Board/MergeItem.h"
#include "Game/Town/HoldToBuildController.h"
#include "VFX/PoolScript.h"
#include "engine/Core/Debug.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Input/Input.h"
#include "engine/Random/Random.h"
#include "engine/Time/Time.h"
#include "engine/Tween/Tweens.h"

void TownManager::Awake() {
    SingletonComponent<TownManager>::Awake();
    RegisterItemTemplates();
    // The stream's lists get their room now rather than in its first frames.
    std::size_t candidates = m_MergeItemTemplates.size(), most = 0;
    for (int i = 0; i < static_cast<int>(m_TownBuildings.size()); ++i)
        if (const HousePartInConstruction* house = House(i))
            most = std::max(most, house->GetMergeItemsForHouse().size());
    // One house adds its items at a time, so the longest house list on top of the shared one is
    // enough.
    m_SpawnCandidates.reserve(candidates + most);
    m_SpawnItems.reserve(static_cast<std::size_t>(std::max(1, m_SpawnAmount)));
    m_SpawnRefs.reserve(static_cast<std::size_t>(std::max(1, m_SpawnAmount)));
}

// Takes any index: one out of range gives nullptr, just as an unwired house does.
// GetHouseIndexByLevel relies on this when it found no house with stages and passes -1.
HousePartInConstruction* TownManager::House(int i) const {
    if (i < 0 || i >= static_cast<int>(m_TownBuildings.size())) return nullptr;
    return m_TownBuildings[static_cast<std::size_t>(i)].m_HousePartInConstruction.Get();
}

// The flying items come from the effects pool rather than being new copies each time: a stage
// is two hundred of them, and nothing a player can see differs.
void TownManager::RegisterItemTemplates() {
    PoolScript* pool = PoolScript::Instance();
    if (!pool) return;
    auto add = [pool](const Engine::Prefab& t) {
        // CreateMergeItems asks the pool by name, so a name already listed is skipped. That makes
        // registering again harmless.
        for (const auto& entry : pool->SpawnDetailsList)
            if (entry.Template.name == t.name) return;
        pool->AddObjectToPool(t, 0);
    };
    for (const auto& t : m_MergeItemTemplates) add(t);
    for (int i = 0; i < static_cast<int>(m_TownBuildings.size()); ++i)
        if (const HousePartInConstruction* house = House(i))
            for (const auto& t : house->GetMergeItemsForHouse()) add(t);
}

int TownManager::TotalCheckpoints() const {
    int total = 0;
    for (int i = 0; i < static_cast<int>(m_TownBuildings.size()); ++i)
        if (const HousePartInConstruction* house = House(i))
            total += static_cast<int>(house->m_ProgressionCheckpointTargets.size());
    return total;
}

// Levels count from 0 and run through the houses' checkpoints in order, with g as the first level
// of the house at hand. With houses of 3 and 2 checkpoints, level 3 is house 1, stage 0, and level
// 7 is past the end, so it gives house 1, stage 1.
TownManager::HouseStage TownManager::GetHouseIndexByLevel(int _Level) const {
    HouseStage out;
    int g = 0;
    int last = -1;
    // The ratios are read where they are kept: this runs in the frames of a win.
    auto ratio = [](const HousePartInConstruction& h, int k) {
        return h.m_ProgressionCheckpointTargets[static_cast<std::size_t>(k)].m_TargetRatio;
    };
    for (int i = 0; i < static_cast<int>(m_TownBuildings.size()); ++i) {
        const HousePartInConstruction* house = House(i);
        if (!house) continue;
        const int stages = static_cast<int>(house->m_ProgressionCheckpointTargets.size());
        if (stages > 0) last = i;
        // The comparison inside is "at least", so a negative level lands on the very first stage.
        for (int k = 0; k < stages; ++k)
            if (g + k >= _Level) {
                out.house = i;
                // A stage starts at the ratio where the one before it ended, and a house's first
                // stage starts at 0.
                out.start = k == 0 ? 0.0f : ratio(*house, k - 1);
                out.target = ratio(*house, k);
                out.stage = k;
                out.stages = stages;
                return out;
            }
        g += stages;
    }
    // Beyond the whole town: the last house's final stage, again and again.
    if (const HousePartInConstruction* house = House(last)) {
        out.house = last;
        // At least 1 here, because last is set only for a house with checkpoints; the index of the
        // final stage is therefore valid.
        out.stages = static_cast<int>(house->m_ProgressionCheckpointTargets.size());
        out.stage = out.stages - 1;
        out.target = ratio(*house, out.stages - 1);
        out.start = out.stages > 1 ? ratio(*house, out.stages - 2) : 0.0f;
    }
    return out;
}

void TownManager::RestoreAsBuilt() {
    // The instance everybody reaches, as a freshly built town would be.
    SingletonComponent<TownManager>::Awake();
    // Ends a running build sequence, so its completion callback does not fire into the restored
    // town.
    StopAllCoroutines();
    m_IsBuilding = false;
    m_Placed = 0;
    // Items still in flight carry the old count; the callback in Build sees the difference and
    // leaves the new houses alone.
    ++m_Restores;
    // Items made here when there is no pool went with the old town; so they go now.
    for (int i = transform().childCount(); i-- > 0;) {
        // Walked from the last child to the first, so a removal does not shift the children still
        // to be visited.
        Engine::GameObject& child = transform().GetChild(i).gameObject();
        if (&child != m_TownParent.Get()) Engine::Destroy(&child);
    }
    if (Engine::GameObject* root = m_TownParent.Get()) root->SetActive(true);
    for (int i = 0; i < static_cast<int>(m_TownBuildings.size()); ++i)
        if (HousePartInConstruction* house = House(i)) house->RestoreAsBuilt();
}

void TownManager::Initialize(int _Level) {
    if (Engine::Transform* display = m_TownProgressionCanvas.Get()) display->gameObject().SetActive(false);
    UpdateTownHousesStatus(_Level);
    if (Engine::GameObject* root = m_TownParent.Get()) root->SetActive(false);
}

void TownManager::UpdateTownHousesStatus(int _Level) {
    // Labels: each house shows the number of its first level; one without checkpoints shares the
    // next house's number.
    std::vector<int>& firsts = m_FirstLevels;
    firsts.assign(m_TownBuildings.size(), 0);
    // Houses with 2, 0 and 3 checkpoints get the first levels 0, 2 and 2, which the labels show as
    // 1, 3 and 3.
    int g = 0;
    for (std::size_t i = 0; i < m_TownBuildings.size(); ++i) {
        firsts[i] = g;
        if (const HousePartInConstruction* house = House(static_cast<int>(i)))
            g += static_cast<int>(house->m_ProgressionCheckpointTargets.size());
    }
    for (std::size_t i = m_TownBuildings.size(); i-- > 0;) {
        const HousePartInConstruction* house = House(static_cast<int>(i));
        const bool empty = !house || house->m_ProgressionCheckpointTargets.empty();
        if (empty && i + 1 < m_TownBuildings.size()) firsts[i] = firsts[i + 1];
    }
    for (std::size_t i = 0; i < m_TownBuildings.size(); ++i)
        if (HousePartInConstruction* house = House(static_cast<int>(i))) house->SetLevelCanvas(1 + firsts[i]);

    const HouseStage s = GetHouseIndexByLevel(_Level);
    // The level's own stage is still to be built, so its house stands at the stage's start ratio;
    // earlier houses are complete and later ones empty.
    for (int i = 0; i < static_cast<int>(m_TownBuildings.size()); ++i)
        if (HousePartInConstruction* house = House(i))
            house->UpdateBuildStatusInTown(i < s.house ? 1.0f : (i == s.house ? s.start : 0.0f));
}

void TownManager::InitiateMainScene(int _Level) {
    if (Engine::GameObject* root = m_TownParent.Get()) root->SetActive(true);
    UpdateTownCompleteness(_Level);
}

void TownManager::ShowHouseLabels(bool _IsShown) {
    for (int i = 0; i < static_cast<int>(m_TownBuildings.size()); ++i)
        if (const HousePartInConstruction* house = House(i))
            if (Engine::GameObject* label = house->m_BuildingLevelCanvas.Get())
                // The label's own object pops in and out with its house; its face is the child.
                for (int c = 0; c < label->transform().childCount(); ++c)
                    label->transform().GetChild(c).gameObject().SetActive(_IsShown);
}

void TownManager::ActivateTownProgressionBar(bool _IsActive) {
    Engine::Transform* display = m_TownProgressionCanvas.Get();
    if (!display) return;
    // Ends the tween of an earlier call, so growing and shrinking do not both write the scale.
    Engine::Tweens::Kill(display);
    if (_IsActive) {
        display->gameObject().SetActive(true);
        Engine::Tweens::Scale(*display, 1.0f, 0.3f).SetEase(Engine::Ease::OutBack);
    } else if (display->gameObject().activeSelf()) {
        // The object may be gone when the shrinking ends, so the callback tests a reference
        // instead of using the pointer.
        const Engine::Ref<Engine::GameObject> go(display->gameObject());
        Engine::Tweens::Scale(*display, 0.0f, 0.15f).SetEase(Engine::Ease::OutQuad).OnComplete([go] {
            if (go) go->SetActive(false);
        });
    }
}

// Levels outside the town are held to its ends, so the replayed final stage still shows a full
// bar.
float TownManager::CompletenessFill(int _Level, int _Total) {
    if (_Total <= 0) return 0.0f;
    const int done = std::clamp(_Level, 0, _Total);
    return static_cast<float>(done) / static_cast<float>(_Total);
}

std::string TownManager::CompletenessText(int _Level, int _Total) {
    if (_Total <= 0) return "0%";
    const int done = std::clamp(_Level, 0, _Total);
    // In double, so 1 of 3 shows 34 and 3 of 3 exactly 100.
    const double share = static_cast<double>(done) / static_cast<double>(_Total) * 100.0;
    // Rounded up, so the first finished stage never reads 0%. The small subtraction absorbs
    // floating-point error: 7 of 100 comes out slightly above 7 and would otherwise show 8%.
    return std::to_string(static_cast<int>(std::ceil(share - 1e-9))) + "%";
}

// Since levels count from 0, the level number is also the number of stages already finished: level
// 0 shows 0%.
void TownManager::UpdateTownCompleteness(int _Level) {
    const int total = TotalCheckpoints();
    if (Engine::Image* fill = m_CompletenessBarFill.Get()) fill->SetFillAmount(CompletenessFill(_Level, total));
    if (Engine::Text* text = m_CompletenessRatioText.Get()) text->text = CompletenessText(_Level, total);
}

Engine::Transform* TownManager::GetHouseBuiltCameraTransform(int _Level) const {
    const HousePartInConstruction* house = House(GetHouseIndexByLevel(_Level).house);
    return house ? house->GetCameraTransform() : nullptr;
}

void TownManager::BuildHouseSequence(std::function<void()> _OnComplete, int _Level) {
    if (HoldToBuildController* hold = m_HoldToBuildController.Get()) hold->ActivateHoldToBuildCanvas(true);
    const HouseStage s = GetHouseIndexByLevel(_Level);
    StartCoroutine(HouseBuildingSequence(s.house, std::move(_OnComplete), s.start, s.target, s.stage));
}

// Loops once per frame until the stage's total is placed. A frame with the button held and enough
// time gone by launches a batch; letting go merely pauses the build. The completion callback comes
// last, after a wait for the final flights.
Engine::Coroutine TownManager::HouseBuildingSequence(int _HouseIndex, std::function<void()> _OnComplete,
                                                     float _StartRatio, float _TargetRatio, int _Stage) {
    HousePartInConstruction* first = House(_HouseIndex);
    if (!first) {
        Engine::Debug::LogError("TownManager: the town has no house to build");
        if (_OnComplete) _OnComplete();
        co_return;
    }
    // The house could go away during one of the waits, so it is tested again before each use.
    const Engine::Ref<HousePartInConstruction> house(first);
    house->HouseStartBuilding();
    m_Placed = 0;
    m_IsBuilding = true;
    float elapsed = 0.0f;
    // At least 1, since the shares below divide by it.
    const int total = std::max(1, m_TotalAmount);
    // One spawn's pieces. Their storage is the town's, lent to this sequence and given back at its
    // end, so a stage reuses the last one's; a sequence started beside it gets storage of its own.
    std::vector<MergeItem*> items = std::move(m_SpawnItems);
    std::vector<Engine::Ref<MergeItem>> refs = std::move(m_SpawnRefs);
    while (true) {
        if (m_Placed >= total) {
            // Cleared before the closing wait: the flag covers the spawning, not the last flights.
            m_IsBuilding = false;
            // Clearing drops the pointers but keeps the capacity, which is what the next stage
            // reuses.
            items.clear();
            refs.clear();
            m_SpawnItems = std::move(items);
            m_SpawnRefs = std::move(refs);
            if (HoldToBuildController* hold = m_HoldToBuildController.Get()) hold->ActivateHoldToBuildCanvas(false);
            // The stage is built: whoever reports structure parts hears which one of its house.
            HousePartInConstruction::OnConstructionTargetCompleted(_Stage);
            // The last items need the float duration to land; the 2 seconds come on top before the
            // caller goes on.
            co_await Engine::WaitForSeconds{m_MaterialFloatDuration + 2.0f};
            if (_OnComplete) _OnComplete();
            co_return;
        }
        // The time also runs while nothing is held, so a press after a pause spawns at once.
        if (Engine::Input::GetMouseButton(0) && elapsed >= m_SpawnRateDuration && house) {
            Quillmoor::Core::HapticManager::SetVibration(Quillmoor::Core::Haptics::SoftImpact);
            elapsed = 0.0f;
            // May pass the total. With a total of 10 and batches of 4 it goes 4, 8, 12; building
            // from 0.2 to 0.6, the ratios are 0.36, 0.52 and then 0.6 itself.
            m_Placed += std::max(1, m_SpawnAmount);
            Quillmoor::Core::AudioManager::PlayOneShot(
                "Pop", 1.0f + 1.5f * static_cast<float>(std::min(m_Placed, total)) / static_cast<float>(total));
            // The last spawn lands exactly on the stage's target, never past it (a spawn amount
            // that does not divide the total would otherwise build into the next stage).
            const float ratio = m_Placed >= total
                                    ? _TargetRatio
                                    : _StartRatio + (static_cast<float>(m_Placed) / static_cast<float>(total)) *
                                                        (_TargetRatio - _StartRatio);
            CreateMergeItems(std::max(1, m_SpawnAmount), *house, items);
            // The loop below waits between items, and an item may be destroyed meanwhile;
            // references can be tested where the raw pointers cannot.
            refs.assign(items.begin(), items.end());
            for (const auto& item : refs) {
                if (item && house) Build(*house, *item, ratio);
                // The delay staggers a batch. It is not added to elapsed, so it lengthens the gap
                // between batches.
                if (refs.size() > 1) co_await Engine::WaitForSeconds{m_MaterialFloatDelay};
            }
            if (HoldToBuildController* hold = m_HoldToBuildController.Get()) hold->UpdateMaterialFill(m_Placed, total);
        }
        elapsed += Engine::Time::deltaTime;
        co_await Engine::NextFrame{};
    }
}

// Fills out with up to the asked number of items; it can be fewer, or none without templates. The
// caller has already counted the whole batch, so the stage moves on regardless.
void TownManager::CreateMergeItems(int _ItemAmount, HousePartInConstruction& _CurrentHouse,
                                   std::vector<MergeItem*>& out) {
    out.clear();
    std::vector<const Engine::Prefab*>& candidates = m_SpawnCandidates;
    // The list holds pointers into the template lists, so it is rebuilt for each batch and not
    // relied on between calls.
    candidates.clear();
    for (const auto& t : m_MergeItemTemplates) candidates.push_back(&t);
    for (const auto& t : _CurrentHouse.GetMergeItemsForHouse()) candidates.push_back(&t);
    if (candidates.empty()) return;
    PoolScript* pool = PoolScript::Instance();
    if (pool) RegisterItemTemplates();
    const HoldToBuildController* hold = m_HoldToBuildController.Get();
    const Engine::Vector3 start = hold ? hold->GetMaterialStartPosition() : transform().position();
    for (int i = 0; i < _ItemAmount; ++i) {
        // The upper bound has to be exclusive, as the result is used as an index directly.
        const Engine::Prefab& t =
            *candidates[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
        // Without a pool the new item becomes a child of this object, which is where
        // RestoreAsBuilt looks for leftovers.
        Engine::GameObject* go = pool ? pool->GetPooledObject(t.name) : &Engine::Instantiate(t, &transform());
        if (!go) continue;
        MergeItem* item = go->GetComponent<MergeItem>();
        if (!item) continue;
        item->m_ReturnsToPool = pool != nullptr;
        // A pooled item may still have the place and scale of its last use, so both are set each
        // time.
        go->transform().SetPosition(start);
        go->transform().SetLocalScale(0.25f);
        out.push_back(item);
    }
}

// Sends one item to the spot the house names now and leaves the progress to the landing callback.
// All items of a batch carry the same ratio, so the first to land already brings the house to it.
void TownManager::Build(HousePartInConstruction& _CurrentHouse, MergeItem& _MergeItem, float _TargetRatio) {
    const Engine::Vector3 destination = _CurrentHouse.GetStructureTargetToBuild();
    const Engine::Ref<HousePartInConstruction> house(&_CurrentHouse);
    const Engine::Ref<TownManager> self(this);
    // Copied at take-off, to be compared with the count at landing.
    const std::uint32_t restores = m_Restores;
    _MergeItem.FlyToBuilding(destination, 0.0f, m_MaterialFloatDuration, [house, self, _TargetRatio, restores] {
        // Restored since it took off: the house it flew to was built anew, as if it were another.
        if (!self || self->m_Restores != restores) return;
        if (house) house->UpdateBuildProgression(_TargetRatio, 0.0f);
        // Told after the house has been updated, and also when the house is gone.
        self->OnItemLanded(_TargetRatio);
    });
}
