// The draw walk and the pointer's hit test tell a canvas's components apart by their class's tag
// instead of asking each its type. These tests hold them to the order the old search by
// dynamic_cast gave, on a tree with every case the walks treat apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/Core/Prefab.h"
#include "engine/Render/UiDrawList.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/GlyphAtlas.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/Text.h"

using namespace Engine;

namespace {

// The draw walk as it was: every component of every active element asked its type.
void SearchedDrawOrder(const Transform& t, std::vector<const Graphic*>& out) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
        if (!c->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()))
            out.push_back(image);
        else if (const auto* raw = dynamic_cast<const RawImage*>(c.get()))
            out.push_back(raw);
        else if (const auto* text = dynamic_cast<const Text*>(c.get()))
            out.push_back(text);
    }
    for (int i = 0; i < t.childCount(); ++i) SearchedDrawOrder(t.GetChild(i), out);
}

// The hit collection as it was, for elements that all lie under the pointer: graphics found by
// dynamic_cast, numbered in draw order, a disabled nested canvas cutting its branch off.
void SearchedHits(GameObject& go, std::vector<std::pair<int, GameObject*>>& out, int& depth) {
    if (!go.activeInHierarchy()) return;
    if (const Canvas* nested = go.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    for (const auto& component : go.components()) {
        auto* g = dynamic_cast<Graphic*>(component.get());
        if (!g || g->gameObject().isDestroyed()) continue;
        ++depth;
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        out.emplace_back(depth, &go);
    }
    for (int i = 0; i < go.transform().childCount(); ++i)
        SearchedHits(go.transform().GetChild(i).gameObject(), out, depth);
}

class CanvasWalkOrderTest : public UiTestScene {
protected:
    // An element under `parent` over the screen's centre, each a little smaller than its parent.
    GameObject& Node(GameObject& parent, const std::string& name) {
        GameObject& go = scene().CreateGameObject(name, &parent.transform());
        go.AddComponent<RectTransform>().SetSizeDelta({400.0f - 10.0f * static_cast<float>(m_Count), 400.0f});
        return go;
    }
    // Each graphic gets a colour of its own, so the draw list's quads say whose they are.
    template <class G>
    G& Add(GameObject& go) {
        G& g = go.AddComponent<G>();
        ++m_Count;
        g.color = Color(static_cast<float>(m_Count) / 64.0f, 0.5f, 1.0f - static_cast<float>(m_Count) / 64.0f, 1.0f);
        if constexpr (std::is_same_v<G, Text>) {
            g.text = "Ab";
            g.fontSize = 40;
        }
        return g;
    }

    // The graphics the draw list drew, in order: its quads' colours, runs of one colour folded
    // (a text draws a quad a glyph).
    std::vector<const Graphic*> Drawn(const std::vector<const Graphic*>& candidates) {
        UiDrawList list;
        list.Build(scene(), atlas, [](std::string_view, std::uint64_t&, int&, int&) { return false; });
        std::vector<const Graphic*> drawn;
        for (int q = 0; q < list.quadCount(); ++q) {
            const float* c = list.vertices()[static_cast<std::size_t>(q) * 4].color;
            const auto it = std::find_if(candidates.begin(), candidates.end(), [c](const Graphic* g) {
                return std::abs(g->color.r - c[0]) < 1e-4f && std::abs(g->color.b - c[2]) < 1e-4f;
            });
            EXPECT_NE(it, candidates.end()) << "quad " << q << " belongs to no graphic";
            if (it != candidates.end() && (drawn.empty() || drawn.back() != *it)) drawn.push_back(*it);
        }
        return drawn;
    }

    GlyphAtlas atlas{512, 512, 2048};
    int m_Count = 0;
};

TEST_F(CanvasWalkOrderTest, DrawAndHitOrderAreTheSearchedOnes) {
    GameObject& canvas = OverlayCanvas();
    GameObject& a = Node(canvas, "A");
    Add<Image>(a);
    GameObject& a1 = Node(a, "A1");
    Add<Text>(a1);
    Add<Image>(a1);  // two graphics on one object: in the order they were added
    GameObject& hidden = Node(a, "Inactive");
    Add<Image>(hidden);
    hidden.SetActive(false);
    GameObject& off = Node(a, "DisabledImage");
    Add<Image>(off).SetEnabled(false);
    Add<RawImage>(Node(off, "UnderDisabled"));
    GameObject& group = Node(canvas, "Group");
    group.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Add<RawImage>(group);
    GameObject& g1 = Node(group, "G1");
    Add<Image>(g1).raycastTarget = false;
    Add<Text>(g1);
    GameObject& nested = Node(canvas, "Nested");
    nested.AddComponent<Canvas>();
    Add<Image>(Node(nested, "N1"));
    GameObject& closed = Node(canvas, "DisabledCanvas");
    closed.AddComponent<Canvas>().SetEnabled(false);
    Add<Image>(Node(closed, "C1"));  // drawn, as before, but never hit
    GameObject& last = Node(canvas, "MovedFirst");
    Add<Image>(last);
    last.transform().SetAsFirstSibling();
    // A copy of a branch: its components are clones, which keep their class's tags.
    GameObject& copy = Instantiate(a, &canvas.transform());
    for (Graphic* g : copy.GetComponentsInChildren<Graphic>(true)) {
        ++m_Count;
        g->color = Color(static_cast<float>(m_Count) / 64.0f, 0.5f, 1.0f - static_cast<float>(m_Count) / 64.0f, 1.0f);
    }
    world.StepFrames(1);

    std::vector<const Graphic*> searched;
    SearchedDrawOrder(canvas.transform(), searched);
    ASSERT_EQ(searched.size(), 14u);
    EXPECT_EQ(Drawn(searched), searched);

    std::vector<std::pair<int, GameObject*>> hits;
    int depth = 0;
    SearchedHits(canvas, hits, depth);
    std::stable_sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    const std::vector<RaycastResult> results = EventSystem::RaycastAll(scene(), {540.0f, 1200.0f});
    ASSERT_EQ(results.size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(results[i].gameObject.Get(), hits[i].second) << i << ": " << hits[i].second->name();
        EXPECT_EQ(results[i].depth, hits[i].first) << i;
    }
}

// Handlers are found by their tags: the nearest object with an enabled one gets the event, a
// disabled handler is passed over for the one above it.
TEST_F(CanvasWalkOrderTest, HandlersAreFoundThroughTheirTags) {
    std::vector<std::string> log;
    GameObject& canvas = OverlayCanvas();
    GameObject& outer = Element(canvas, "Outer", {0.0f, 0.0f}, {600.0f, 600.0f});
    auto& outerRecorder = outer.AddComponent<PointerRecorder>();
    outerRecorder.log = &log;
    outerRecorder.tag = "outer";
    GameObject& inner = Element(outer, "Inner", {0.0f, 0.0f}, {300.0f, 300.0f});
    auto& innerRecorder = inner.AddComponent<PointerRecorder>();
    innerRecorder.log = &log;
    innerRecorder.tag = "inner";
    world.StepFrames(1);

    Gesture({{540.0f, 1200.0f}, {540.0f, 1200.0f}});
    innerRecorder.SetEnabled(false);
    Gesture({{540.0f, 1200.0f}, {540.0f, 1200.0f}});
    EXPECT_EQ(log, (std::vector<std::string>{"inner:Down", "inner:Up", "inner:Click", "outer:Down", "outer:Up",
                                             "outer:Click"}));
}

}  // namespace
