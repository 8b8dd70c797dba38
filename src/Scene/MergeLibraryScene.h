#pragma once
#include <map>
#include <string>

#include "Scene/UIScene.h"

class EvolutionLinesSO;
class MergeLibraryPanel;
namespace Engine {
class Scene;
class Transform;
}  // namespace Engine

// The merge library as authored in data/merge_library.json: placements, colours and texts of
// its elements and the few numbers of its layout.
struct MergeLibraryContent {
    using Element = UIContent::Element;

    Engine::Color textColor, outlineColor;
    float outlineWidth = 4.0f;
    // Layout and timing numbers by name (m_ActivateDuration, contentScale, iconSize, ...).
    std::map<std::string, float> values;
    std::map<std::string, Element> elements;

    const Element& element(const std::string& name) const { return elements.at(name); }
    float value(const std::string& name) const { return values.at(name); }
};

// Reads and checks data/merge_library.json: every element the library needs (and no unknown
// one) with a position and a size, colours in 0..1, positive sizes and timings. Throws
// ContentError naming the file, the entry and the rule.
MergeLibraryContent LoadMergeLibraryContent(const std::string& path);

// Builds the library under `canvasRoot`: the open button (hidden until the hub shows it), the
// catalogue window over a dimming backdrop (closed), and the templates of a tab and an item
// row. The tabs themselves are built from `lines` by InitializeMergeLibrary. `lines` and
// `content` must outlive the scene.
MergeLibraryPanel& BuildMergeLibrary(Engine::Scene& scene, Engine::Transform& canvasRoot, const EvolutionLinesSO& lines,
                                     const MergeLibraryContent& content);
