#pragma once
#include <string>
#include <vector>

#include "Game/Board/BlockType.h"

// How eagerly the grid proposes helpful blocks for the next hand.
struct AssistParameter {
    int emptyGridAmountToKickIn = 3;
    float assistProbability = 0.75f;
    bool isDoubleAssist = false;
};

// One row of the progression table.
struct ProgressionLevel {
    std::string m_Name;
    int m_ProgressionValue = 0;
    int m_TotalScoreAtTarget = 0;
    AssistParameter m_AssistParameter;
    std::vector<BlockType> m_NewBlockTypesAvailableInLevel;
};

// The progression table: score per level, materials introduced and assistance. Levels past the
// end of the table reuse its final row.
class ProgressionSO {
public:
    std::vector<ProgressionLevel> m_Levels;

    int GetTotalTargetScore(int _Level) const;
    bool IsScoreTargetAchieved(int _Score, int _Level) const;
    std::vector<BlockType> GetBlockTypesAvailableInLevel(int _Level) const;
    // The same into a list the caller keeps (cleared first), for the level flow's repeated asks.
    void GetBlockTypesAvailableInLevel(int _Level, std::vector<BlockType>& out) const;
    // Whether the material has come by this level (the first row that names it is at most _Level).
    bool IsBlockTypeAvailableInLevel(BlockType _Type, int _Level) const;
    const AssistParameter& GetAssistParameter(int _Level) const;

    // Reads the table from a data file ({"m_Levels": [...]}); a bad file is a ContentError naming
    // the file, the entry and the rule.
    static ProgressionSO Load(const std::string& path);

private:
    const ProgressionLevel& Entry(int _Level) const;
};
