#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector2.h"

namespace Engine {
class RectTransform;
}

namespace Quillmoor::UI {

// Gives screen elements another place on a window wider than tall, where their place on a phone
// would cover the middle of the view (the town's houses), and their own place back on a tall
// one. Only anchors and position change; size and pivot stay.
class LandscapePlacement : public Engine::Component {
public:
    struct Place {
        Engine::Ref<Engine::RectTransform> rect;
        Engine::Vector2 anchor;    // both anchors, in the parent's 0..1
        Engine::Vector2 position;  // the anchored position there
    };
    void Add(Engine::RectTransform& rect, const Engine::Vector2& anchor, const Engine::Vector2& position);
    const std::vector<Place>& places() const { return m_Places; }

    void Start() override { Apply(); }
    void LateUpdate() override;
    // Puts every element where the screen's present shape wants it.
    void Apply();

private:
    struct Home {
        Engine::Vector2 anchorMin, anchorMax, position;
    };
    std::vector<Place> m_Places;
    std::vector<Home> m_Homes;
    int m_Width = 0;
    int m_Height = 0;
};

}  // namespace Quillmoor::UI
