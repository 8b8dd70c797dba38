/*
 * Runs the level-lost popup: its two buttons, the title's pop-in, a list of reasons and a small
 * map of the board drawn from plain squares. Button presses leave the panel as events, the
 * second-chance one only while an offer stands. A report is written straight into the widgets; the
 * rows are reused from one report to the next, while the map's squares are destroyed and built
 * again. The shown reasons are later read back from those same widgets, so no copy of the report
 * is kept.
 */
#include "UI/FailPanel.h"

#include <algorithm>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::UI {

void FailPanel::Start() {
    if (UIButton* restart = m_RestartButton.Get()) {
        const Engine::Ref<FailPanel> self(this);
        // The listener holds a Ref and tests it, so a press that arrives after the panel is gone
        // does nothing.
        restart->AddListener([self] {
            if (self) self->OnRestartPressed();
        });
    }
    if (UIButton* second = m_SecondChanceButton.Get()) {
        const Engine::Ref<FailPanel> self(this);
        second->AddListener([self] {
            // The offer is tested at the press, not when the listener is added, so withdrawing it
            // also silences the button.
            if (self && self->m_Offered) self->OnSecondChancePressed();
        });
    }
}

void FailPanel::OfferSecondChance(bool offered) {
    // Without a second-chance button no offer can stand, whatever the caller asks for.
    m_Offered = offered && m_SecondChanceButton;
    UIButton* second = m_SecondChanceButton.Get();
    if (second) second->gameObject().SetActive(m_Offered);
    UIButton* restart = m_RestartButton.Get();
    auto* rt = restart ? restart->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (!rt) return;
    // The home place is taken on the first call only; a later call may find the button already
    // moved aside and would record the wrong spot.
    if (!m_HasRestartHome) {
        m_RestartHome = rt->anchoredPosition();
        m_HasRestartHome = true;
    }
    // Side by side when both are up: restart keeps the side away from the offer.
    const auto* srt = second ? second->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
    Engine::Vector2 at = m_RestartHome;
    // Mirrors the offer's x and keeps the home y: an offer at x = 150 puts restart at x = -150.
    // With no offer the button goes back home.
    if (m_Offered && srt) at.x = -srt->anchoredPosition().x;
    rt->SetAnchoredPosition(at);
}

void FailPanel::InitTextHolder() {
    Engine::RectTransform* holder = m_FailTextHolder.Get();
    if (!holder) return;
    holder->gameObject().SetActive(true);
    // Set back to zero each time, so the pop starts from nothing on a repeated showing too.
    holder->transform().SetLocalScale(0.0f);
    Engine::Tweens::Scale(holder->transform(), 1.0f, 0.3f).SetEase(Engine::Ease::OutBack);
}

