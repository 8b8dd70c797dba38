/*
 * Turns the UI canvases of a scene into vertices, indices and batches ready for drawing. Build
 * gathers the root canvases, sorts them and walks each tree; images, raw images and texts all end
 * up in Quad, which also decides where a batch ends. Quads are drawn in the order they are
 * emitted, so later ones cover earlier ones. Texture ids come from the lookup and glyph places
 * from the atlas, which can start over during the walk and so force a second pass.
 */
#include "engine/Render/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Font.h"
#include "engine/UI/GlyphAtlas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace Engine {

namespace {

// Where a block of text sits in its rectangle. `horizontal` repeats the column as the alignment of
// the lines within the block.
struct TextPlacement {
    TextAlignment horizontal = TextAlignment::Left;
    int column = 0;  // 0 left, 1 centre, 2 right
    int row = 0;     // 0 top, 1 middle, 2 bottom
};

TextPlacement PlacementOf(Text::Anchor a) {
    // Relies on Anchor's values running row by row from the top left, three to a row: 5 gives
    // column 2, row 1, which is right and middle.
    const int i = static_cast<int>(a);
    TextPlacement p;
    p.column = i % 3;
    p.row = i / 3;
    p.horizontal = p.column == 0 ? TextAlignment::Left : (p.column == 1 ? TextAlignment::Center : TextAlignment::Right);
    return p;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) s += '\n';
        s += lines[i];
    }
    return s;
}

}  // namespace

// The record of reported problems is kept, so a missing texture or font is logged once and not
// every frame.
void UiDrawList::Clear() {
    m_Vertices.clear();
    m_Indices.clear();
    m_Batches.clear();
}

void UiDrawList::Build(Scene& scene, GlyphAtlas& atlas, const TextureLookup& lookup) {
    // Read before any glyph is placed, so a restart at any point of the pass shows. BuildOnce
    // clears first, so a second pass replaces the first.
    const std::uint64_t generation = atlas.Generation();
    BuildOnce(scene, atlas, lookup);
    // A full atlas started over part-way: the glyphs placed before that point are void.
    if (atlas.Generation() != generation) BuildOnce(scene, atlas, lookup);
}

void UiDrawList::BuildOnce(Scene& scene, GlyphAtlas& atlas, const TextureLookup& lookup) {
    Clear();
    std::vector<Canvas*> roots;
    Canvas::Enabled().ForEach<Canvas>(scene, [&roots](Canvas& c) {
        // Nested canvases are not collected, since the walk from their root reaches them.
        if (c.isRootCanvas()) roots.push_back(&c);
    });
    // World-space canvases sit in the 3D view, so they go first; overlays stack by sorting order.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool aw = a->renderMode == Canvas::RenderMode::WorldSpace;
        const bool bw = b->renderMode == Canvas::RenderMode::WorldSpace;
        if (aw != bw) return aw;
        // Two world canvases, or two overlays of equal order, compare as equal, and the stable
        // sort keeps them as found. Overlays 5 and 0 followed by a world canvas come out as world,
        // 0, 5.
        return !aw && a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : roots) {
        const bool world = c->renderMode == Canvas::RenderMode::WorldSpace;
        // Done before scaleFactor is read and the tree is walked, so both see what the sync
        // changed.
        if (!world) c->SyncWithScreen();
        Walk(c->transform(), c->scaleFactor(), world, atlas, lookup);
    }
}

void UiDrawList::Walk(const Transform& t, float pxPerUnit, bool worldSpace, GlyphAtlas& atlas,
                      const TextureLookup& lookup) {
    const GameObject& go = t.gameObject();
    // An inactive object ends the walk for its whole subtree, whereas a disabled component below
    // is skipped alone and the children are still visited.
    if (!go.activeInHierarchy()) return;
    // What each component is comes from its class's tag, set when it was added: no type query
    // per element per frame.
    for (const auto& c : go.components()) {
        if (!c->enabled()) continue;
        if (c->HasTag(ComponentTag::Image))
            EmitImage(static_cast<const Image&>(*c), worldSpace, lookup);
        else if (c->HasTag(ComponentTag::RawImage))
            EmitRawImage(static_cast<const RawImage&>(*c), worldSpace, lookup);
        else if (c->HasTag(ComponentTag::Text))
            EmitText(static_cast<const Text&>(*c), pxPerUnit, worldSpace, atlas);
    }
    // Children come after their parent's own components and so are drawn over them.
    for (int i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i), pxPerUnit, worldSpace, atlas, lookup);
}

void UiDrawList::ReportMissing(const std::string& key) {
    if (m_Reported.insert(key).second)
        Debug::LogWarning("ui: no texture named '" + key + "'; the element is drawn as a plain rectangle");
}

