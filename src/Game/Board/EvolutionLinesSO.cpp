/*
 * Routes each request to the line of the asked material: Find picks the line, and merging, block
 * making and the level queries then work on it. The highest levels reached are kept in the lines
 * themselves.
 */
#include "Game/Board/EvolutionLinesSO.h"

#include "Game/Board/GridBlock.h"

const EvolutionLine* EvolutionLinesSO::Find(BlockType t) const {
    for (const EvolutionLine& l : Lines)
        if (l.Type == t) return &l;
    return nullptr;
}

EvolutionLine* EvolutionLinesSO::Find(BlockType t) {
    for (EvolutionLine& l : Lines)
        if (l.Type == t) return &l;
    return nullptr;
}

void EvolutionLinesSO::ResetMergeLevels() {
    for (EvolutionLine& l : Lines) l.m_MaxMergeLevel = 0;
}

GridBlock* EvolutionLinesSO::Merge(const GridBlock& merged) {
    EvolutionLine* l = Find(merged.m_Type);
    return l ? l->Merge(merged) : nullptr;
}

// Gives the last level, not the number of levels: a line of five templates gives 4. A material
// without a line gives -1.
int EvolutionLinesSO::GetMaxLevelInMergeLine(BlockType t) const {
    const EvolutionLine* l = Find(t);
    return l ? static_cast<int>(l->Line.size()) - 1 : -1;
}

// Overwrites the marks, even with a lower level. Lines whose material is not in the map keep
// theirs.
void EvolutionLinesSO::SetMaxMergeLevels(const std::map<BlockType, int>& levels) {
    for (const auto& [type, level] : levels)
        for (EvolutionLine& l : Lines)
            if (l.Type == type) l.m_MaxMergeLevel = level;
}

int EvolutionLinesSO::GetMaxMergeLevel(BlockType t) const {
    if (const EvolutionLine* l = Find(t)) return l->m_MaxMergeLevel;
    // A material without a line reads the first line's mark; callers rely on getting a level.
    return Lines.empty() ? 0 : Lines.front().m_MaxMergeLevel;
}

GridBlock* EvolutionLinesSO::GetBlock(BlockType t, int level) const {
    const EvolutionLine* l = Find(t);
    return l ? l->GetGridBlock(level) : nullptr;
}
