/*
 * Loads the progression table from JSON and answers questions about score, materials and
 * assistance by level. Score and assistance lookups go through Entry, which clamps the level to
 * the table, while the material lookups gather from row 0 up to the level and stop at the table's
 * end. The lookups that use Entry need at least one row.
 */
#include "Game/Level/ProgressionSO.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <nlohmann/json.hpp>

#include "Scene/JsonReader.h"

// Negative levels give the first row and levels past the end the last. With an empty table last
// would be -1 and the clamp's bounds would cross, hence the assert.
const ProgressionLevel& ProgressionSO::Entry(int _Level) const {
    assert(!m_Levels.empty() && "the progression table needs at least one level");
    const int last = static_cast<int>(m_Levels.size()) - 1;
    return m_Levels[static_cast<std::size_t>(std::clamp(_Level, 0, last))];
}

// Gives the running total at which a level is won, and 0 for a level before the first. If the last
// row is level 9 with total 1000 and value 150, level 11 gives 1000 + 2 * 150 = 1300.
int ProgressionSO::GetTotalTargetScore(int _Level) const {
    if (_Level < 0) return 0;
    const int last = static_cast<int>(m_Levels.size()) - 1;
    // Past the table the target keeps growing by the final value per level, so the totals agree
    // with IsScoreTargetAchieved (which adds the final value again for every such level) and
    // the bar's span never becomes zero.
    if (_Level > last) return Entry(last).m_TotalScoreAtTarget + (_Level - last) * Entry(last).m_ProgressionValue;
    return Entry(_Level).m_TotalScoreAtTarget;
}

// _Score is the total over all levels, so the values of the earlier levels are taken off first.
// With values 50, 80 and 120, level 2 has 130 before it and is achieved from 250 on.
bool ProgressionSO::IsScoreTargetAchieved(int _Score, int _Level) const {
    // The sum is wider than int because values of up to a million over many levels can exceed its
    // range.
    long long before = 0;
    for (int i = 0; i < _Level; ++i) before += Entry(i).m_ProgressionValue;
    return _Score - before >= Entry(_Level).m_ProgressionValue;
}

std::vector<BlockType> ProgressionSO::GetBlockTypesAvailableInLevel(int _Level) const {
    std::vector<BlockType> out;
    GetBlockTypesAvailableInLevel(_Level, out);
    return out;
}

// Materials come out in the order the rows introduce them, and one named by several rows is listed
// once. A negative level leaves the list empty.
void ProgressionSO::GetBlockTypesAvailableInLevel(int _Level, std::vector<BlockType>& out) const {
    out.clear();
    for (int i = 0; i <= _Level && i < static_cast<int>(m_Levels.size()); ++i)
        for (BlockType t : m_Levels[static_cast<std::size_t>(i)].m_NewBlockTypesAvailableInLevel)
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
}

bool ProgressionSO::IsBlockTypeAvailableInLevel(BlockType _Type, int _Level) const {
    for (int i = 0; i <= _Level && i < static_cast<int>(m_Levels.size()); ++i) {
        const std::vector<BlockType>& added = m_Levels[static_cast<std::size_t>(i)].m_NewBlockTypesAvailableInLevel;
        if (std::find(added.begin(), added.end(), _Type) != added.end()) return true;
    }
    return false;
}

const AssistParameter& ProgressionSO::GetAssistParameter(int _Level) const { return Entry(_Level).m_AssistParameter; }

ProgressionSO ProgressionSO::Load(const std::string& path) {
    const JsonReader root = JsonReader::Open(path);
    ProgressionSO so;
    // The check after the loop reads m_Levels[0], so at least one entry is needed here.
    for (const JsonReader& e : root.Objects("m_Levels", 1, 10000)) {
        ProgressionLevel l;
        l.m_Name = e.String("m_Name", "");
        l.m_ProgressionValue = e.IntIn("m_ProgressionValue", 1, 1000000);
        l.m_TotalScoreAtTarget = e.IntIn("m_TotalScoreAtTarget", 0, std::numeric_limits<int>::max());
        // Without this key the row keeps the defaults of AssistParameter, which match the fallback
        // values given here.
        if (e.Has("m_AssistParameter")) {
            const JsonReader a = e.Child("m_AssistParameter");
            l.m_AssistParameter.emptyGridAmountToKickIn = a.Count("emptyGridAmountToKickIn", 144, 3);
            l.m_AssistParameter.assistProbability = a.FloatIn("assistProbability", 0.0f, 1.0f, 0.75f);
            l.m_AssistParameter.isDoubleAssist = a.Bool("isDoubleAssist", false);
        }
        if (e.Has("m_NewBlockTypesAvailableInLevel")) {
            for (const std::string& name : e.Strings("m_NewBlockTypesAvailableInLevel", 0, 5)) {
                // Read only after BlockTypeFromName has succeeded, since the test below stops at
                // an unknown name. Obstacle is a known name but is refused as a material.
                BlockType bt;
                if (!BlockTypeFromName(name, bt) || bt == BlockType::Obstacle)
                    e.Fail("unknown material '" + name +
                           "' in 'm_NewBlockTypesAvailableInLevel' (expected Wood, Stone, Metal, Glass or Paint)");
                l.m_NewBlockTypesAvailableInLevel.push_back(bt);
            }
        }
        so.m_Levels.push_back(std::move(l));
    }
    // The first level deals from its own materials only: without one there is nothing to deal.
    if (so.m_Levels[0].m_NewBlockTypesAvailableInLevel.empty())
        root.At(root.Array("m_Levels")[0], "root.m_Levels[0]")
            .Fail("'m_NewBlockTypesAvailableInLevel' must name at least one material for the first level");
    // Has to follow all the reads, because a key not yet asked for would count as unread.
    root.RejectUnread();
    return so;
}