void UiDrawList::EmitImage(const Image& image, bool worldSpace, const TextureLookup& lookup) {
    const RectTransform* rt = image.rectTransform();
    if (!rt) return;
    const Color color = image.DrawColor();
    // Tested before the lookup, so a fully transparent image does not report a missing texture.
    if (color.a <= 0.0f) return;
    Rect full = rt->rect();

    std::uint64_t texture = 0;
    int tw = 0, th = 0;
    if (!image.sprite.empty() && !lookup(image.sprite, texture, tw, th)) {
        ReportMissing(image.sprite);
        // The lookup may have written an id before failing; 0 selects the plain rectangle.
        texture = 0;
    }
    if (texture && image.preserveAspect && th > 0) full = Image::FitAspect(full, static_cast<float>(tw) / th);
    const Rect drawn = image.FilledRect(full);
    // Also keeps the divisions below from dividing by zero. If the full rectangle is 200 wide and
    // the drawn part is its left 50, the uv runs from 0 to 0.25.
    if (drawn.width <= 0.0f || drawn.height <= 0.0f || full.width <= 0.0f || full.height <= 0.0f) return;

    // The filled part shows the matching part of the picture, not a squeezed whole.
    const Rect uv{(drawn.x - full.x) / full.width, (drawn.y - full.y) / full.height, drawn.width / full.width,
                  drawn.height / full.height};
    Rounding round;
    // Rounding is measured on the full rectangle, not the filled part, so a partly filled bar
    // keeps the outline of the whole one.
    round.centre = full.center();
    round.half = full.size() * 0.5f;
    // A radius cannot exceed half the shorter side: 100 x 40 with a radius of 30 gets 20.
    round.radius = std::clamp(image.cornerRadius, 0.0f, std::min(round.half.x, round.half.y));
    Quad(image.transform().localToWorldMatrix(), drawn, uv, color, round, texture ? kTexture : kSolid, texture,
         worldSpace);
}

void UiDrawList::EmitRawImage(const RawImage& image, bool worldSpace, const TextureLookup& lookup) {
    const RectTransform* rt = image.rectTransform();
    if (!rt) return;
    const Color color = image.DrawColor();
    if (color.a <= 0.0f) return;
    const Rect full = rt->rect();
    if (full.width <= 0.0f || full.height <= 0.0f) return;
    std::uint64_t texture = 0;
    int tw = 0, th = 0;
    if (!image.texture.empty() && !lookup(image.texture, texture, tw, th)) {
        ReportMissing(image.texture);
        texture = 0;
    }
    // uvRect is passed on unchanged, and an empty Rounding has radius 0, which means square
    // corners.
    Quad(image.transform().localToWorldMatrix(), full, image.uvRect, color, Rounding{}, texture ? kTexture : kSolid,
         texture, worldSpace);
}

