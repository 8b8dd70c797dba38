/*
 * Runs a level of the merge puzzle from the first deal to a win or a loss, and moves the player
 * between the board and the town. Drops, merges, an emptied hand and ad results arrive as events
 * connected in OnEnable; the handlers change m_GameData, refresh the UI and start coroutines for
 * whatever takes time. m_GameState and m_LevelRun are the shared guards: win and fail sequences
 * start only from Started, and a delayed fail check compares the run number it began with.
 * StartLevel fetches the grid and the town that the later steps use.
 */
#include "Game/Level/BrickwiseGameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Core/AdManager.h"
#include "Core/AudioManager.h"
#include "Core/BrickwiseDebugger.h"
#include "Core/GameDataRepair.h"
#include "Core/HapticManager.h"
#include "Core/LevelManager.h"
#include "Core/SDKEventManager.h"
#include "Core/SDKManager.h"
#include "Core/UIManager.h"
#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/GridManager.h"
#include "Game/Board/MaterialPalette.h"
#include "Game/Board/MergeItem.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardGridInputManager.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Cards/Chest.h"
#include "Game/Construction/HousePartInConstruction.h"
#include "Game/Level/ProgressionSO.h"
#include "Game/Town/CameraController.h"
#include "Game/Town/TownManager.h"
#include "Game/Tutorial/CharacterCanvas.h"
#include "Game/Tutorial/MainCharacter.h"
#include "Game/Tutorial/TutorialManager.h"
#include "InGameVFX/InGameVFXManager.h"
#include "VFX/CoinFlight.h"
#include "VFX/ConfettiController.h"
#include "VFX/FloatingMoney3D.h"
#include "VFX/ReducedMotion.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Platform/Application.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/Renderer.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"
#include "engine/Tween/Tweens.h"
#include "engine/UI/Text.h"

using Quillmoor::Core::AudioManager;
using Quillmoor::Core::BrickwiseDebugger;
using Quillmoor::Core::HapticManager;
using Quillmoor::Core::Haptics;
using Quillmoor::Core::SDKEventManager;
using Quillmoor::Core::UIManager;

// ---- lookups ----------------------------------------------------------------------------------

CardGridInputManager* BrickwiseGameManager::m_Input() const {
    // Null when no input manager is set or when it is of another kind, so callers test the result
    // before using it.
    return dynamic_cast<CardGridInputManager*>(m_InputManager.Get());
}
MainCharacter* BrickwiseGameManager::m_MainCharacter() const { return MainCharacter::Instance(); }
CardsManager* BrickwiseGameManager::m_Cards() const { return CardsManager::Instance(); }
Chest* BrickwiseGameManager::m_Chest() const { return Chest::Instance(); }

// Gives null when the level manager, the current level object or its camera target is missing.
const Engine::Transform* BrickwiseGameManager::LevelCameraTarget() const {
    const auto* levels = m_LevelManager.Get();
    const auto* level = levels ? levels->GetCurrentLevelObject() : nullptr;
    return level ? level->m_CameraTarget.Get() : nullptr;
}

// Pays for every begun group of three: 3 blocks at combo 1 give 5 coins, 4 blocks give 10, and 7
// blocks at combo 2 give 2 * 5 * 3 = 30. The division is done in float, because an integer
// division would drop the remainder before ceil could round it up.
int BrickwiseGameManager::MergeCoins(int combo, int amount) {
    return combo * 5 * static_cast<int>(std::ceil(static_cast<float>(amount) / 3.0f));
}

// Counts each block beyond the second, times the level of the block that came out: combo 2, level
// 3 and 5 blocks give 2 * 5 * 3 * 3 = 90. An amount of 2 or a level of 0 scores nothing, so
// callers pass at least 3 for a real merge.
int BrickwiseGameManager::MergeScore(int combo, int level, int amount) { return combo * 5 * level * (amount - 2); }

// ---- wiring -----------------------------------------------------------------------------------

void BrickwiseGameManager::OnEnable() {
    // Connections go through this one object, so that OnDisable can drop them together; a handler
    // connected around it would stay behind when the game is disabled.
    auto& s = m_Subscriptions;
    s.Connect(CardGridInputManager::OnBlockInsertCell, this, &BrickwiseGameManager::OnBlockInsertCell);
    s.Connect(CardGridInputManager::OnBlockOverCell, this, &BrickwiseGameManager::OnBlockOverCell);
    s.Connect(CardGridInputManager::OnCardRotated, this, &BrickwiseGameManager::OnCardRotated);
    // OnBlockMerge, like OnGetBlock below, has a handler that returns a block: the event is a
    // request for the next block as well as a notice.
    s.Connect(GridManager::OnBlockMerge, this, &BrickwiseGameManager::OnBlockMerge);
    s.Connect(GridManager::OnNewBlockMerged, this, &BrickwiseGameManager::BlockMerged);
    s.Connect(GridManager::OnGetBlock, this, &BrickwiseGameManager::GetBlock);
    s.Connect(CardsManager::OnNoCardsLeft, this, &BrickwiseGameManager::OnNoCardsLeft);
    s.Connect(Quillmoor::Core::SDKManager::OnRVResulted, this, &BrickwiseGameManager::SecondChanceResulted);
    s.Connect(HousePartInConstruction::OnConstructionTargetCompleted, this,
              &BrickwiseGameManager::StructurePartCompleted);
    s.Connect(BrickwiseDebugger::OnDebugNextLevel, this, &BrickwiseGameManager::DebugNextLevel);
    s.Connect(BrickwiseDebugger::OnDebugPreviousLevel, this, &BrickwiseGameManager::DebugPreviousLevel);
    s.Connect(BrickwiseDebugger::OnDebugDoubleBlockStatusChanged, this,
              &BrickwiseGameManager::DoubleBlockStatusChanged);
    // These events belong to the UI object rather than to a class, so they can be connected only
    // if a UI manager is set by now. One assigned later is not picked up until the next enable.
    if (UIManager* ui = m_UIManager.Get()) {
        s.Connect(ui->OnStart, this, &BrickwiseGameManager::ActivateGameplayScene, ui);
        s.Connect(ui->OnSecondChance, this, &BrickwiseGameManager::RequestSecondChance, ui);
        // By its own token: other listeners for the town stay when the game leaves.
        s.Connect(
            ui->OnTownOpen, [this] { ActivateMainScene(); }, ui);
    }
    GameManager::OnEnable();
}

void BrickwiseGameManager::OnDisable() {
    m_Subscriptions.DisconnectAll();
    GameManager::OnDisable();
}

void BrickwiseGameManager::OnDestroy() {
    // The onboarding handler lives from a level-0 start until the dialog passes; a game that goes
    // before that must not leave it on the static event.
    CharacterCanvas::OnOnboardingDialogPassed.Remove(m_OnboardingToken);
    m_OnboardingToken = {};
}

// ---- start-up and level start -----------------------------------------------------------------

