/*
 * Reads the town from its JSON file, builds it as scene objects, and puts it back as authored
 * after play. LoadTownContent checks everything up front, so the building code uses the content
 * without testing it again. MakeTownItemTemplates prepares one flying item for each material, and
 * BuildTownScreen makes the progress bar; both results go into BuildTown or BuildTownInto, which
 * fill a TownManager and call BuildHouse for each house. RestoreTown pairs the live objects with
 * the content by index, so houses, checkpoints, structures and pieces must be created in the order
 * they are authored.
 */
#include "Scene/TownScene.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/MergeItem.h"
#include "Game/Construction/BuildingStructure.h"
#include "Game/Construction/HousePartInConstruction.h"
#include "Game/Level/ProgressionSO.h"
#include "Game/Panels/BillboardUI.h"
#include "Game/Town/HoldToBuildController.h"
#include "Game/Town/TownManager.h"
#include "Scene/ContentError.h"
#include "Scene/JsonReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

using Engine::GameObject;
using Engine::Vector3;

// Totals the building stages over the whole town: houses with 3 and 2 checkpoints give 5. The
// loader compares this with the number of levels.
int TownContent::CheckpointCount() const {
    int n = 0;
    for (const House& h : houses) n += static_cast<int>(h.checkpoints.size());
    return n;
}

std::string TownItemTemplateName(BlockType type) { return std::string("TownItem") + BlockTypeName(type); }

namespace {

// Obstacle is a block type but not something to build with, so it is refused like an unknown name.
// `t` has no starting value and is read only after a successful lookup, which the order of the ||
// guarantees. Fail has to throw, or an unset value would be returned.
BlockType ReadMaterial(const JsonReader& r, const char* key) {
    const std::string name = r.String(key);
    BlockType t;
    if (!BlockTypeFromName(name, t) || t == BlockType::Obstacle)
        r.Fail("unknown material '" + name + "' (expected Wood, Stone, Metal, Glass or Paint)");
    return t;
}

// Reads one mesh with its place. Rotation may be left out and is then zero; colour may be left out
// and is then `fallback`, which is white for decor and the material's colour for a house piece.
// Mesh, position and size have no default here.
TownContent::Piece ReadPiece(const JsonReader& r, const Engine::Color& fallback) {
    TownContent::Piece p;
    const std::string mesh = r.String("mesh");
    p.mesh = Engine::Mesh::Primitive(mesh);
    if (!p.mesh) r.Fail("unknown mesh '" + mesh + "' (expected Box, Cylinder, Sphere, Quad, Plane, Prism or Pyramid)");
    p.position = r.Vec3("position");
    p.size = r.Vec3("size");
    // Sizes become the piece's local scale, so a zero would flatten it and a negative value would
    // mirror it.
    if (!(p.size.x > 0.0f && p.size.y > 0.0f && p.size.z > 0.0f)) r.Fail("'size' components must be above 0");
    p.rotation = r.Vec3("rotation", Vector3::zero());
    p.color = r.Colour("color", fallback);
    return p;
}

TownContent::Placement ReadPlacement(const JsonReader& r) { return {r.Vec3("position"), r.Vec3("rotation")}; }

// The default goes through the same test as a value from the file. Writing the test as !(v > 0)
// also turns away a NaN, which v <= 0 would let through.
float Positive(const JsonReader& r, const char* key, float fallback) {
    const float v = r.Float(key, fallback);
    if (!(v > 0.0f)) r.Fail(std::string("'") + key + "' must be above 0");
    return v;
}

}  // namespace

