/*
 * Checks how a house goes up piece by piece as a build ratio rises, and how its score, label and
 * target list follow. HouseFixture builds a house from piece counts per checkpoint and shows its
 * state as a string through Picture. A ratio given to the house is passed down to the structures
 * of its checkpoints, and each structure turns its share into built pieces that drop in over time.
 * Tests therefore initialize, update and then step the world before they read positions or compare
 * pictures. The last two tests cover the UI that lists what a construction still needs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Construction/BuildTargetLine.h"
#include "Game/Construction/BuildingStructure.h"
#include "Game/Construction/ConstructionCanvas.h"
#include "Game/Construction/HousePartInConstruction.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Core/World.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

// A house of checkpoints given as piece counts per structure ({{3}, {2, 2}}: one structure of
// three pieces, then two of two), with the label, the site and the finished model.
struct HouseFixture {
    // The scene in this world owns the objects; house and structures only point into it and are
    // valid as long as the fixture lives.
    Engine::World world;
    HousePartInConstruction* house = nullptr;
    std::vector<BuildingStructure*> structures;

    // ratios needs at least one entry per checkpoint, since it is indexed by the checkpoint number
    // without a check.
    HouseFixture(const std::vector<std::vector<int>>& checkpoints, const std::vector<float>& ratios) {
        Engine::Scene& scene = world.scene();
        GameObject& go = scene.CreateGameObject("House");
        house = &go.AddComponent<HousePartInConstruction>();
        GameObject& site = scene.CreateGameObject("Site", &go.transform());
        house->m_ConstructionBuilding = &site;
        house->m_LowPolyBuilding = &scene.CreateGameObject("Finished", &go.transform());
        house->m_BuildingLevelCanvas = &scene.CreateGameObject("Label", &go.transform());
        // The height runs on across all structures, so every piece sits 0.5 above the one before:
        // four pieces are at 0, 0.5, 1 and 1.5.
        float y = 0.0f;
        for (std::size_t c = 0; c < checkpoints.size(); ++c) {
            ProgressionCheckpointTarget target;
            target.m_TargetRatio = ratios[c];
            for (int pieces : checkpoints[c]) {
                GameObject& sgo = scene.CreateGameObject("Structure", &site.transform());
                auto& s = sgo.AddComponent<BuildingStructure>();
                // The names "Hidden" and "Own" are what Picture tells pieces apart by, so a change
                // to the hidden name has to be made there too.
                s.m_HiddenMaterial = Engine::Material("Hidden");
                for (int p = 0; p < pieces; ++p) {
                    GameObject& piece = scene.CreateGameObject("Piece", &sgo.transform());
                    piece.transform().SetPosition({0, y, 0});
                    y += 0.5f;
                    piece.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Box(), Engine::Material("Own"));
                }
                target.m_BuildingStructures.emplace_back(&s);
                structures.push_back(&s);
            }
            house->m_ProgressionCheckpointTargets.push_back(target);
        }
    }

    // Per structure: '-' inactive, else one letter per piece, 'B' built and 'h' hidden.
    std::string Picture() const {
        // Every structure ends with a space, the last one too, so expected strings need the
        // trailing space. The active flag read is the structure's own; a switched-off site above
        // it does not turn the entry into '-'.
        std::string out;
        for (const BuildingStructure* s : structures) {
            if (!s->gameObject().activeSelf()) {
                out += "- ";
                continue;
            }
            for (const auto* r : s->gameObject().GetComponentsInChildren<Engine::MeshRenderer>(true))
                out += r->material().name() == "Hidden" ? 'h' : 'B';
            out += ' ';
        }
        return out;
    }
};

TEST(BuildingStructure, ARatioBuildsThePiecesBelowIt) {
    struct Case {
        float ratio;
        std::vector<int> built;
    };
    // With four pieces, piece i is due at (i + 1) / 4, so 0.5 builds pieces 0 and 1. The last case
    // falls 0.0006 short of 0.25 and still builds piece 0, which pins a small tolerance. Zero and
    // negative ratios build nothing.
    const Case cases[] = {{1.0f, {0, 1, 2, 3}}, {0.0f, {}}, {-0.5f, {}}, {0.5f, {0, 1}}, {0.2494f, {0}}};
    for (const Case& c : cases) {
        HouseFixture f({{4}}, {1.0f});
        BuildingStructure& s = *f.structures[0];
        s.Initialize(0.0f);
        s.UpdateBuildRatio(c.ratio, 2.0f, 0.0f);
        EXPECT_EQ(s.m_BuiltMaterials, c.built) << c.ratio;
        // The ratio is kept as given, without clamping: the -0.5 case reads back as -0.5.
        EXPECT_EQ(s.m_CurrentRatio, c.ratio);
    }
}

TEST(BuildingStructure, PiecesOfOneUpdateDropInOneAfterAnother) {
    HouseFixture f({{4}}, {1.0f});
    BuildingStructure& s = *f.structures[0];
    s.Initialize(0.0f);
    auto renderers = s.gameObject().GetComponentsInChildren<Engine::MeshRenderer>();
    // The resting place has to be read before the update, which lifts the piece and lets it fall
    // back.
    const Vector3 home = renderers[1]->transform().position();
    s.UpdateBuildRatio(0.5f, 2.0f, 0.0f);
    // The second piece waits 0.1 s (0.2 / 2 pieces): still lifted and at zero scale until then.
    f.world.Step(0.08f);
    EXPECT_EQ(renderers[1]->transform().localScale(), Vector3::zero());
    EXPECT_GT(renderers[1]->transform().position().y, home.y + 0.5f);
    // 0.48 s have passed in all, 0.38 s of them since the second piece started, which is enough
    // for it to land at full size.
    f.world.Step(0.4f);
    EXPECT_EQ(renderers[1]->transform().localScale(), Vector3::one());
    EXPECT_LT((renderers[1]->transform().position() - home).magnitude(), 1e-4f);
    EXPECT_EQ(renderers[2]->material().name(), "Hidden");
    // An update that covers no new piece starts nothing.
    s.UpdateBuildRatio(0.55f, 2.0f, 0.0f);
    // 0.55 lies between 0.5, where the second piece is due, and 0.75, where the third is. The
    // count stays at two, yet the new ratio is stored.
    EXPECT_EQ(s.m_BuiltMaterials.size(), 2u);
    EXPECT_EQ(s.m_CurrentRatio, 0.55f);
}

TEST(BuildingStructure, AimsAboveThePieceTheRatioReachesNext) {
    HouseFixture f({{4}}, {1.0f});
    BuildingStructure& s = *f.structures[0];
    s.m_YMaterialOffset = 1.0f;
    s.Initialize(0.0f);
    // The result is the height of the next piece plus the offset of 1. At 0.3 the threshold 0.25
    // is passed and 0.5 is not, so the aim is piece 1 at height 0.5, giving 1.5. At 1.0 no piece
    // is left and the last one, at 1.5, gives 2.5.
    EXPECT_FLOAT_EQ(s.GetTargetByRatio(0.0f).y, 1.0f);  // piece 0 at height 0
    EXPECT_FLOAT_EQ(s.GetTargetByRatio(0.3f).y, 1.5f);  // piece 1
    EXPECT_FLOAT_EQ(s.GetTargetByRatio(1.0f).y, 2.5f);  // above every threshold: the last piece
}

TEST(HousePartInConstruction, ACheckpointRatioLooksTheSameRestoredOrReached) {
    const std::vector<std::vector<int>> plan = {{2, 2}, {3, 1}, {2}};
    const std::vector<float> ratios = {0.4f, 0.8f, 1.0f};
    HouseFixture restored(plan, ratios);
    // Restoring shows the state at once: this world is never stepped before its picture is taken.
    restored.house->Initialize(0.4f);
    HouseFixture reached(plan, ratios);
    reached.house->Initialize(0.0f);
    // The other house gets to the same ratio in small updates, the way play would, and needs time
    // afterwards for the pieces to land.
    for (float a : {0.1f, 0.25f, 0.4f}) reached.house->UpdateBuildProgression(a, 0.0f);
    reached.world.Step(1.0f);
    // Both structures of the first checkpoint are built. Of the second checkpoint only the first
    // structure appears, as a hidden-material outline of its three pieces, and everything later is
    // inactive.
    EXPECT_EQ(restored.Picture(), "BB BB hhh - - ");
    EXPECT_EQ(reached.Picture(), restored.Picture());
    EXPECT_EQ(reached.house->m_CurrentRatio, 0.4f);
    // A lower ratio takes no built piece back (only the next checkpoint's outline goes).
    reached.house->UpdateBuildProgression(0.1f, 0.0f);
    reached.world.Step(1.0f);
    EXPECT_EQ(reached.Picture(), "BB BB - - - ");
}

TEST(HousePartInConstruction, TheLookOfANewAndAFinishedHouse) {
    HouseFixture f({{2}, {2}}, {0.5f, 1.0f});
    f.house->UpdateBuildStatusInTown(0.0f);
    EXPECT_TRUE(f.house->m_BuildingLevelCanvas->activeSelf());
    EXPECT_FALSE(f.house->m_ConstructionBuilding->activeSelf());
    EXPECT_FALSE(f.house->m_LowPolyBuilding->activeSelf());
    // The site itself is switched off here, but the structures below it are still prepared: the
    // first shows its outline and the second waits.
    EXPECT_EQ(f.Picture(), "hh - ");
    f.house->UpdateBuildStatusInTown(1.0f);
    f.world.Step(0.5f);
    EXPECT_FALSE(f.house->m_BuildingLevelCanvas->activeSelf());
    EXPECT_TRUE(f.house->m_LowPolyBuilding->activeSelf());
    EXPECT_FALSE(f.house->m_ConstructionBuilding->activeSelf());
    // The structures are completed too, although the finished model is now shown in place of the
    // site that holds them.
    EXPECT_EQ(f.Picture(), "BB BB ");
    EXPECT_TRUE(f.structures[1]->m_StructureCompleted);
}

TEST(HousePartInConstruction, ScoresAndRatios) {
    HouseFixture f({{1}, {1}}, {0.5f, 1.0f});
    f.house->m_MergeScoreTarget = 100;
    // 0.001 of 100 is 0.1 and still gives a score of 1, so a small ratio above zero does not come
    // out as no score. A ratio above 1 is capped at the target.
    EXPECT_EQ(f.house->GetScoreByRatio(0.001f), 1);
    EXPECT_EQ(f.house->GetScoreByRatio(2.0f), 100);
    // The way back is clamped at both ends: below zero gives 0, above the target gives 1, and 25
    // of 100 gives 0.25.
    EXPECT_EQ(f.house->GetRatioFromScore(-5), 0.0f);
    EXPECT_EQ(f.house->GetRatioFromScore(150), 1.0f);
    EXPECT_EQ(f.house->GetRatioFromScore(25), 0.25f);
    // The answer is the last checkpoint already reached. 0.3 is short of the first one at 0.5 and
    // gives 0, while exactly 0.5 counts as reached.
    EXPECT_EQ(f.house->GetCurrentCheckpointRatio(0.3f), 0.0f);
    EXPECT_EQ(f.house->GetCurrentCheckpointRatio(0.5f), 0.5f);
    EXPECT_EQ(f.house->GetCheckpointRatios(), (std::vector<float>{0.5f, 1.0f}));
    // The fixture's label is a plain object with no component added, so this call only has to
    // return without failing.
    f.house->SetLevelCanvas(7);
}

TEST(BuildTargetLine, ShowsWhatIsMissingOrATick) {
    Engine::World world;
    GameObject& go = world.scene().CreateGameObject("Line");
    auto& line = go.AddComponent<BuildTargetLine>();
    GameObject& textGo = world.scene().CreateGameObject("Text", &go.transform());
    line.m_TargetText = &textGo.AddComponent<Engine::Text>();
    line.m_TargetImage = &world.scene().CreateGameObject("Icon", &go.transform()).AddComponent<Engine::Image>();
    GameObject& tick = world.scene().CreateGameObject("Tick", &go.transform());
    // The tick starts switched off, so the second half of the test proves that Initialize turns it
    // on.
    tick.SetActive(false);
    line.m_TickImage = &tick;
    line.Initialize(5, 2, "Wood0");
    // The text shows what is left and not the total: 5 needed minus 2 present is 3.
    EXPECT_EQ(line.m_TargetText->text, "3");
    EXPECT_EQ(line.m_TargetImage->sprite, "Wood0");
    EXPECT_FALSE(tick.activeSelf());
    line.Initialize(5, 5, "Wood0");
    // With nothing missing the text object is switched off, so no "0" is shown next to the tick.
    // The same line takes a second Initialize, as its amounts can change.
    EXPECT_FALSE(textGo.activeSelf());
    EXPECT_TRUE(tick.activeSelf());
}

TEST(ConstructionCanvas, ScalesInOnlyOnce) {
    Engine::World world;
    GameObject& go = world.scene().CreateGameObject("Canvas");
    GameObject& area = world.scene().CreateGameObject("Area", &go.transform());
    auto& canvas = go.AddComponent<ConstructionCanvas>();
    canvas.m_TargetArea = &area.transform();
    GameObject& lineGo = world.scene().CreateGameObject("Line", &area.transform());
    canvas.m_BuildTargetLine = &lineGo.AddComponent<BuildTargetLine>();
    // Start the area at zero scale, so reaching full size must come from the canvas.
    area.transform().SetLocalScale(0.0f);
    ConstructionTarget target;
    target.m_RequiredAmount = 4;
    canvas.Initialize(target);
    world.Step(1.0f);
    EXPECT_EQ(area.transform().localScale(), Vector3::one());
    // A repeated call must not build the list again, which would leave two entries for the one
    // target.
    canvas.Initialize(target);
    EXPECT_EQ(canvas.m_TargetLines.size(), 1u);
}

}  // namespace
