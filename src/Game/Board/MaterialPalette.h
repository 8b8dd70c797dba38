#pragma once
#include <string>
#include <string_view>

#include "Game/Board/BlockType.h"
#include "engine/Core/Event.h"
#include "engine/Render/PixelBuffer.h"

// The shape a material wears as its mark in the colour-blind-safe palette, so that no two
// materials differ by hue alone.
enum class MaterialMark { Circle, Square, Triangle, Diamond, Star };

const char* MaterialMarkName(MaterialMark mark);
bool MaterialMarkFromName(std::string_view name, MaterialMark& out);

// Which colours the materials show: the normal ones, or the colour-blind-safe set authored beside
// them in data/evolution_lines.json, where every material also shows its mark. One choice for the
// whole game, made by the settings.
class MaterialPalette {
public:
    static bool IsColorBlindSafe();
    // Switches the palette: every PaletteTint of the current scene, shown or not, repaints at once,
    // then OnPaletteChanged is raised (the panels that show icons or marks listen). Setting the
    // palette in use again does nothing.
    static void SetColorBlindSafe(bool _ColorBlindSafe);
    static Engine::Event<bool> OnPaletteChanged;

    // The key under which a block icon is kept for the palette in use: each palette has its own
    // pictures, so switching back and forth renders each only once.
    static std::string IconKey(const std::string& _BlockIcon);

    // The mark of each material, as its evolution line says (read with the content).
    static void SetMark(BlockType _Type, MaterialMark _Mark);
    static MaterialMark Mark(BlockType _Type);
    // The image key of a material's mark, drawn into the current renderer on first use: a white
    // shape with a dark outline, so a tint colours its inside and the outline stays readable.
    static const std::string& MarkSprite(BlockType _Type);
    static Engine::PixelBuffer DrawMark(MaterialMark _Mark, int _Size);

    // Back to the normal palette and the default marks, with no listeners touched (tests).
    static void Reset();

private:
    static bool s_ColorBlindSafe;
};
