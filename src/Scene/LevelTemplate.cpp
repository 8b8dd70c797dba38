/*
 * Reads the level's data file into a checked struct and makes a prefab that builds the level
 * object from it. Loading does the checking: grid bounds, known meshes, block levels and free
 * cells are settled there, and the build code indexes cells and evolution lines on the strength of
 * that. Building runs in a fixed order, because groups and obstacles look up cells that must
 * already be in the grid. Cell [x, y] stands at world x and z throughout, one unit per cell, and
 * the loader's footprint test uses the same mapping.
 */
#include "Scene/LevelTemplate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "Core/LevelObject.h"
#include "Game/Board/BoardViewPose.h"
#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/GridManager.h"
#include "Game/Board/MergeIndication.h"
#include "Game/Board/Obstacle.h"
#include "Game/Board/PreGridBlocksController.h"
#include "Scene/ContentError.h"
#include "Scene/JsonReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"

using Engine::Vector3;

// Reads the fields in order of dependence: the size first, since every cell is tested against it,
// then groups and obstacles, since the starting blocks may not stand on cells those lock. `lines`
// is needed to know how many levels each material has.
LevelContent LoadLevelContent(const std::string& path, const EvolutionLinesSO& lines) {
    const nlohmann::json doc = JsonReader::LoadFile(path);
    const JsonReader r(doc, path, "root");
    LevelContent c;
    c.size = r.Vec2Int("m_Size");
    if (c.size.x < 2 || c.size.y < 2 || c.size.x > 12 || c.size.y > 12)
        r.Fail("m_Size must be between 2 x 2 and 12 x 12 cells");
    c.center = r.Vec2Int("m_Center");
    // Captures `c` by reference, so it must not be called before c.size has been read. The upper
    // bound is exclusive: a 5 by 6 grid runs from [0, 0] to [4, 5].
    auto inside = [&](const Engine::Vector2Int& i) { return i.x >= 0 && i.x < c.size.x && i.y >= 0 && i.y < c.size.y; };
    if (!inside(c.center)) r.Fail("m_Center must be a cell of the grid");
    c.flyDurationTotal = r.NonNegative("m_FlyDurationTotal", 0.5f);
    const JsonReader looks = r.Child("cellLooks");
    c.cellDefault = looks.Child("m_Default").Colour("color");
    c.cellGlow = looks.Child("m_Glow").Colour("color");
    c.cellLocked = looks.Child("m_Locked").Colour("color");

    int gi = 0;
    for (const auto& gj : r.Array("m_CellGroups")) {
        const JsonReader g = r.At(gj, "m_CellGroups[" + std::to_string(gi++) + "]");
        LevelContent::Group group;
        group.locked = g.Bool("m_IsLocked", false);
        // A group may leave out its cells. That suits group 0, which receives the unnamed cells
        // when the level is built.
        if (g.Has("cells")) {
            for (const auto& cell : g.Array("cells")) {
                if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() ||
                    !cell[1].is_number_integer())
                    g.Fail("each cell must be [x, y]");
                const Engine::Vector2Int i{cell[0].get<int>(), cell[1].get<int>()};
                if (!inside(i))
                    g.Fail("cell [" + std::to_string(i.x) + ", " + std::to_string(i.y) + "] lies outside the grid");
                group.cells.push_back(i);
            }
        }
        c.groups.push_back(std::move(group));
    }
    // The build step puts the leftover cells into group 0 without checking, so that group has to
    // exist.
    if (c.groups.empty()) r.Fail("m_CellGroups must hold at least group 0");

    int oi = 0;
    for (const auto& oj : r.Array("obstacles")) {
        const JsonReader o = r.At(oj, "obstacles[" + std::to_string(oi++) + "]");
        LevelContent::Obstacle ob;
        ob.name = o.String("name", "Obstacle");
        ob.position = o.Vec3("position");
        ob.cellSize = o.Has("m_CellSize") ? o.Vec2("m_CellSize") : Engine::Vector2{1, 1};
        ob.mesh = o.String("mesh");
        // Looked up here only to prove that the name is known. BuildLevel asks for the same
        // primitive again when it makes the model.
        if (!Engine::Mesh::Primitive(ob.mesh)) o.Fail("unknown mesh '" + ob.mesh + "'");
        ob.size = o.Vec3("size");
        if (ob.size.x <= 0 || ob.size.y <= 0 || ob.size.z <= 0) o.Fail("'size' components must be above 0");
        if (ob.cellSize.x <= 0 || ob.cellSize.y <= 0) o.Fail("'m_CellSize' components must be above 0");
        ob.color = o.Colour("color");
        c.obstacles.push_back(ob);
    }

    // Which cells the obstacles will lock: the same strict footprint test the level tool runs.
    auto lockedByObstacle = [&](const Engine::Vector2Int& i) {
        for (const auto& ob : c.obstacles) {
            // The position snaps to the nearest half cell, so a footprint can be centred on a cell
            // or on the line between two. An x of 2.3 becomes 2.5, and with a width of 2 it covers
            // cells 2 and 3.
            const float px = std::nearbyint(ob.position.x * 2.0f) / 2.0f,
                        pz = std::nearbyint(ob.position.z * 2.0f) / 2.0f;
            // The comparison is strict, so a cell whose centre lies exactly on the edge stays
            // free: width 2 centred on x = 3 covers only cell 3, as cells 2 and 4 are exactly 1
            // away.
            if (std::fabs(static_cast<float>(i.x) - px) < ob.cellSize.x / 2.0f &&
                std::fabs(static_cast<float>(i.y) - pz) < ob.cellSize.y / 2.0f)
                return true;
        }
        for (const auto& g : c.groups)
            if (g.locked && std::find(g.cells.begin(), g.cells.end(), i) != g.cells.end()) return true;
        return false;
    };

    int li = 0;
    for (const auto& lj : r.Array("m_PreGridBlocksControllers")) {
        const std::string entry = "m_PreGridBlocksControllers[" + std::to_string(li++) + "]";
        const JsonReader l = r.At(lj, entry);
        LevelContent::Layout layout;
        layout.name = l.String("name", entry);
        int bi = 0;
        for (const auto& bj : l.Array("blocks")) {
            const JsonReader b = l.At(bj, entry + ".blocks[" + std::to_string(bi++) + "]");
            LevelContent::PreBlock pb;
            const std::string type = b.String("type");
            // Obstacle is a valid type name but not a material that can be placed as a starting
            // block, so it is turned away like an unknown one.
            if (!BlockTypeFromName(type, pb.type) || pb.type == BlockType::Obstacle)
                b.Fail("unknown material '" + type + "'");
            pb.level = b.Int("level");
            // The highest level is inclusive and depends on the material, which is why the type is
            // read first.
            if (pb.level < 0 || pb.level > lines.GetMaxLevelInMergeLine(pb.type))
                b.Fail("level " + std::to_string(pb.level) + " is not in the " + type + " line");
            pb.cell = b.Vec2Int("cell");
            if (!inside(pb.cell)) b.Fail("the block lies outside the grid");
            if (lockedByObstacle(pb.cell)) b.Fail("the block stands on a locked cell");
            // Only blocks of the same layout are compared. Different layouts may use the same
            // cell, as each is built under an object of its own.
            for (const auto& other : layout.blocks)
                if (other.cell == pb.cell) b.Fail("two blocks of this layout share a cell");
            layout.blocks.push_back(pb);
        }
        c.layouts.push_back(std::move(layout));
    }
    if (c.layouts.empty()) r.Fail("m_PreGridBlocksControllers must hold at least one starting layout");

    const JsonReader frame = r.Child("m_MergeAreaLimit");
    c.framePadding = frame.NonNegative("padding", 0.12f);
    c.frameColor = frame.Colour("color");
    c.markerColor = r.Child("m_MergeIndication").Colour("color");
    const JsonReader cam = r.Child("cameraTarget");
    c.cameraPosition = cam.Vec3("position");
    c.cameraRotation = cam.Vec3("rotation");
    c.cameraFieldOfView = cam.FloatIn("fieldOfView", 1.0f, 179.0f, 42.0f);
    c.handPosition = r.Child("hand").Vec3("position");
    // Comes last, once every field has been asked for. Read any new field above this line.
    r.RejectUnread();
    return c;
}