void BrickwiseGameManager::Initialize() {
    if (UIManager* ui = m_UIManager.Get()) ui->InitializeMergeLibrary();
    GameManager::Initialize();
    if (BrickwiseDebugger* debugger = m_BrickwiseDebugger.Get()) debugger->Initialize(m_GameData);
    Engine::Application::multiTouchEnabled = false;
    Engine::Application::targetFrameRate = 75;
    // The record's step leaves 0 with the very first tutorial step, so a tutorial that was broken
    // off counts as passed on the next launch and Level1OnboardingTutorialStep returns at once.
    if (m_GameData.tutorialStep > 0) m_TutorialPassed = true;
    // As long as the buffer in LevelLine, so the line can be assigned again for each level won
    // without the string having to grow.
    m_ReportLine.reserve(160);
}

// Palette, motion and text scale are set on classes and need no level. The mirrored hand and side
// buttons belong to objects, and are skipped when the cards manager, its pile or the UI is
// missing.
void BrickwiseGameManager::ApplySettings(const Quillmoor::Core::SettingsData& settings) {
    GameManager::ApplySettings(settings);
    MaterialPalette::SetColorBlindSafe(settings.colorBlindPalette);
    ReducedMotion::SetEnabled(settings.reducedMotion);
    // Every label at once; each grows as far as its room allows.
    Engine::Text::SetScale(settings.largerText ? kLargerTextScale : 1.0f);
    // The hand runs the other way and the side buttons change sides, for the left thumb.
    if (CardsManager* cards = m_Cards())
        if (CardsPile* pile = cards->m_Cards.Get()) pile->SetMirrored(settings.leftHanded);
    if (UIManager* ui = m_UIManager.Get()) ui->MirrorSideButtons(settings.leftHanded);
}

// Sets up the board from the record, then leads to the first hand by one of three ways. At level 0
// the hand waits for the onboarding dialog; on a later level a restart deals at once, while a
// fresh start opens the town and deals when OnGameplaySceneActive fires. Both dealing handlers
// work out the unlocked materials before they deal.
void BrickwiseGameManager::StartLevel(bool _IsRestart) {
    GameManager::StartLevel(_IsRestart);
    m_GameState = GameState::Started;
    // Fail checks still waiting from the previous run find another number after their delay and
    // end without judging the new board.
    ++m_LevelRun;
    m_FailCheckPending = false;
    UIManager* ui = m_UIManager.Get();
    if (!_IsRestart && ui) ui->ActivateProgressionBar(false);
    m_Grid = GridManager::Instance();
    GridManager* grid = m_Grid.Get();
    if (!grid) {
        Engine::Debug::LogError("StartLevel: the level object has no grid");
        return;
    }
    grid->Initialize();
    m_TownManager = TownManager::Instance();
    if (TownManager* town = m_TownManager.Get()) town->Initialize(m_GameData.progressionLevel);
    // A restart keeps the old start time, so the seconds reported on a win include the failed
    // attempts before it.
    if (!_IsRestart) m_LevelStartTime = Engine::Time::time;
    // Must come after the grid is initialised, because the rules ask its cells, and before
    // InitializeBlocksOnGrid, which places whatever the record still names.
    if (!m_GameData.gridData.empty() || !m_GameData.handData.empty()) GridSizeDataCorrection();
    grid->InitializeBlocksOnGrid(m_GameData.gridData, m_GameData.progressionLevel);
    // A record read without a grid snapshot holds an empty list, which is already what a snapshot
    // of the still empty grid would give.
    if (!m_ConfettiController && grid->transform().parent())
        m_ConfettiController =
            grid->transform().parent()->gameObject().GetComponentInChildren<ConfettiController>(true);
    if (CameraController* cam = m_CameraController.Get())
        cam->SetLevelCameraTransform(LevelCameraTarget(), true, -1.0f);

    // A reference to the shared_ptr itself, so a map created below lands in the record and not in
    // a local copy.
    auto& current = m_GameData.currentMaxMergeLevelsData;
    if (m_GameData.progressionLevel != 0) {
        if (_IsRestart) {
            OnLevelStartDialogPassed();
        } else {
            ActivateMainScene(true);
            // StartLevel can run again on the same object, and a second handler would deal the
            // hand twice on each return. The one added here stays, so every later return from the
            // town passes through OnLevelStartDialogPassed and replaces the hand.
            if (!m_LevelStartHandlerAdded) {
                OnGameplaySceneActive.Add(this, &BrickwiseGameManager::OnLevelStartDialogPassed);
                m_LevelStartHandlerAdded = true;
            }
        }
        // Without levels on record, the highest ones among the blocks now on the board are taken
        // as the start, which is why the blocks have to be placed first.
        if (!current || current->empty()) {
            if (!current) current = std::make_shared<Quillmoor::Core::GameData::BlockLevels>();
            for (const auto& [type, level] : grid->GetMaxLevelsFromGrid()) (*current)[type] = level;
            UpdateMaxMergeLevelsData();
        }
    } else {
        if (ui) {
            ui->ActivateLibrary(false);
            ui->ActivateTownButton(false);
        }
        if (MainCharacter* character = m_MainCharacter()) character->StartInitialOnboardingDialog();
        // Removed before it is added, so that a second start of level 0 leaves one handler and not
        // two, which would deal twice and skip a tutorial step.
        CharacterCanvas::OnOnboardingDialogPassed.Remove(m_OnboardingToken);
        m_OnboardingToken = CharacterCanvas::OnOnboardingDialogPassed.Add([this] { OnboardingDialogPassed(); });
        if (!current || current->empty()) {
            current = std::make_shared<Quillmoor::Core::GameData::BlockLevels>();
            (*current)[BlockType::Wood] = 0;
            UpdateMaxMergeLevelsData();
        }
        AudioManager::SetMusicOn(true);
        AudioManager::SetSoundOn(true);
    }
    // Both branches above leave current pointing at a map, so it can be dereferenced without a
    // check. The evolution lines take over the levels only after the record has been filled in.
    if (m_EvolutionLinesSO) m_EvolutionLinesSO->SetMaxMergeLevels(*current);
    if (ui) {
        if (m_GameData.globalMaxMergeLevelsData) ui->UpdateMergeLibrary(*m_GameData.globalMaxMergeLevelsData);
        // The material score runs on over all levels, so the bar gets the total of the level
        // before as well as this level's own. At level 0 that means asking for level -1, which the
        // progression table has to accept.
        ui->SetBar(m_GameData.materialScore, m_ProgressionSO->GetTotalTargetScore(m_GameData.progressionLevel),
                   m_ProgressionSO->GetTotalTargetScore(m_GameData.progressionLevel - 1), m_GameData.progressionLevel,
                   nullptr, 0.7f);
    }
    AudioManager::Play("MainMusic", true);
}

// Refreshes only the snapshot held in m_GameData. Writing it out is a separate step, so code that
// saves has to call this first or it stores an older board.
void BrickwiseGameManager::UpdateGridData() {
    if (GridManager* grid = m_Grid.Get()) grid->FillCurrentGridData(m_GameData.gridData);
}

