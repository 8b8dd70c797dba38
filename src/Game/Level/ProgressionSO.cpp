#include "Game/Level/ProgressionSO.h"

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>
#include <stdexcept>

const ProgressionLevel& ProgressionSO::Entry(int _Level) const {
    assert(!m_Levels.empty() && "the progression table needs at least one level");
    const int last = static_cast<int>(m_Levels.size()) - 1;
    return m_Levels[static_cast<std::size_t>(std::clamp(_Level, 0, last))];
}

int ProgressionSO::GetTotalTargetScore(int _Level) const {
    if (_Level < 0) return 0;
    const int last = static_cast<int>(m_Levels.size()) - 1;
    // Past the table the target keeps growing by the final value per level, so the totals agree
    // with IsScoreTargetAchieved (which adds the final value again for every such level) and
    // the bar's span never becomes zero.
    if (_Level > last) return Entry(last).m_TotalScoreAtTarget + (_Level - last) * Entry(last).m_ProgressionValue;
    return Entry(_Level).m_TotalScoreAtTarget;
}

bool ProgressionSO::IsScoreTargetAchieved(int _Score, int _Level) const {
    long long before = 0;
    for (int i = 0; i < _Level; ++i) before += Entry(i).m_ProgressionValue;
    return _Score - before >= Entry(_Level).m_ProgressionValue;
}

std::vector<BlockType> ProgressionSO::GetBlockTypesAvailableInLevel(int _Level) const {
    std::vector<BlockType> out;
    for (int i = 0; i <= _Level && i < static_cast<int>(m_Levels.size()); ++i)
        for (BlockType t : m_Levels[static_cast<std::size_t>(i)].m_NewBlockTypesAvailableInLevel)
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

const AssistParameter& ProgressionSO::GetAssistParameter(int _Level) const { return Entry(_Level).m_AssistParameter; }

ProgressionSO ProgressionSO::FromJson(const nlohmann::json& j) {
    auto fail = [](const std::string& where, const std::string& what) {
        throw std::invalid_argument(where + ": " + what);
    };
    if (!j.is_object() || !j.contains("m_Levels") || !j["m_Levels"].is_array())
        fail("progression", "expected an object with an array 'm_Levels'");
    ProgressionSO so;
    int index = 0;
    for (const auto& e : j["m_Levels"]) {
        const std::string where = "m_Levels[" + std::to_string(index++) + "]";
        if (!e.is_object()) fail(where, "expected an object");
        ProgressionLevel l;
        l.m_Name = e.value("m_Name", std::string());
        if (!e.contains("m_ProgressionValue") || !e["m_ProgressionValue"].is_number_integer())
            fail(where, "expected an integer 'm_ProgressionValue'");
        l.m_ProgressionValue = e["m_ProgressionValue"].get<int>();
        if (l.m_ProgressionValue <= 0) fail(where, "'m_ProgressionValue' must be positive");
        if (!e.contains("m_TotalScoreAtTarget") || !e["m_TotalScoreAtTarget"].is_number_integer())
            fail(where, "expected an integer 'm_TotalScoreAtTarget'");
        l.m_TotalScoreAtTarget = e["m_TotalScoreAtTarget"].get<int>();
        if (e.contains("m_AssistParameter")) {
            const auto& a = e["m_AssistParameter"];
            if (!a.is_object()) fail(where, "expected an object 'm_AssistParameter'");
            l.m_AssistParameter.emptyGridAmountToKickIn = a.value("emptyGridAmountToKickIn", 3);
            l.m_AssistParameter.assistProbability = a.value("assistProbability", 0.75f);
            l.m_AssistParameter.isDoubleAssist = a.value("isDoubleAssist", false);
        }
        if (e.contains("m_NewBlockTypesAvailableInLevel")) {
            const auto& types = e["m_NewBlockTypesAvailableInLevel"];
            if (!types.is_array()) fail(where, "expected an array 'm_NewBlockTypesAvailableInLevel'");
            for (const auto& t : types) {
                BlockType bt;
                if (!t.is_string() || !BlockTypeFromName(t.get<std::string>(), bt) || bt == BlockType::Obstacle)
                    fail(where,
                         "unknown material in 'm_NewBlockTypesAvailableInLevel' (expected Wood, Stone, Metal, Glass or "
                         "Paint)");
                l.m_NewBlockTypesAvailableInLevel.push_back(bt);
            }
        }
        so.m_Levels.push_back(std::move(l));
    }
    if (so.m_Levels.empty()) fail("progression", "'m_Levels' must hold at least one level");
    return so;
}
