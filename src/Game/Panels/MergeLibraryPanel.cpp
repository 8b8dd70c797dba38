/*
 * Builds the catalogue of evolution lines and keeps it in step with progress, palette and the open
 * and close buttons. InitializeMergeLibrary fills the maps of pages and rows, the tab order and
 * the list of marks; the other methods only walk these. UpdateMergeLibrary therefore colours
 * nothing until the build has run, though it still remembers the levels it was given. Tab presses
 * arrive through ItemPage's static event and end in PanelOpenRequested, which leaves one page open
 * at a time.
 */
#include "Game/Panels/MergeLibraryPanel.h"

#include <algorithm>
#include <stdexcept>

#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/MaterialPalette.h"
#include "Game/Panels/ItemLine.h"
#include "Game/Panels/ItemPage.h"
#include "Game/Panels/UIPulseAnimation.h"
#include "InGameVFX/InGameVFXManager.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Render/Renderer.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

namespace {

// The icon key a block template carries, with its picture requested from the renderer. The
// template is built in a scratch scene so nothing of it joins the game.
std::string IconOf(const Engine::Prefab& block, int size) {
    // Declared outside the block so that the key outlives the scratch scene and the copy in it.
    std::string key;
    {
        Engine::Scene scratch;
        const Engine::GameObject& copy = Engine::Instantiate(block);
        if (const GridBlock* b = copy.GetComponent<GridBlock>()) key = b->GetBlockIcon();
    }
    // A template without a GridBlock, or with an empty icon name, goes by its own name.
    if (key.empty()) key = block.name;
    return Engine::Renderer::Current().RequestIcon(MaterialPalette::IconKey(key), block, size);
}

// The material's mark in the corner of one of its icons, shown with the colour-blind-safe palette;
// anchored to a share of the icon's rectangle, so it follows the icon's size.
Engine::GameObject& AddMark(Engine::Image& icon, BlockType type) {
    constexpr float kShare = 0.55f;  // of the icon's edge
    Engine::GameObject& go = icon.gameObject().scene().CreateGameObject("Mark", &icon.transform());
    auto& rt = go.AddComponent<Engine::RectTransform>();
    // With no size of its own the mark fills exactly the anchored share: on an icon 100 wide it
    // covers 55 from the corner.
    rt.SetAnchors({0.0f, 0.0f}, {kShare, kShare});
    rt.SetSizeDelta({0.0f, 0.0f});
    rt.SetAnchoredPosition({0.0f, 0.0f});
    auto& image = go.AddComponent<Engine::Image>();
    image.sprite = MaterialPalette::MarkSprite(type);
    // Keeps the mark from catching presses meant for the tab button under it.
    image.raycastTarget = false;
    // Set here as well as in ApplyPalette, since marks may be made after the palette was last
    // applied.
    go.SetActive(MaterialPalette::IsColorBlindSafe());
    return go;
}

}  // namespace

void MergeLibraryPanel::Start() {
    UIPanel::Start();
    // Both events are static and outlive this panel, which is why OnDestroy disconnects them.
    m_Subscriptions.Connect(ItemPage::OnItemPageOpenRequested, this, &MergeLibraryPanel::PanelOpenRequested);
    m_Subscriptions.Connect(MaterialPalette::OnPaletteChanged, this, &MergeLibraryPanel::ApplyPalette);
    // The palette may have been chosen before this panel listened.
    ApplyPalette(MaterialPalette::IsColorBlindSafe());
}

void MergeLibraryPanel::ApplyPalette(bool _ColorBlindSafe) {
    if (!m_EvolutionLinesSO) return;
    for (const EvolutionLine& line : m_EvolutionLinesSO->Lines) {
        if (line.Line.empty()) continue;
        // The count test comes first because operator[] would insert an empty entry for a material
        // without a page.
        if (ItemPage* page = m_ItemPages.count(line.Type) ? m_ItemPages[line.Type].Get() : nullptr)
            if (Engine::Image* icon = page->m_ButtonIcon.Get()) icon->sprite = IconOf(line.Line[0], m_IconSize);
        const auto rows = m_ItemLines.find(line.Type);
        if (rows == m_ItemLines.end()) continue;
        for (std::size_t k = 0; k < rows->second.size() && k < line.Line.size(); ++k)
            if (ItemLine* row = rows->second[k].Get())
                if (Engine::Image* icon = row->m_MaterialIcon.Get()) icon->sprite = IconOf(line.Line[k], m_IconSize);
    }
    for (const Engine::Ref<Engine::GameObject>& mark : m_Marks)
        if (Engine::GameObject* go = mark.Get()) go->SetActive(_ColorBlindSafe);
}

