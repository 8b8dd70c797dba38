#pragma once
#include <vector>

#include "Game/Level/CarefulPlanner.h"
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector2Int.h"
#include "engine/Math/Vector3.h"

class BrickwiseGameManager;
class Card;
namespace Quillmoor::UI {
class UIButton;
}

// The built-in bot: plays the real game through injected pointer events, as a finger would.
// The greedy one picks the card and cells that merge most at once; the careful one tries every
// card, turn and place, looks one card further (CarefulPlanner) and waits for its merges to play
// out before it looks again. Either drags the card there over a few frames and lets go; on the
// fail panel it presses restart, in the town view Play. Used by --autoplay, the frame benchmark,
// tests and the simulator (scripts/balance).
class AutoPlayer : public Engine::Component {
public:
    enum class Strategy { Greedy, Careful };

    Engine::Ref<BrickwiseGameManager> m_Game;
    Strategy m_Strategy = Strategy::Greedy;
    float m_PaceSeconds = 0.0f;     // least game time from one drop to the next (0: as fast as it can)
    int m_FramesBetweenMoves = 20;  // thinking time after a drop
    int m_DragFrames = 8;           // frames the finger takes from the card to the grid
    int m_FailReadFrames = 75;      // frames the fail panel stays up before restart is pressed
    int moves = 0;                  // drops made so far
    int surprises = 0;              // careful drops whose board came out otherwise than foreseen

    // With m_DrivenFromOutside the owner calls Step() itself between frames (the frame benchmark
    // does, so the bot's thinking is not counted as the game's frame time).
    bool m_DrivenFromOutside = false;

    void Update() override;
    void Step();

    // The best drop for the hand: the card, its centre on the board and whether it must be turned
    // a quarter first; false when nothing fits.
    bool ChooseMove(Card*& card, Engine::Vector3& centre, bool& turn) const;
    // The careful bot's drop: the card, its centre on the board for the way it lies now, and how
    // many quarter turns it needs first; the board expected once its merges have played out.
    bool ChooseCarefulMove(Card*& card, Engine::Vector3& centre, int& turns, CarefulPlanner::Board& after) const;

private:
    enum class Phase { Waiting, Pressed, Carrying, Turning };
    void Press(const Engine::Vector2& p);
    void Move(const Engine::Vector2& p);
    Engine::Vector2 ScreenOf(const Engine::Vector3& world) const;
    bool PressRestartIfFailed();
    // In the town view with the Play button up: taps it. True when it did.
    bool PressPlayInTown();
    // With the new-material panel up: taps Claim. True when it did.
    bool PressClaimIfShown();
    // Taps the restart button of the top bar (false when it is not there to tap).
    bool TapRestart();
    // Taps the centre of a button that is shown and interactable; false otherwise.
    static bool Tap(const Quillmoor::UI::UIButton* button);
    // While the town waits for the player's hold, keeps a finger down until the stage is built.
    bool HoldWhileBuilding();
    bool m_Holding = false;
    void StepCareful(BrickwiseGameManager& game);
    bool BoardIsAsExpected() const;
    bool HandIsStill() const;
    void BeginDrag(Card* card, const Engine::Vector3& centre);

    Phase m_Phase = Phase::Waiting;
    int m_Wait = 30;
    int m_FailShownFrames = 0;
    int m_Step = 0;
    Engine::Ref<Card> m_Card;
    Engine::Vector3 m_Target;
    Engine::Vector2 m_Start;
    // The careful bot's memory between frames.
    CarefulPlanner::Board m_Expected;
    CarefulPlanner::Board m_Planned;
    bool m_Settling = false;
    double m_LastDrop = -1e9;
    double m_StuckSince = -1.0;
    int m_TurnsOnCard = 0;
};