namespace {

// Adds a child that only draws a mesh. Position and scale are relative to the parent, so a model
// can be shifted or stretched without touching the object that carries the logic.
Engine::GameObject& Visual(Engine::Scene& scene, const char* name, Engine::Transform* parent,
                           std::shared_ptr<const Engine::Mesh> mesh, const Engine::Material& material,
                           const Vector3& localPosition, const Vector3& scale) {
    Engine::GameObject& go = scene.CreateGameObject(name, parent);
    go.transform().SetLocalPosition(localPosition);
    go.transform().SetLocalScale(scale);
    go.AddComponent<Engine::MeshRenderer>(std::move(mesh), material);
    return go;
}

// Assembles the level under `root`: cells, groups, obstacles, starting layouts, frame, merge
// marker, then the camera and hand anchors. It expects content that LoadLevelContent has accepted,
// and keeps `progression` as a pointer in the grid.
void BuildLevel(Engine::GameObject& root, const LevelContent& c, const EvolutionLinesSO* lines,
                const ProgressionSO* progression) {
    Engine::Scene& scene = root.scene();
    Engine::GameObject& gridGo = scene.CreateGameObject("Grid", &root.transform());
    GridManager& grid = gridGo.AddComponent<GridManager>();
    grid.m_Size = c.size;
    grid.m_Center = c.center;
    grid.m_FlyDurationTotal = c.flyDurationTotal;
    grid.m_ProgressionSO = progression;
    // Makes room for every cell before the loop below registers them, so a 5 by 6 grid has 30
    // slots.
    grid.m_GridCells.resize(static_cast<std::size_t>(c.size.x * c.size.y));

    const auto tile = Engine::Mesh::Box();
    Engine::Material defaultLook("CellDefault", c.cellDefault);
    Engine::Material glowLook("CellGlow", c.cellGlow);
    glowLook.SetEmission(Engine::Color(0.35f, 0.28f, 0.08f, 1.0f));
    Engine::Material lockedLook("CellLocked", c.cellLocked);
    // Cells are one unit apart, so with a box one unit wide the 0.92 scale leaves a gap of 0.08
    // between neighbouring tiles.
    const Vector3 tileScale{0.92f, 0.08f, 0.92f};
    const Vector3 tileOffset{0, -0.06f, 0};

    Engine::GameObject& cellsRoot = scene.CreateGameObject("Cells", &gridGo.transform());
    grid.m_CellsRoot = &cellsRoot;
    for (int y = 0; y < c.size.y; ++y)
        for (int x = 0; x < c.size.x; ++x) {
            Engine::GameObject& cellGo =
                scene.CreateGameObject("Cell_" + std::to_string(x) + "_" + std::to_string(y), &cellsRoot.transform());
            // Grid y becomes world z, so cell [3, 2] stands at (3, 0, 2). Blocks are placed by the
            // same rule, and any change here has to be made there as well.
            cellGo.transform().SetPosition({static_cast<float>(x), 0, static_cast<float>(y)});
            GridCell& cell = cellGo.AddComponent<GridCell>();
            cell.m_GridIndex = {x, y};
            cell.m_Default = &Visual(scene, "Default", &cellGo.transform(), tile, defaultLook, tileOffset, tileScale);
            Engine::GameObject& glow =
                Visual(scene, "Glow", &cellGo.transform(), tile, glowLook, tileOffset, tileScale);
            // The three looks fill exactly the same space, so glow and locked start hidden and
            // only the default tile shows.
            glow.SetActive(false);
            cell.m_Glow = &glow;
            Engine::GameObject& locked =
                Visual(scene, "Locked", &cellGo.transform(), tile, lockedLook, tileOffset, tileScale);
            locked.SetActive(false);
            cell.m_Locked = &locked;
            grid.SetCell({x, y}, &cell);
        }

    // Groups: group 0 holds every cell not named by another group.
    grid.m_CellGroups.resize(c.groups.size());
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
        grid.m_CellGroups[g].m_IsLocked = c.groups[g].locked;
        for (const auto& i : c.groups[g].cells) {
            // The lookup is not checked for null. It relies on the loader having refused cells
            // outside the grid and on the cell loop above having run.
            GridCell* cell = grid[i];
            cell->m_GroupID = static_cast<int>(g);
            grid.m_CellGroups[g].Add(cell);
            if (c.groups[g].locked) cell->SetLocked(true);
        }
    }
    // Must follow the loop above: by then cells claimed by a later group carry its number and are
    // passed over here.
    for (const auto& ref : grid.m_GridCells)
        if (ref->m_GroupID == 0) grid.m_CellGroups[0].Add(ref.Get());

