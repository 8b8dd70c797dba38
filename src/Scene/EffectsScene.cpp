/*
 * Turns the authored data of the floating effects into a pool of particle tails and a reward
 * sprayer. Loaded content goes to BuildEffects, which first reads the block pieces' looks off
 * throwaway copies, then makes a particle template of each authored tail. The pool's spawn entries
 * and the flying piece draw on one list of these templates, so both name the same tails.
 * FloatingMaterialKind notes a piece's state in Capture and writes it back in Reset, which ties it
 * to the components of the piece template: a new kind of component there has to be handled here
 * too.
 */
#include "Scene/EffectsScene.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <span>

#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/MaterialPalette.h"
#include "Game/Board/MergeItem.h"
#include "Game/Board/PaletteTint.h"
#include "Scene/JsonReader.h"
#include "Scene/UIScene.h"
#include "UI/ProgressionBarController.h"
#include "UI/SoftCurrencyPanel.h"
#include "VFX/FloatingMaterial.h"
#include "VFX/FloatingMoney3D.h"
#include "VFX/PoolScript.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"

EffectsContent LoadEffectsContent(const std::string& path) {
    const nlohmann::json doc = JsonReader::LoadFile(path);
    const JsonReader root(doc, path, "root");
    EffectsContent c;

    const JsonReader pool = root.Child("PoolScript");
    c.poolCount = pool.Count("Count", 500);

    const JsonReader money = root.Child("FloatingMoney3D");
    c.Z = money.Float("Z");
    // Written as a negated "above 0" so that a NaN fails too; a plain "Z <= 0" would let it
    // through. The size and scale checks below have the same form.
    if (!(c.Z > 0.0f)) money.Fail("'Z' must be above 0 (a depth in front of the camera)");
    const JsonReader coin = money.Child("moneyTemplate");
    c.coinColor = coin.Colour("color");
    c.coinSize = coin.Vec3("size");
    if (!(c.coinSize.x > 0.0f && c.coinSize.y > 0.0f && c.coinSize.z > 0.0f))
        coin.Fail("'size' components must be above 0");

    const JsonReader piece = root.Child("FloatingMaterial");
    c.pieceScale = piece.Float("m_PieceScale", 1.0f);
    if (!(c.pieceScale > 0.0f)) piece.Fail("'m_PieceScale' must be above 0");
    // Counts along with the loop only to name the entry in an error: the second element reads
    // "FloatingMaterial.m_TailParameterByLevel[1]".
    int pi = 0;
    for (const auto& pj : piece.Array("m_TailParameterByLevel")) {
        const JsonReader p = piece.At(pj, "FloatingMaterial.m_TailParameterByLevel[" + std::to_string(pi++) + "]");
        // Particles per unit flown: a tail is a few dozen, not millions.
        const ParticleParameterByLevel v(p.FloatIn("m_RateOverDistance", 0.0f, 1000.0f), p.Positive("m_StartLifetime"));
        c.tailParameters.push_back(v);
    }
    std::set<BlockType> seen;
    int mi = 0;
    for (const auto& mj : piece.Array("m_MaterialsParticalData")) {
        const JsonReader m = piece.At(mj, "FloatingMaterial.m_MaterialsParticalData[" + std::to_string(mi++) + "]");
        EffectsContent::MaterialTails tails;
        const std::string typeName = m.String("m_BlockType");
        // The name is looked up first and writes tails.type, so the Obstacle test runs only on a
        // type that was really set. Obstacle is a known block type but not a material that can
        // have a tail.
        if (!BlockTypeFromName(typeName, tails.type) || tails.type == BlockType::Obstacle)
            m.Fail("unknown material '" + typeName + "' (expected Wood, Stone, Metal, Glass or Paint)");
        // insert reports false in `second` when the type is already in the set. Comparing types
        // rather than names keeps one list of tails per material.
        if (!seen.insert(tails.type).second) m.Fail("material '" + typeName + "' is listed twice");
        const auto& levels = m.Array("m_ParticleTemplate");
        if (levels.empty()) m.Fail("'m_ParticleTemplate' must hold at least one tail");
        // File order is kept, as a tail's index is its merge level. Entry names nest: the first
        // tail of the second material is
        // "FloatingMaterial.m_MaterialsParticalData[1].m_ParticleTemplate[0]".
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const JsonReader t = m.At(levels[i], m.entry() + ".m_ParticleTemplate[" + std::to_string(i) + "]");
            EffectsContent::Tail tail{t.Colour("color"), t.Float("size"), {}};
            tail.safeColor = t.Colour("safeColor");
            if (!(tail.size > 0.0f)) t.Fail("'size' must be above 0");
            tails.levels.push_back(tail);
        }
        c.tails.push_back(std::move(tails));
    }
    c.hub = ReadInGameVFXContent(root.Child("InGameVFXManager"));
    // Has to come after the last read, the hub's included: a key still unread at this point is
    // refused, so a misspelt or leftover one doesn't pass silently. A new setting must be read
    // above this line.
    root.RejectUnread();
    return c;
}

