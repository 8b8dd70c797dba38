#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Game/Board/BlockType.h"
#include "UI/FailPanel.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Subscriptions.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2Int.h"

class Card;
class CardGridInputManager;
class CardsManager;
class CameraController;
class Chest;
class EvolutionLinesSO;
class GridBlock;
class GridCell;
class GridManager;
class MainCharacter;
class ProgressionSO;
class TownManager;
class TutorialManager;
namespace Quillmoor::Core {
class BrickwiseDebugger;
class ConfettiController;
}  // namespace Quillmoor::Core

// The game's own game manager and the centre of play: it wires the grid, the cards and the
// interface, starts each level from the saved record, turns merges into coins and material score,
// deals new hands and decides win and fail.
class BrickwiseGameManager : public Quillmoor::Core::GameManager {
public:
    using Index = Engine::Vector2Int;

    float m_MergeComboTimeCounter = 0.0f;
    bool m_TutorialPassed = false;
    int m_Level1TutorialStep = 0;
    EvolutionLinesSO* m_EvolutionLinesSO = nullptr;  // the run's one instance; outlives the scene
    Engine::Ref<Quillmoor::Core::BrickwiseDebugger> m_BrickwiseDebugger;
    Engine::Ref<CameraController> m_CameraController;
    Engine::Ref<TutorialManager> m_TutorialManager;
    ProgressionSO* m_ProgressionSO = nullptr;  // likewise
    Engine::Ref<Engine::Component> m_ConfettiController;
    Engine::Ref<GridManager> m_Grid;
    Engine::Ref<TownManager> m_TownManager;
    std::vector<BlockType> m_CurrentUnlockedTypes{BlockType::Wood};

    CardGridInputManager* m_Input() const;
    MainCharacter* m_MainCharacter() const;
    CardsManager* m_Cards() const;
    Chest* m_Chest() const;

    // ---- handlers (wired when enabled) ----------------------------------------------------
    void OnBlockInsertCell(const std::vector<GridBlock*>& blocks, const std::vector<Index>& cells);
    void OnBlockOverCell(const std::vector<GridBlock*>& blocks, const std::vector<Index>& cells);
    void OnCardRotated(Card* card);
    GridBlock* OnBlockMerge(GridBlock* block, int mergedBlocksAmount, int comboMultiplier);
    GridBlock* GetBlock(BlockType _BlockType, int _MergeLevel);
    void BlockMerged(GridBlock* _NewBlock, GridCell* _GridCell, int mergedBlocksAmount, int comboMultiplier);
    void OnNoCardsLeft();
    void StructurePartCompleted(int _Index);
    void DebugNextLevel();
    void DebugPreviousLevel();
    void DoubleBlockStatusChanged(bool _IsEnabled);
    void ActivateGameplayScene();
    void ActivateMainScene();
    void ActivateMainScene(bool _IsInstant);
    void OnboardingDialogPassed();

    // ---- level start ------------------------------------------------------------------------
    void UpdateGridData();
    void GridSizeDataCorrection();
    void UpdateMaxMergeLevelsData();
    void InitializeHand();
    void OnLevelStartDialogPassed();
    void Level1OnboardingTutorialStep();

    // A two-block card always leads a new hand: the first such card swaps with the first card.
    static void PutTwoBlockCardFirst(std::vector<Card*>& cards);
    // Empties the hand and has the chest make three cards with the grid's assisted blocks; empty
    // while the scene's hand, chest or grid is missing.
    std::optional<std::vector<Card*>> DealThreeCards();
    // Coins and score of one merge, as the level pays them.
    static int MergeCoins(int combo, int amount);
    static int MergeScore(int combo, int level, int amount);

