#pragma once
#include <map>
#include <string>
#include <vector>

#include "Game/Board/BlockType.h"
#include "UI/UIButton.h"
#include "UI/UIPanel.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Subscriptions.h"
#include "engine/UI/RectTransform.h"

class EvolutionLinesSO;
class ItemLine;
class ItemPage;
class UIPulseAnimation;

// The catalogue of every material's evolution line: a tab per material, in the lines' order,
// with each item of the line in colour once its merge level has been reached and as a
// silhouette before, and how much of the line has been discovered. Built once from the lines,
// refreshed from the highest merge level reached per material.
class MergeLibraryPanel : public Quillmoor::UI::UIPanel {
public:
    std::map<BlockType, std::vector<Engine::Ref<ItemLine>>> m_ItemLines;
    std::map<BlockType, Engine::Ref<ItemPage>> m_ItemPages;
    Engine::Ref<Engine::RectTransform> m_PagesParent;
    // Copied once per item; the root carries an ItemLine.
    Engine::Prefab m_ItemLineTemplate;
    // Copied once per material; the root carries an ItemPage.
    Engine::Prefab m_ItemPageTemplate;
    const EvolutionLinesSO* m_EvolutionLinesSO = nullptr;
    Engine::Ref<Quillmoor::UI::UIButton> m_OpenButton;
    Engine::Ref<Quillmoor::UI::UIButton> m_CloseButton;
    Engine::Ref<Quillmoor::UI::UIPanel> m_CataloguePanel;
    // Pixel edge of the block pictures.
    int m_IconSize = 128;
    // Pulses the open button from a new discovery until the catalogue is opened.
    Engine::Ref<UIPulseAnimation> m_OpenButtonPulse;
    // The catalogue opens (true) or closes (false): the buttons beside the board make way for it.
    Engine::Event<bool> OnCatalogueShown;

    // Shown: the open button pops in and becomes interactable. Hidden: the catalogue closes at
    // once and the open button pops out.
    void ActivateMergeLibraryPanel(bool _IsActive);
    // Builds a tab per evolution line and a row per item. Once per scene.
    void InitializeMergeLibrary();
    // The highest merge level reached per material; materials missing from it are undiscovered.
    void UpdateMergeLibrary(const std::map<BlockType, int>& _TypeAndMaxLevel);
    // Opens the catalogue on the Wood tab.
    void OpenButton();
    void CloseButton();
    // Opens `page` and closes every other tab.
    void PanelOpenRequested(ItemPage* page);
    static float CalculateButtonXPos(int _Index) { return 260.0f * static_cast<float>(_Index); }
    // Shows the icons drawn in the palette now in use, and the materials' marks with the safe one.
    void ApplyPalette(bool _ColorBlindSafe);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Materials in the order their tabs were added.
    std::vector<BlockType> m_MaterialOrder;
    Engine::Subscriptions m_Subscriptions;
    // The highest levels of the last update; a rise after the first is a new discovery.
    std::map<BlockType, int> m_LastReached;
    bool m_HasReached = false;
    // The marks on the tabs' and rows' icons.
    std::vector<Engine::Ref<Engine::GameObject>> m_Marks;
};
