/*
 * Writes the level label from a zero-based index: 0 reads "Level 1".
 */
#include "UI/LevelPanel.h"

#include <string>

namespace Quillmoor::UI {

void LevelPanel::SetLevelText(int index) {
    if (Engine::Text* t = levelText.Get()) t->text = "Level " + std::to_string(index + 1);
}

}  // namespace Quillmoor::UI
