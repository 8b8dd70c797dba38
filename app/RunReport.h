#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"

class BrickwiseGameManager;

// The drops and fails of a headless run for the console, beside the orchestrator's line per level
// built and its closing line; scripts/balance reads them all (keep the formats stable;
// docs/balance.md lists them):
//   level 3 played with 41 drops, 2 fails     (when the level's target is reached)
//   level 6 failed in 41.3 s (game time) after 23 drops
// A fail's time is that attempt's; a restart without the fail panel loses the attempt as well.
class RunReport : public Engine::Component {
public:
    Engine::Ref<BrickwiseGameManager> m_Game;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    int levelsWon = 0;
    int levelsFailed = 0;

private:
    void Drop();
    void PrintFail(double now);

    Engine::EventToken m_DropToken;
    int m_Level = -1;  // 0-based level being played
    int m_State = -1;  // game state seen in the previous frame
    bool m_Won = false;
    int m_Attempt = 0;  // the record's attempt number seen in the previous frame
    bool m_AttemptFailed =
        false;  // this attempt's fail line is out  // a win sequence runs (its views pause the game on the way)
    double m_LevelStart = 0.0;
    double m_AttemptStart = 0.0;
    int m_LevelDrops = 0;
    int m_AttemptDrops = 0;
    int m_LevelFails = 0;
};