void BrickwiseGameManager::GridSizeDataCorrection() {
    const GridManager* grid = m_Grid.Get();
    if (!grid) return;
    // Beyond the grid's size, a damaged record can name a cell twice, an obstacle's cell or a
    // level the material does not have: each such entry goes, so every block has its own cell.
    Quillmoor::Core::GridRules rules;
    rules.size = grid->m_Size;
    // A cell the grid does not have counts as not free, so an entry outside the board is refused
    // by the same test as one on an obstacle.
    rules.isFree = [grid](Engine::Vector2Int i) {
        const GridCell* cell = (*grid)[i];
        return cell && cell->IsFree();
    };
    if (const EvolutionLinesSO* lines = m_EvolutionLinesSO)
        rules.maxLevel = [lines](BlockType type) { return lines->GetMaxLevelInMergeLine(type); };
    Quillmoor::Core::DropUnplaceableEntries(m_GameData, rules);
}

// Takes the highest level the evolution lines report for each unlocked material into two maps: the
// current one and the global one, which also feeds the merge library and tells NewMaterialOfLevel
// what has been met.
void BrickwiseGameManager::UpdateMaxMergeLevelsData() {
    using Levels = Quillmoor::Core::GameData::BlockLevels;
    Levels reached;
    if (m_EvolutionLinesSO)
        for (BlockType t : m_CurrentUnlockedTypes) reached[t] = m_EvolutionLinesSO->GetMaxMergeLevel(t);
    // Adds a missing material and otherwise only raises: a stored level 3 stays at 3 when 2 is
    // reported and becomes 4 when 4 is. Raising twice changes nothing, so it does no harm when
    // both maps are one object.
    auto raise = [&](Levels& into) {
        for (const auto& [type, level] : reached) {
            auto it = into.find(type);
            if (it == into.end())
                into[type] = level;
            else
                it->second = std::max(it->second, level);
        }
    };
    auto& current = m_GameData.currentMaxMergeLevelsData;
    if (!current) current = std::make_shared<Levels>();
    raise(*current);
    auto& global = m_GameData.globalMaxMergeLevelsData;
    // An empty global map becomes the very same map as the current one: both shared_ptrs then own
    // one object, so later raises show in both until a relaunch reads them back as two maps.
    if (!global || global->empty())
        global = current;
    else
        raise(*global);
    if (UIManager* ui = m_UIManager.Get()) ui->UpdateMergeLibrary(*global);
}

// Draws three cards but does not put them in the hand; the caller does that with AddCards and may
// reorder them first. Cards still held are thrown away before the draw. An empty result means that
// the cards manager, the chest or the grid is missing, and then the old hand is left alone.
std::optional<std::vector<Card*>> BrickwiseGameManager::DealThreeCards() {
    CardsManager* cards = m_Cards();
    Chest* chest = m_Chest();
    GridManager* grid = m_Grid.Get();
    if (!cards || !chest || !grid) return std::nullopt;
    if (cards->m_Cards && cards->m_Cards->Count() > 0) cards->m_Cards->EmptyHand();
    // Asked of the board as it stands now, so restored blocks have to be in place before a hand is
    // dealt.
    const auto assisted = grid->GetAssistedBlocks(m_GameData.progressionLevel);
    return chest->GetCards(chest->cardRoot(), 3, m_CurrentUnlockedTypes, 0, assisted);
}

void BrickwiseGameManager::InitializeHand() {
    std::optional<std::vector<Card*>> dealt = DealThreeCards();
    if (!dealt) return;
    // Needs no null check: DealThreeCards returns a value only when the cards manager is there.
    m_Cards()->AddCards(*dealt);
    // A restored board can be full for the hand just dealt, and no drop would ever check it. Looked
    // at before any drop can come, so it never judges a board whose merges are still playing.
    m_FailCheckPending = true;
}

// Opens play on levels after the first. It is called directly on a restart and otherwise through
// OnGameplaySceneActive, so it has to stay harmless when run several times on one level.
void BrickwiseGameManager::OnLevelStartDialogPassed() {
    if (UIManager* ui = m_UIManager.Get()) ui->ActivateProgressionBar(true);
    if (GridManager* grid = m_Grid.Get()) grid->ActivateMergeAreaGrids(true);
    // Has to come before InitializeHand, since the chest draws from m_CurrentUnlockedTypes; in the
    // other order the hand would be drawn from an outdated list.
    m_ProgressionSO->GetBlockTypesAvailableInLevel(m_GameData.progressionLevel, m_CurrentUnlockedTypes);
    InitializeHand();
    if (m_GameData.progressionLevel == 1) {
        if (MainCharacter* character = m_MainCharacter())
            character->ActivateTutorialDialog(true, "Higher level materials give more points!", 0.5f);
        StartCoroutine(HideLevelTwoHint());
    }
}

Engine::Coroutine BrickwiseGameManager::HideLevelTwoHint() {
    co_await Engine::WaitForSeconds{3.0f};
    // Looked up only after the wait, because the character seen when the hint came up may be gone
    // three seconds later.
    if (MainCharacter* character = m_MainCharacter()) character->ActivateTutorialDialog(false, std::nullopt, 0.0f);
}

// ---- play -------------------------------------------------------------------------------------

void BrickwiseGameManager::OnBlockOverCell(const std::vector<GridBlock*>& blocks, const std::vector<Index>& cells) {
    GridManager* grid = m_Grid.Get();
    if (!grid) return;
    // Cleared before the check below, so a card dragged off the board, which brings no matching
    // cells, leaves no cell glowing.
    grid->DisableAllGlow();
    if (blocks.size() != cells.size() || blocks.empty()) return;
    for (std::size_t i = 0; i < blocks.size(); ++i) grid->BlockOverCell(blocks[i], cells[i]);
}

void BrickwiseGameManager::OnBlockInsertCell(const std::vector<GridBlock*>& blocks, const std::vector<Index>& cells) {
    GridManager* grid = m_Grid.Get();
    if (!grid) return;
    grid->InsertBlocks(blocks, cells);
    // The record's snapshot follows every drop, not only finished merges: a block placed without
    // a merge would otherwise be missing from the board after a relaunch.
    UpdateGridData();
    // Each drop starts its own check. Several can be waiting at once, and GridIsFullFailSequence
    // lets only the first that finds the hand stuck go through.
    StartCoroutine(FailCheck());
    // The opening steps advance with drops: after the dialog the step is 1, the first drop makes
    // it 2, the second 3, and the third completes the drag lesson and makes it 4. From then on
    // merges drive the tutorial.
    if (m_Level1TutorialStep <= 3) Level1OnboardingTutorialStep();
}

Engine::Coroutine BrickwiseGameManager::FailCheck() {
    // Remembered before the wait, as m_LevelRun may move on meanwhile through a restart, a win or
    // a second chance. Whatever the board frees or the hand gains within that second still counts.
    const int run = m_LevelRun;
    co_await Engine::WaitForSeconds{1.0f};
    if (run != m_LevelRun) co_return;
    // Held up (settings open, the town view): decided when play is back, or the level would stay
    // stuck on a full grid with no fail panel.
    if (m_GameState != GameState::Started) {
        m_FailCheckPending = true;
        co_return;
    }
    if (IsHandStuck()) StartCoroutine(GridIsFullFailSequence());
}

