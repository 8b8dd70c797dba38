/*
 * Turns small scenes into batches and instances and checks how pieces are grouped, ordered and
 * left out. The fixture owns a World and a DrawList; tests fill the scene through Add, then Build
 * clears the list, gathers the scene and sorts it for an eye point and viewing direction. A batch
 * holds no instance data of its own: its first and count select a run in the list's shared
 * instance array, so the tests go from batch to instance through first. The last test bypasses
 * these helpers and gathers one object tree together with its particles.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Render/DrawList.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"

using namespace Engine;

namespace {

class DrawListTest : public ::testing::Test {
protected:
    // Returns the renderer so that a test can go on to disable it, or reach its object through
    // gameObject().
    MeshRenderer& Add(std::shared_ptr<const Mesh> mesh, const Vector3& at, const Material& m,
                      const std::string& name = "piece") {
        GameObject& go = world.scene().CreateGameObject(name);
        go.transform().SetPosition(at);
        return go.AddComponent<MeshRenderer>(std::move(mesh), m);
    }
    // Blending comes from the transparent flag and not from alpha, so the flag is set here even
    // though the colour already has an alpha below 1.
    static Material Glass(float alpha = 0.5f) {
        Material m("Glass", {0.7f, 0.9f, 1.0f, alpha});
        m.SetTransparent(true);
        return m;
    }
    void Build(const Vector3& eye = {0, 0, -10}, const Vector3& forward = {0, 0, 1}) {
        // Without the clear, a second Build in the same test would gather the scene's pieces on
        // top of those from the first.
        list.Clear();
        list.AddScene(world.scene());
        list.Build(eye, forward);
    }

    World world;
    DrawList list;
};

TEST_F(DrawListTest, OpaquePiecesGroupByMeshAndTextureWhateverTheirColours) {
    const Color paints[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // The colours cycle with i % 3, so box 0 is red, box 1 green and box 2 blue at x = 0.2; the
    // instance checks at the end rely on this.
    for (int i = 0; i < 300; ++i) Add(Mesh::Box(), {i * 0.1f, 0, 0}, Material("Paint", paints[i % 3]));
    for (int i = 0; i < 20; ++i) Add(Mesh::Cylinder(), {0, 0, i * 0.1f}, Material("Wood"));
    Material icon("Icon");
    icon.SetTextureId(7);
    Add(Mesh::Box(), {0, 1, 0}, icon);
    Build();

    // Three batches for 321 pieces: plain boxes, cylinders and the one textured box. Splitting by
    // colour as well would give more, as the boxes come in three paints.
    ASSERT_EQ(list.batches().size(), 3u);
    int boxes = 0, textured = 0, cylinders = 0;
    for (const DrawBatch& b : list.batches()) {
        EXPECT_FALSE(b.transparent);
        if (b.mesh == Mesh::Cylinder())
            cylinders += b.count;
        else if (b.textureId == 7)
            textured += b.count;
        else
            boxes += b.count;
    }
    EXPECT_EQ(boxes, 300);
    EXPECT_EQ(cylinders, 20);
    EXPECT_EQ(textured, 1);
    EXPECT_EQ(list.instances().size(), 321u);
    // Each instance carries its own colour: the third box is blue.
    const DrawBatch& boxBatch = list.batches()[0].mesh == Mesh::Box() && list.batches()[0].textureId == 0
                                    ? list.batches()[0]
                                    : list.batches()[1];
    const DrawInstance& third = list.instances()[boxBatch.first + 2];
    EXPECT_EQ(third.color[2], 1.0f);
    // The matrix is stored column by column, so elements 12, 13 and 14 are the x, y and z of the
    // translation. Exact comparison works because doubling 0.1f gives exactly 0.2f.
    EXPECT_EQ(third.model[12], 0.2f) << "translation sits in the last column";
}

TEST_F(DrawListTest, BlendedPiecesComeLastFarthestFirst) {
    Add(Mesh::Box(), {0, 0, 2}, Glass(), "near");
    Add(Mesh::Box(), {0, 0, 9}, Glass(), "far");
    Add(Mesh::Sphere(), {0, 0, 5}, Glass(), "middle");
    Add(Mesh::Box(), {0, 0, 0}, Material("Stone"));
    Build();

    ASSERT_EQ(list.batches().size(), 4u);
    EXPECT_FALSE(list.batches()[0].transparent);
    // From the eye at z = -10 looking along +Z, the pieces lie 19, 15 and 12 units away, hence 9,
    // 5, 2. They were added in another order, so insertion order cannot pass by luck.
    const float expectedZ[] = {9, 5, 2};
    for (int i = 0; i < 3; ++i) {
        const DrawBatch& b = list.batches()[i + 1];
        EXPECT_TRUE(b.transparent);
        // The sphere falls between the two boxes in depth, so the boxes cannot share a batch
        // without breaking the back-to-front order.
        ASSERT_EQ(b.count, 1);
        EXPECT_EQ(list.instances()[b.first].model[14], expectedZ[i]);
    }
    // Seen from the other side the order turns round.
    Build({0, 0, 20}, {0, 0, -1});
    // With the eye at z = 20 looking along -Z, the piece at z = 2 is 18 units away and the one at
    // z = 9 only 11. Batch 0 is still the opaque stone, so blended pieces start at batch 1.
    EXPECT_EQ(list.instances()[list.batches()[1].first].model[14], 2.0f);
}

TEST_F(DrawListTest, NeighbouringBlendedPiecesOfOneMeshShareABatch) {
    // Sorting by depth leaves five boxes in a row with nothing of another mesh between them, so
    // one batch can hold them and still keep the order.
    for (int i = 0; i < 5; ++i) Add(Mesh::Box(), {0, 0, static_cast<float>(i)}, Glass());
    Build();
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].count, 5);
}

TEST_F(DrawListTest, HiddenAndEmptyPiecesAreLeftOut) {
    Add(Mesh::Box(), {0, 0, 0}, Material("Shown"));
    Add(Mesh::Box(), {1, 0, 0}, Material("Disabled")).SetEnabled(false);
    Add(Mesh::Box(), {2, 0, 0}, Material("Inactive")).gameObject().SetActive(false);
    Add(nullptr, {3, 0, 0}, Material("No mesh"));
    Add(std::make_shared<Mesh>("Empty"), {4, 0, 0}, Material("Empty mesh"));
    // A blended piece with alpha 0 would add nothing to the picture, so it is dropped like the
    // hidden ones. Each left-out piece has its own x, so the check for x = 0 below shows that the
    // right one survived.
    Add(Mesh::Box(), {5, 0, 0}, Glass(0.0f));
    Build();
    ASSERT_EQ(list.instances().size(), 1u);
    EXPECT_EQ(list.instances()[0].model[12], 0.0f);
}

TEST_F(DrawListTest, OpaqueColoursAreDrawnOpaqueAndGlowTravelsAlong) {
    // The transparent flag stays off here, so the alpha of 0.3 must come out as 1 in the instance.
    Material m("Half", {0.5f, 0.5f, 0.5f, 0.3f});
    m.SetColor("_EmissionColor", {0.4f, 0.3f, 0.2f, 1.0f});
    m.SetSmoothness(0.7f);
    m.SetMetallic(0.9f);
    Add(Mesh::Box(), {}, m);
    Build();
    ASSERT_EQ(list.instances().size(), 1u);
    const DrawInstance& d = list.instances()[0];
    EXPECT_EQ(d.color[3], 1.0f) << "alpha only matters for blended materials";
    EXPECT_EQ(d.emission[0], 0.4f);
    EXPECT_EQ(d.emission[1], 0.3f);
    EXPECT_EQ(d.emission[2], 0.2f);
    // The surface values carry smoothness first and metallic second.
    EXPECT_FLOAT_EQ(d.surface[0], 0.7f);
    EXPECT_FLOAT_EQ(d.surface[1], 0.9f);
}

TEST_F(DrawListTest, BoundsCoverTheTreeAndParticlesAreGathered) {
    GameObject& root = world.scene().CreateGameObject("root");
    GameObject& a = world.scene().CreateGameObject("a", &root.transform());
    a.transform().SetLocalPosition({2, 0, 0});
    a.AddComponent<MeshRenderer>(Mesh::Box());
    GameObject& b = world.scene().CreateGameObject("b", &root.transform());
    b.transform().SetLocalPosition({0, 3, 0});
    b.transform().SetLocalScale(2.0f);
    b.AddComponent<MeshRenderer>(Mesh::Box());
    ParticleSystem& ps = world.scene().CreateGameObject("sparks", &root.transform()).AddComponent<ParticleSystem>();
    ps.Emit(5);

    list.Clear();
    Vector3 lo, hi;
    // A cleared list has no bounds to report and says so by returning false.
    EXPECT_FALSE(list.WorldBounds(lo, hi));
    list.AddTree(root);
    list.Build({0, 0, -10}, {0, 0, 1});
    ASSERT_TRUE(list.WorldBounds(lo, hi));
    // The unit box at x = 2 spans 1.5 to 2.5 in x and -0.5 to 0.5 in y. The box scaled by 2 at y =
    // 3 spans -1 to 1 in x and 2 to 4 in y. The union is -1 to 2.5 and -0.5 to 4.
    EXPECT_EQ(lo.x, -1.0f);
    EXPECT_EQ(hi.x, 2.5f);
    EXPECT_EQ(lo.y, -0.5f);
    EXPECT_EQ(hi.y, 4.0f);
    EXPECT_EQ(list.particles().size(), 5u);
}

}  // namespace