void MergeLibraryPanel::OnDestroy() {
    m_Subscriptions.DisconnectAll();
    UIPanel::OnDestroy();
}

void MergeLibraryPanel::ActivateMergeLibraryPanel(bool _IsActive) {
    Quillmoor::UI::UIButton* open = m_OpenButton.Get();
    // Showing the panel brings back only the open button; the catalogue itself waits for a press.
    if (_IsActive) {
        if (open) {
            open->OpenPanel();
            open->SetInteractibility(true);
        }
        return;
    }
    Quillmoor::UI::UIPanel* catalogue = m_CataloguePanel.Get();
    // Read before the forced close, which can change it. Listeners are then told of a closing only
    // if the catalogue was on show.
    const bool wasShown = catalogue && catalogue->gameObject().activeSelf();
    if (catalogue) catalogue->ForceClosePanel();
    if (open) open->ClosePanel();
    if (wasShown) OnCatalogueShown(false);
}

void MergeLibraryPanel::InitializeMergeLibrary() {
    // Hooked up before the checks below, so the buttons work even when there is nothing to list. A
    // second call would hook them up twice.
    if (Quillmoor::UI::UIButton* open = m_OpenButton.Get()) open->AddListener([this] { OpenButton(); });
    if (Quillmoor::UI::UIButton* close = m_CloseButton.Get()) close->AddListener([this] { CloseButton(); });
    if (!m_EvolutionLinesSO) {
        Engine::Debug::LogError("merge library: no evolution lines to show");
        return;
    }
    if (!m_PagesParent || !m_ItemPageTemplate || !m_ItemLineTemplate) {
        Engine::Debug::LogError("merge library: the pages' parent or a template is missing");
        return;
    }
    const auto& lines = m_EvolutionLinesSO->Lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const EvolutionLine& line = lines[i];
        // A skipped line still uses up its index, so its tab position stays free: with the second
        // of three lines empty, the tabs stand at 0 and 520.
        if (line.Line.empty()) continue;
        Engine::GameObject& pageObject = Engine::Instantiate(m_ItemPageTemplate, &m_PagesParent->transform());
        ItemPage* page = pageObject.GetComponent<ItemPage>();
        if (!page) {
            Engine::Debug::LogError("merge library: the page template has no ItemPage");
            return;
        }
        const BlockType type = line.Type;
        m_ItemPages[type] = page;
        // Each material is entered once, so loops over the order visit its tab once even if
        // several lines share the type.
        if (std::find(m_MaterialOrder.begin(), m_MaterialOrder.end(), type) == m_MaterialOrder.end())
            m_MaterialOrder.push_back(type);
        const int count = static_cast<int>(line.Line.size());
        page->Initialize(IconOf(line.Line[0], m_IconSize), CalculateButtonXPos(static_cast<int>(i)));
        if (Engine::Image* tabIcon = page->m_ButtonIcon.Get()) m_Marks.emplace_back(&AddMark(*tabIcon, type));
        page->UpdateSliderSize(count);
        for (int k = 0; k < count; ++k) {
            Engine::GameObject& rowObject = Engine::Instantiate(m_ItemLineTemplate);
            ItemLine* row = rowObject.GetComponent<ItemLine>();
            if (!row) {
                Engine::Debug::LogError("merge library: the row template has no ItemLine");
                // The row has no parent yet, so nothing else would remove it.
                Engine::Destroy(&rowObject);
                return;
            }
            page->AddItemLine(rowObject.transform());
            // Counting from zero, odd rows are mirrored and the last has no arrow: of three rows,
            // the second is mirrored and the third ends the chain.
            row->Initialize(IconOf(line.Line[static_cast<std::size_t>(k)], m_IconSize), k % 2 == 1, k == count - 1);
            if (Engine::Image* icon = row->m_MaterialIcon.Get()) m_Marks.emplace_back(&AddMark(*icon, type));
            m_ItemLines[type].push_back(row);
        }
        // Pages start closed; OpenButton picks the first one to show.
        page->SetPanelOpenStatus(false);
    }
}

