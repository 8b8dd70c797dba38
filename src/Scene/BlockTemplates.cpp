/*
 * Turns the JSON evolution lines into block templates in two stages. LoadEvolutionLines reads and
 * checks each level into a BlockRecipe, and each template keeps a copy of its recipe. BuildBlock
 * later assembles the pieces, rims and burst effect from that copy without going back to the JSON,
 * so content errors appear at load time and not in the middle of play. A new key has to be read in
 * the first stage, because the load ends by rejecting keys that nobody read.
 */
#include "Scene/BlockTemplates.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "Game/Board/GridBlock.h"
#include "Game/Board/MergeItem.h"
#include "Game/Board/PaletteTint.h"
#include "Scene/JsonReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Math/Gradient.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"

namespace {

// Callers pass the colour the renderer or particles were already given as the normal one, so both
// must be changed together.
void AddTint(Engine::GameObject& go, const Engine::Color& normal, const Engine::Color& safe) {
    PaletteTint& tint = go.AddComponent<PaletteTint>();
    tint.m_NormalColor = normal;
    tint.m_SafeColor = safe;
}

// Everything one block template needs, read and checked once at start-up.
struct BlockRecipe {
    // Type name plus level, such as Wood2. It names the template and the material, and is the icon
    // key when the level gives none.
    std::string name;
    BlockType type;
    int level;
    std::string icon;
    Engine::Vector2Int amount;
    Engine::Vector3 gap;
    float flyDelay, initialMergeDuration;
    std::string sound;
    int count;
    // Shared by all pieces built from this recipe; copying the recipe copies the pointer, not the
    // mesh.
    std::shared_ptr<const Engine::Mesh> mesh;
    Engine::Vector3 size, rotation;
    Engine::Material material;
    Engine::Color safeColor;  // the piece's colour in the colour-blind-safe palette
    // Bright rims along the top edges of each piece (glass), as a fraction of the piece's size;
    // 0 for none.
    float edgeWidth = 0.0f;
    Engine::Material edgeMaterial;
    Engine::Color edgeSafeColor;
    Engine::Color burstColor, burstSafeColor;
    int burstCount;
};

// Reads one level and stops with an error at the first broken rule. expectedLevel is the entry's
// index in its line, so levels stay dense and start at 0, and an index into the line can serve as
// a level elsewhere.
BlockRecipe ReadLevel(const JsonReader& r, BlockType type, int expectedLevel) {
    BlockRecipe b;
    b.type = type;
    b.level = r.Int("m_MergeLevel");
    if (b.level != expectedLevel)
        r.Fail("is at position " + std::to_string(expectedLevel) + " of the " + BlockTypeName(type) +
               " line but says m_MergeLevel " + std::to_string(b.level) + " (Line[i] must be level i)");
    b.name = std::string(BlockTypeName(type)) + std::to_string(b.level);
    // The value is dropped, but the read is needed: otherwise RejectUnread would report the key.
    r.String("name", "");  // the level's name for the authors; the game shows the block itself
    b.icon = r.String("m_BlockIcon", b.name);
    b.amount = r.Vec2Int("m_ItemAmountPerLayer");
    if (b.amount.x < 1 || b.amount.y < 1 || b.amount.x > 64 || b.amount.y > 64)
        r.Fail("m_ItemAmountPerLayer components must lie in 1..64");
    b.gap = r.Vec3("m_ItemGapPerLayer");
    b.flyDelay = r.NonNegative("m_FlyDelay", 0.075f);
    b.initialMergeDuration = r.NonNegative("m_InitialMergeDuration", 0.025f);
    b.sound = r.String("m_StackingSound");
    const JsonReader p = r.Child("pieces");
    b.count = p.IntIn("count", 1, 64);
    const std::string meshName = p.String("mesh");
    b.mesh = Engine::Mesh::Primitive(meshName);
    if (!b.mesh) p.Fail("unknown mesh '" + meshName + "' (expected Box, Cylinder, Sphere, Quad or Plane)");
    b.size = p.Vec3("size");
    // The size becomes the piece's local scale, where a zero would flatten it and a negative value
    // would mirror it.
    if (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0) p.Fail("'size' components must be above 0");
    b.rotation = p.Vec3("rotation", Engine::Vector3::zero());
    b.material = Engine::Material(b.name, p.Colour("color"));
    b.material.SetMetallic(p.FloatIn("metallic", 0.0f, 1.0f, 0.0f));
    b.material.SetSmoothness(p.FloatIn("smoothness", 0.0f, 1.0f, 0.2f));
    b.material.SetTransparent(p.Bool("transparent", false));
    // Required for the pieces, while the other safe colours are optional: the rims fall back to
    // their own normal colour and the burst falls back to this one.
    b.safeColor = p.Colour("safeColor");
    // Without this block edgeWidth stays 0, which is how BuildBlock knows to add no rims.
    if (p.Has("edges")) {
        const JsonReader e = p.Child("edges");
        b.edgeWidth = e.Float("width");
        // At 0.5 two opposite bars would meet in the middle and cover the top. The negated test
        // also turns away a value that is not a number.
        if (!(b.edgeWidth > 0.0f && b.edgeWidth < 0.5f)) e.Fail("'width' must lie between 0 and 0.5");
        b.edgeMaterial = Engine::Material(b.name + "Edge", e.Colour("color"));
        b.edgeMaterial.SetSmoothness(0.9f);
        b.edgeSafeColor = e.Has("safeColor") ? e.Colour("safeColor") : b.edgeMaterial.color();
    }
    const JsonReader fx = r.Child("m_BuildParticle");
    b.burstColor = fx.Colour("color");
    b.burstSafeColor = fx.Has("safeColor") ? fx.Colour("safeColor") : b.safeColor;
    b.burstCount = fx.Count("count", 500, 14);
    return b;
}

// Four thin bars along the top of a piece, in its own unit space, so they follow its size.
void AddEdges(Engine::GameObject& piece, const BlockRecipe& b) {
    // Fetched on the first call and shared by all rims after that.
    static const std::shared_ptr<const Engine::Mesh> box = Engine::Mesh::Primitive("Box");
    // Sets each bar's centre so that its outer face is flush with the piece's side: a width of 0.1
    // gives 0.45, and the bar spans 0.4 to 0.5. In height, a centre of 0.02 and a scale of 1.04
    // span -0.5 to 0.54, so the bar starts at the piece's base and stands slightly above its top.
    const float w = b.edgeWidth, at = 0.5f - w * 0.5f;
    const Engine::Vector3 places[4][2] = {{{-at, 0.02f, 0}, {w, 1.04f, 1.0f}},
                                          {{at, 0.02f, 0}, {w, 1.04f, 1.0f}},
                                          {{0, 0.02f, -at}, {1.0f, 1.04f, w}},
                                          {{0, 0.02f, at}, {1.0f, 1.04f, w}}};
    for (const auto& [position, scale] : places) {
        Engine::GameObject& edge = piece.scene().CreateGameObject("Edge", &piece.transform());
        edge.transform().SetLocalPosition(position);
        edge.transform().SetLocalScale(scale);
        edge.AddComponent<Engine::MeshRenderer>(box, b.edgeMaterial);
        AddTint(edge, b.edgeMaterial.color(), b.edgeSafeColor);
    }
}

// Runs on the object being made from the template and fills it in place. It works from the recipe
// alone, whose values ReadLevel has already checked, so it checks nothing again.
void BuildBlock(Engine::GameObject& go, const BlockRecipe& b) {
    Engine::Scene& scene = go.scene();
    GridBlock& block = go.AddComponent<GridBlock>();
    block.m_Type = b.type;
    block.m_MergeLevel = b.level;
    block.m_BlockIcon = b.icon;
    block.m_ItemAmountPerLayer = b.amount;
    block.m_ItemGapPerLayer = b.gap;
    block.m_FlyDelay = b.flyDelay;
    block.m_InitialMergeDuration = b.initialMergeDuration;

    // The pieces get a parent of their own, so the block can reach them as a group apart from the
    // burst effect.
    Engine::GameObject& pieces = scene.CreateGameObject("Pieces", &go.transform());
    block.m_MergeItemsParent = &pieces;
    // The pieces stand on the block's own stack slots, so a merge piles onto the same layout.
    for (int i = 1; i <= b.count; ++i) {
        Engine::GameObject& piece = scene.CreateGameObject("Piece", &pieces.transform());
        // Slots are numbered from 1 to count, which is why the loop does not start at 0.
        piece.transform().SetLocalPosition(GridBlock::StackSlotOffset(b.amount, b.gap, i));
        piece.transform().SetLocalEulerAngles(b.rotation);
        piece.transform().SetLocalScale(b.size);
        piece.AddComponent<Engine::MeshRenderer>(b.mesh, b.material);
        AddTint(piece, b.material.color(), b.safeColor);
        piece.AddComponent<MergeItem>().m_StackingSound = b.sound;
        if (b.edgeWidth > 0.0f) AddEdges(piece, b);
    }

    // Hangs on the block itself and not on Pieces, so that group holds nothing but pieces.
    Engine::GameObject& effect = scene.CreateGameObject("BuildEffect", &go.transform());
    effect.transform().SetLocalPosition({0, 0.3f, 0});
    Engine::ParticleSystem& ps = effect.AddComponent<Engine::ParticleSystem>();
    auto& main = ps.main();
    main.loop = false;
    // Together with loop being off, this keeps the effect silent until something plays it through
    // m_BuildParticle.
    main.playOnAwake = false;
    main.duration = 0.6f;
    main.startLifetime = Engine::ParticleRange{0.4f, 0.7f};
    main.startSpeed = Engine::ParticleRange{1.0f, 2.2f};
    main.startSize = Engine::ParticleRange{0.06f, 0.12f};
    main.startColor = b.burstColor;
    main.gravityModifier = 0.3f;
    // With no steady rate, all particles come from the single burst at time 0.
    ps.emission().rateOverTime = 0.0f;
    ps.emission().bursts.push_back(Engine::ParticleBurst{0.0f, b.burstCount});
    ps.shape().type = Engine::ParticleShape::Sphere;
    ps.shape().radius = 0.3f;
    // Every burst fades the same way: one set of keys for all of them.
    static const Engine::Gradient fade = [] {
        Engine::Gradient g;
        // White colour keys leave the burst's own colour alone; only alpha changes. It stays at 1
        // for the first 60 percent of a particle's life and then falls to 0, passing 0.5 at 80
        // percent. A particle living 0.5 seconds starts to fade at 0.3.
        g.SetKeys({{Engine::Color::White(), 0.0f}, {Engine::Color::White(), 1.0f}},
                  {{1.0f, 0.0f}, {1.0f, 0.6f}, {0.0f, 1.0f}});
        return g;
    }();
    ps.overLifetime().color = fade;
    ps.overLifetime().sizeEnd = 0.4f;
    AddTint(effect, b.burstColor, b.burstSafeColor);
    block.m_BuildParticle = &effect;
}

}  // namespace

