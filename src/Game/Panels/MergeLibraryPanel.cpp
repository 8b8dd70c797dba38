#include "Game/Panels/MergeLibraryPanel.h"

void MergeLibraryPanel::ActivateMergeLibraryPanel(bool _IsActive) {
    Quillmoor::UI::UIButton* open = m_OpenButton.Get();
    if (_IsActive) {
        if (open) {
            open->OpenPanel();
            open->SetInteractibility(true);
        }
        return;
    }
    if (Quillmoor::UI::UIPanel* catalogue = m_CataloguePanel.Get()) catalogue->ForceClosePanel();
    if (open) open->ClosePanel();
}

void MergeLibraryPanel::InitializeMergeLibrary() {}

void MergeLibraryPanel::UpdateMergeLibrary(const std::map<BlockType, int>& /*_TypeAndMaxLevel*/) {}