void UiDrawList::EmitText(const Text& text, float pxPerUnit, bool worldSpace, GlyphAtlas& atlas) {
    const RectTransform* rt = text.rectTransform();
    // Written as a negated comparison so that NaN is refused too; the scale is a divisor further
    // down.
    if (!rt || text.text.empty() || !(pxPerUnit > 0.0f)) return;
    const float groupAlpha = CanvasGroup::EffectiveAlpha(text.transform());
    Color main = text.color;
    // Shadow and outline are multiplied by main.a later, so they fade with the text. Text alpha
    // 0.5 in a group at 0.5 gives 0.25, and an opaque shadow then also gets 0.25.
    main.a *= groupAlpha;
    if (main.a <= 0.0f) return;

    // Glyphs are rasterised at the size they show on the screen (the canvas scale, not the
    // element's own tweened scale, so a pulsing label does not fill the atlas with sizes).
    const int px =
        std::clamp(static_cast<int>(std::lround(text.drawnFontSize() * pxPerUnit)), Font::kMinSize, Font::kMaxSize);
    const FontStyle style = text.bold ? FontStyle::Bold : FontStyle::Regular;
    const TextPlacement place = PlacementOf(text.alignment);
    const std::string visible = JoinLines(text.VisibleLines());
    // A thin outline still gets one pixel: 0.2 units at scale 1 rounds to 0 and is raised to 1.
    int outline = 0;
    if (text.outlineWidth > 0.0f)
        outline = std::clamp(static_cast<int>(std::lround(text.outlineWidth * pxPerUnit)), 1, Font::kMaxOutline);

    TextLayout body, ring;
    // Both layouts are finished before any quad is emitted, so a font error cannot leave an
    // element half drawn.
    try {
        body = atlas.Layout(visible, px, place.horizontal, 0.0f, style, 0);
        if (outline > 0) ring = atlas.Layout(visible, px, place.horizontal, 0.0f, style, outline);
    } catch (const FontError& e) {
        if (!m_FontReported) {
            m_FontReported = true;
            Debug::LogError(std::string("ui: text is not drawn: ") + e.what());
        }
        return;
    }

    const Rect r = rt->rect();
    // Layout sizes are in pixels, the rectangle in canvas units: 90 pixels at 3 pixels per unit
    // make 30 units.
    const float bw = body.size.x / pxPerUnit, bh = body.size.y / pxPerUnit;
    // In a rectangle 100 wide, a block of 30 starts at 0, 35 or 70 from the left edge.
    const float left = r.x + (place.column == 0 ? 0.0f : (place.column == 1 ? (r.width - bw) * 0.5f : r.width - bw));
    // Local y grows upwards, so the block hangs down from yMax. A centred block taller than the
    // rectangle sticks out equally above and below.
    const float top = r.yMax() - (place.row == 0 ? 0.0f : (place.row == 1 ? (r.height - bh) * 0.5f : r.height - bh));

    Matrix4x4 m = text.transform().localToWorldMatrix();
    if (!worldSpace) {
        // On an overlay, whole pixels keep the glyphs as sharp as they were rasterised.
        const Vector3 origin = m.MultiplyPoint3x4({left, top, 0.0f});
        // Multiplied from the left, so the nudge acts in screen pixels after the element's own
        // transform: an origin at x 10.3 moves by -0.3.
        m = Matrix4x4::Translate({std::round(origin.x) - origin.x, std::round(origin.y) - origin.y, 0.0f}) * m;
    }
    auto emit = [&](const TextLayout& layout, const Color& c, Vector2 shift) {
        // Layout y runs down from the block's top, so a quad's lower edge is its y plus height
        // below `top`: y 6 and height 24 at scale 3 end 10 units down.
        for (const GlyphQuad& q : layout.quads) {
            const Rect local{left + shift.x + q.screen.x / pxPerUnit,
                             top + shift.y - (q.screen.y + q.screen.height) / pxPerUnit, q.screen.width / pxPerUnit,
                             q.screen.height / pxPerUnit};
            // Glyph uvs stay in atlas pixels: the atlas may still grow taller within this frame.
            const Rect uv{q.atlas.x, q.atlas.y + q.atlas.height, q.atlas.width, -q.atlas.height};
            // The uv height is negative because atlas rows run downwards: the quad's lower corners
            // take the glyph's bottom row, its upper corners the top one.
            Quad(m, local, uv, c, Rounding{}, kGlyph, 0, worldSpace);
        }
    };
    // Shadow, then outline, then body, each covering the one before. With an outline the shadow
    // takes the wider ring shape; a zero offset means no shadow.
    if (!(text.shadowOffset == Vector2::zero())) {
        Color s = text.shadowColor;
        s.a *= main.a;
        emit(outline > 0 ? ring : body, s, text.shadowOffset);
    }
    if (outline > 0) {
        Color o = text.outlineColor;
        o.a *= main.a;
        emit(ring, o, Vector2::zero());
    }
    emit(body, main, Vector2::zero());
}

void UiDrawList::Quad(const Matrix4x4& m, const Rect& r, const Rect& uv, const Color& c, const Rounding& round,
                      Mode mode, std::uint64_t textureId, bool worldSpace) {
    UiBatch* last = m_Batches.empty() ? nullptr : &m_Batches.back();
    // A batch can hold only one image texture, but solid and glyph quads fit any batch of their
    // space, since the mode is stored per vertex. Texture 7, a glyph and texture 7 again share one
    // batch; texture 9 opens another.
    const bool textureClash = mode == kTexture && last && last->textureId != 0 && last->textureId != textureId;
    if (!last || last->worldSpace != worldSpace || textureClash) {
        UiBatch b;
        b.worldSpace = worldSpace;
        b.firstIndex = static_cast<int>(m_Indices.size());
        m_Batches.push_back(b);
        // Fetched again because push_back may have moved the array.
        last = &m_Batches.back();
    }
    // A batch opened by a solid or glyph quad has id 0 and takes the first image texture that
    // follows.
    if (mode == kTexture) last->textureId = textureId;

    const std::uint32_t base = static_cast<std::uint32_t>(m_Vertices.size());
    // Clockwise from the bottom left with y up; the uvs must follow the same order.
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 p = m.MultiplyPoint3x4({corners[i].x, corners[i].y, 0.0f});
        UiVertex v{};
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        v.uv[0] = uvs[i].x;
        v.uv[1] = uvs[i].y;
        v.color[0] = c.r;
        v.color[1] = c.g;
        v.color[2] = c.b;
        v.color[3] = c.a;
        // Left untransformed, in the same units as halfSize and radius, so corners turn and scale
        // with the element.
        v.local[0] = corners[i].x - round.centre.x;
        v.local[1] = corners[i].y - round.centre.y;
        v.halfSize[0] = round.half.x;
        v.halfSize[1] = round.half.y;
        v.radius = round.radius;
        v.mode = static_cast<float>(mode);
        m_Vertices.push_back(v);
    }
    // Two triangles sharing the diagonal from corner 0 to 2. Indices count from the start of the
    // whole vertex array: the second quad has base 4 and adds 4, 5, 6, 4, 6, 7.
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_Indices.push_back(base + i);
    last->indexCount += 6;
}

}  // namespace Engine