// Reads the whole file into a TownContent or fails at the first broken rule, naming the entry. The
// order matters in two places: the material colours come before the houses that fall back on them,
// and RejectUnread comes after the last read.
TownContent LoadTownContent(const std::string& path, const ProgressionSO& progression) {
    const JsonReader root = JsonReader::Open(path);
    TownContent c;
    c.position = root.Vec3("position");
    c.overview = ReadPlacement(root.Child("m_TownMainCameraTransform"));
    const JsonReader boundary = root.Child("m_CameraBoundary");
    c.boundaryCenter = boundary.Vec3("center");
    c.boundarySize = boundary.Vec3("size");
    // Only x and z are tested, so a boundary that is flat in y is accepted.
    if (!(c.boundarySize.x > 0.0f && c.boundarySize.z > 0.0f)) boundary.Fail("'size' must be above 0 in x and z");
    const JsonReader pan = root.Child("pan");
    c.panNear = Positive(pan, "near", 6.0f);
    c.panFar = Positive(pan, "far", 30.0f);
    // Equal values pass, which leaves a single distance.
    if (c.panFar < c.panNear) pan.Fail("'far' must not be below 'near'");

    const JsonReader build = root.Child("build");
    c.spawnRateDuration = build.Float("m_SpawnRateDuration", 0.01f);
    if (c.spawnRateDuration < 0.0f) build.Fail("'m_SpawnRateDuration' must not be negative");
    c.spawnAmount = build.Int("m_SpawnAmount", 1);
    if (c.spawnAmount < 1) build.Fail("'m_SpawnAmount' must be at least 1");
    c.totalAmount = build.Int("m_TotalAmount", 200);
    if (c.totalAmount < 1) build.Fail("'m_TotalAmount' must be at least 1");
    c.materialFloatDuration = Positive(build, "m_MaterialFloatDuration", 0.7f);
    c.materialFloatDelay = build.Float("m_MaterialFloatDelay", 0.05f);
    if (c.materialFloatDelay < 0.0f) build.Fail("'m_MaterialFloatDelay' must not be negative");
    c.itemSize = Positive(build, "itemSize", 1.0f);
    c.yMaterialOffset = build.Float("m_YMaterialOffset", 1.0f);
    c.hiddenColor = build.Colour("m_HiddenMaterial");

    const JsonReader colours = root.Child("materialColors");
    // All five buildable materials are filled in here, whether or not a house uses them, so the
    // .at() lookup for a piece's colour below cannot miss.
    for (BlockType t : {BlockType::Wood, BlockType::Stone, BlockType::Metal, BlockType::Glass, BlockType::Paint})
        c.materialColors[t] = colours.Colour(BlockTypeName(t));

    int di = 0;
    for (const auto& dj : root.Array("decor"))
        c.decor.push_back(ReadPiece(root.At(dj, "decor[" + std::to_string(di++) + "]"), Engine::Color::White()));

    const JsonReader ui = root.Child("ui");
    c.progressPanel = ReadUIElement(ui.Child("progressPanel"));
    c.progressTitle = ReadUIElement(ui.Child("progressTitle"));
    c.progressFill = ReadUIElement(ui.Child("progressFill"));
    c.progressText = ReadUIElement(ui.Child("progressText"));
    c.label = ReadUIElement(ui.Child("houseLabel"));
    c.labelTextColor = ui.Colour("houseLabelTextColor");

    int hi = 0;
    for (const auto& hj : root.Array("houses")) {
        const std::string entry = "houses[" + std::to_string(hi++) + "]";
        const JsonReader h = root.At(hj, entry);
        TownContent::House house;
        // A house without a name takes its entry, such as "houses[0]". The name ends up on the
        // house's object and, with " camera" added, on its camera.
        house.name = h.String("name", entry);
        house.position = h.Vec3("position");
        house.rotation = h.Float("rotation", 0.0f);
        house.camera = ReadPlacement(h.Child("m_CameraTransform"));
        house.mergeScoreTarget = h.Int("m_MergeScoreTarget", 100);
        if (house.mergeScoreTarget < 1) h.Fail("'m_MergeScoreTarget' must be at least 1");
        house.labelHeight = h.Float("labelHeight", 3.0f);
        const auto& checkpoints = h.Array("m_ProgressionCheckpointTargets");
        if (checkpoints.empty()) h.Fail("a house needs at least one checkpoint in 'm_ProgressionCheckpointTargets'");
        // Starting at 0 makes the first target lie above 0 as well.
        float previous = 0.0f;
        for (std::size_t ci = 0; ci < checkpoints.size(); ++ci) {
            const std::string centry = entry + ".m_ProgressionCheckpointTargets[" + std::to_string(ci) + "]";
            const JsonReader cj = h.At(checkpoints[ci], centry);
            TownContent::Checkpoint cp;
            cp.ratio = cj.Float("m_TargetRatio");
            // Targets must rise strictly and end at 1: 0.3, 0.7, 1 passes, 0.5, 0.5, 1 fails at
            // the second, and 0.5, 0.9 fails at the last. The exact comparison with 1 is sound
            // because a float holds 1 without rounding.
            if (!(cp.ratio > previous) || cp.ratio > 1.0f)
                cj.Fail("'m_TargetRatio' must increase from checkpoint to checkpoint and stay within 0..1");
            if (ci + 1 == checkpoints.size() && cp.ratio != 1.0f)
                cj.Fail("the last checkpoint's 'm_TargetRatio' must be 1");
            previous = cp.ratio;
            const auto& structures = cj.Array("m_BuildingStructures");
            if (structures.empty()) cj.Fail("a checkpoint needs at least one structure in 'm_BuildingStructures'");
            for (std::size_t si = 0; si < structures.size(); ++si) {
                const std::string sentry = centry + ".m_BuildingStructures[" + std::to_string(si) + "]";
                const JsonReader sj = cj.At(structures[si], sentry);
                TownContent::Structure s;
                s.name = sj.String("name", sentry);
                s.material = ReadMaterial(sj, "material");
                s.isPaint = sj.Bool("m_IsPaint", false);
                const auto& pieces = sj.Array("pieces");
                if (pieces.empty()) sj.Fail("a structure needs at least one piece in 'pieces'");
                // Each piece gets an entry name with its full path, such as
                // "houses[0].m_ProgressionCheckpointTargets[1].m_BuildingStructures[0].pieces[2]",
                // so an error points at the exact piece.
                for (std::size_t pi = 0; pi < pieces.size(); ++pi)
                    s.pieces.push_back(ReadPiece(sj.At(pieces[pi], sentry + ".pieces[" + std::to_string(pi) + "]"),
                                                 c.materialColors.at(s.material)));
                cp.structures.push_back(std::move(s));
            }
            house.checkpoints.push_back(std::move(cp));
        }
        c.houses.push_back(std::move(house));
    }
    if (c.houses.empty()) root.Fail("'houses' must hold at least one house");
    // A misspelt key must not fall back to a default silently.
    root.RejectUnread();
    // Each level needs a checkpoint to build. With 12 levels, 11 checkpoints in all the houses
    // together fail and 12 or more pass; spare checkpoints are allowed.
    const int levels = static_cast<int>(progression.m_Levels.size());
    if (c.CheckpointCount() < levels)
        root.Fail("the houses have " + std::to_string(c.CheckpointCount()) +
                  " checkpoints in all but the progression has " + std::to_string(levels) +
                  " levels; every level must build a stage");
    return c;
}