namespace {

// Makes a square centred on `position`, measured from the parent's centre. It is no raycast
// target, so the map's squares do not catch presses.
Engine::Image& Square(Engine::Scene& scene, Engine::Transform* parent, const char* name, Engine::Vector2 position,
                      float size, Engine::Color color, float cornerRadius) {
    Engine::GameObject& go = scene.CreateGameObject(name, parent);
    auto& rt = go.AddComponent<Engine::RectTransform>();
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({size, size});
    rt.SetAnchoredPosition(position);
    auto& image = go.AddComponent<Engine::Image>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    image.raycastTarget = false;
    return image;
}

bool Contains(const std::vector<Engine::Vector2Int>& cells, const Engine::Vector2Int& c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

// The mark image in the corner of a card's icon, made on first use.
Engine::Image& MarkOf(Engine::Image& icon) {
    // Looked up by name, so a row that is filled again reuses its mark instead of stacking a
    // second one.
    Engine::Transform* found = icon.transform().Find("Mark");
    if (found)
        if (auto* image = found->gameObject().GetComponent<Engine::Image>()) return *image;
    Engine::GameObject& go = icon.gameObject().scene().CreateGameObject("Mark", &icon.transform());
    auto& rt = go.AddComponent<Engine::RectTransform>();
    // The anchors span the lower left 45% of the icon and the size delta is zero, so the mark
    // scales with it: an icon 100 wide gets a mark 45 wide.
    rt.SetAnchors({0.0f, 0.0f}, {0.45f, 0.45f});
    rt.SetSizeDelta({0.0f, 0.0f});
    auto& image = go.AddComponent<Engine::Image>();
    image.raycastTarget = false;
    return image;
}

}  // namespace

void FailPanel::ShowReport(const FailReport& report) {
    for (std::size_t i = 0; i < m_ReasonRows.size(); ++i) {
        ReasonRow& row = m_ReasonRows[i];
        Engine::GameObject* go = row.row.Get();
        if (!go) continue;
        // Cards are matched to rows by index; cards beyond the last row are not shown.
        const bool shown = i < report.cards.size();
        go->SetActive(shown);
        if (!shown) continue;
        const FailReport::CardReason& card = report.cards[i];
        for (std::size_t k = 0; k < 2; ++k)
            if (Engine::Image* icon = row.icons[k].Get()) {
                icon->gameObject().SetActive(k < card.icons.size());
                if (k < card.icons.size()) icon->sprite = card.icons[k];
                const std::string mark = k < card.marks.size() ? card.marks[k] : std::string();
                // An icon that never had a mark gets no child for an empty key, but an existing
                // mark is still visited, or the last report's mark would stay on show.
                if (!mark.empty() || icon->transform().Find("Mark")) {
                    Engine::Image& image = MarkOf(*icon);
                    image.sprite = mark;
                    image.gameObject().SetActive(!mark.empty());
                }
            }
        if (Engine::Text* text = row.text.Get()) text->text = card.reason;
    }

    if (Engine::Text* caption = m_MapCaption.Get())
        caption->text = report.freeCells.empty() ? "Not one free cell is left on the board:" : m_MapCaptionText;
    // Cleared before the early returns below, so a panel without a map or a board without cells
    // reports zero.
    m_OutlinedCells = 0;
    Engine::RectTransform* map = m_BoardMap.Get();
    if (!map) return;
    Engine::Transform& root = map->transform();
    // Goes from the last child down, so the indices still to visit hold even if a child leaves the
    // list at once.
    for (int i = root.childCount() - 1; i >= 0; --i) Engine::Destroy(&root.GetChild(i).gameObject());
    const Engine::Vector2Int n = report.boardSize;
    if (n.x <= 0 || n.y <= 0) return;
    const Engine::Vector2 area = map->sizeDelta();
    // The tighter axis sets the pitch, which keeps cells square: 5 by 7 cells in a 500 by 560 area
    // give min(100, 80) = 80, a cell of 70.4 and, with an outline of 6, an inside of 58.4.
    const float pitch = std::min(area.x / static_cast<float>(n.x), area.y / static_cast<float>(n.y));
    const float cell = pitch * 0.88f;
    const float inner = std::max(0.0f, cell - 2.0f * m_OutlineWidth);
    Engine::Scene& scene = gameObject().scene();
    const Engine::Image* background = map->gameObject().GetComponent<Engine::Image>();
    // A free cell is a filled square with a smaller one on top in the map's own background colour,
    // which makes it look hollow.
    const Engine::Color inside = background ? background->color : Engine::Color::Black();
    // Cells are centred on the map: with 4 columns and a pitch of 80 the x places are -120, -40,
    // 40 and 120.
    for (int x = 0; x < n.x; ++x)
        for (int y = 0; y < n.y; ++y) {
            // The board's +y runs up the screen, as the map's does.
            const Engine::Vector2 at{(static_cast<float>(x) - 0.5f * static_cast<float>(n.x - 1)) * pitch,
                                     (static_cast<float>(y) - 0.5f * static_cast<float>(n.y - 1)) * pitch};
            const Engine::Vector2Int c{x, y};
            // The free list is asked first, so a cell in both lists is drawn as free; a cell in
            // neither counts as full.
            if (Contains(report.freeCells, c)) {
                Engine::Image& outline = Square(scene, &root, "FreeCell", at, cell, m_FreeCellColor, cell * 0.18f);
                Square(scene, &outline.transform(), "Inside", {0.0f, 0.0f}, inner, inside, inner * 0.14f);
                ++m_OutlinedCells;
            } else if (Contains(report.lockedCells, c)) {
                Square(scene, &root, "LockedCell", at, cell, m_LockedCellColor, cell * 0.18f);
            } else {
                Square(scene, &root, "FullCell", at, cell, m_FullCellColor, cell * 0.18f);
            }
        }
}

std::vector<std::string> FailPanel::ShownReasons() const {
    std::vector<std::string> out;
    for (const ReasonRow& row : m_ReasonRows) {
        const Engine::GameObject* go = row.row.Get();
        const Engine::Text* text = row.text.Get();
        // Rows are judged by their own active flag, the one ShowReport sets.
        if (go && go->activeSelf() && text) out.push_back(text->text);
    }
    return out;
}

}  // namespace Quillmoor::UI
