#pragma once
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Prefab.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector3.h"

class ComboUI;

// The combo popups of merge chains, placed at the screen projection of a world point. Each popup
// is a fresh copy of the template that frees itself when it is done; the panel keeps no list.
class ComboPanel : public Engine::Component {
public:
    // Built under the panel for every popup; its root carries a ComboUI.
    Engine::Prefab m_ComboUITemplate;
    // The template's object name, read when the panel wakes.
    std::string m_ComboUIName;
    // Cheer words by multiplier: index 0 for 1, the last one for every multiplier beyond.
    std::vector<std::string> m_CheerTexts;

    // A popup over `position` (2 units further up the board) with `combo` and
    // "+reward", the cheer of `multi`, and the "Combo" sound pitched up with the multiplier.
    void EmitComboUI(const Engine::Vector3& position, int combo, int reward, int multi);
    // The screen boxes of every popup part now showing, in place of what `out` held.
    void ShownParts(std::vector<Engine::Rect>& out);

protected:
    void Awake() override;

private:
    std::vector<ComboUI*> m_Found;  // ShownParts' buffer, kept so asking does not reach the heap
};