namespace {

// Sets the surface by material, while the colour is always the piece's own. Wood and Stone take no
// branch and keep the Material's defaults.
Engine::Material PieceMaterial(const std::string& name, BlockType type, const Engine::Color& color) {
    Engine::Material m(name, color);
    if (type == BlockType::Metal) {
        m.SetMetallic(0.6f);
        m.SetSmoothness(0.6f);
    } else if (type == BlockType::Glass) {
        m.SetSmoothness(0.9f);
        m.SetEmission(Engine::Color(0.05f, 0.12f, 0.16f, 1.0f));
    } else if (type == BlockType::Paint) {
        m.SetSmoothness(0.35f);
    }
    return m;
}

// A piece's place as authored; a restore puts a piece that dropped in back through the same steps,
// so it stands exactly where a new one would.
void Place(Engine::Transform& t, const TownContent::Piece& p) {
    t.SetLocalPosition(p.position);
    t.SetLocalEulerAngles(p.rotation);
    t.SetLocalScale(p.size);
}

// Makes one drawn piece under `parent`. Under a structure, the order of these calls becomes the
// order of the children, which RestoreTown uses to find each piece's authored place.
GameObject& PieceObject(Engine::Scene& scene, Engine::Transform& parent, const TownContent::Piece& p,
                        const Engine::Material& m) {
    GameObject& go = scene.CreateGameObject("Piece", &parent);
    Place(go.transform(), p);
    go.AddComponent<Engine::MeshRenderer>(p.mesh, m);
    return go;
}

// An empty object that only holds a position and a rotation, used for camera views. Its scale is
// left alone.
GameObject& Placement(Engine::Scene& scene, Engine::Transform& parent, const char* name,
                      const TownContent::Placement& p) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    go.transform().SetLocalPosition(p.position);
    go.transform().SetLocalEulerAngles(p.rotation);
    return go;
}

