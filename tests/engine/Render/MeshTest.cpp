/*
 * Checks the built-in primitives against a table of expected shapes, and then a mesh built by
 * hand. Primitives are shared objects, so tests compare them by pointer; the hand-built mesh goes
 * through the order that its checks need: vertices first, then indices that refer to them, then
 * normals computed from both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/Core/Debug.h"
#include "engine/Render/Mesh.h"

using namespace Engine;

namespace {

// One primitive with the triangle count and bounds it must have; the name is also used to tell the
// open shapes from the closed ones.
struct PrimitiveCase {
    std::string name;
    std::shared_ptr<const Mesh> mesh;
    int triangles;
    Vector3 boundsMin, boundsMax;
};

std::vector<PrimitiveCase> Cases() {
    const float c8 = 0.5f;  // an 8-sided ring touches +-0.5 on both X and Z
    // The cylinder has 8 sides of two triangles and two caps of 8, 32 in all. The 8 by 4 sphere
    // has 8 triangles at each pole and two middle bands of 8 * 2, which makes 48.
    return {
        {"Box", Mesh::Box(), 12, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Cylinder8", Mesh::Cylinder(8), 8 * 2 + 8 * 2, {-c8, -0.5f, -c8}, {c8, 0.5f, c8}},
        {"Quad", Mesh::Quad(), 2, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {"Plane", Mesh::Plane(), 2, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {"Sphere8x4", Mesh::Sphere(8, 4), 8 + 8 + 8 * 2 * 2, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
}

TEST(MeshPrimitiveTest, UnitSizedFlatAndWoundClockwiseFromTheFront) {
    for (const PrimitiveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_TRUE(m.IsValid());
        EXPECT_EQ(m.triangleCount(), c.triangles);
        EXPECT_EQ(m.normals().size(), m.vertices().size());
        EXPECT_EQ(m.uvs().size(), m.vertices().size());
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(m.boundsMin()[axis], c.boundsMin[axis], 1e-5f);
            EXPECT_NEAR(m.boundsMax()[axis], c.boundsMax[axis], 1e-5f);
        }
        const auto& v = m.vertices();
        const auto& n = m.normals();
        const auto& idx = m.indices();
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            // The cross product of two edges from the first corner gives the side the winding
            // faces. For (0,0,0), (0,1,0), (1,0,0) it is (0,0,-1), so the triangle is clockwise
            // when seen from -Z.
            const Vector3 face = Vector3::Cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]).normalized();
            for (int k = 0; k < 3; ++k) {
                // Flat: every corner carries the face's own normal, and the winding agrees with it.
                EXPECT_NEAR(Vector3::Dot(face, n[idx[t + k]]), 1.0f, 1e-4f) << "triangle " << t / 3;
            }
            // Outward: a closed shape's faces point away from its centre.
            if (c.name != "Quad" && c.name != "Plane") {
                // The shapes are centred on the origin, so a corner's position is also its
                // direction from the centre. The quad and the plane pass through the origin, where
                // this product would be 0.
                EXPECT_GT(Vector3::Dot(face, v[idx[t]]), 0.0f);
            }
        }
    }
}

TEST(MeshPrimitiveTest, QuadFacesTheCameraAndPlaneFacesUp) {
    EXPECT_EQ(Mesh::Quad()->normals().front(), Vector3(0, 0, -1));
    EXPECT_EQ(Mesh::Plane()->normals().front(), Vector3(0, 1, 0));
}

TEST(MeshPrimitiveTest, PrimitivesAreSharedAndLookedUpByName) {
    EXPECT_EQ(Mesh::Box(), Mesh::Box());
    EXPECT_EQ(Mesh::Cylinder(8), Mesh::Cylinder(8));
    // Each side count has its own shared mesh.
    EXPECT_NE(Mesh::Cylinder(8), Mesh::Cylinder(9));
    EXPECT_NE(Mesh::Box()->id(), Mesh::Quad()->id());
    EXPECT_EQ(Mesh::Primitive("Cube"), Mesh::Box());
    EXPECT_EQ(Mesh::Primitive("Cylinder"), Mesh::Cylinder());
    // An unknown name gives null, with no substitute shape.
    EXPECT_EQ(Mesh::Primitive("Teapot"), nullptr);
    EXPECT_EQ(Mesh::Cylinder(1)->triangleCount(), Mesh::Cylinder(3)->triangleCount());  // clamped
}

TEST(MeshTest, GeneratedMeshRejectsBadIndicesAndVersionsItsChanges) {
    // Quiet mode is global, so it is switched back at the end for the tests that follow.
    Debug::SetQuiet(true);
    Mesh m("tri");
    const auto v0 = m.version();
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    EXPECT_GT(m.version(), v0);
    const auto v1 = m.version();
    EXPECT_FALSE(m.SetIndices({0, 1, 3}));  // past the vertices
    EXPECT_FALSE(m.SetIndices({0, 1}));     // not whole triangles
    // A refused index list leaves the mesh as it was: no new version, no indices.
    EXPECT_EQ(m.version(), v1);
    EXPECT_TRUE(m.indices().empty());
    ASSERT_TRUE(m.SetIndices({0, 1, 2}));
    EXPECT_GT(m.version(), v1);

    m.RecalculateNormals();
    for (const Vector3& n : m.normals()) EXPECT_EQ(n, Vector3(0, 0, -1));  // clockwise seen from -Z
    EXPECT_TRUE(m.IsValid());
    // SetUVs takes a list of the wrong length; the mismatch shows only in IsValid.
    m.SetUVs({{0, 0}});
    EXPECT_FALSE(m.IsValid());  // one uv for three vertices

    const Mesh copy(m);
    // A copy has equal geometry but its own id, so the two can be told apart by id.
    EXPECT_NE(copy.id(), m.id());
    EXPECT_EQ(copy.vertices(), m.vertices());
    Debug::SetQuiet(false);
}

}  // namespace
