/*
 * Drives the material sprays and the coin effect in a small test world, stepping time by hand and
 * comparing the scene with the expected schedule. Build makes the effects from the shipped
 * content, optionally without a camera or counter; tests then start a spray, step, and count
 * pieces and active tail copies. A tail is borrowed from the pool, hangs under its piece while it
 * flies, and has to be back and inactive once the piece is gone. The last test feeds damaged
 * copies of the effects data to the loader.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/MergeItem.h"
#include "Scene/BlockTemplates.h"
#include "Scene/ContentError.h"
#include "Scene/EffectsScene.h"
#include "VFX/FloatingMaterial.h"
#include "VFX/FloatingMoney3D.h"
#include "VFX/PoolScript.h"
#include "engine/Render/Camera.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Tween/Tweens.h"
#include "game/UI/UiWorld.h"
#include "support/BrokenData.h"
#include "support/TestFiles.h"

using namespace Engine;

namespace {

// Turns frames already stepped with StepFrames into seconds: three frames are 0.04 s.
constexpr float kFrame = 1.0f / 75.0f;

class FloatingMoney3DTest : public UiWorld {
protected:
    FloatingMoney3DTest() : lines(LoadEvolutionLines("data/evolution_lines.json")) {
        // Only loaded here, not built, so a test can change the content before Build turns it into
        // scene objects.
        content = LoadEffectsContent("data/effects.json");
    }

    // The effects with a camera looking down at the board and the material counter near the top.
    FloatingMoney3D& Build(bool withCamera = true, bool withCounter = true) {
        if (withCamera) {
            GameObject& cam = scene().CreateGameObject("Camera");
            cam.AddComponent<Camera>();
            cam.transform().SetPosition({0, 10, -6});
            cam.transform().SetEulerAngles({55, 0, 0});
        }
        // Stays empty without a counter, which gives a sprayer whose MaterialTarget returns false.
        Ref<RectTransform> counter;
        if (withCounter) counter = Element("Counter", {0, 1000}).GetComponent<RectTransform>();
        fx = BuildEffects(scene(), content, lines, counter, nullptr);
        return *fx.floatingMoney;
    }

    std::vector<FloatingMaterial*> Pieces() { return scene().FindAll<FloatingMaterial>(); }

    // Tail copies in use (active), over every tail template.
    int TailsInUse() const {
        // Needs Build first, since it reads fx.pool. A returned tail stays in PooledObjects but is
        // switched off, so only active copies count as borrowed.
        int n = 0;
        for (const auto& entry : fx.pool->SpawnDetailsList)
            for (const auto& copy : entry.PooledObjects)
                if (copy && copy->activeSelf()) ++n;
        return n;
    }

    EvolutionLinesSO lines;
    EffectsContent content;
    EffectsSceneObjects fx;
};

// The static accessors and the builder's result must lead to the same objects, and the pool must
// find a tail by its template name.
TEST_F(FloatingMoney3DTest, TheBuilderFindsBothThroughTheirInstances) {
    FloatingMoney3D& money = Build();
    EXPECT_EQ(FloatingMoney3D::Instance(), &money);
    EXPECT_EQ(PoolScript::Instance(), fx.pool.Get());
    EXPECT_EQ(fx.pool->GetPooledObject(TailTemplateName(BlockType::Stone, 0))->name(), "TailStone0");
}

// A normal spray gives level + 1 pieces, so level 4 gives 5, while a burst gives 5 even at level
// 0.
struct SprayCase {
    const char* name;
    int level;
    bool burst;
    int pieces;
};
// GoogleTest finds this overload by its name and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const SprayCase& c, std::ostream* os) { *os << c.name; }

class SprayTest : public FloatingMoney3DTest, public ::testing::WithParamInterface<SprayCase> {};

// With five pieces, counted from the moment the last one appears: the early checks run at 0.04 s,
// piece 0 lands at 1.0 s, the last piece leaves at 0.8 s, lands at 1.4 s and has shrunk away at
// 1.6 s. The final checks come at 1.64 s.
TEST_P(SprayTest, PiecesAppearOnePerFrameFlyToTheCounterAndGiveTheirTailsBack) {
    const SprayCase& c = GetParam();
    FloatingMoney3D& money = Build();
    const Vector3 spawn{1, 1, 2};
    if (c.burst)
        money.CreateFloatingMaterialsCallBurst(spawn, BlockType::Wood, c.level, 0.0f);
    else
        money.CreateFloatingMaterialsCall(spawn, BlockType::Wood, c.level, 0.0f);
    EXPECT_TRUE(Pieces().empty()) << "a delay of 0 still waits for the next frame";

    for (int i = 1; i <= c.pieces; ++i) {
        world.StepFrames(1);
        EXPECT_EQ(static_cast<int>(Pieces().size()), i) << "one piece a frame";
    }
    world.StepFrames(3);
    ASSERT_EQ(static_cast<int>(Pieces().size()), c.pieces);
    EXPECT_EQ(TailsInUse(), c.pieces);
    FloatingMaterial* first = Pieces().front();
    ASSERT_TRUE(first->m_Particle);
    // Being a child of the piece is what makes the tail follow the flight.
    EXPECT_EQ(first->m_Particle->transform().parent(), &first->transform());
    // Level 4 is above the last of Wood's 3 tails: the last one serves.
    const std::string tail = TailTemplateName(BlockType::Wood, c.level < 2 ? c.level : 2);
    EXPECT_EQ(first->m_Particle->name(), tail);
    EXPECT_LT(first->transform().position().z, spawn.z) << "the pieces spring towards the camera";

    // Piece 0 leaves 0.4 s after the last piece appeared and arrives 0.6 s later.
    Vector3 target;
    ASSERT_TRUE(money.MaterialTarget(target));
    // The three frames stepped above are part of the 0.4 s rest, so they are taken off here; the
    // next step adds three frames as slack.
    world.Step(0.4f + 0.6f - 3 * kFrame);
    EXPECT_LT((first->transform().position() - target).magnitude(), 1e-3f);

    // The last piece leaves 0.1 s after the one before it, then shrinks for 0.2 s.
    world.Step(0.1f * (c.pieces - 1) + 0.2f + 3 * kFrame);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(TailsInUse(), 0);
    // A tail still parented to its piece would be destroyed with it, so the copies must hang under
    // the pool again.
    for (const auto& entry : fx.pool->SpawnDetailsList)
        for (const auto& copy : entry.PooledObjects) EXPECT_EQ(copy->transform().parent(), &fx.pool->transform());
}

// Levels 0 and 4 lie on either side of Wood's last tail index, 2, and the burst shows a count that
// does not follow from the level.
INSTANTIATE_TEST_SUITE_P(Counts, SprayTest,
                         ::testing::Values(SprayCase{"Level0", 0, false, 1}, SprayCase{"Level4", 4, false, 5},
                                           SprayCase{"BurstOfLevel0", 0, true, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Brackets the start of the burst: nothing may exist at 0.24 s, and exactly the first piece at
// 0.26 s.
TEST_F(FloatingMoney3DTest, TheDelayHoldsTheSprayBack) {
    FloatingMoney3D& money = Build();
    money.CreateFloatingMaterialsCallBurst({0, 1, 0}, BlockType::Glass, 2, 0.25f);
    world.Step(0.24f);
    EXPECT_TRUE(Pieces().empty());
    world.Step(0.02f);
    EXPECT_EQ(Pieces().size(), 1u);
}

TEST_F(FloatingMoney3DTest, SpraysSharingThePoolGrowItInsteadOfFailing) {
    FloatingMoney3D& money = Build();
    // Relies on entry 0 being the pool of Wood's first tail, the one that level 0 borrows.
    const std::size_t copies = fx.pool->SpawnDetailsList[0].PooledObjects.size();
    for (std::size_t i = 0; i < copies; ++i) money.CreateFloatingMaterialsCall({0, 1, 0}, BlockType::Wood, 0, 0.0f);
    money.CreateFloatingMaterialsCallBurst({0, 1, 0}, BlockType::Wood, 0, 0.0f);
    // Long enough for the burst's five pieces at one a frame, yet shorter than the 0.4 s rest, so
    // the borrowed tails are all out at the same moment.
    world.Step(0.2f);
    EXPECT_EQ(TailsInUse(), static_cast<int>(copies) + 5);
    // Growth is exact: one new copy for each piece that found none free.
    EXPECT_EQ(fx.pool->SpawnDetailsList[0].PooledObjects.size(), copies + 5);
    world.Step(2.0f);
    EXPECT_EQ(TailsInUse(), 0);
    EXPECT_TRUE(Pieces().empty());
}

struct MissingCase {
    const char* name;
    bool camera, counter;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingTargetTest : public FloatingMoney3DTest, public ::testing::WithParamInterface<MissingCase> {};

// The pieces need both a camera and a counter to have a target; with either missing they skip the
// flight and still have to clean up.
TEST_P(MissingTargetTest, PiecesVanishWhereTheyAreAndTheTailsComeBack) {
    FloatingMoney3D& money = Build(GetParam().camera, GetParam().counter);
    Vector3 target;
    EXPECT_FALSE(money.MaterialTarget(target));
    money.CreateFloatingMaterialsCall({0, 1, 0}, BlockType::Metal, 2, 0.0f);
    // Level 2 gives three pieces, out after three frames, so piece 0 stops resting at about 0.44
    // s. With a target it would be moving by now, and the 0.1 s below would show it.
    world.Step(0.5f);
    ASSERT_EQ(Pieces().size(), 3u);
    const Vector3 before = Pieces().front()->transform().position();
    world.Step(0.1f);
    EXPECT_LT((Pieces().front()->transform().position() - before).magnitude(), 1e-4f);
    // At 1.2 s in total the last piece has left (about 0.64 s) and shrunk for 0.2 s. A 0.6 s
    // flight in between would not fit, so this also shows that none takes place.
    world.Step(0.6f);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(TailsInUse(), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, MissingTargetTest,
                         ::testing::Values(MissingCase{"NoCamera", false, true}, MissingCase{"NoCounter", true, false},
                                           MissingCase{"Neither", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatingMoney3DTest, TailsClampTheLevelAndTakeTheLevelsDensityAndLifetime) {
    Build();
    struct Case {
        int level;
        const char* tail;
        std::size_t parameters;
    };
    // Tail and parameters are clamped separately: level 9 takes tail 2, the last of Paint's, but
    // the last entry of tailParameters, wherever that list ends.
    const std::size_t lastParameters = content.tailParameters.size() - 1;
    for (const Case& c : {Case{-3, "TailPaint0", 0}, Case{1, "TailPaint1", 1}, Case{9, "TailPaint2", lastParameters}}) {
        GameObject& go = Instantiate(fx.floatingMoney->m_FloatingMaterialTemplate);
        auto* piece = go.GetComponent<FloatingMaterial>();
        piece->InitializeFloatingMaterial(BlockType::Paint, c.level);
        ASSERT_TRUE(piece->m_Particle) << c.level;
        EXPECT_EQ(piece->m_Particle->name(), c.tail);
        const auto* ps = piece->m_Particle->GetComponent<ParticleSystem>();
        EXPECT_EQ(ps->emission().rateOverDistance, content.tailParameters[c.parameters].m_RateOverDistance);
        // Both ends of the range hold the level's value, so the lifetime has no random spread.
        EXPECT_EQ(ps->main().startLifetime.min, content.tailParameters[c.parameters].m_StartLifetime);
        EXPECT_EQ(ps->main().startLifetime.max, content.tailParameters[c.parameters].m_StartLifetime);
        // Gives the tail back and removes the piece too, which is why a frame passes before Pieces
        // is checked.
        piece->DestroyParticle();
    }
    world.StepFrames(1);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(TailsInUse(), 0);
}

TEST_F(FloatingMoney3DTest, PiecesLookLikeTheirBlocksPiecesAndFlyBareWithoutTails) {
    content.tails.erase(content.tails.begin());  // no Wood tails
    // Has to follow the erase, because the tail templates are made from content at this point.
    Build();
    GameObject& go = Instantiate(fx.floatingMoney->m_FloatingMaterialTemplate);
    auto* piece = go.GetComponent<FloatingMaterial>();
    piece->InitializeFloatingMaterial(BlockType::Wood, 1);
    EXPECT_FALSE(piece->m_Particle);
    GridBlock* block = lines.GetBlock(BlockType::Wood, 1);
    const auto* pieceRenderer = block->GetMergeItems().front()->gameObject().GetComponent<MeshRenderer>();
    // Compares the mesh itself, not its contents: the spray piece shares it with the block's first
    // merge item.
    EXPECT_EQ(piece->m_Body->mesh(), pieceRenderer->mesh());
    EXPECT_EQ(piece->m_Body->material().color(), pieceRenderer->material().color());
    piece->DestroyParticle();
    world.StepFrames(1);
    EXPECT_TRUE(Pieces().empty());
}

TEST_F(FloatingMoney3DTest, StoppingTheSprayerLetsTheWaitingPiecesGoWithTheirTails) {
    FloatingMoney3D& money = Build();
    // Four pieces, out after about 0.05 s, which leave at about 0.45, 0.55, 0.65 and 0.75 s.
    money.CreateFloatingMaterialsCall({0, 1, 0}, BlockType::Stone, 3, 0.0f);
    money.Create3DFloatingMoneyCall(2, {0, 1, 0}, 0.0f);
    world.Step(0.6f);  // two pieces are on their way, two still wait
    money.gameObject().SetActive(false);
    // Checked with no frame in between: the resting pieces return their tails during SetActive
    // itself, while the two in flight keep theirs.
    EXPECT_EQ(TailsInUse(), 2);
    // The second piece left at about 0.55 s and needs 0.8 s to fly and shrink, so it is gone
    // before 1.6 s.
    world.Step(1.0f);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(TailsInUse(), 0);
    for (const auto& o : scene().objects()) EXPECT_NE(o->name(), "Coin3D");
}

TEST_F(FloatingMoney3DTest, ASceneClosedMidSprayLeavesNothingBehind) {
    // The count is shared between worlds, so the end is compared with this value and not with
    // zero.
    const int tweensBefore = Tweens::ActiveCount();
    {
        World closing;  // its own scene, closed while pieces and coins are in the air
        GameObject& cam = closing.scene().CreateGameObject("Camera");
        cam.AddComponent<Camera>();
        cam.transform().SetPosition({0, 10, -6});
        cam.transform().SetEulerAngles({55, 0, 0});
        const EffectsSceneObjects spray = BuildEffects(closing.scene(), content, lines, {}, nullptr);
        spray.floatingMoney->CreateFloatingMaterialsCallBurst({0, 1, 0}, BlockType::Wood, 1, 0.0f);
        spray.floatingMoney->Create3DFloatingMoneyCall(2, {0, 1, 0}, 0.0f);
        closing.Step(0.2f);
        ASSERT_FALSE(closing.scene().FindAll<FloatingMaterial>().empty()) << "pieces in flight";
        ASSERT_GT(Tweens::ActiveCount(), tweensBefore);
    }
    // Build was not called in this test, so no effects of the fixture's own scene could fill
    // these.
    EXPECT_EQ(FloatingMoney3D::Instance(), nullptr);
    EXPECT_EQ(PoolScript::Instance(), nullptr);
    // The flights of the closed scene end at the next pass instead of moving freed objects.
    world.StepFrames(1);
    EXPECT_EQ(Tweens::ActiveCount(), tweensBefore);
    EXPECT_TRUE(Pieces().empty());
}

TEST_F(FloatingMoney3DTest, CoinsSpringOutRiseAndDissolve) {
    FloatingMoney3D& money = Build();
    money.Create3DFloatingMoneyCall(3, {0, 1, 0}, 0.0f);
    world.StepFrames(3);
    // A Ref turns empty when its object is destroyed, so the coins can still be asked about after
    // they are gone.
    std::vector<Ref<GameObject>> coins;
    for (const auto& o : scene().objects())
        if (o->name() == "Coin3D") coins.emplace_back(o.get());
    ASSERT_EQ(coins.size(), 3u);
    // The three phases add up to 1.15 s, and three frames of slack make it 1.19 s.
    world.Step(0.45f + 0.5f + 0.2f + 3 * kFrame);
    for (const auto& c : coins) EXPECT_FALSE(c);
}

// Each case swaps one text in a copy of the shipped file, so the from strings must match
// data/effects.json to the letter. They cover a zero depth, a negative count, a repeated and an
// unknown material, and a zero lifetime that is reported with its list index.
TEST(EffectsContentTest, BadDataNamesTheFileAndTheField) {
    struct Case {
        const char* from;
        const char* to;
        const char* expected;
    };
    for (const Case& c : {Case{"\"Z\": 6.0", "\"Z\": 0", "'Z'"}, Case{"\"Count\": 8", "\"Count\": -1", "'Count'"},
                          Case{"\"m_BlockType\": \"Stone\"", "\"m_BlockType\": \"Wood\"", "listed twice"},
                          Case{"\"m_BlockType\": \"Stone\"", "\"m_BlockType\": \"Sand\"", "unknown material 'Sand'"},
                          Case{"\"m_StartLifetime\": 0.18", "\"m_StartLifetime\": 0", "m_TailParameterByLevel[0]"}}) {
        SCOPED_TRACE(c.to);
        testing_files::ExpectBrokenFile(
            "effects.json", testing_files::Replaced("data/effects.json", c.from, c.to),
            [](const std::string& path) { LoadEffectsContent(path); }, c.expected);
    }
}

}  // namespace
