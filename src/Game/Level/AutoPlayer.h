#pragma once
#include <vector>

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
// It picks the card and cells that merge most, drags the card there over a few frames and lets
// go; on the fail panel it presses restart, in the town view Play. Used by --autoplay, the frame benchmark and tests.
class AutoPlayer : public Engine::Component {
public:
    Engine::Ref<BrickwiseGameManager> m_Game;
    int m_FramesBetweenMoves = 20;  // thinking time after a drop
    int m_DragFrames = 8;           // frames the finger takes from the card to the grid
    int m_FailReadFrames = 75;      // frames the fail panel stays up before restart is pressed
    int moves = 0;                  // drops made so far

    // With m_DrivenFromOutside the owner calls Step() itself between frames (the frame benchmark
    // does, so the bot's thinking is not counted as the game's frame time).
    bool m_DrivenFromOutside = false;

    void Update() override;
    void Step();

    // The best drop for the hand: the card, its centre on the board and whether it must be turned
    // a quarter first; false when nothing fits.
    bool ChooseMove(Card*& card, Engine::Vector3& centre, bool& turn) const;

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
    // Taps the centre of a button that is shown and interactable; false otherwise.
    static bool Tap(const Quillmoor::UI::UIButton* button);
    // While the town waits for the player's hold, keeps a finger down until the stage is built.
    bool HoldWhileBuilding();
    bool m_Holding = false;

    Phase m_Phase = Phase::Waiting;
    int m_Wait = 30;
    int m_FailShownFrames = 0;
    int m_Step = 0;
    Engine::Ref<Card> m_Card;
    Engine::Vector3 m_Target;
    Engine::Vector2 m_Start;
};