    Engine::GameObject& obstacles = scene.CreateGameObject("Obstacles", &gridGo.transform());
    for (const auto& o : c.obstacles) {
        Engine::GameObject& go = scene.CreateGameObject(o.name, &obstacles.transform());
        go.transform().SetPosition(o.position);
        Obstacle& ob = go.AddComponent<Obstacle>();
        ob.m_CellSize = o.cellSize;
        ob.m_CellParent = &cellsRoot;
        Engine::Material m(o.name, o.color);
        // Raising the model by half its height puts the foot of a centred mesh at the obstacle's
        // origin. A height of 1.2 gives an offset of 0.6.
        Visual(scene, "Model", &go.transform(), Engine::Mesh::Primitive(o.mesh), m, {0, o.size.y / 2.0f, 0}, o.size);
        // Called after the position, cell size and cell parent are set, as the footprint describes
        // the obstacle in its final place.
        ob.UpdateFootprint();
        // The obstacle stands in its cell, so the board counts that cell as full.
        const auto index = GridManager::WorldPointToIndex(go.transform().position());
        // The loader does not limit obstacle positions to the grid, so the index is tested first.
        // Only the single cell at the obstacle's position receives it as a block, however large
        // the footprint is.
        if (grid.IsIndexValid(index)) grid[index]->SetBlockOnCell(&ob);
    }

