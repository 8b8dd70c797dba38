#pragma once
#include <string>

#include "UI/UIButton.h"
#include "UI/UIPanel.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Color.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

namespace Quillmoor::UI {

// The popup a level shows when it introduces a material; the claim button closes it.
class LevelNewMaterialPanel : public UIPanel {
public:
    Engine::Ref<UIButton> m_ClaimButton;
    // What the panel introduces: the material's colour and its name.
    Engine::Ref<Engine::Image> m_MaterialIcon;
    // The material's first block as the board shows it, drawn over the swatch.
    Engine::Ref<Engine::Image> m_MaterialPicture;
    Engine::Ref<Engine::Text> m_MaterialName;

    // The claim button was pressed; the panel closes right after.
    Engine::Event<> OnPanelClosed;

    // Hooks ClaimPressed up to the claim button (each call adds it again).
    void InitializePanel();
    // The claim button goes non-interactable, OnPanelClosed is raised, then the panel closes.
    void ClaimPressed();
    // Shows this material, as a swatch of its colour or, given a mark's image key, as its mark in
    // that colour; the claim button is made pressable again.
    void SetMaterial(const std::string& _Name, const Engine::Color& _Colour, const std::string& _Mark = {});
    // The block's picture (a sprite key from the renderer) over the swatch; empty: none.
    void SetMaterialPicture(const std::string& _Sprite);

private:
    float m_SwatchCornerRadius = 0.0f;
    bool m_SwatchKept = false;
};

}  // namespace Quillmoor::UI