// An empty hand is not stuck, whatever the board looks like, so the moment between the last card
// and the next deal cannot lose the level. The sizes are written into a member that is reused from
// call to call, so the result of one call must not be kept across another.
bool BrickwiseGameManager::IsHandStuck() const {
    const GridManager* grid = m_Grid.Get();
    const CardsManager* cards = m_Cards();
    if (!grid || !cards || !cards->m_Cards) return false;
    cards->m_Cards->FillBlockSizesOnHand(m_HandSizes);
    return !m_HandSizes.empty() && grid->IsGridFull(m_HandSizes);
}

// Collects the board's figures and, for each card in the hand, its pictures and the reason it fits
// nowhere. With no grid the report stays empty; with no hand it holds the board's figures alone.
Quillmoor::UI::FailReport BrickwiseGameManager::ExplainFail() const {
    Quillmoor::UI::FailReport report;
    const GridManager* grid = m_Grid.Get();
    if (!grid) return report;
    report.boardSize = grid->m_Size;
    report.freeCells = grid->GetFreeCells();
    report.lockedCells = grid->GetLockedCells();
    const CardsManager* cards = m_Cards();
    if (!cards || !cards->m_Cards) return report;
    for (Engine::GameObject* go : cards->m_Cards->Cards()) {
        const Card* card = go ? go->GetComponent<Card>() : nullptr;
        if (!card) continue;
        Quillmoor::UI::FailReport::CardReason entry;
        // Each block adds exactly one entry to icons and one to marks, empty where it has none, so
        // that the same index means the same block in both lists.
        for (const GridBlock* block : card->GetGridBlocks()) {
            const EvolutionLine* line = m_EvolutionLinesSO ? m_EvolutionLinesSO->Find(block->m_Type) : nullptr;
            const auto level = static_cast<std::size_t>(block->m_MergeLevel);
            // A negative level turns into a huge number in the cast above and fails the size test,
            // just like one past the end of the line.
            if (line && level < line->Line.size() && !block->GetBlockIcon().empty())
                entry.icons.push_back(Engine::Renderer::Current().RequestIcon(
                    MaterialPalette::IconKey(block->GetBlockIcon()), line->Line[level]));
            else
                entry.icons.emplace_back();
            entry.marks.push_back(MaterialPalette::IsColorBlindSafe() ? MaterialPalette::MarkSprite(block->m_Type)
                                                                      : std::string());
        }
        // Asked by block count alone: where a pair cannot go does not depend on its materials.
        entry.reason = grid->NoFitReason(static_cast<int>(card->m_GridBlocks.size()));
        report.cards.push_back(std::move(entry));
    }
    return report;
}

void BrickwiseGameManager::Update() {
    // Takes up checks put off by a new hand, a return from the town or a pause. The flag is
    // cleared before the look, so one request gives one check, and it is kept while the state is
    // anything but Started.
    if (m_FailCheckPending && m_GameState == GameState::Started) {
        m_FailCheckPending = false;
        if (IsHandStuck()) StartCoroutine(GridIsFullFailSequence());
    }
}

GridBlock* BrickwiseGameManager::OnBlockMerge(GridBlock* block, int, int) {
    GridBlock* next = m_EvolutionLinesSO->Merge(*block);
    // After the merge, because that is when the evolution lines can have reached a new level to
    // put on record.
    UpdateMaxMergeLevelsData();
    return next;
}

GridBlock* BrickwiseGameManager::GetBlock(BlockType _BlockType, int _MergeLevel) {
    return m_EvolutionLinesSO->GetBlock(_BlockType, _MergeLevel);
}

// Settles one merge: coins and effects first, then a finished line leaves the board, the snapshot
// is taken, and the score is added and tested for a win. Four blocks merged into level 2 at combo
// 2 bring 2 * 5 * 2 = 20 coins and 2 * 5 * 2 * 2 = 40 points.
void BrickwiseGameManager::BlockMerged(GridBlock* _NewBlock, GridCell* _GridCell, int mergedBlocksAmount,
                                       int comboMultiplier) {
    if (!_NewBlock) return;
    // An amount of 0 is counted as a plain merge of three; left as it is, it would make the score
    // negative.
    const int n = mergedBlocksAmount == 0 ? 3 : mergedBlocksAmount;
    const int combo = comboMultiplier;
    // WinLevelSequence reads this time and holds the celebration back until merges have stopped.
    m_MergeComboTimeCounter = Engine::Time::time;
    // Steps 4, 5 and 7 are the ones a merge can complete; the tutorial jumps from 5 to 7. At step
    // 7 turning a card does it too, whichever comes first.
    if (m_Level1TutorialStep == 4 || m_Level1TutorialStep == 5 || m_Level1TutorialStep == 7)
        Level1OnboardingTutorialStep();
    HapticManager::SetVibration(Haptics::RigidImpact);
    const int coins = MergeCoins(combo, n);
    const Engine::Vector3 where = _NewBlock->transform().position();
    // The coins fly from the merged cell into the counter, which counts up as each lands.
    if (CoinFlight* flight = CoinFlight::Instance(); flight && flight->isActiveAndEnabled()) {
        // The record gets the whole sum before the first coin lands, so a save during the flight
        // loses nothing.
        m_GameData.softCurrency = Quillmoor::Core::AddSaturated(m_GameData.softCurrency, coins);
        flight->Pay(coins, m_GameData.softCurrency, where);
    } else {
        AddCoin(coins);
    }
    if (auto* hub = Quillmoor::InGameVFX::InGameVFXManager::Instance()) hub->PlayHitBurstParticle(where);
    UIManager* ui = m_UIManager.Get();
    if (combo > 1 && ui) ui->ShowComboEffect(where, combo, coins, combo);
    const int score = MergeScore(combo, _NewBlock->m_MergeLevel, n);
    if (ui) ui->ShowScoreEffect(score, where, 0.5f);
    if (FloatingMoney3D* fx = FloatingMoney3D::Instance())
        fx->CreateFloatingMaterialsCall(where + Engine::Vector3(0, 1, 0), _NewBlock->m_Type, _NewBlock->m_MergeLevel,
                                        0.0f);
    if (_NewBlock->m_MergeLevel == m_EvolutionLinesSO->GetMaxLevelInMergeLine(_NewBlock->m_Type))
        RemoveFinalBlock(_NewBlock, _GridCell);
    // After the removal: a won level saves below, and the saved board must be the one on screen.
    UpdateGridData();
    m_GameData.materialScore = Quillmoor::Core::AddSaturated(m_GameData.materialScore, score);
    // The merges of a chain that goes on after a win: the record is at the next level already, the
    // top bar not until the house is built; the material bar stays with the top bar.
    const int shown = m_GameState == GameState::Win ? m_GameData.progressionLevel - 1 : m_GameData.progressionLevel;
    if (ui)
        ui->SetBar(m_GameData.materialScore, m_ProgressionSO->GetTotalTargetScore(shown),
                   m_ProgressionSO->GetTotalTargetScore(shown - 1), shown, nullptr, 0.7f);
    // A chain that goes on after a win is measured against the next level's target. Should it
    // reach that as well, the second sequence ends at its state check, because the state is no
    // longer Started.
    if (m_ProgressionSO->IsScoreTargetAchieved(m_GameData.materialScore, m_GameData.progressionLevel))
        StartCoroutine(WinLevelSequence());
}

