#pragma once
#include "engine/Core/Component.h"
#include "engine/Math/Color.h"

// The two looks of one coloured part of a material (a piece, its rims, its build burst): the
// normal colour and the colour-blind-safe one. It paints its mesh renderer's first material, or
// else its particle system's start colour, with the colour of the palette in use; the palette
// repaints every tint when it switches, and a tint paints itself whenever it is enabled, so
// copies, pooled objects and blocks made later come out right too.
class PaletteTint : public Engine::Component {
public:
    Engine::Color m_NormalColor = Engine::Color::White();
    Engine::Color m_SafeColor = Engine::Color::White();

    ENGINE_CLONEABLE(PaletteTint)

    void OnEnable() override;
    // Paints the part with the normal or the safe colour; emission and the rest stay as they are.
    void Apply(bool _ColorBlindSafe);
};
