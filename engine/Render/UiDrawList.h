#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math/Color.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"

namespace Engine {

class Canvas;
class GlyphAtlas;
class Image;
class RawImage;
class Scene;
class Text;
class Transform;

// One corner of a UI quad as the GPU takes it, 16 floats.
struct UiVertex {
    float position[3];  // overlay canvases: screen pixels, origin bottom-left; world canvases: world
    float uv[2];        // textures: 0..1 with v up; glyphs: atlas pixels from its top-left
    float color[4];     // straight alpha, canvas groups multiplied in
    float local[2];     // from the centre of the rounded rectangle, in the element's units
    float halfSize[2];  // half the rounded rectangle's size
    float radius;       // corner radius; 0: square corners
    float mode;         // one of UiDrawList::Mode
    float pad[1];
};

// Quads drawn by one call: the same texture and the same space.
struct UiBatch {
    std::uint64_t textureId = 0;  // 0: no image texture in this run
    bool worldSpace = false;      // drawn through the camera rather than over the screen
    int firstIndex = 0;
    int indexCount = 0;
};

// The UI part of one frame, gathered without any GPU: every visible Image, RawImage and Text of
// every canvas in draw order (world-space canvases in scene order, then overlay canvases by
// sorting order; parents before children, siblings in order). Each element is placed through
// its Transform's current world matrix, so moving, scaling and rotating tweens show. Glyphs are
// laid out in the atlas given.
class UiDrawList {
public:
    enum Mode { kSolid = 0, kTexture = 1, kGlyph = 2 };

    // Answers whether a texture key is known, with its id and pixel size.
    using TextureLookup = std::function<bool(std::string_view key, std::uint64_t& id, int& width, int& height)>;

    void Clear();
    void Build(Scene& scene, GlyphAtlas& atlas, const TextureLookup& lookup);

    const std::vector<UiVertex>& vertices() const { return m_Vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_Indices; }
    const std::vector<UiBatch>& batches() const { return m_Batches; }
    int quadCount() const { return static_cast<int>(m_Vertices.size() / 4); }

private:
    struct Rounding {
        Vector2 centre;
        Vector2 half;
        float radius = 0.0f;
    };
    void BuildOnce(Scene& scene, GlyphAtlas& atlas, const TextureLookup& lookup);
    void Walk(const Transform& t, float pxPerUnit, bool worldSpace, GlyphAtlas& atlas, const TextureLookup& lookup);
    void EmitImage(const Image& image, bool worldSpace, const TextureLookup& lookup);
    void EmitRawImage(const RawImage& image, bool worldSpace, const TextureLookup& lookup);
    void EmitText(const Text& text, float pxPerUnit, bool worldSpace, GlyphAtlas& atlas);
    void Quad(const Matrix4x4& m, const Rect& r, const Rect& uv, const Color& c, const Rounding& round, Mode mode,
              std::uint64_t textureId, bool worldSpace);
    // Reports an unknown texture key once.
    void ReportMissing(const std::string& key);

    std::vector<UiVertex> m_Vertices;
    std::vector<std::uint32_t> m_Indices;
    std::vector<UiBatch> m_Batches;
    std::set<std::string, std::less<>> m_Reported;
    bool m_FontReported = false;
};

}  // namespace Engine