void BrickwiseGameManager::RemoveFinalBlock(GridBlock* block, GridCell* cell) {
    // A completed line leaves the board at once, so its cell is free for the next drop. A block a
    // later group already merged on is taken away by that merge.
    if (!cell || cell->m_Block.Get() != block) return;
    cell->SetBlockOnCell(nullptr);
    block->m_Departure = GridBlock::Departure::LineCompleted;
    // A tween still moving or scaling the new block would work against the shrinking that starts
    // below.
    Engine::Tweens::Kill(&block->transform());
    // The block can be destroyed within the half second the shrinking takes. The callback
    // therefore holds a reference it can test and its own copies of type and level; the sound
    // plays even when the block has gone.
    Engine::Ref<GridBlock> ref(block);
    const BlockType type = block->m_Type;
    const int level = block->m_MergeLevel;
    Engine::Tweens::Scale(block->transform(), 0.0f, 0.5f).SetEase(Engine::Ease::InBack).OnComplete([ref, type, level] {
        AudioManager::PlayOneShot("FinalBlock");
        if (!ref) return;
        if (FloatingMoney3D* fx = FloatingMoney3D::Instance())
            fx->CreateFloatingMaterialsCallBurst(ref->transform().position() + Engine::Vector3(0, 1, 0), type, level,
                                                 0.25f);
        Engine::Destroy(&ref->gameObject());
    });
}

// Sets no pending check, unlike InitializeHand: the drop that used the last card has a FailCheck
// running, which judges this new hand.
void BrickwiseGameManager::OnNoCardsLeft() {
    std::optional<std::vector<Card*>> dealt = DealThreeCards();
    if (!dealt) return;
    PutTwoBlockCardFirst(*dealt);
    m_Cards()->AddCards(*dealt);
}

// Swaps the first two-block card to the front and leaves the rest in place: single, single, pair
// becomes pair, single, single. A hand of single blocks stays as it is.
void BrickwiseGameManager::PutTwoBlockCardFirst(std::vector<Card*>& cards) {
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (cards[i] && cards[i]->m_GridBlocks.size() > 1) {
            if (i != 0) std::swap(cards[0], cards[i]);
            return;
        }
}

void BrickwiseGameManager::StructurePartCompleted(int _Index) {
    // The level as stored, 0-based, unlike the other level reports.
    if (SDKEventManager* events = m_SDKEventManager.Get())
        events->StructurePartCompleted(m_GameData.progressionLevel, _Index);
}

void BrickwiseGameManager::DoubleBlockStatusChanged(bool _IsEnabled) {
    if (Chest* chest = m_Chest()) chest->m_IsDoubleBlockEnabled = _IsEnabled;
}

// ---- views, win, fail, restart ----------------------------------------------------------------

void BrickwiseGameManager::ActivateMainScene() { ActivateMainScene(false); }

// Puts the board's controls away at once, while MainSceneSequence brings in the town's after the
// camera move. GoBackToGameplayScene reverses both, so something hidden here has to be shown again
// there.
void BrickwiseGameManager::ActivateMainScene(bool _IsInstant) {
    if (TownManager* town = m_TownManager.Get()) {
        town->InitiateMainScene(m_GameData.progressionLevel);
        town->ActivateTownProgressionBar(true);
        town->ShowHouseLabels(false);
    }
    StartCoroutine(MainSceneSequence(_IsInstant));
    if (UIManager* ui = m_UIManager.Get()) {
        ui->ActivateLibrary(false);
        ui->ActivateProgressionBar(false);
        ui->ActivateSettingsButton(false);
        ui->ActivateTownButton(false);
        // A restart from the town would deal a hand into the hidden board.
        ui->ShowHideRestartPanel(false);
    }
    if (CardGridInputManager* input = m_Input()) {
        // Before the input is switched off, so a card under the finger is let go and does not stay
        // selected behind the town.
        input->DeselectCurrentBlock();
        input->SetEnabled(false);
    }
    if (CardsManager* cards = m_Cards(); cards && cards->m_Cards) cards->m_Cards->ActivateHand(false);
}

Engine::Coroutine BrickwiseGameManager::MainSceneSequence(bool _IsInstant) {
    const float d = _IsInstant ? 0.0f : 2.0f;
    TownManager* town = m_TownManager.Get();
    if (CameraController* cam = m_CameraController.Get(); cam && town)
        cam->SetLevelCameraTransformJump(town->m_TownMainCameraTransform.Get(), _IsInstant, d, -1.0f);
    co_await Engine::WaitForSeconds{d};
    // Read again after the wait, since the town found before it may have been replaced with its
    // level.
    town = m_TownManager.Get();
    if (town) town->ShowHouseLabels(true);
    if (CameraController* cam = m_CameraController.Get())
        cam->ActivatePanMode(true, town ? town->m_TownParent.Get() : nullptr,
                             town ? town->m_CameraBoundary.Get() : nullptr);
    if (UIManager* ui = m_UIManager.Get()) ui->ActivateMainScenePanel(true);
}

void BrickwiseGameManager::ActivateGameplayScene() { StartCoroutine(GoBackToGameplayScene(false)); }