// The level is appended as a plain number from 0, so the third Wood tail is "TailWood2".
// BuildEffects names the particle templates through this.
std::string TailTemplateName(BlockType type, int level) {
    return std::string("Tail") + BlockTypeName(type) + std::to_string(level);
}

namespace {

// Sets up a short trail that depends on movement. A particle lives 0.25 s at a speed of at most
// 0.2, so it drifts no more than 0.05 units from where it was shed.
void BuildTail(Engine::GameObject& go, const EffectsContent::Tail& tail) {
    Engine::ParticleSystem& ps = go.AddComponent<Engine::ParticleSystem>();
    auto& main = ps.main();
    main.loop = true;
    main.playOnAwake = true;
    main.duration = 1.0f;
    main.startLifetime = Engine::ParticleRange{0.25f};
    main.startSpeed = Engine::ParticleRange{0.0f, 0.2f};
    main.startSize = Engine::ParticleRange{tail.size};
    main.startColor = tail.color;
    main.maxParticles = 200;
    // Carries both palette colours; the normal one repeats startColor, so the two must be changed
    // together.
    PaletteTint& tint = go.AddComponent<PaletteTint>();
    tint.m_NormalColor = tail.color;
    tint.m_SafeColor = tail.safeColor;
    // Nothing is emitted over time, so a tail at rest sheds no particles; at 8 per unit, half a
    // unit of flight sheds 4.
    ps.emission().rateOverTime = 0.0f;
    ps.emission().rateOverDistance = 8.0f;
    ps.shape().type = Engine::ParticleShape::Sphere;
    ps.shape().radius = 0.05f;
    // The colour keys stay white from start to end and only the alpha keys change, from 1 to 0:
    // the particle fades out without shifting its hue.
    ps.overLifetime().color.SetKeys({{Engine::Color::White(), 0.0f}, {Engine::Color::White(), 1.0f}},
                                    {{1.0f, 0.0f}, {0.0f, 1.0f}});
    ps.overLifetime().sizeEnd = 0.2f;
}

// The look of the first piece of each block template, read from a copy built under an inactive
// holder so nothing of it wakes or shows.
std::vector<FloatingPieceLooks> ReadPieceLooks(Engine::Scene& scene, const EvolutionLinesSO& lines, float scale) {
    std::vector<FloatingPieceLooks> out;
    Engine::GameObject& holder = scene.CreateGameObject("PieceLookProbe");
    // Must come before the first Instantiate below, or the copies would wake as they are made.
    holder.SetActive(false);
    for (const EvolutionLine& line : lines.Lines) {
        FloatingPieceLooks looks;
        looks.m_BlockType = line.Type;
        for (const Engine::Prefab& level : line.Line) {
            FloatingPieceLook look;
            Engine::GameObject& block = Engine::Instantiate(level, &holder.transform());
            // The argument asks for inactive objects as well. Everything under the holder is
            // inactive, so without it no piece would be found and every look would fall back to
            // the box.
            const std::vector<MergeItem*> items = block.GetComponentsInChildren<MergeItem>(true);
            if (!items.empty())
                if (const auto* r = items.front()->gameObject().GetComponent<Engine::MeshRenderer>()) {
                    look.mesh = r->mesh();
                    look.material = r->material();
                    if (const auto* tint = items.front()->gameObject().GetComponent<PaletteTint>()) {
                        // The tint's normal colour is taken over whatever the material shows, so
                        // the look holds both palettes' colours. A piece without a tint uses its
                        // material's colour for both.
                        look.material.SetColor(tint->m_NormalColor);
                        look.safeColor = tint->m_SafeColor;
                    } else {
                        look.safeColor = look.material.color();
                    }
                    // Only the piece's own local scale counts, not that of its parents: 0.4 with a
                    // piece scale of 0.5 gives 0.2.
                    look.scale = items.front()->transform().localScale() * scale;
                    look.rotation = items.front()->transform().localRotation();
                }
            // Reached when the block has no MergeItem, its first one has no renderer, or the
            // renderer has no mesh. A plain box stands in, 0.3 wide at a piece scale of 1.5.
            if (!look.mesh) {
                look.mesh = Engine::Mesh::Primitive("Box");
                look.scale = Engine::Vector3::one() * (0.2f * scale);
            }
            // Pushed even for a fallback look, so an index in m_Levels stays the index of the same
            // level in the line.
            looks.m_Levels.push_back(std::move(look));
        }
        out.push_back(std::move(looks));
    }
    Engine::Destroy(&holder);
    return out;
}

}  // namespace