// Both anchors are the same point, so the size delta is the element's actual size and does not
// change with the parent's.
Engine::RectTransform& Rect(GameObject& go, const UIContent::Element& e) {
    auto& rt = go.AddComponent<Engine::RectTransform>();
    rt.SetAnchors(e.anchor, e.anchor);
    rt.SetPivot(e.pivot);
    rt.SetSizeDelta(e.size);
    rt.SetAnchoredPosition(e.position);
    return rt;
}

// The colour is passed in, and the element's own colour is not used. The outline comes from the
// shared UI content, so town labels match the other screens.
Engine::Text& Label(GameObject& go, const UIContent::Element& e, const UIContent& ui, const Engine::Color& color) {
    auto& text = go.AddComponent<Engine::Text>();
    text.text = e.text;
    text.fontSize = e.fontSize;
    text.bold = true;
    text.alignment = Engine::Text::Anchor::MiddleCenter;
    text.color = color;
    text.outlineColor = ui.outlineColor;
    text.outlineWidth = ui.outlineWidth;
    text.raycastTarget = false;
    return text;
}

// Builds one house with its two versions, its floating label and its camera, then registers it
// with the town. `items` may lack a material; the house then simply gets no flying item for it.
void BuildHouse(Engine::Scene& scene, Engine::Transform& houses, Engine::Transform& townRoot, const TownContent& c,
                const TownContent::House& h, const std::map<BlockType, Engine::Prefab>& items, TownManager& town,
                const Engine::Material& hidden) {
    GameObject& go = scene.CreateGameObject(h.name, &houses);
    go.transform().SetLocalPosition(h.position);
    go.transform().SetLocalEulerAngles({0.0f, h.rotation, 0.0f});
    HousePartInConstruction& house = go.AddComponent<HousePartInConstruction>();
    house.m_MergeScoreTarget = h.mergeScoreTarget;

    // Every piece is made twice: grouped by structure under the site, and loose under the finished
    // building. Two structures of 3 pieces each give 6 objects under each, 12 in all.
    GameObject& site = scene.CreateGameObject("ConstructionSite", &go.transform());
    GameObject& finished = scene.CreateGameObject("LowPolyBuilding", &go.transform());
    house.m_ConstructionBuilding = &site;
    house.m_LowPolyBuilding = &finished;
    std::vector<BlockType> used;
    for (const TownContent::Checkpoint& cp : h.checkpoints) {
        ProgressionCheckpointTarget target;
        target.m_TargetRatio = cp.ratio;
        for (const TownContent::Structure& s : cp.structures) {
            GameObject& sgo = scene.CreateGameObject(s.name, &site.transform());
            BuildingStructure& structure = sgo.AddComponent<BuildingStructure>();
            structure.m_HiddenMaterial = hidden;
            structure.m_IsPaint = s.isPaint;
            structure.m_YMaterialOffset = c.yMaterialOffset;
            for (const TownContent::Piece& p : s.pieces) {
                const Engine::Material m = PieceMaterial(s.name, s.material, p.color);
                PieceObject(scene, sgo.transform(), p, m);
                PieceObject(scene, finished.transform(), p, m);
            }
            // Called once the structure's pieces exist as children. A piece added after this call
            // would come too late for the capture.
            structure.CapturePieces();
            target.m_BuildingStructures.emplace_back(&structure);
            // Keeps each material once, in order of first use: Wood, Stone, Wood gives Wood,
            // Stone. The list is so short that a linear search is enough.
            if (std::find(used.begin(), used.end(), s.material) == used.end()) used.push_back(s.material);
        }
        house.m_ProgressionCheckpointTargets.push_back(std::move(target));
    }
    // What flies into a house is the materials it is built of.
    for (BlockType t : used)
        if (auto it = items.find(t); it != items.end()) house.m_MergeItemTemplates.push_back(it->second);
    // Both versions start inactive, so a newly built house shows neither the site nor the finished
    // building.
    site.SetActive(false);
    finished.SetActive(false);

    // The level label floats above the plot and always faces the camera.
    // The label pops in and out by its own scale (0 to 1); its canvas, in hundredths of a world
    // unit, is a child so that the pop does not fight the canvas's size.
    GameObject& label = scene.CreateGameObject("BuildingLevelCanvas", &go.transform());
    label.transform().SetLocalPosition({0.0f, h.labelHeight, 0.0f});
    GameObject& canvasGo = scene.CreateGameObject("Canvas", &label.transform());
    // A label authored 300 by 100 comes out 3 by 1 world units.
    canvasGo.transform().SetLocalScale(0.01f);
    auto& rt = canvasGo.AddComponent<Engine::RectTransform>();
    rt.SetSizeDelta(c.label.size);
    canvasGo.AddComponent<Engine::Canvas>().renderMode = Engine::Canvas::RenderMode::WorldSpace;
    auto& back = canvasGo.AddComponent<Engine::Image>();
    back.color = c.label.color;
    back.cornerRadius = c.label.cornerRadius;
    back.raycastTarget = false;
    GameObject& textGo = scene.CreateGameObject("Text", &canvasGo.transform());
    auto& trt = textGo.AddComponent<Engine::RectTransform>();
    // The text fills the whole label: the anchors span the parent and the zero delta adds no
    // margin, so it follows the label's size.
    trt.SetAnchors({0, 0}, {1, 1});
    trt.SetSizeDelta({0, 0});
    auto& text = textGo.AddComponent<Engine::Text>();
    text.text = HousePartInConstruction::kFirstLabel;
    text.fontSize = c.label.fontSize;
    text.bold = true;
    text.alignment = Engine::Text::Anchor::MiddleCenter;
    text.color = c.labelTextColor;
    text.raycastTarget = false;
    // In a house's close-up the next plot's label would be cut by the screen's edge.
    auto& billboard = label.AddComponent<BillboardUI>();
    billboard.m_KeepOnScreen = true;
    // The far plots of the town's overview would draw theirs too small to read.
    billboard.m_MinScreenHeight = 0.0175f;
    house.m_BuildingLevelCanvas = &label;
    house.m_BuildingLevelText = &text;

    // The camera hangs under the town root and not under the house, so its authored place is in
    // town coordinates and the house's position and rotation do not move it.
    GameObject& cam = Placement(scene, townRoot, "CameraTransform", h.camera);
    cam.SetName(h.name + " camera");
    house.m_CameraTransform = &cam.transform();
    // Houses are appended in content order, and RestoreTown relies on that index.
    town.m_TownBuildings.push_back({&house});
}

}  // namespace

