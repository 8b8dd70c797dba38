#pragma once
#include <map>

#include "Game/Board/BlockType.h"
#include "UI/UIButton.h"
#include "UI/UIPanel.h"
#include "engine/Core/Ref.h"

// The catalogue of every material's evolution line. So far it holds what the UI hub drives:
// the open button popping in and out. Building the catalogue's pages and refreshing them come
// with the catalogue itself; until then those two calls change nothing.
class MergeLibraryPanel : public Quillmoor::UI::UIPanel {
public:
    Engine::Ref<Quillmoor::UI::UIButton> m_OpenButton;
    Engine::Ref<Quillmoor::UI::UIButton> m_CloseButton;
    Engine::Ref<Quillmoor::UI::UIPanel> m_CataloguePanel;

    // Shown: the open button pops in and becomes interactable. Hidden: the catalogue closes at
    // once and the open button pops out.
    void ActivateMergeLibraryPanel(bool _IsActive);
    void InitializeMergeLibrary();
    // The highest merge level reached per material.
    void UpdateMergeLibrary(const std::map<BlockType, int>& _TypeAndMaxLevel);
};
