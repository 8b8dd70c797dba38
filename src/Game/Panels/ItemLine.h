#pragma once
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/UI/Image.h"

// One item of a material's line in the merge library: the block's icon and the arrow to the
// next item. Odd rows are drawn mirrored, so the arrows zig-zag down the column.
class ItemLine : public Engine::Component {
public:
    Engine::Ref<Engine::Image> m_MaterialIcon;
    // Points to the next item; its child images (the head) take its colour too.
    Engine::Ref<Engine::Image> m_Arrow;

    void Initialize(const std::string& _MaterialIcon, bool _IsMirrored, bool _IsLastItem);
    // In colour once reached, a half-transparent black silhouette before.
    void SetDiscoveredStatus(bool _IsDiscovered);
    bool IsDiscovered() const { return m_IsDiscovered; }

private:
    bool m_IsDiscovered = false;
    std::vector<Engine::Image*> m_ArrowImages;  // SetDiscoveredStatus' buffer, kept between calls
};