namespace {

// A spray piece as its template leaves it once woken, and a pooled piece put back to it: its
// look (a spray gives it the look of its material and level), its tint and no tail. The pool
// itself restores transforms, active states and hook flags.
class FloatingMaterialKind final : public Engine::TreePool::Kind {
public:
    // Gives each palette its own number, so a state captured under one can be told from a state
    // captured under the other.
    std::uint32_t Variant() const override { return MaterialPalette::IsColorBlindSafe() ? 1u : 0u; }
    // A burst flies up to a dozen pieces at once.
    std::size_t MaxKept() const override { return 24; }

    // Walks the objects in order and appends what it finds to three flat lists, one per component
    // type, with no note of the owner. Returns false if a piece already holds a tail or a
    // component is of a type Reset can't restore; the lists may then be partly filled. Slot 0, the
    // transform, is skipped because the pool restores it.
    bool Capture(std::span<Engine::GameObject* const> members) override {
        m_Pieces.clear();
        m_Bodies.clear();
        m_Tints.clear();
        for (Engine::GameObject* go : members)
            for (std::size_t i = 1; i < go->components().size(); ++i) {
                Engine::Component* c = go->components()[i].get();
                if (auto* f = dynamic_cast<FloatingMaterial*>(c)) {
                    if (f->m_Particle) return false;
                    m_Pieces.push_back({f->m_MaterialsParticalData, f->m_TailParameterByLevel, f->m_PieceLooks});
                } else if (auto* r = dynamic_cast<Engine::MeshRenderer*>(c)) {
                    // The materials are copied into a vector of their own, so later changes to the
                    // renderer's list don't alter the captured one.
                    m_Bodies.push_back({r->mesh(), {r->materials().begin(), r->materials().end()}});
                } else if (auto* t = dynamic_cast<PaletteTint*>(c)) {
                    m_Tints.push_back({t->m_NormalColor, t->m_SafeColor});
                } else {
                    return false;
                }
            }
        return true;
    }

