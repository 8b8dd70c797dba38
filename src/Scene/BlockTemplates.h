#pragma once
#include <string>

#include "Game/Board/EvolutionLinesSO.h"

// Builds the evolution lines and their block templates from data/evolution_lines.json. A file
// that is missing, malformed or breaks a rule (an empty line, Line[i] not level i of its
// material, a bad piece) is a ContentError naming the file, the entry and the rule.
EvolutionLinesSO LoadEvolutionLines(const std::string& path);