// Leads from the town to the board in a fixed order: camera, town switched off, a new material if
// there is one, the hand, the buttons and at last input and state. With _IsCameraJump, used after
// a house is built, the camera takes the jump move instead of the plain one.
Engine::Coroutine BrickwiseGameManager::GoBackToGameplayScene(bool _IsCameraJump) {
    UIManager* ui = m_UIManager.Get();
    if (TownManager* town = m_TownManager.Get()) {
        town->ActivateTownProgressionBar(false);
        town->ShowHouseLabels(false);
    }
    if (CameraController* cam = m_CameraController.Get()) {
        cam->ActivatePanMode(false, nullptr, nullptr);
        if (_IsCameraJump)
            cam->SetLevelCameraTransformJump(LevelCameraTarget(), false, 2.0f, -1.0f);
        else
            cam->SetLevelCameraTransform(LevelCameraTarget(), false, 2.0f);
    }
    if (ui) ui->ActivateMainScenePanel(false);
    co_await Engine::WaitForSeconds{2.0f};
    // The camera is back over the board, so the town goes: its house labels draw over everything
    // and would otherwise hang over the board while a new material is introduced.
    if (TownManager* town = m_TownManager.Get())
        if (Engine::GameObject* root = town->m_TownParent.Get()) root->SetActive(false);
    // A level that brings a material the player has not met introduces it before play resumes.
    if (const std::optional<BlockType> fresh = NewMaterialOfLevel()) {
        // Reset before the panel opens, because the wait below ends as soon as it is true; a value
        // left from an earlier material would let play start with the panel still up. Without a UI
        // to show the panel it is set to true, or the wait would never end.
        m_NewMaterialClaimed = false;
        // The panel can keep the callback longer than this object lives, so it tests a reference
        // instead of using a bare this.
        const Engine::Ref<BrickwiseGameManager> self(this);
        if (UIManager* panels = m_UIManager.Get())
            panels->ShowNewMaterialPanel(
                BlockTypeName(*fresh), MaterialColour(*fresh),
                [self] {
                    if (self) self->m_NewMaterialClaimed = true;
                },
                MaterialPalette::IsColorBlindSafe() ? MaterialPalette::MarkSprite(*fresh) : std::string(),
                MaterialPicture(*fresh));
        else
            m_NewMaterialClaimed = true;
        co_await Engine::WaitUntil{[this] { return m_NewMaterialClaimed; }};
        if (!m_GameData.globalMaxMergeLevelsData)
            m_GameData.globalMaxMergeLevelsData = std::make_shared<Quillmoor::Core::GameData::BlockLevels>();
        // Marks the material as met without lowering a level already stored. It is saved straight
        // away, so closing the game now does not bring the same introduction again.
        m_GameData.globalMaxMergeLevelsData->try_emplace(*fresh, 0);
        if (UIManager* panels = m_UIManager.Get()) panels->UpdateMergeLibrary(*m_GameData.globalMaxMergeLevelsData);
        SaveGameData();
    }
    // Where StartLevel added its handler, this deals the new hand. It comes before input is
    // enabled and before the state is Started, so no card of the old hand can be dropped in
    // between.
    OnGameplaySceneActive();
    ui = m_UIManager.Get();
    if (ui) {
        ui->ActivateLibrary(true);
        ui->ActivateProgressionBar(true);
        ui->ActivateSettingsButton(true);
        ui->ActivateTownButton(true);
        ui->ShowHideRestartPanel(true);
        ui->SetBar(m_GameData.materialScore, m_ProgressionSO->GetTotalTargetScore(m_GameData.progressionLevel),
                   m_ProgressionSO->GetTotalTargetScore(m_GameData.progressionLevel - 1), m_GameData.progressionLevel,
                   nullptr, 0.2f);
    }
    if (TownManager* town = m_TownManager.Get()) {
        town->UpdateTownHousesStatus(m_GameData.progressionLevel);
        town->UpdateTownCompleteness(m_GameData.progressionLevel - 1);
    }
    if (CardGridInputManager* input = m_Input()) input->SetEnabled(true);
    if (CardsManager* cards = m_Cards()) cards->ActivateHand(true);
    m_GameState = GameState::Started;
    // The hand may have been replaced, or the grid filled while a win played out: look again.
    m_FailCheckPending = true;
}

// Books the win first and celebrates afterwards: the level is raised before the first wait, then
// come confetti, the end of the merges, the flight to the house and its building. onDone finally
// reports the level and returns to the board.
Engine::Coroutine BrickwiseGameManager::WinLevelSequence() {
    // Has to run while progressionLevel is still 0, since the tutorial ignores calls from later
    // levels; after NextLevel its last step would be lost.
    if (m_Level1TutorialStep == 8) Level1OnboardingTutorialStep();
    // Lets each level be won once, though several merges of a chain may pass the target, and keeps
    // a win from starting while a fail is under way.
    if (m_GameState != GameState::Started) co_return;
    Engine::Debug::Log("Level target reached");
    m_GameState = GameState::Win;
    // Fail checks of the level just won end with it.
    ++m_LevelRun;
    m_FailCheckPending = false;
    NextLevel();
    // NextLevel has raised progressionLevel, so this is the list for the level to come. From here
    // on the level just won is progressionLevel - 1.
    m_ProgressionSO->GetBlockTypesAvailableInLevel(m_GameData.progressionLevel, m_CurrentUnlockedTypes);
    if (CardGridInputManager* input = m_Input()) {
        input->DeselectCurrentBlock();
        input->SetEnabled(false);
    }
    if (CardsManager* cards = m_Cards()) cards->ActivateHand(false);
    co_await Engine::WaitForSeconds{1.0f};
    AudioManager::PlayOneShot("Win");
    if (auto* confetti = dynamic_cast<ConfettiController*>(m_ConfettiController.Get())) confetti->PlayConfetti();
    UIManager* ui = m_UIManager.Get();
    if (ui) {
        ui->ActivateLibrary(false);
        ui->ActivateSettingsButton(false);
        ui->ActivateTownButton(false);
        ui->ShowHideRestartPanel(false);
    }
    // Every merge moves the time forward, so this waits for two seconds of game time without one:
    // with the last merge at 12.0 it goes on just after 14.0.
    co_await Engine::WaitUntil{[this] { return Engine::Time::time - m_MergeComboTimeCounter > 2.0f; }};
    ui = m_UIManager.Get();
    if (ui) ui->ActivateProgressionBar(false);
    TownManager* town = m_TownManager.Get();
    const int won = m_GameData.progressionLevel - 1;
    const float seconds = Engine::Time::time - m_LevelStartTime;
    if (town) {
        // GoBackToGameplayScene switches the town off when the board is shown, so it has to be on
        // again before the camera flies to the house.
        if (Engine::GameObject* root = town->m_TownParent.Get()) root->SetActive(true);
        town->ShowHouseLabels(false);
        if (CameraController* cam = m_CameraController.Get())
            cam->SetLevelCameraTransformJump(town->GetHouseBuiltCameraTransform(won), false, 1.5f, -1.0f);
    }
    co_await Engine::WaitForSeconds{2.0f};
    ui = m_UIManager.Get();
    if (ui) ui->SetLevelText(m_GameData.progressionLevel);
    // Takes won and seconds by value, because the building can finish after this coroutine and its
    // locals have ended.
    auto onDone = [this, won, seconds] {
        if (SDKEventManager* events = m_SDKEventManager.Get())
            events->LevelStarted(m_GameData.progressionLevel + 1, PlaySeconds(), m_GameData.softCurrency);
        ReportLevelBuilt(won, seconds);
        // The next level's clock starts once the house stands, so the celebration is in neither
        // level's time.
        m_LevelStartTime = Engine::Time::time;
        StartCoroutine(GoBackToGameplayScene(true));
    };
    town = m_TownManager.Get();
    if (town) {
        town->BuildHouseSequence(onDone, won);
        // Arrived; the house now built has put its label away unseen.
        town->ShowHouseLabels(true);
    } else {
        onDone();
    }
}

std::string BrickwiseGameManager::LevelLine(int _Level, float _Seconds, int _House, int _Stage, int _Stages,
                                            const std::string& _Town) {
    std::string out;
    LevelLine(out, _Level, _Seconds, _House, _Stage, _Stages, _Town);
    return out;
}

// Writes into the caller's string so that its storage can be reused. The buffer holds 159
// characters and the end mark; snprintf cuts off anything longer instead of running past the end.
void BrickwiseGameManager::LevelLine(std::string& _Out, int _Level, float _Seconds, int _House, int _Stage, int _Stages,
                                     const std::string& _Town) {
    char line[160];
    std::snprintf(line, sizeof line, "level %d won in %.1f s (game time): house %d stage %d of %d built, town %s",
                  _Level, static_cast<double>(_Seconds), _House, _Stage, _Stages, _Town.c_str());
    _Out.assign(line);
}

std::string BrickwiseGameManager::RunSummary() const {
    char line[160];
    std::snprintf(line, sizeof line, "run ended: %d level%s won, %d failed in %.1f s (game time)", m_RunLevelsWon,
                  m_RunLevelsWon == 1 ? "" : "s", m_RunLevelsFailed, static_cast<double>(Engine::Time::time));
    return line;
}

