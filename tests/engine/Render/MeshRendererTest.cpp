/*
 * Checks materials as plain values and the mesh renderer's list of them. Material tests cover
 * named properties, equality and the render queue; renderer tests run inside a World, because
 * renderers are components of scene objects and are copied with Instantiate. The link between both
 * halves is value semantics: a material read from a renderer is edited as a copy and takes effect
 * only when assigned back, and each such change raises the renderer's version.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"

using namespace Engine;

namespace {

const Color kWarm{0.4f, 0.3f, 0.2f, 1.0f};

TEST(MaterialTest, NamedColoursAliasTheBuiltInOnes) {
    Material m("Wood", Color(0.6f, 0.4f, 0.2f));
    EXPECT_EQ(m.GetColor("_Color"), Color(0.6f, 0.4f, 0.2f));
    // Emission counts as a property from the start, black until set, unlike the custom names
    // further down.
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));

    m.SetColor("_EmissionColor", kWarm);
    EXPECT_EQ(m.emission(), kWarm);
    m.SetColor("_Color", Color::White());
    EXPECT_EQ(m.color(), Color::White());

    // A colour name that was not set reads as black instead of failing, so HasProperty is the way
    // to tell unset from black.
    EXPECT_FALSE(m.HasProperty("_RimColor"));
    EXPECT_EQ(m.GetColor("_RimColor"), Color::Black());
    m.SetColor("_RimColor", kWarm);
    EXPECT_TRUE(m.HasProperty("_RimColor"));
    EXPECT_EQ(m.GetColor("_RimColor"), kWarm);

    m.SetFloat("_Glossiness", 2.0f);  // clamped; the same value as smoothness
    EXPECT_EQ(m.smoothness(), 1.0f);
    EXPECT_EQ(m.GetFloat("_Smoothness"), 1.0f);
}

TEST(MaterialTest, NamesAreSharedAndNamedValuesCompareAsSets) {
    // The second name is joined at run time, so its characters start out in a different buffer
    // from the literal. Equal addresses below therefore show that names are looked up by content.
    const Material a("Brick", kWarm), b(std::string("Bri") + "ck", kWarm);
    EXPECT_EQ(&a.name(), &b.name());  // one kept copy of each name
    EXPECT_EQ(a, b);
    // As the name is shared, renaming the copy must point it at another name and not rewrite the
    // text that the first material still uses.
    Material renamed = a;
    renamed.SetName("Stone");
    EXPECT_EQ(renamed.name(), "Stone");
    EXPECT_EQ(a.name(), "Brick");
    EXPECT_FALSE(renamed == a);
    EXPECT_EQ(Material().name(), "");

    // The same values set in another order are the same material; another value is not.
    Material x("Glass"), y("Glass");
    // The two materials get their values in opposite orders, and y first gets a black rim where x
    // has a warm one, so they differ in one value until that is replaced.
    x.SetColor("_RimColor", kWarm);
    x.SetFloat("_Cutoff", 0.5f);
    x.SetColor("_Aura", Color::White());
    y.SetColor("_Aura", Color::White());
    y.SetFloat("_Cutoff", 0.5f);
    y.SetColor("_RimColor", Color::Black());
    EXPECT_FALSE(x == y);
    y.SetColor("_RimColor", kWarm);  // replaces, does not add
    EXPECT_EQ(x, y);
    EXPECT_EQ(y.GetFloat("_Cutoff"), 0.5f);
    // A float that was not set reads as 0, in line with black for colours.
    EXPECT_EQ(y.GetFloat("_Missing"), 0.0f);
    // A longer name that merely begins with a known one must not match it.
    EXPECT_FALSE(y.HasProperty("_Cutoff2"));
    const Material copy = y;
    EXPECT_EQ(copy, y);
    EXPECT_EQ(copy.GetColor("_Aura"), Color::White());
}

TEST(MaterialTest, TransparentMovesTheDefaultQueueOnly) {
    Material m;
    m.SetTransparent(true);
    EXPECT_EQ(m.renderQueue(), Material::kQueueTransparent);
    m.SetTransparent(false);
    EXPECT_EQ(m.renderQueue(), Material::kQueueOpaque);
    // A queue set by hand wins: switching transparency afterwards leaves 2450 alone, while the
    // default queue follows the flag both ways.
    m.SetRenderQueue(2450);
    m.SetTransparent(true);
    EXPECT_EQ(m.renderQueue(), 2450);
}

class MeshRendererTest : public ::testing::Test {
protected:
    World world;
};

// A piece's highlighted look: copy the object, tint the copy's materials, assign them back.
TEST_F(MeshRendererTest, EditedMaterialListChangesTheCopyAndNotItsTemplate) {
    GameObject& piece = world.scene().CreateGameObject("Piece");
    GameObject& model = world.scene().CreateGameObject("Model", &piece.transform());
    MeshRenderer& original = model.AddComponent<MeshRenderer>(Mesh::Box(), Material("Brick", Color(0.8f, 0.2f, 0.1f)));
    // The current material is copied into the new list before the call replaces the old one, so
    // the brick stays first and the mortar comes second.
    original.SetMaterials({original.material(), Material("Mortar")});

    GameObject& copy = Instantiate(piece);
    MeshRenderer* r = copy.GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    // The renderer sits on a child, so this makes sure that the search ended in the copied tree
    // and not back in the template.
    ASSERT_NE(r, &original);
    EXPECT_EQ(r->mesh(), Mesh::Box());  // meshes are shared, materials are not

    std::vector<Material> mats = r->materials();  // a plain vector copy works as before
    for (Material& m : mats) m.SetColor("_EmissionColor", kWarm);
    EXPECT_EQ(r->material().emission(), Color::Black());  // nothing changes until assigned back
    const auto before = r->version();
    r->SetMaterials(mats);
    EXPECT_GT(r->version(), before);

    ASSERT_EQ(r->materialCount(), 2);
    for (const Material& m : r->materials()) EXPECT_EQ(m.GetColor("_EmissionColor"), kWarm);
    // Only the emission was edited, so the brick colour must come through the round trip
    // unchanged.
    EXPECT_EQ(r->material().color(), Color(0.8f, 0.2f, 0.1f));
    for (const Material& m : original.materials()) EXPECT_EQ(m.emission(), Color::Black());
}

// One material lives inside the renderer; more go to the heap and come along in copies. Every
// way of changing the list moves the version on, which is what the renderer's cache reads.
TEST_F(MeshRendererTest, MaterialListGrowsPastItsInlineSlotAndEveryChangeMovesTheVersion) {
    GameObject& go = world.scene().CreateGameObject("Piece");
    MeshRenderer& r = go.AddComponent<MeshRenderer>(Mesh::Box(), Material("Brick"));
    EXPECT_TRUE(r.materials().isInline());
    EXPECT_EQ(r.material().name(), "Brick");

    auto v = r.version();
    // Compares with the version seen last and then remembers the new one, so a call covers just
    // the changes since the call before. Call it once after every change, or two changes hide
    // behind one check.
    const auto moved = [&] {
        const bool up = r.version() > v;
        v = r.version();
        return up;
    };
    r.SetMaterials({Material("A"), Material("B"), Material("C")});
    EXPECT_TRUE(moved());
    EXPECT_FALSE(r.materials().isInline());
    ASSERT_EQ(r.materialCount(), 3);
    EXPECT_EQ(r.materials()[2].name(), "C");

    GameObject& copy = Instantiate(go);
    MeshRenderer* c = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->materials(), r.materials());

    const Material two[] = {Material("X"), Material("Y")};
    // Takes a pointer and a count, and replaces the whole list: three materials become two.
    r.AssignMaterials(two, 2);
    EXPECT_TRUE(moved());
    EXPECT_EQ(r.materialCount(), 2);
    EXPECT_EQ(r.materials()[1].name(), "Y");
    // The function is applied to the materials in place, beyond the first one too, which is why
    // entry 1 is checked.
    r.EditMaterials([](Material& m) { m.SetEmission(kWarm); });
    EXPECT_TRUE(moved());
    EXPECT_EQ(r.materials()[1].emission(), kWarm);
    // Replaces the first material only; the second stays, so the count is still 2.
    r.SetMaterial(Material("First"));
    EXPECT_TRUE(moved());
    EXPECT_EQ(r.materialCount(), 2);
    // This is the mesh that the renderer already has, since boxes are shared, and yet the version
    // moves: it records that a setter ran, not that the value differs.
    r.SetMesh(Mesh::Box());
    EXPECT_TRUE(moved());
    r.AssignMaterials(two, 1);
    EXPECT_TRUE(moved());
    EXPECT_EQ(r.materialCount(), 1);
    EXPECT_EQ(c->materialCount(), 3);  // the copy keeps its own list
}

TEST_F(MeshRendererTest, FirstMaterialHasAFallbackAndCanBeReplaced) {
    GameObject& go = world.scene().CreateGameObject("Empty");
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    EXPECT_EQ(r.materialCount(), 0);
    // With an empty list material() still gives a usable white material, so callers need not check
    // the count first.
    EXPECT_EQ(r.material().color(), Color::White());
    // On an empty list there is no first entry to replace, so one is added.
    r.SetMaterial(Material("Hidden", Color(1, 1, 1, 0.3f)));
    ASSERT_EQ(r.materialCount(), 1);
    EXPECT_EQ(r.material().name(), "Hidden");
}

}  // namespace