void MergeLibraryPanel::UpdateMergeLibrary(const std::map<BlockType, int>& _TypeAndMaxLevel) {
    // A new item draws the eye to the library and is announced with its material's icon.
    if (m_HasReached)
        for (const auto& [type, level] : _TypeAndMaxLevel) {
            const auto before = m_LastReached.find(type);
            // A material counts as new when it was absent before or its level has risen: Wood
            // going from 2 to 3 is announced, Wood staying at 2 is not.
            if (before != m_LastReached.end() && before->second >= level) continue;
            if (UIPulseAnimation* pulse = m_OpenButtonPulse.Get()) pulse->InitiatePulse();
            if (auto* hub = Quillmoor::InGameVFX::InGameVFXManager::Instance()) {
                // A runtime error from the announcement becomes a warning, so the rows below are
                // still refreshed.
                try {
                    hub->ShowGameLogWithIcon(
                        "New item discovered!", BlockTypeName(type), 1.5f,
                        MaterialPalette::IsColorBlindSafe() ? MaterialPalette::MarkSprite(type) : std::string());
                } catch (const std::runtime_error& e) {
                    Engine::Debug::LogWarning(std::string("merge library: ") + e.what());
                }
            }
            // One announcement per update, even if several materials rose; the whole map is stored
            // next, so the others are not announced later.
            break;
        }
    // Stored only after the comparison above, which needs the previous levels. The first update
    // just fills it, so progress already made is not announced as new.
    m_LastReached = _TypeAndMaxLevel;
    m_HasReached = true;
    for (BlockType type : m_MaterialOrder) {
        auto rows = m_ItemLines.find(type);
        if (rows == m_ItemLines.end()) continue;
        ItemPage* page = m_ItemPages[type].Get();
        const int count = static_cast<int>(rows->second.size());
        const auto reached = _TypeAndMaxLevel.find(type);
        const bool known = reached != _TypeAndMaxLevel.end();
        int discovered = 0;
        for (int k = 0; k < count; ++k) {
            // Levels count from zero, so level 0 already uncovers the first item, and level 2 in a
            // line of five uncovers three. A material missing from the map uncovers none.
            const bool isDiscovered = known && k <= reached->second;
            if (ItemLine* row = rows->second[static_cast<std::size_t>(k)].Get()) row->SetDiscoveredStatus(isDiscovered);
            // Counted per row, so a level beyond the end of the line cannot push the share above
            // the whole.
            discovered += isDiscovered ? 1 : 0;
        }
        if (page) {
            // The tab's icon needs only an entry in the map, whatever its level.
            page->SetDiscoveredStatus(known);
            page->UpdateCompleteness(count, discovered);
        }
    }
}

void MergeLibraryPanel::OpenButton() {
    // Opening the catalogue answers the call for attention, so the pulse ends here.
    if (UIPulseAnimation* pulse = m_OpenButtonPulse.Get()) pulse->KillPulse();
    if (Quillmoor::UI::UIButton* open = m_OpenButton.Get()) {
        open->ClosePanel();
        // Stays off until CloseButton or ActivateMergeLibraryPanel turns it on again.
        open->SetInteractibility(false);
    }
    if (Quillmoor::UI::UIButton* close = m_CloseButton.Get()) close->SetInteractibility(true);
    if (Quillmoor::UI::UIPanel* catalogue = m_CataloguePanel.Get()) catalogue->OpenPanel();
    // Looked up with find, so a catalogue without a Wood line gains no empty entry; its tabs then
    // stay as they were last left.
    auto wood = m_ItemPages.find(BlockType::Wood);
    if (wood != m_ItemPages.end()) PanelOpenRequested(wood->second.Get());
    OnCatalogueShown(true);
}

void MergeLibraryPanel::CloseButton() {
    if (Quillmoor::UI::UIButton* open = m_OpenButton.Get()) {
        open->OpenPanel();
        open->SetInteractibility(true);
    }
    if (Quillmoor::UI::UIButton* close = m_CloseButton.Get()) close->SetInteractibility(false);
    if (Quillmoor::UI::UIPanel* catalogue = m_CataloguePanel.Get()) catalogue->ClosePanel();
    // Raised last, so listeners find the buttons and the catalogue already switched over.
    OnCatalogueShown(false);
}

// Tabs are compared by pointer, so a null page matches none of them and closes them all.
void MergeLibraryPanel::PanelOpenRequested(ItemPage* page) {
    for (BlockType type : m_MaterialOrder)
        if (ItemPage* tab = m_ItemPages[type].Get()) tab->SetPanelOpenStatus(tab == page);
}