    // Relies on the same walk as Capture: the n-th renderer met here gets the n-th captured body,
    // and likewise for pieces and tints. The members must therefore have the same components in
    // the same order as the captured tree, as the indices are not checked.
    void Reset(std::span<Engine::GameObject* const> members) override {
        std::size_t pieces = 0, bodies = 0, tints = 0;
        for (Engine::GameObject* go : members)
            for (std::size_t i = 1; i < go->components().size(); ++i) {
                Engine::Component* c = go->components()[i].get();
                if (auto* f = dynamic_cast<FloatingMaterial*>(c)) {
                    const Piece& k = m_Pieces[pieces++];
                    f->m_MaterialsParticalData = k.tails;
                    f->m_TailParameterByLevel = k.parameters;
                    f->m_PieceLooks = k.looks;
                    f->m_Particle.Reset();  // a tail is borrowed per flight
                    f->m_Body.Rebind();     // its body is in its own tree, just renewed
                } else if (auto* r = dynamic_cast<Engine::MeshRenderer*>(c)) {
                    const Body& k = m_Bodies[bodies++];
                    // The mesh is set only if a spray changed it, while the materials are written
                    // back every time, their count included.
                    if (r->mesh() != k.mesh) r->SetMesh(k.mesh);
                    r->AssignMaterials(k.materials.data(), k.materials.size());
                } else if (auto* t = dynamic_cast<PaletteTint*>(c)) {
                    const Tint& k = m_Tints[tints++];
                    t->m_NormalColor = k.normal;
                    t->m_SafeColor = k.safe;
                }
            }
    }

private:
    // Holds pointers to the lists that all pieces share, so capturing and resetting a piece copies
    // no list.
    struct Piece {
        std::shared_ptr<const std::vector<ParticleTailsData>> tails;
        std::shared_ptr<const std::vector<ParticleParameterByLevel>> parameters;
        std::shared_ptr<const std::vector<FloatingPieceLooks>> looks;
    };
    struct Body {
        std::shared_ptr<const Engine::Mesh> mesh;
        std::vector<Engine::Material> materials;
    };
    struct Tint {
        Engine::Color normal, safe;
    };
    std::vector<Piece> m_Pieces;
    std::vector<Body> m_Bodies;
    std::vector<Tint> m_Tints;
};

}  // namespace