EvolutionLinesSO LoadEvolutionLines(const std::string& path) {
    const nlohmann::json doc = JsonReader::LoadFile(path);
    const JsonReader root(doc, path, "root");
    EvolutionLinesSO so;
    int li = 0;
    for (const auto& lj : root.Array("Lines")) {
        // The index is put into the entry's path, so an error names the exact line, such as
        // Lines[0].
        const JsonReader l = root.At(lj, "Lines[" + std::to_string(li++) + "]");
        EvolutionLine line;
        const std::string typeName = l.String("Type");
        // Obstacle is a known block type but not a material that can have a line, so its name is
        // refused separately.
        if (!BlockTypeFromName(typeName, line.Type) || line.Type == BlockType::Obstacle)
            l.Fail("unknown material '" + typeName + "' (expected Wood, Stone, Metal, Glass or Paint)");
        const std::string markName = l.String("m_Mark");
        if (!MaterialMarkFromName(markName, line.m_Mark))
            l.Fail("unknown m_Mark '" + markName + "' (expected Circle, Square, Triangle, Diamond or Star)");
        // Compares with finished lines only, since this one is added at the end. When two share a
        // mark, the later one in the file is reported.
        for (const EvolutionLine& other : so.Lines)
            if (other.m_Mark == line.m_Mark)
                l.Fail(std::string("m_Mark '") + markName + "' is already the mark of " + BlockTypeName(other.Type) +
                       " (each material needs a shape of its own)");
        const auto& levels = l.Array("Line");
        if (levels.empty()) l.Fail("'Line' must hold at least one level");
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const BlockRecipe recipe = ReadLevel(l.At(levels[i], l.entry() + ".Line[" + std::to_string(i) + "]"),
                                                 line.Type, static_cast<int>(i));
            // Captured by value because the recipe ends with this loop pass, while the template
            // lives on in the returned lines.
            line.Line.push_back({recipe.name, [recipe](Engine::GameObject& go) { BuildBlock(go, recipe); }});
        }
        so.Lines.push_back(std::move(line));
    }
    if (so.Lines.empty()) root.Fail("'Lines' must hold at least one material");
    // Has to follow all the reads, or keys that are valid but not yet read would be reported as
    // unknown.
    root.RejectUnread();
    return so;
}
