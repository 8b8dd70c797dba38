/*
 * Places UI elements at known screen pixels, builds a draw list from the scene and checks the
 * vertices and texture batches that come out. Each quad is four vertices in a row, so quad q
 * begins at vertex q * 4 and the tests index the list that way. The usual path is Element, then a
 * component with its settings, then Build, then QuadRect or the raw vertices. Screen resolution is
 * shared outside the fixture, so it is set on construction and reset on destruction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Render/Screen.h"
#include "engine/Render/UiDrawList.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/GlyphAtlas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

using namespace Engine;

namespace {

// A 1080 x 2400 screen (canvas scale 1) with one overlay canvas.
class UiDrawListTest : public ::testing::Test {
protected:
    UiDrawListTest() {
        Screen::SetResolution(1080, 2400);
        GameObject& go = scene().CreateGameObject("Canvas");
        go.AddComponent<RectTransform>();
        canvas = &go.AddComponent<Canvas>();
    }
    ~UiDrawListTest() override { Screen::Reset(); }

    Scene& scene() { return world.scene(); }
    // An element of `size` centred on the screen point `at`.
    GameObject& Element(const std::string& name, Vector2 at, Vector2 size, Transform* parent = nullptr) {
        GameObject& go = scene().CreateGameObject(name, parent ? parent : &canvas->transform());
        auto& rt = go.AddComponent<RectTransform>();
        // With both anchors at the parent's (0, 0) corner, the anchored position counts pixels
        // from there. For a child of the canvas `at` is therefore a screen point: {800, 60} at
        // {540, 1200} covers x 140 to 940 and y 1170 to 1230.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        return go;
    }
    void Build() {
        // The callback plays the part of the texture lookup. It knows two keys, both 64 x 32, and
        // for others it returns false without touching the outputs.
        list.Build(scene(), atlas, [](std::string_view key, std::uint64_t& id, int& w, int& h) {
            if (key != "icon" && key != "other") return false;
            id = key == "icon" ? 11 : 12;
            w = 64;
            h = 32;
            return true;
        });
    }
    // The corners of quad `q` in screen pixels: lowest x, lowest y, highest x, highest y.
    Rect QuadRect(int q) const {
        // There is no range check on `q`, so tests assert the quad count first. Taking the minimum
        // and maximum of all four vertices keeps the result independent of the corner order.
        const UiVertex* v = &list.vertices()[q * 4];
        float x0 = v[0].position[0], x1 = x0, y0 = v[0].position[1], y1 = y0;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, v[i].position[0]);
            x1 = std::max(x1, v[i].position[0]);
            y0 = std::min(y0, v[i].position[1]);
            y1 = std::max(y1, v[i].position[1]);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    World world;
    Canvas* canvas = nullptr;
    GlyphAtlas atlas{512, 512, 2048};
    UiDrawList list;
};

TEST_F(UiDrawListTest, AFilledImageDrawsItsShareWithRoundingOfTheWhole) {
    Image& bar = Element("Bar", {540, 1200}, {800, 60}).AddComponent<Image>();
    bar.type = Image::Type::Filled;
    bar.SetFillAmount(0.5f);
    bar.cornerRadius = 30.0f;
    Build();
    ASSERT_EQ(list.quadCount(), 1);
    const Rect r = QuadRect(0);
    // The whole bar starts at 540 - 400 = 140, and half of its 800 pixels is 400, so the fill
    // grows from the left edge and leaves the height alone.
    EXPECT_FLOAT_EQ(r.x, 140.0f);
    EXPECT_FLOAT_EQ(r.width, 400.0f);
    EXPECT_FLOAT_EQ(r.y, 1170.0f);
    EXPECT_FLOAT_EQ(r.height, 60.0f);
    const UiVertex& v = list.vertices()[0];
    EXPECT_EQ(v.mode, UiDrawList::kSolid);
    EXPECT_FLOAT_EQ(v.halfSize[0], 400.0f) << "the rounding follows the whole bar, not the filled part";
    EXPECT_FLOAT_EQ(v.radius, 30.0f);
    // Local coordinates are measured from the centre of the whole bar too, so its left edge is at
    // -400 although the drawn quad is only 400 wide.
    EXPECT_FLOAT_EQ(v.local[0], -400.0f);
}

TEST_F(UiDrawListTest, ScaleAndGroupAlphaApplyEachFrame) {
    GameObject& panel = Element("Panel", {540, 1200}, {200, 100});
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    Image& image = panel.AddComponent<Image>();
    image.color = {1, 1, 1, 0.8f};
    group.SetAlpha(0.5f);
    panel.transform().SetLocalScale(1.5f);  // what a scale tween leaves mid-way
    Build();
    ASSERT_EQ(list.quadCount(), 1);
    // 200 * 1.5 = 300 wide, so the left edge is at 540 - 150 = 390. The alpha is the image's times
    // the group's: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(QuadRect(0).width, 300.0f);
    EXPECT_FLOAT_EQ(QuadRect(0).x, 390.0f) << "scaled about the pivot";
    EXPECT_FLOAT_EQ(list.vertices()[0].color[3], 0.4f);

    group.SetAlpha(0.0f);
    // Cleared so that the count below comes from the second build alone.
    list.Clear();
    Build();
    EXPECT_EQ(list.quadCount(), 0) << "invisible elements are not drawn";
}

TEST_F(UiDrawListTest, SpritesPickTheirTextureAndUnknownOnesFallBackToColour) {
    Element("A", {100, 100}, {50, 50}).AddComponent<Image>().sprite = "icon";
    Element("B", {200, 100}, {50, 50}).AddComponent<Image>();
    Element("C", {300, 100}, {50, 50}).AddComponent<Image>().sprite = "icon";
    Element("D", {400, 100}, {50, 50}).AddComponent<Image>().sprite = "other";
    Image& missing = Element("E", {500, 100}, {50, 50}).AddComponent<Image>();
    missing.sprite = "no-such-icon";
    Image& fitted = Element("F", {600, 100}, {100, 100}).AddComponent<Image>();
    fitted.sprite = "icon";
    fitted.preserveAspect = true;
    Build();
    ASSERT_EQ(list.quadCount(), 6);
    // Quads follow creation order, A to F being 0 to 5. Vertex 4 thus belongs to B, which has no
    // sprite, and vertex 16 to E, whose sprite is unknown.
    EXPECT_EQ(list.vertices()[0].mode, UiDrawList::kTexture);
    EXPECT_EQ(list.vertices()[4].mode, UiDrawList::kSolid);
    EXPECT_EQ(list.vertices()[16].mode, UiDrawList::kSolid);
    // A, B, C share the first texture's batch; D needs its own; F goes back to the first.
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_EQ(list.batches()[0].textureId, 11u);
    // Three quads of six indices each. B is a plain colour and does not break the batch between A
    // and C.
    EXPECT_EQ(list.batches()[0].indexCount, 18);
    EXPECT_EQ(list.batches()[1].textureId, 12u);
    EXPECT_EQ(list.batches()[2].textureId, 11u);
    // A 64 x 32 picture kept at its shape inside a 100 x 100 square.
    EXPECT_FLOAT_EQ(QuadRect(5).width, 100.0f);
    // The picture is twice as wide as high, so the width reaches the square's limit first and the
    // height becomes 100 / 2 = 50.
    EXPECT_FLOAT_EQ(QuadRect(5).height, 50.0f);
}

TEST_F(UiDrawListTest, TextIsCentredInItsRectWithTheOutlineUnderneath) {
    GameObject& label = Element("Title", {540, 1200}, {800, 200});
    Text& text = label.AddComponent<Text>();
    text.text = "Brickwise";
    text.fontSize = 100;
    text.bold = true;
    text.alignment = Text::Anchor::MiddleCenter;
    text.outlineWidth = 4.0f;
    Build();
    const int glyphs = 9;
    // Each of the nine letters gives two quads, one for the outline and one for its face.
    ASSERT_EQ(list.quadCount(), glyphs * 2);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int q = 0; q < list.quadCount(); ++q) {
        EXPECT_EQ(list.vertices()[q * 4].mode, UiDrawList::kGlyph);
        const Rect r = QuadRect(q);
        x0 = std::min(x0, r.x);
        x1 = std::max(x1, r.xMax());
        y0 = std::min(y0, r.y);
        y1 = std::max(y1, r.yMax());
    }
    // The rectangle is 800 x 200 around (540, 1200), so the letters and their outlines must stay
    // within x 140 to 940 and y 1100 to 1300.
    EXPECT_GT(x0, 140.0f);
    EXPECT_LT(x1, 940.0f);
    EXPECT_NEAR((x0 + x1) * 0.5f, 540.0f, 12.0f);
    EXPECT_GT(y0, 1100.0f);
    EXPECT_LT(y1, 1300.0f);
    // The first half is the dark ring, the second the white glyphs.
    EXPECT_EQ(list.vertices()[0].color[0], 0.0f);
    // Vertex 36 opens quad 9, the first face. With every outline quad ahead of the faces, the ring
    // of one letter cannot cover its neighbour.
    EXPECT_EQ(list.vertices()[glyphs * 4].color[0], 1.0f);
}

}  // namespace
