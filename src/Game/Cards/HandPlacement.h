#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"

namespace Engine {
class Transform;
}  // namespace Engine

// Puts the hand where the main camera's board view fit wants it for the screen's shape: at its
// authored place, or beside the board in a landscape window. Moves the pile (its slots and the
// cards in them) and the chest's card root; their places when it starts are the authored ones.
class HandPlacement : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> m_Pile;
    Engine::Ref<Engine::Transform> m_CardsRoot;

    void Apply();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Engine::Vector3 m_PileHome;
    Engine::Vector3 m_CardsRootHome;
    int m_Width = 0;
    int m_Height = 0;
};
