#pragma once
#include <string>
#include <vector>

#include "UI/UIButton.h"
#include "UI/UIPanel.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2Int.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace Quillmoor::UI {

// Why the level was lost, as the board and the hand stood when no card fitted: each card of the
// hand with its block icons and the reason it fits nowhere, and the board's cells.
struct FailReport {
    struct CardReason {
        std::vector<std::string> icons;  // one sprite key per block of the card
        // The material's mark per block, shown in a corner of its icon (colour-blind-safe
        // palette); empty, or an empty key, for none.
        std::vector<std::string> marks;
        std::string reason;
    };
    std::vector<CardReason> cards;
    Engine::Vector2Int boardSize;
    std::vector<Engine::Vector2Int> freeCells;
    std::vector<Engine::Vector2Int> lockedCells;
};

// The level-lost popup with its restart button, the hand's reasons and a map of the board with
// its free cells outlined.
class FailPanel : public UIPanel {
public:
    Engine::Ref<Engine::RectTransform> m_FailTextHolder;
    Engine::Ref<UIButton> m_RestartButton;
    // Clear a few cells and play on, after a rewarded video; shown only when offered.
    Engine::Ref<UIButton> m_SecondChanceButton;

    // One row per card of the hand: the card's block icons (up to two) and its reason.
    struct ReasonRow {
        Engine::Ref<Engine::GameObject> row;
        Engine::Ref<Engine::Image> icons[2];
        Engine::Ref<Engine::Text> text;
    };
    std::vector<ReasonRow> m_ReasonRows;
    // Above the map; says so when the board has no free cell to outline.
    Engine::Ref<Engine::Text> m_MapCaption;
    std::string m_MapCaptionText;
    // The board's map; its cells are made when a report is shown.
    Engine::Ref<Engine::RectTransform> m_BoardMap;
    Engine::Color m_FreeCellColor = Engine::Color::White();
    Engine::Color m_FullCellColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Color m_LockedCellColor = Engine::Color::Black();
    float m_OutlineWidth = 6.0f;  // canvas units of a free cell's outline

    // The restart button was pressed.
    Engine::Event<> OnRestartPressed;
    // The second-chance button was pressed.
    Engine::Event<> OnSecondChancePressed;

    // Shows or hides the second-chance button; the restart button moves aside for it.
    void OfferSecondChance(bool offered);
    bool IsSecondChanceOffered() const { return m_Offered; }

    // Pops the title in (0 to 1 over 0.3 s, OutBack).
    void InitTextHolder();
    // Fills the rows and the map from `report`; rows beyond its cards are hidden.
    void ShowReport(const FailReport& report);
    // The reasons the rows show now, in hand order (hidden rows left out).
    std::vector<std::string> ShownReasons() const;
    // The map's cells drawn as free (outlined) by the last report.
    int OutlinedCellCount() const { return m_OutlinedCells; }

protected:
    // Hooks the restart button up, once.
    void Start() override;

private:
    int m_OutlinedCells = 0;
    bool m_Offered = false;
    bool m_HasRestartHome = false;
    Engine::Vector2 m_RestartHome;
};

}  // namespace Quillmoor::UI