// Takes the first block of each evolution line, copies the look of its first MergeItem and makes a
// prefab from it. A line that is empty, or whose block has no MergeItem or MeshRenderer, is
// skipped, so the map may lack some materials and callers must look before they use an entry. If
// two lines share a type, the later one wins.
std::map<BlockType, Engine::Prefab> MakeTownItemTemplates(Engine::Scene& scene, const EvolutionLinesSO& lines,
                                                          float itemSize) {
    std::map<BlockType, Engine::Prefab> out;
    // The look of each material's first piece, read from a copy built under an inactive holder so
    // nothing of it wakes or shows.
    GameObject& holder = scene.CreateGameObject("TownItemProbe");
    holder.SetActive(false);
    for (const EvolutionLine& line : lines.Lines) {
        if (line.Line.empty()) continue;
        GameObject& block = Engine::Instantiate(line.Line.front(), &holder.transform());
        const std::vector<MergeItem*> pieces = block.GetComponentsInChildren<MergeItem>(true);
        if (pieces.empty()) continue;
        const auto* r = pieces.front()->gameObject().GetComponent<Engine::MeshRenderer>();
        if (!r) continue;
        const std::shared_ptr<const Engine::Mesh> mesh = r->mesh();
        const Engine::Material material = r->material();
        // Uses the piece's own local scale and not that of its parents: a scale of 0.5 with an
        // itemSize of 1.2 gives 0.6.
        const Vector3 size = pieces.front()->transform().localScale() * itemSize;
        const Engine::Quaternion rotation = pieces.front()->transform().localRotation();
        const std::string sound = pieces.front()->m_StackingSound;
        // The lambda captures by value, because it runs after the probe copy it was read from is
        // gone. The shared_ptr keeps the mesh alive for as long as the prefab exists.
        out[line.Type] = Engine::Prefab{TownItemTemplateName(line.Type), [=](GameObject& go) {
                                            go.AddComponent<MergeItem>().m_StackingSound = sound;
                                            // Size and rotation go on a child, so the item's root
                                            // keeps a plain transform and code that moves, turns
                                            // or scales the root does not overwrite the look.
                                            GameObject& body = go.scene().CreateGameObject("Body", &go.transform());
                                            body.transform().SetLocalScale(size);
                                            body.transform().SetLocalRotation(rotation);
                                            body.AddComponent<Engine::MeshRenderer>(mesh, material);
                                        }};
    }
    // Destroying the holder takes all the probe copies with it, including those from lines that
    // were skipped after being instantiated.
    Engine::Destroy(&holder);
    return out;
}

