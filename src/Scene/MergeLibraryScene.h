#pragma once
#include <string>
#include <vector>

#include "Scene/UIScene.h"

class EvolutionLinesSO;
class MergeLibraryPanel;
namespace Engine {
class Scene;
class Transform;
}  // namespace Engine

// The library's elements by their keys in data/merge_library.json, and its layout and timing
// numbers with their ranges: names the compiler checks.
#define LIBRARY_UI_ELEMENTS(X) \
    X(openButton)              \
    X(backdrop)                \
    X(window)                  \
    X(title)                   \
    X(closeButton)             \
    X(content)                 \
    X(pagesParent)             \
    X(tabButton)               \
    X(tabSelected)             \
    X(tabIcon)                 \
    X(page)                    \
    X(column)                  \
    X(completenessBar)         \
    X(completenessFill)        \
    X(completenessText)        \
    X(row)                     \
    X(rowIcon)                 \
    X(arrow)                   \
    X(arrowShaft)              \
    X(arrowHead)
enum class LibraryElement { LIBRARY_UI_ELEMENTS(UI_ELEMENT_ENUMERATOR) };
#define LIBRARY_UI_VALUES(X)               \
    X(m_ActivateDuration, 0.01f, 5.0f)     \
    X(contentScale, 0.1f, 4.0f)            \
    X(iconSize, 16.0f, 1024.0f)            \
    X(rowHeight, 50.0f, 1000.0f)           \
    X(columnFitHeight, 0.0f, 5000.0f)      \
    X(m_SelectPositionYDiff, 0.0f, 500.0f) \
    X(m_Duration, 0.01f, 5.0f)
#define LIBRARY_UI_VALUE_ENUMERATOR(key, min, max) key,
enum class LibraryValue { LIBRARY_UI_VALUES(LIBRARY_UI_VALUE_ENUMERATOR) };
#undef LIBRARY_UI_VALUE_ENUMERATOR

// The merge library as authored in data/merge_library.json: placements, colours and texts of
// its elements and the few numbers of its layout.
struct MergeLibraryContent {
    using Element = UIContent::Element;

    Engine::Color textColor, outlineColor;
    float outlineWidth = 4.0f;
    // Layout and timing numbers and elements in the order of their enums.
    std::vector<float> values;
    std::vector<Element> elements;

    const Element& element(LibraryElement name) const { return ElementOf(elements, name); }
    float value(LibraryValue name) const { return values[static_cast<std::size_t>(name)]; }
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