    Engine::GameObject& layouts = scene.CreateGameObject("Layouts", &gridGo.transform());
    for (const auto& l : c.layouts) {
        Engine::GameObject& lgo = scene.CreateGameObject(l.name, &layouts.transform());
        // Switched off before its blocks are created, so they are added under an inactive parent
        // and do not appear until the layout is used.
        lgo.SetActive(false);
        auto& controller = lgo.AddComponent<PreGridBlocksController>();
        // Controllers keep the order of the data file, so an index into this list matches the
        // index in m_PreGridBlocksControllers there.
        grid.m_PreGridBlocksControllers.emplace_back(&controller);
        for (const auto& b : l.blocks) {
            // The line and level are used without a check, so `lines` must hold every material and
            // level that the loader accepted.
            const EvolutionLine* line = lines->Find(b.type);
            Engine::GameObject& block =
                Engine::Instantiate(line->Line[static_cast<std::size_t>(b.level)], &lgo.transform());
            block.transform().SetPosition({static_cast<float>(b.cell.x), 0, static_cast<float>(b.cell.y)});
        }
    }

    // The merge-area frame: four low rails around the board.
    Engine::GameObject& frame = scene.CreateGameObject("MergeAreaLimit", &gridGo.transform());
    grid.m_MergeAreaLimit = &frame;
    Engine::Material frameLook("Frame", c.frameColor);
    const float w = static_cast<float>(c.size.x), h = static_cast<float>(c.size.y), p = c.framePadding, t = 0.12f;
    // Cell centres run from 0 to w - 1, so a width of 5 has its middle at 2 and its outer edges at
    // -0.5 and 4.5.
    const Vector3 mid{(w - 1) / 2.0f, -0.03f, (h - 1) / 2.0f};
    // For a 5 by 6 board with padding 0.12 this rail lies at z = 5.62 and is 5.36 long. The extra
    // `t` in its length takes it to the outer faces of the side rails, which closes the corners.
    Visual(scene, "Rail", &frame.transform(), tile, frameLook, mid + Vector3{0, 0, h / 2 + p},
           {w + 2 * p + t, 0.14f, t});
    Visual(scene, "Rail", &frame.transform(), tile, frameLook, mid - Vector3{0, 0, h / 2 + p},
           {w + 2 * p + t, 0.14f, t});
    Visual(scene, "Rail", &frame.transform(), tile, frameLook, mid + Vector3{w / 2 + p, 0, 0}, {t, 0.14f, h + 2 * p});
    Visual(scene, "Rail", &frame.transform(), tile, frameLook, mid - Vector3{w / 2 + p, 0, 0}, {t, 0.14f, h + 2 * p});
    frame.SetActive(false);

    Engine::GameObject& indicationGo = scene.CreateGameObject("MergeIndication", &root.transform());
    auto& indication = indicationGo.AddComponent<MergeIndication>();
    Engine::Material markerLook("Marker", c.markerColor);
    markerLook.SetEmission(Engine::Color(0.5f, 0.4f, 0.1f, 1.0f));
    Engine::GameObject& marker = Visual(scene, "Marker", &indicationGo.transform(), Engine::Mesh::Cylinder(24),
                                        markerLook, {0, 0, 0}, {0.35f, 0.02f, 0.35f});
    // Only the marker is hidden. The object with the MergeIndication component stays active and
    // holds the pointer needed to show it.
    marker.SetActive(false);
    indication.m_MergeIndication = &marker;

    Engine::GameObject& cam = scene.CreateGameObject(kLevelCameraTarget, &root.transform());
    cam.transform().SetPosition(c.cameraPosition);
    cam.transform().SetEulerAngles(c.cameraRotation);
    // A tall screen looks down at the board more steeply.
    cam.AddComponent<BoardViewPose>();
    root.AddComponent<Quillmoor::Core::LevelObject>().m_CameraTarget = &cam.transform();
    // No component here is given a pointer to this anchor, unlike the camera target, so its name
    // is the handle for finding it under the level.
    Engine::GameObject& hand = scene.CreateGameObject(kLevelHandAnchor, &root.transform());
    hand.transform().SetPosition(c.handPosition);
}

}  // namespace

// The content is copied into the prefab, but `lines` and `progression` are kept as bare pointers,
// so both must outlive the prefab and the levels made from it. Each run of the function builds a
// separate level.
Engine::Prefab MakeLevelPrefab(const LevelContent& content, const EvolutionLinesSO* lines,
                               const ProgressionSO* progression) {
    return {"Level",
            [content, lines, progression](Engine::GameObject& root) { BuildLevel(root, content, lines, progression); }};
}