// Creates the town's object under the level and leaves the rest to BuildTownInto, which can also
// be called with an object that already exists.
TownManager& BuildTown(Engine::GameObject& levelRoot, const TownContent& c,
                       const std::map<BlockType, Engine::Prefab>& items, const TownScreenObjects& screen,
                       Engine::Ref<HoldToBuildController> hold) {
    return BuildTownInto(levelRoot.scene().CreateGameObject(kTownObjectName, &levelRoot.transform()), c, items, screen,
                         hold);
}

// Adds the TownManager to the given object, copies the build settings into it and makes the town
// beneath it. The screen objects must already exist, since the manager is given the bar and its
// text here.
TownManager& BuildTownInto(Engine::GameObject& townGo, const TownContent& c,
                           const std::map<BlockType, Engine::Prefab>& items, const TownScreenObjects& screen,
                           Engine::Ref<HoldToBuildController> hold) {
    Engine::Scene& scene = townGo.scene();
    TownManager& town = townGo.AddComponent<TownManager>();
    town.m_HoldToBuildController = hold;
    town.m_TownProgressionCanvas = screen.progressCanvas;
    town.m_CompletenessBarFill = screen.fill;
    town.m_CompletenessRatioText = screen.text;
    town.m_SpawnRateDuration = c.spawnRateDuration;
    town.m_SpawnAmount = c.spawnAmount;
    town.m_TotalAmount = c.totalAmount;
    town.m_MaterialFloatDuration = c.materialFloatDuration;
    town.m_MaterialFloatDelay = c.materialFloatDelay;

    GameObject& root = scene.CreateGameObject("TownParent", &townGo.transform());
    // Everything below hangs under this object, so authored positions are relative to the town's
    // own position and moving it moves the whole town.
    root.transform().SetLocalPosition(c.position);
    town.m_TownParent = &root;
    town.m_TownMainCameraTransform = &Placement(scene, root.transform(), "TownMainCamera", c.overview).transform();
    GameObject& boundary = scene.CreateGameObject("CameraBoundary", &root.transform());
    boundary.transform().SetLocalPosition(c.boundaryCenter);
    // The boundary is carried by an empty object: its position is the centre and its scale is the
    // full size, not half of it.
    boundary.transform().SetLocalScale(c.boundarySize);
    town.m_CameraBoundary = &boundary;

    GameObject& ground = scene.CreateGameObject("Ground", &root.transform());
    for (const TownContent::Piece& p : c.decor)
        PieceObject(scene, ground.transform(), p, Engine::Material("Decor", p.color));

    // One blueprint material serves all houses. Its transparency and glow are set before the loop,
    // since BuildHouse assigns it to each structure as it is at that moment.
    Engine::Material hidden("Blueprint", c.hiddenColor);
    hidden.SetTransparent(true);
    hidden.SetEmission(Engine::Color(0.1f, 0.16f, 0.25f, 1.0f));
    GameObject& houses = scene.CreateGameObject("Houses", &root.transform());
    for (const TownContent::House& h : c.houses)
        BuildHouse(scene, houses.transform(), root.transform(), c, h, items, town, hidden);
    return town;
}