// Prepares the looks, tails and parameters first, then builds everything inside one prefab, so the
// pool's entries and the sprayer's fields are filled in before either wakes. The outer builder
// captures locals by reference, which works because it runs within this call; the templates it
// stores run later and hold copies or shared pointers instead.
EffectsSceneObjects BuildEffects(Engine::Scene& scene, const EffectsContent& content, const EvolutionLinesSO& lines,
                                 Engine::Ref<Engine::RectTransform> materialUi,
                                 Engine::Ref<Engine::RectTransform> coinUi) {
    // Shared by every piece the template makes; read once here.
    auto looks =
        std::make_shared<const std::vector<FloatingPieceLooks>>(ReadPieceLooks(scene, lines, content.pieceScale));

    // Made non-const so it can be filled here; the piece template below receives it as a pointer
    // to const.
    auto tailList = std::make_shared<std::vector<ParticleTailsData>>();
    std::vector<ParticleTailsData>& tails = *tailList;
    for (const EffectsContent::MaterialTails& m : content.tails) {
        std::vector<Engine::Prefab> templates;
        for (std::size_t i = 0; i < m.levels.size(); ++i) {
            // Copied so that the template's builder owns its values and doesn't depend on
            // `content` when it runs.
            const EffectsContent::Tail tail = m.levels[i];
            templates.push_back({TailTemplateName(m.type, static_cast<int>(i)),
                                 [tail](Engine::GameObject& go) { BuildTail(go, tail); }});
        }
        tails.emplace_back(m.type, std::move(templates));
    }
    const auto parameters = std::make_shared<const std::vector<ParticleParameterByLevel>>(content.tailParameters);

    EffectsSceneObjects out;
    const EffectsContent* c = &content;
    Engine::Instantiate(Engine::Prefab{
        "Effects", [&](Engine::GameObject& root) {
            Engine::Scene& s = root.scene();
            Engine::GameObject& poolGo = s.CreateGameObject("PoolScript", &root.transform());
            PoolScript& pool = poolGo.AddComponent<PoolScript>();
            // One entry per tail, each with the full count: 5 materials of 3 levels at a count of
            // 8 give 15 entries and 120 copies.
            for (const ParticleTailsData& d : tails)
                for (const Engine::Prefab& t : d.m_ParticleTemplate) {
                    PoolScript::SpawnDetails entry;
                    entry.Template = t;
                    entry.Count = c->poolCount;
                    entry.Parent = &poolGo.transform();
                    pool.SpawnDetailsList.push_back(std::move(entry));
                }

            Engine::GameObject& fxGo = s.CreateGameObject("FloatingMoney3D", &root.transform());
            FloatingMoney3D& fx = fxGo.AddComponent<FloatingMoney3D>();
            fx.Z = c->Z;
            fx.materialUi = materialUi;
            fx.targetUi = coinUi;
            // Local copies for the coin template, which the sprayer keeps and runs after this
            // function has returned.
            const Engine::Color coinColor = c->coinColor;
            const Engine::Vector3 coinSize = c->coinSize;
            fx.moneyTemplate = {"Coin3D", [coinColor, coinSize](Engine::GameObject& go) {
                                    Engine::GameObject& body = go.scene().CreateGameObject("Body", &go.transform());
                                    body.transform().SetLocalScale(coinSize);
                                    // A quarter turn about x lays the cylinder's thin height along
                                    // the root's z, so the coin shows its round face along that
                                    // axis. Turn and size sit on the body, which leaves the root's
                                    // own transform free for the flight.
                                    body.transform().SetLocalEulerAngles({90, 0, 0});
                                    body.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Primitive("Cylinder"),
                                                                            Engine::Material("Coin3D", coinColor));
                                }};
            fx.m_FloatingMaterialTemplate = {
                "FloatingMaterial", [tails = std::shared_ptr<const std::vector<ParticleTailsData>>(tailList),
                                     parameters, looks](Engine::GameObject& go) {
                    auto& piece = go.AddComponent<FloatingMaterial>();
                    piece.m_MaterialsParticalData = tails;
                    piece.m_TailParameterByLevel = parameters;
                    piece.m_PieceLooks = looks;
                    Engine::GameObject& body = go.scene().CreateGameObject("Body", &go.transform());
                    // The box, the bare material and the 0.2 scale are only a starting state, as a
                    // spray gives the piece the look of its material and level.
                    piece.m_Body = &body.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Primitive("Box"),
                                                                            Engine::Material("FloatingMaterial"));
                    body.AddComponent<PaletteTint>();
                    body.transform().SetLocalScale(0.2f);
                }};
            // Fits the template just above: one FloatingMaterial on the root, one renderer and one
            // tint on the body. With another component type added there, Capture would return
            // false.
            fx.m_FloatingMaterialKind = std::make_shared<FloatingMaterialKind>();
            out.pool = &pool;
            out.floatingMoney = &fx;
        }});
    return out;
}

// Looks up the two targets and hands over to the overload above. A missing controller, panel or
// RectTransform leaves its reference empty, which that overload accepts.
EffectsSceneObjects BuildEffects(Engine::Scene& scene, const EffectsContent& content, const EvolutionLinesSO& lines,
                                 const UISceneObjects& ui) {
    Engine::Ref<Engine::RectTransform> bar;
    if (const auto* controller = ui.progressionBar.Get()) bar = controller->m_ProgressionBarGroup;
    Engine::Ref<Engine::RectTransform> coins;
    if (const auto* panel = ui.softCurrencyPanel.Get())
        coins = panel->gameObject().GetComponent<Engine::RectTransform>();
    return BuildEffects(scene, content, lines, bar, coins);
}
