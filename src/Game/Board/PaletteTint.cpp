/*
 * Paints one object in the normal or safe colour, on enabling and whenever Apply is called.
 */
#include "Game/Board/PaletteTint.h"

#include "Game/Board/MaterialPalette.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"

void PaletteTint::OnEnable() { Apply(MaterialPalette::IsColorBlindSafe()); }

void PaletteTint::Apply(bool _ColorBlindSafe) {
    const Engine::Color& colour = _ColorBlindSafe ? m_SafeColor : m_NormalColor;
    if (Engine::MeshRenderer* renderer = gameObject().GetComponent<Engine::MeshRenderer>()) {
        // Already the right colour, so the material is not set again.
        if (renderer->material().color() == colour) return;
        Engine::Material m = renderer->material();
        m.SetColor(colour);
        renderer->SetMaterial(m);
        // A mesh renderer takes precedence; particles are coloured only without one.
        return;
    }
    if (Engine::ParticleSystem* ps = gameObject().GetComponent<Engine::ParticleSystem>())
        ps->main().startColor = colour;
}