// Turns 0-based numbers into the ones players see: level 3, house 1 and stage 0 of 4 read as level
// 4 won, house 2, stage 1 of 4. Without a town the house figures are 0 and the town shows 0%.
void BrickwiseGameManager::ReportLevelBuilt(int _Level, float _Seconds) {
    ++m_RunLevelsWon;
    const TownManager* town = m_TownManager.Get();
    if (!town) {
        LevelLine(m_ReportLine, _Level + 1, _Seconds, 0, 0, 0, "0%");
    } else {
        const TownManager::HouseStage s = town->GetHouseIndexByLevel(_Level);
        LevelLine(m_ReportLine, _Level + 1, _Seconds, s.house + 1, s.stage + 1, s.stages,
                  TownManager::CompletenessText(_Level + 1, town->TotalCheckpoints()));
    }
    OnProgressReport(m_ReportLine);
}

Engine::Coroutine BrickwiseGameManager::GridIsFullFailSequence() {
    // Quick drops can leave several checks waiting, and each may find the hand stuck; the first
    // sets Fail below and the others end here, so a loss is counted and reported once.
    if (m_GameState != GameState::Started) co_return;
    Engine::Debug::Log("Grid full");
    m_GameState = GameState::Fail;
    if (SDKEventManager* events = m_SDKEventManager.Get())
        events->LevelFailed(m_GameData.progressionLevel + 1, PlaySeconds());
    ++m_RunLevelsFailed;
    if (MainCharacter* character = m_MainCharacter()) character->FailReaction();
    // Read before the hand goes and the blocks sink: the panel shows the game as it was lost.
    const Quillmoor::UI::FailReport report = ExplainFail();
    if (CardsManager* cards = m_Cards()) cards->EmptyHand();
    // Says why the hand went, while the blocks sink.
    if (auto* hub = Quillmoor::InGameVFX::InGameVFXManager::Instance())
        hub->ShowSimpleGameLog("No room left!", 1.2f, true);
    co_await Engine::WaitForSeconds{1.5f};
    if (GridManager* grid = m_Grid.Get()) grid->SinkAllBlocks();
    co_await Engine::WaitForSeconds{0.5f};
    AudioManager::PlayOneShot("Fail");
    if (UIManager* ui = m_UIManager.Get()) {
        // The report and the offer are handed over before the panel is shown, so it never opens
        // with the contents of an earlier loss.
        ui->SetFailReport(report);
        ui->OfferSecondChance(CanOfferSecondChance());
        ui->ShowHideLevelFailPanel(true);
    }
}

// One second chance for each level: SecondChance stores the level it was used on, and a restart of
// that level does not give it back. It also needs a rewarded ad that is ready now.
bool BrickwiseGameManager::CanOfferSecondChance() const {
    return m_SecondChanceLevel != m_GameData.progressionLevel && Quillmoor::Core::AdManager::IsRewardedReady();
}

bool BrickwiseGameManager::IsFailPanelUp() const {
    // The state says Fail from the start of the sinking on, before the panel is there to offer a
    // second chance: the panel itself says whether the level is lost.
    const UIManager* ui = m_UIManager.Get();
    const Quillmoor::UI::FailPanel* fail = ui ? ui->m_FailPanel.Get() : nullptr;
    return fail && fail->gameObject().activeInHierarchy();
}

// Only asks for the ad; the reward comes later through SecondChanceResulted. The pending flag
// stops a second press from requesting another ad while the first is still open.
void BrickwiseGameManager::RequestSecondChance() {
    if (m_SecondChancePending || !IsFailPanelUp() || !CanOfferSecondChance()) return;
    m_SecondChancePending = true;
    if (UIManager* ui = m_UIManager.Get()) ui->OfferSecondChance(false);
    if (Quillmoor::Core::SDKManager* sdk = m_SDKManager.Get()) sdk->RVRequested(kSecondChancePlacement);
}

void BrickwiseGameManager::SecondChanceResulted(const std::string& _Placement, bool _IsSuccessfull) {
    // The event reports ads of any placement, so results for others, or for a request not made
    // here, are ignored.
    if (_Placement != kSecondChancePlacement || !m_SecondChancePending) return;
    m_SecondChancePending = false;
    // Looks at the panel again, because the level may have been restarted while the ad was
    // playing.
    if (_IsSuccessfull && IsFailPanelUp()) SecondChance();
}

// Brings the sunk board back, clears some cells and deals a new hand on the same level. The
// snapshot is taken after the clearing, or a relaunch would restore the full board. InitializeHand
// asks for a fresh check, so a hand that still fits nowhere loses the level again.
void BrickwiseGameManager::SecondChance() {
    GridManager* grid = m_Grid.Get();
    if (!grid) return;
    m_SecondChanceLevel = m_GameData.progressionLevel;
    grid->RaiseAllBlocks();
    grid->ClearLowestBlocks(kSecondChanceCells);
    UpdateGridData();
    if (UIManager* ui = m_UIManager.Get()) ui->ShowHideLevelFailPanel(false);
    // Score, coins and merge progress stay as they were: the level goes on where it stopped.
    m_GameState = GameState::Started;
    ++m_LevelRun;  // a fail check still waiting from before belongs to the lost game
    InitializeHand();
}

// Returns the first material in the level's row that was not available a level earlier, is not in
// the global map and is not on the saved board. If a row brings two, the second can be returned
// only after the first has been put in the map.
std::optional<BlockType> BrickwiseGameManager::NewMaterialOfLevel() const {
    const int level = m_GameData.progressionLevel;
    if (level <= 0 || !m_ProgressionSO) return std::nullopt;
    // Only the level's own row can bring a material that was not there the level before; past the
    // table's end nothing new comes.
    if (level >= static_cast<int>(m_ProgressionSO->m_Levels.size())) return std::nullopt;
    const auto& met = m_GameData.globalMaxMergeLevelsData;
    for (BlockType t : m_ProgressionSO->m_Levels[static_cast<std::size_t>(level)].m_NewBlockTypesAvailableInLevel) {
        if (m_ProgressionSO->IsBlockTypeAvailableInLevel(t, level - 1)) continue;
        if (met && met->count(t)) continue;
        // Blocks of it already on the board (a restored game) mean it is not new either.
        if (std::any_of(m_GameData.gridData.begin(), m_GameData.gridData.end(),
                        [t](const GridData& d) { return d.blockType == t; }))
            continue;
        return t;
    }
    return std::nullopt;
}

Engine::Color BrickwiseGameManager::MaterialColour(BlockType _Type) const {
    // The colour of the material's first level, as its blocks show it.
    Engine::Color colour(0.62f, 0.66f, 0.72f, 1.0f);
    // The grey set above is returned when there are no evolution lines, no block or no renderer to
    // take a colour from.
    if (!m_EvolutionLinesSO) return colour;
    // Makes a real block just to read its material, so this method has to destroy it on the way
    // out.
    GridBlock* block = m_EvolutionLinesSO->GetBlock(_Type, 0);
    if (!block) return colour;
    for (const MergeItem* item : block->GetMergeItems())
        if (const auto* renderer = item ? item->gameObject().GetComponent<Engine::MeshRenderer>() : nullptr) {
            colour = renderer->material().color();
            colour.a = 1.0f;
            break;
        }
    // Hidden first, so it does not show on the board even if the destruction is not immediate.
    block->gameObject().SetActive(false);
    Engine::Destroy(&block->gameObject());
    return colour;
}