// Puts an existing town back without rebuilding it. The manager resets its own state first, then
// the authored places are written over whatever play has moved. `c` should be the content the town
// was built from, as objects and entries are matched by index alone.
void RestoreTown(TownManager& town, const TownContent& c) {
    town.RestoreAsBuilt();
    // Only what a level can move: the site's pieces drop in, the labels slide and turn.
    const std::size_t houses = std::min(town.m_TownBuildings.size(), c.houses.size());
    for (std::size_t hi = 0; hi < houses; ++hi) {
        HousePartInConstruction* house = town.m_TownBuildings[hi].m_HousePartInConstruction.Get();
        if (!house) continue;
        const TownContent::House& h = c.houses[hi];
        if (GameObject* label = house->m_BuildingLevelCanvas.Get())
            label->transform().SetLocalPosition({0.0f, h.labelHeight, 0.0f});
        const std::size_t checkpoints = std::min(house->m_ProgressionCheckpointTargets.size(), h.checkpoints.size());
        for (std::size_t ci = 0; ci < checkpoints; ++ci) {
            const auto& structures = house->m_ProgressionCheckpointTargets[ci].m_BuildingStructures;
            const auto& authored = h.checkpoints[ci].structures;
            for (std::size_t si = 0; si < std::min(structures.size(), authored.size()); ++si) {
                BuildingStructure* structure = structures[si].Get();
                if (!structure) continue;
                Engine::Transform& st = structure->transform();
                const auto& pieces = authored[si].pieces;
                // Child k is taken to be piece k, which holds because BuildHouse puts nothing but
                // pieces under a structure. Another child inserted among them would receive a
                // piece's place. The copies under the finished building are not touched.
                for (int k = 0; k < st.childCount() && k < static_cast<int>(pieces.size()); ++k)
                    Place(st.GetChild(k), pieces[static_cast<std::size_t>(k)]);
            }
        }
    }
}

// Builds the town's progress panel and returns the three parts the TownManager needs. No image or
// text in it takes the pointer, so touches pass through to what lies beneath.
TownScreenObjects BuildTownScreen(Engine::Scene& scene, Engine::Transform& canvasRoot, const TownContent& c,
                                  const UIContent& ui) {
    TownScreenObjects out;
    scene.BeginBuild();
    GameObject& panel = scene.CreateGameObject("TownProgression", &canvasRoot);
    Rect(panel, c.progressPanel);
    auto& back = panel.AddComponent<Engine::Image>();
    back.color = c.progressPanel.color;
    back.cornerRadius = c.progressPanel.cornerRadius;
    back.raycastTarget = false;
    GameObject& title = scene.CreateGameObject("Title", &panel.transform());
    Rect(title, c.progressTitle);
    Label(title, c.progressTitle, ui, ui.textColor);
    GameObject& track = scene.CreateGameObject("Track", &panel.transform());
    // The progressFill element serves twice: its rectangle and corner radius shape the dark track,
    // and the fill stretched inside takes its colour and the same radius.
    Rect(track, c.progressFill);
    auto& trackImage = track.AddComponent<Engine::Image>();
    trackImage.color = Engine::Color(0.0f, 0.0f, 0.0f, 0.35f);
    trackImage.cornerRadius = c.progressFill.cornerRadius;
    trackImage.raycastTarget = false;
    GameObject& fillGo = scene.CreateGameObject("Fill", &track.transform());
    auto& frt = fillGo.AddComponent<Engine::RectTransform>();
    frt.SetAnchors({0, 0}, {1, 1});
    frt.SetSizeDelta({0, 0});
    auto& fill = fillGo.AddComponent<Engine::Image>();
    fill.color = c.progressFill.color;
    fill.cornerRadius = c.progressFill.cornerRadius;
    // The bar grows by fill amount and not by width: on a track 400 wide, 0.25 shows the first
    // 100. It starts empty.
    fill.type = Engine::Image::Type::Filled;
    fill.fillMethod = Engine::Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    fill.SetFillAmount(0.0f);
    GameObject& textGo = scene.CreateGameObject("Ratio", &panel.transform());
    Rect(textGo, c.progressText);
    Engine::Text& text = Label(textGo, c.progressText, ui, ui.textColor);
    // Hidden before the bracket closes, so the panel does not appear until something activates it.
    panel.SetActive(false);
    scene.EndBuild(panel);
    out.progressCanvas = &panel.transform();
    out.fill = &fill;
    out.text = &text;
    return out;
}
