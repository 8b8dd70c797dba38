#pragma once
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector3.h"

class ComboPanel;
class RisingTextUI;

// The rising score texts of merges, placed at the screen projection of a world point. Each text
// is a fresh copy of the template that frees itself when it is done; the panel keeps no list.
class RisingTextPanel : public Engine::Component {
public:
    // Built under the panel for every text; its root carries a RisingTextUI.
    Engine::Prefab m_RisingTextUITemplate;
    // The template's object name, read when the panel wakes.
    std::string m_RisingTextUIName;
    // The combo popups, whose parts the texts keep clear of (a chain's reward would otherwise sit
    // in the path of its score text).
    Engine::Ref<ComboPanel> m_ComboPanel;

    // "+value" over `position`, rising after `_Delay` seconds.
    void EmitText(int value, const Engine::Vector3& position, float _Delay);
    // Called by a text as it shows: every shown text it would run into is lifted above it, and
    // those above them in turn, so the texts of a chain stack up instead of piling on one spot.
    void MakeRoomFor(RisingTextUI& _Shown);

protected:
    void Awake() override;
    // After the texts have risen for the frame: each one that would run into a popup's part is
    // held on its side of it (under it when it comes from below, as a rising text does), and the
    // texts beyond it give way in turn.
    void LateUpdate() override;

private:
    // MakeRoomFor's buffers, kept so showing a text does not reach the heap.
    struct Box {
        RisingTextUI* text;
        Engine::Rect rect;
    };
    std::vector<RisingTextUI*> m_Found;
    std::vector<Box> m_Others;
    std::vector<Engine::Rect> m_Placed;
    std::vector<Engine::Rect> m_Parts;
};