    // Progress of this run for the console: one line per level built, one when the run ends.
    Engine::Event<const std::string&> OnProgressReport;
    int levelsWonThisRun() const { return m_RunLevelsWon; }
    int levelsFailedThisRun() const { return m_RunLevelsFailed; }
    // "level 3 won in 74.2 s (game time): house 2 stage 1 of 3 built, town 9%"
    static std::string LevelLine(int _Level, float _Seconds, int _House, int _Stage, int _Stages,
                                 const std::string& _Town);
    // The same into `_Out`, in its own room.
    static void LevelLine(std::string& _Out, int _Level, float _Seconds, int _House, int _Stage, int _Stages,
                          const std::string& _Town);
    // "run ended: 5 levels won, 1 failed in 412.3 s (game time)"
    std::string RunSummary() const;

    // How much larger the larger-text setting makes the labels.
    static constexpr float kLargerTextScale = 1.3f;

    // For tests and the bot: the running state and the record.
    using GameManager::RestartLevel;
    using GameManager::StartLevel;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void Initialize() override;
    void StartLevel(bool _IsRestart) override;
    void RestartLevel() override;
    void NextLevel() override;
    // The player's settings on the board, the hand and the screen; each step leaves what its
    // setting does not touch alone.
    void ApplySettings(const Quillmoor::Core::SettingsData& settings) override;

private:
    std::string m_ReportLine;  // ReportLevelBuilt's line, kept so a win's frames do not reach the heap
    Engine::Coroutine FailCheck();
    // No card of a dealt hand fits on the grid. A hand still to be dealt (or being replaced) is
    // never stuck.
    bool IsHandStuck() const;
    // The hand's cards with the reason each fits nowhere, and the board's free cells.
    Quillmoor::UI::FailReport ExplainFail() const;
    // The fail panel's offer: once per level, when a rewarded video is ready.
    bool CanOfferSecondChance() const;
    bool IsFailPanelUp() const;
    void RequestSecondChance();
    void SecondChanceResulted(const std::string& _Placement, bool _IsSuccessfull);
    // After the video: the lowest blocks leave, the rest come back up, a new hand, play on.
    void SecondChance();
    static constexpr const char* kSecondChancePlacement = "second_chance";
    static constexpr int kSecondChanceCells = 4;
    int m_SecondChanceLevel = -1;  // the level whose second chance was taken
    bool m_SecondChancePending = false;
    Engine::Coroutine MainSceneSequence(bool _IsInstant);
    Engine::Coroutine GoBackToGameplayScene(bool _IsCameraJump);
    Engine::Coroutine WinLevelSequence();
    Engine::Coroutine GridIsFullFailSequence();
    // The material the current level brings that the player has not met, if any.
    std::optional<BlockType> NewMaterialOfLevel() const;
    Engine::Color MaterialColour(BlockType _Type) const;
    // The sprite key of the material's first block, pictured as on the board ("" without one).
    std::string MaterialPicture(BlockType _Type) const;
    bool m_NewMaterialClaimed = false;
    Engine::Coroutine HideLevelTwoHint();
    void RemoveFinalBlock(GridBlock* block, GridCell* cell);
    const Engine::Transform* LevelCameraTarget() const;
    // Whole seconds of play time, as the analytics reports take it.
    int PlaySeconds() const { return static_cast<int>(GetPlayTime()); }

    // Raised each time the gameplay view is active again.
    Engine::Event<> OnGameplaySceneActive;
    bool m_LevelStartHandlerAdded = false;
    int m_RunLevelsWon = 0;
    int m_RunLevelsFailed = 0;
    float m_LevelStartTime = 0.0f;
    void ReportLevelBuilt(int _Level, float _Seconds);
    Engine::EventToken m_OnboardingToken;
    Engine::Subscriptions m_Subscriptions;  // connected while enabled
    // Counts level runs (starts, restarts and wins): a fail check belongs to the run it began in.
    int m_LevelRun = 0;
    mutable std::vector<int> m_HandSizes;  // IsHandStuck's buffer, kept between drops
    // A fail check came while play was held up (settings, town, an ad): it is made when play is
    // back in Started.
    bool m_FailCheckPending = false;
};
