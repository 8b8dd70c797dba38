#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/MaterialPalette.h"
#include "Game/Board/PaletteTint.h"
#include "Scene/BlockTemplates.h"
#include "Scene/EffectsScene.h"
#include "VFX/FloatingMaterial.h"
#include "VFX/FloatingMoney3D.h"
#include "engine/Core/Ref.h"
#include "engine/Core/TreePool.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Tween/Tweens.h"
#include "game/UI/UiWorld.h"

using namespace Engine;

namespace {

std::ostream& operator<<(std::ostream& o, const Vector3& v) { return o << v.x << ',' << v.y << ',' << v.z; }
std::ostream& operator<<(std::ostream& o, const Color& c) { return o << c.r << ',' << c.g << ',' << c.b << ',' << c.a; }

// Everything of a spray piece's tree that the game or a player can tell apart, object by object.
void Describe(std::ostream& o, const GameObject& go, int depth) {
    const Transform& t = go.transform();
    const Quaternion q = t.localRotation();
    o << std::string(static_cast<std::size_t>(depth) * 2, ' ') << go.name() << " active " << go.activeSelf()
      << go.activeInHierarchy() << " at " << t.position() << " turn " << q.x << ',' << q.y << ',' << q.z << ',' << q.w
      << " scale " << t.localScale() << " tweening " << Tweens::IsTweening(&t) << '\n';
    for (std::size_t i = 1; i < go.components().size(); ++i) {
        const Component& c = *go.components()[i];
        o << std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ') << "enabled " << c.enabled() << ' ';
        if (const auto* f = dynamic_cast<const FloatingMaterial*>(&c)) {
            o << "piece tail " << static_cast<bool>(f->m_Particle) << " body "
              << (f->m_Body ? f->m_Body->gameObject().name() : "-") << " looks " << (f->m_PieceLooks != nullptr);
        } else if (const auto* r = dynamic_cast<const MeshRenderer*>(&c)) {
            o << "renderer " << r->mesh().get() << ' ' << r->materialCount() << ' ' << r->material().name() << ' '
              << r->material().color();
        } else if (const auto* tint = dynamic_cast<const PaletteTint*>(&c)) {
            o << "tint " << tint->m_NormalColor << ' ' << tint->m_SafeColor;
        } else {
            o << "other";
        }
        o << '\n';
    }
    for (int i = 0; i < t.childCount(); ++i) Describe(o, t.GetChild(i).gameObject(), depth + 1);
}

std::string Describe(const GameObject& go) {
    std::ostringstream o;
    Describe(o, go, 0);
    return o.str();
}

class FloatingMaterialPoolTest : public UiWorld {
protected:
    FloatingMaterialPoolTest() : lines(LoadEvolutionLines("data/evolution_lines.json")) {
        fx = BuildEffects(scene(), LoadEffectsContent("data/effects.json"), lines, nullptr, nullptr);
    }
    ~FloatingMaterialPoolTest() override { MaterialPalette::Reset(); }

    GameObject& Piece(const Vector3& at = {1, 2, 3}) {
        FloatingMoney3D& money = *fx.floatingMoney;
        return scene().pool().Instantiate(*money.m_FloatingMaterialKind, money.m_FloatingMaterialTemplate, at,
                                          Quaternion::identity());
    }

    // A spray piece's flight: the look and tail of a material, moving and turning.
    static void Fly(GameObject& go) {
        go.GetComponent<FloatingMaterial>()->InitializeFloatingMaterial(BlockType::Stone, 2);
        Tweens::Move(go.transform(), {5, 5, 5}, 1.0f);
        Tweens::Scale(go.transform(), 0.0f, 1.0f);
    }

    EvolutionLinesSO lines;
    EffectsSceneObjects fx;
};

// A piece taken from the pool is the piece a fresh build makes: at once, and after its last
// flight's tweens would have run out; handles to its last life stay empty.
TEST_F(FloatingMaterialPoolTest, AReusedPieceIsAFreshOne) {
    GameObject& first = Piece();
    const std::string fresh = Describe(first);
    Fly(first);
    world.StepFrames(5);
    ASSERT_NE(Describe(first), fresh);
    FloatingMaterial* piece = first.GetComponent<FloatingMaterial>();
    ASSERT_TRUE(piece->m_Particle);
    const Ref<FloatingMaterial> oldPiece(piece);
    const Ref<MeshRenderer> oldBody = piece->m_Body;
    piece->DestroyParticle();
    EXPECT_TRUE(oldPiece) << "empty only at the end of the frame";
    world.StepFrames(1);
    EXPECT_FALSE(oldPiece);
    EXPECT_FALSE(oldBody);

    const std::uint64_t madeBefore = scene().CreateGameObject("made before").creationSerial();
    GameObject& reused = Piece();
    EXPECT_EQ(&reused, &first) << "the kept piece is handed out";
    EXPECT_GT(reused.creationSerial(), madeBefore) << "it stands where a new one would";
    EXPECT_FALSE(oldPiece);
    EXPECT_FALSE(oldBody);
    EXPECT_TRUE(reused.GetComponent<FloatingMaterial>()->m_Body) << "its own handles follow it";
    EXPECT_EQ(Describe(reused), fresh);
    GameObject& other = Piece();  // the pool is empty: built anew
    EXPECT_NE(&other, &reused);
    world.StepFrames(90);
    EXPECT_EQ(Describe(reused), Describe(other));
    EXPECT_EQ(Describe(reused), fresh);
}

// A piece destroyed with its tail still on it (the scene cleared mid-flight) takes the tail with
// it, as before; the piece that comes back has none.
TEST_F(FloatingMaterialPoolTest, APieceDestroyedMidFlightComesBackBare) {
    GameObject& first = Piece();
    const std::string fresh = Describe(first);
    Fly(first);
    world.StepFrames(3);
    const Ref<GameObject> tail = first.GetComponent<FloatingMaterial>()->m_Particle;
    ASSERT_TRUE(tail);
    Destroy(&first);
    world.StepFrames(1);
    EXPECT_FALSE(tail);
    GameObject& reused = Piece();
    EXPECT_EQ(&reused, &first);
    EXPECT_EQ(Describe(reused), fresh);
}

// A palette switch makes pieces anew: a kept piece woke under the other palette.
TEST_F(FloatingMaterialPoolTest, APaletteSwitchBuildsAnew) {
    GameObject& normal = Piece();
    Destroy(&normal);
    world.StepFrames(1);
    EXPECT_EQ(scene().pool().keptCount(*fx.floatingMoney->m_FloatingMaterialKind), 1u);
    MaterialPalette::SetColorBlindSafe(true);
    GameObject& safe = Piece();
    EXPECT_EQ(scene().pool().keptCount(*fx.floatingMoney->m_FloatingMaterialKind), 0u);
    const std::string fresh = Describe(safe);
    Destroy(&safe);
    world.StepFrames(1);
    GameObject& reused = Piece();
    EXPECT_EQ(&reused, &safe);
    EXPECT_EQ(Describe(reused), fresh);
}

}  // namespace