std::string BrickwiseGameManager::MaterialPicture(BlockType _Type) const {
    // The material's first block as the renderer pictures it, under the icon name it carries.
    const EvolutionLine* line = m_EvolutionLinesSO ? m_EvolutionLinesSO->Find(_Type) : nullptr;
    if (!line || line->Line.empty()) return {};
    GridBlock* block = m_EvolutionLinesSO->GetBlock(_Type, 0);
    if (!block) return {};
    // A copy, as the block it comes from is destroyed before the name is used below.
    const std::string icon = block->GetBlockIcon();
    block->gameObject().SetActive(false);
    Engine::Destroy(&block->gameObject());
    return icon.empty() ? std::string() : Engine::Renderer::Current().RequestIcon(icon, line->Line[0]);
}

// Clears the saved board before StartLevel, which would otherwise put the old blocks back. The
// score returns to the total at which this level began, not to zero: with 300 points up to the
// level before, a score of 420 falls back to 300.
void BrickwiseGameManager::RestartLevel() {
    m_GameData.gridData.clear();
    m_GameData.materialScore = m_ProgressionSO->GetTotalTargetScore(m_GameData.progressionLevel - 1);
    m_GameData.attemptNumber += 1;
    if (SDKEventManager* events = m_SDKEventManager.Get())
        events->LevelRestarted(m_GameData.progressionLevel + 1, PlaySeconds());
    if (m_EvolutionLinesSO) m_EvolutionLinesSO->ResetMergeLevels();
    SaveGameData();
    if (CardsManager* cards = m_Cards(); cards && cards->m_Cards) cards->m_Cards->EmptyHand();
    StartLevel(true);
}

void BrickwiseGameManager::NextLevel() { GameManager::NextLevel(); }

void BrickwiseGameManager::DebugNextLevel() {
    if (CardsManager* cards = m_Cards()) cards->EmptyHand();
    NextLevel();
}

void BrickwiseGameManager::DebugPreviousLevel() {
    if (m_GameData.progressionLevel < 1) return;
    if (CardsManager* cards = m_Cards()) cards->EmptyHand();
    // NextLevel adds one again, so taking off two lands one level lower: 5 becomes 3 and then 4.
    // From level 1 it passes through -1 to 0, and the check above keeps level 0 from going lower.
    m_GameData.progressionLevel -= 2;
    NextLevel();
}

void BrickwiseGameManager::OnCardRotated(Card*) {
    if (m_Level1TutorialStep == 7) Level1OnboardingTutorialStep();
}

// Level 0's counterpart to OnLevelStartDialogPassed. It runs once for each start and removes its
// own handler. The hand is dealt before the tutorial step, which points at the first card and
// needs it to be there.
void BrickwiseGameManager::OnboardingDialogPassed() {
    if (UIManager* ui = m_UIManager.Get()) ui->ActivateProgressionBar(true);
    if (GridManager* grid = m_Grid.Get()) grid->ActivateMergeAreaGrids(true);
    m_ProgressionSO->GetBlockTypesAvailableInLevel(m_GameData.progressionLevel, m_CurrentUnlockedTypes);
    InitializeHand();
    CharacterCanvas::OnOnboardingDialogPassed.Remove(m_OnboardingToken);
    m_OnboardingToken = {};
    Level1OnboardingTutorialStep();
}

// Advances the level-0 tutorial by one step on each call, through 0, 1, 2, 3, 4, 5, 7, 8 and 9.
// The callers decide when: the dialog's end, a drop, a merge, a turned card or the win. A call at
// the wrong time would therefore skip a lesson, so each caller checks the step or knows it.
void BrickwiseGameManager::Level1OnboardingTutorialStep() {
    if (m_GameData.progressionLevel != 0 || m_GameData.tutorialStep > 8 || m_TutorialPassed) return;
    MainCharacter* character = m_MainCharacter();
    UIManager* ui = m_UIManager.Get();
    TutorialManager* pointer = m_TutorialManager.Get();
    // The pointing hand shows a drag from the hand's first card to a free cell, over and over.
    auto showDrag = [&] {
        CardsManager* cards = m_Cards();
        GridManager* grid = m_Grid.Get();
        if (pointer && cards && grid)
            pointer->HandDrag(cards->GetInitialCardPosition(), grid->GetAvailableGridPosition(), SpaceType::World, 0.0f,
                              1.0f, 0.25f, 0.25f, true, 0.15f);
    };
    auto stopPointers = [&] {
        if (pointer) pointer->StopAll();
    };
    auto report = [&](int step, const char* name) {
        if (SDKEventManager* events = m_SDKEventManager.Get()) events->TutorialStep(step, name);
    };
    // Closing the bubble pops the level-start bubble out at once.
    auto closeBubble = [&] {
        if (CharacterCanvas* canvas = character ? character->m_CharacterCanvas.Get() : nullptr)
            canvas->ActivatePopUp(canvas->m_LevelStartDialog.Get(), false, 0.0f);
    };
    // Ends the drag lessons at step 3 and the whole tutorial at step 8. Both times it brings back
    // the library and the town button, which StartLevel hides on level 0.
    auto complete = [&] {
        closeBubble();
        stopPointers();
        report(4, "Onboarding_Completed");
        if (ui) {
            ui->ActivateLibrary(true);
            ui->ActivateTownButton(true);
        }
    };
    // A reference, so the steps set below change the member itself.
    int& s = m_Level1TutorialStep;
    switch (s) {
        case 0:
            if (character) character->ActivateTutorialDialog(true, "Merge 3 woods to make logs!", 0.5f);
            showDrag();
            report(s, "Initial_Onboarding");
            s = 1;
            break;
        case 1:
        case 2:
            showDrag();
            report(s, "Initial_Onboarding");
            s += 1;
            break;
        case 3:
            complete();
            s = 4;
            break;
        case 4:
            stopPointers();
            closeBubble();
            if (character) character->ActivateTutorialDialog(true, "Continue merging! Make new materials!", 0.5f);
            report(s, "Initial_Onboarding");
            s = 5;
            break;
        case 5:
            closeBubble();
            stopPointers();
            report(s, "Initial_Onboarding");
            s = 7;
            break;
        case 7:
            stopPointers();
            closeBubble();
            report(s, "Initial_Onboarding");
            if (character) character->ActivateTutorialDialog(true, "Fill up the material bar to build a house!", 0.5f);
            if (pointer) pointer->ShowArrow();
            s = 8;
            break;
        case 8:
            complete();
            s = 9;
            break;
        default:
            // Leaves without touching the record, for a step that has no lesson, such as 9 once
            // the tutorial is done.
            return;
    }
    // Keeps the record in step with the member, so that the next save carries it and Initialize
    // can tell that the tutorial had begun.
    m_GameData.tutorialStep = s;
}
