#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// Triangle geometry for the renderer: positions, normals, texture coordinates and indices.
// Triangles wind clockwise seen from their front (the left-handed world's convention), so
// Cross(b - a, c - a) points along the face normal. Meshes are shared through shared_ptr; a GPU
// backend caches its buffers by id() and re-uploads when version() changes.
class Mesh {
public:
    explicit Mesh(std::string name = {});
    // A copy is a new mesh with its own id.
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    // Unique for the life of the program; never reused.
    std::uint64_t id() const { return m_Id; }
    // Goes up whenever the geometry changes.
    std::uint32_t version() const { return m_Version; }

    const std::vector<Vector3>& vertices() const { return m_Vertices; }
    const std::vector<Vector3>& normals() const { return m_Normals; }
    const std::vector<Vector2>& uvs() const { return m_Uvs; }
    const std::vector<std::uint32_t>& indices() const { return m_Indices; }
    int vertexCount() const { return static_cast<int>(m_Vertices.size()); }
    int triangleCount() const { return static_cast<int>(m_Indices.size() / 3); }

    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetUVs(std::vector<Vector2> uvs);
    // Rejects (with a logged error, keeping the old list) a count that is not a multiple of 3
    // or an index past the vertices set so far.
    bool SetIndices(std::vector<std::uint32_t> indices);
    void Clear();
    // Area-weighted vertex normals; meshes whose faces share no vertices come out flat.
    void RecalculateNormals();
    // Indices in range, and normals and uvs either absent or one per vertex.
    bool IsValid() const;

    // Axis-aligned bounds of the vertices in the mesh's own space (zero for an empty mesh).
    const Vector3& boundsMin() const { return m_BoundsMin; }
    const Vector3& boundsMax() const { return m_BoundsMax; }
    Vector3 boundsCenter() const { return (m_BoundsMin + m_BoundsMax) * 0.5f; }
    Vector3 boundsSize() const { return m_BoundsMax - m_BoundsMin; }

    // Shared, built-once primitives: unit-sized, centred on the origin, flat-shaded.
    // A 1 x 1 x 1 cube.
    static std::shared_ptr<const Mesh> Box();
    // Upright along Y, height 1, diameter 1; `segments` (3..128) sides around.
    static std::shared_ptr<const Mesh> Cylinder(int segments = 16);
    // 1 x 1 in the X-Y plane, facing -Z (towards a camera that looks along +Z).
    static std::shared_ptr<const Mesh> Quad();
    // 1 x 1 in the X-Z plane, facing up.
    static std::shared_ptr<const Mesh> Plane();
    // Diameter 1, faceted: `segments` (3..64) around, `rings` (2..32) from pole to pole.
    static std::shared_ptr<const Mesh> Sphere(int segments = 12, int rings = 8);
    // A gable roof: a triangular prism 1 wide (X), 1 high (Y, the ridge on top) and 1 deep (Z),
    // its base centred on the origin's height - 0.5 like the box.
    static std::shared_ptr<const Mesh> Prism();
    // A four-sided pyramid with a 1 x 1 base at y = -0.5 and its tip at y = 0.5.
    static std::shared_ptr<const Mesh> Pyramid();
    // A primitive by the name data files use ("Box" or "Cube", "Cylinder", "Quad", "Plane",
    // "Sphere", "Prism", "Pyramid"); nullptr for any other name, so the caller can report the
    // bad value.
    static std::shared_ptr<const Mesh> Primitive(std::string_view name);

private:
    void Touch() { ++m_Version; }
    void UpdateBounds();

    std::string m_Name;
    std::uint64_t m_Id;
    std::uint32_t m_Version = 1;
    std::vector<Vector3> m_Vertices;
    std::vector<Vector3> m_Normals;
    std::vector<Vector2> m_Uvs;
    std::vector<std::uint32_t> m_Indices;
    Vector3 m_BoundsMin;
    Vector3 m_BoundsMax;
};

}  // namespace Engine
