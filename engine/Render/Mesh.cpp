/*
 * Builds and stores triangle meshes, and makes the stock shapes on first request, sharing them
 * afterwards as const objects. Builder collects faces with known normals for the box, cylinder,
 * sphere, quad and plane, while FromTriangles takes loose triangles for the prism and pyramid and
 * derives their normals. Both end in the same setters, where vertices must come before indices
 * because SetIndices checks each index against the vertex count. Each setter that changes the
 * geometry also calls Touch, and the bounds follow the vertices.
 */
#include "engine/Render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/Core/Debug.h"
#include "engine/Math/Mathf.h"

namespace Engine {

namespace {

// Counts up from 1, so 0 is never handed out in practice.
std::uint64_t NextMeshId() {
    static std::uint64_t next = 0;
    return ++next;
}

// Collects flat-shaded faces: every face gets its own vertices so its normal stays sharp.
struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;

    // The three vertex arrays grow together here, so one index addresses position, normal and uv
    // alike.
    std::uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    // Emits a, b, c in the order that winds clockwise around `normal` seen from its front.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& normal) {
        // The cross product gives the side the current order faces; if that is against `normal`,
        // swapping two corners reverses it. Callers can therefore pass corners in either order.
        if (Vector3::Dot(Vector3::Cross(v[b] - v[a], v[c] - v[a]), normal) < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // A flat quad p0..p3 going around its edge, with matching uvs.
    void QuadFace(const Vector3 (&p)[4], const Vector2 (&t)[4], const Vector3& normal) {
        const std::uint32_t i0 = Add(p[0], normal, t[0]), i1 = Add(p[1], normal, t[1]);
        const std::uint32_t i2 = Add(p[2], normal, t[2]), i3 = Add(p[3], normal, t[3]);
        // Both triangles share the p0-p2 diagonal, so the corners must follow the edge; a
        // criss-cross order would make them overlap.
        Triangle(i0, i1, i2, normal);
        Triangle(i0, i2, i3, normal);
    }
    // A unit-sized square face with centre c and outward normal nrm; `up` is the face's up.
    void Square(const Vector3& c, const Vector3& nrm, const Vector3& up) {
        const Vector3 vv = up * 0.5f;
        // For a face looking along -Z with up +Y, the cross product is +X, so u grows to the right
        // for a viewer in front of it.
        const Vector3 uu = Vector3::Cross(nrm, up) * 0.5f;  // right, as seen from the front
        QuadFace({c - uu - vv, c - uu + vv, c + uu + vv, c + uu - vv}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, nrm);
    }
    // Moves the arrays out, so a Builder makes one mesh. Vertices go in first, or SetIndices would
    // reject the indices.
    std::shared_ptr<const Mesh> Finish(std::string name) {
        auto m = std::make_shared<Mesh>(std::move(name));
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetIndices(std::move(idx));
        return m;
    }
};

std::shared_ptr<const Mesh> BuildBox() {
    Builder b;
    b.Square({0.5f, 0, 0}, Vector3::right(), Vector3::up());
    b.Square({-0.5f, 0, 0}, Vector3::left(), Vector3::up());
    // The top and bottom need another `up`: +Y is parallel to their normals and the cross product
    // in Square would be zero.
    b.Square({0, 0.5f, 0}, Vector3::up(), Vector3::forward());
    b.Square({0, -0.5f, 0}, Vector3::down(), Vector3::back());
    b.Square({0, 0, 0.5f}, Vector3::forward(), Vector3::up());
    b.Square({0, 0, -0.5f}, Vector3::back(), Vector3::up());
    return b.Finish("Box");
}

std::shared_ptr<const Mesh> BuildCylinder(int segments) {
    Builder b;
    constexpr float r = 0.5f, h = 0.5f;
    auto ring = [&](int i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        return Vector3{r * std::cos(a), 0.0f, r * std::sin(a)};
    };
    for (int i = 0; i < segments; ++i) {
        // The last segment asks for ring(segments), the starting point again up to rounding, but
        // with u = 1 instead of 0. That keeps the texture from running backwards across the seam.
        const Vector3 p0 = ring(i), p1 = ring(i + 1);
        // The edge's midpoint, seen from the axis, gives the flat face's direction: with 4
        // segments, (0.5, 0, 0) and (0, 0, 0.5) give about (0.71, 0, 0.71).
        const Vector3 normal = ((p0 + p1) * 0.5f).normalized();
        const float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
        b.QuadFace({p0 + Vector3{0, -h, 0}, p0 + Vector3{0, h, 0}, p1 + Vector3{0, h, 0}, p1 + Vector3{0, -h, 0}},
                   {{u0, 0}, {u0, 1}, {u1, 1}, {u1, 0}}, normal);
    }
    for (const float side : {1.0f, -1.0f}) {
        const Vector3 normal{0, side, 0};
        // A cap is flat, so its triangles can share the centre and rim vertices. The side walls
        // have their own copies of the rim, with sideways normals.
        const std::uint32_t centre = b.Add({0, side * h, 0}, normal, {0.5f, 0.5f});
        const std::uint32_t first = static_cast<std::uint32_t>(b.v.size());
        for (int i = 0; i < segments; ++i) {
            const Vector3 p = ring(i);
            b.Add(p + Vector3{0, side * h, 0}, normal, {p.x + 0.5f, p.z + 0.5f});
        }
        // The modulo closes the fan: with 8 segments the last triangle joins rim vertices 7 and 0.
        for (int i = 0; i < segments; ++i) b.Triangle(centre, first + i, first + (i + 1) % segments, normal);
    }
    return b.Finish("Cylinder");
}

// The unit normal along `n` that points away from the centre, towards `away`.
Vector3 Outward(const Vector3& n, const Vector3& away) {
    const Vector3 u = n.normalized();
    return Vector3::Dot(u, away) < 0.0f ? -u : u;
}

std::shared_ptr<const Mesh> BuildSphere(int segments, int rings) {
    Builder b;
    constexpr float r = 0.5f;
    auto point = [&](int s, int ringIndex) {
        // Ring 0 is the top pole at y = 0.5 and ring `rings` the bottom pole at y = -0.5.
        const float theta = Mathf::PI * static_cast<float>(ringIndex) / static_cast<float>(rings);  // from the top
        const float phi = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        return Vector3{r * std::sin(theta) * std::cos(phi), r * std::cos(theta), r * std::sin(theta) * std::sin(phi)};
    };
    for (int ringIndex = 0; ringIndex < rings; ++ringIndex) {
        for (int s = 0; s < segments; ++s) {
            const Vector3 a = point(s, ringIndex), c = point(s + 1, ringIndex);
            const Vector3 d = point(s, ringIndex + 1), e = point(s + 1, ringIndex + 1);
            const float u0 = static_cast<float>(s) / segments, u1 = static_cast<float>(s + 1) / segments;
            const float v0 = 1.0f - static_cast<float>(ringIndex) / rings;
            const float v1 = 1.0f - static_cast<float>(ringIndex + 1) / rings;
            if (ringIndex == 0 || ringIndex == rings - 1) {
                // Bands at the poles close to a point: triangles.
                const bool top = ringIndex == 0;
                // At the top, a and c are both the pole, so a, d, e remain; at the bottom, d and e
                // coincide, leaving d, a, c. p0 is the pole in either case.
                const Vector3 p0 = top ? a : d, p1 = top ? d : a, p2 = top ? e : c;
                const Vector3 normal = Outward(Vector3::Cross(p1 - p0, p2 - p0), p0 + p1 + p2);
                const std::uint32_t i0 = b.Add(p0, normal, {u0, top ? v0 : v1});
                const std::uint32_t i1 = b.Add(p1, normal, {u0, top ? v1 : v0});
                const std::uint32_t i2 = b.Add(p2, normal, {u1, top ? v1 : v0});
                b.Triangle(i0, i1, i2, normal);
            } else {
                // The cross product of the two diagonals gives one normal for the whole quad. Its
                // sign depends on the corner order, so Outward settles it using the corner sum,
                // which points away from the centre at the origin.
                const Vector3 normal = Outward(Vector3::Cross(e - a, c - d), a + c + d + e);
                b.QuadFace({a, d, e, c}, {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}}, normal);
            }
        }
    }
    return b.Finish("Sphere");
}

}  // namespace

Mesh::Mesh(std::string name) : m_Name(std::move(name)), m_Id(NextMeshId()) {}

// The copy takes the geometry and bounds but a new id, so the id still tells it apart from its
// source.
Mesh::Mesh(const Mesh& o)
    : m_Name(o.m_Name),
      m_Id(NextMeshId()),
      m_Vertices(o.m_Vertices),
      m_Normals(o.m_Normals),
      m_Uvs(o.m_Uvs),
      m_Indices(o.m_Indices),
      m_BoundsMin(o.m_BoundsMin),
      m_BoundsMax(o.m_BoundsMax) {}

// Existing indices are not checked again here, so after shrinking the vertex list set the indices
// anew or ask IsValid.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    m_Vertices = std::move(vertices);
    UpdateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    m_Normals = std::move(normals);
    Touch();
}

void Mesh::SetUVs(std::vector<Vector2> uvs) {
    m_Uvs = std::move(uvs);
    Touch();
}

// Both checks finish before anything is assigned, so a rejected list leaves the old indices in
// place and Touch uncalled. An empty list passes and removes all triangles.
bool Mesh::SetIndices(std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        Debug::LogError("Mesh '" + m_Name + "': index count " + std::to_string(indices.size()) +
                        " is not a multiple of 3; indices unchanged");
        return false;
    }
    for (const std::uint32_t i : indices)
        if (i >= m_Vertices.size()) {
            Debug::LogError("Mesh '" + m_Name + "': index " + std::to_string(i) + " is past the " +
                            std::to_string(m_Vertices.size()) + " vertices; set the vertices first");
            return false;
        }
    m_Indices = std::move(indices);
    Touch();
    return true;
}

void Mesh::Clear() {
    m_Vertices.clear();
    m_Normals.clear();
    m_Uvs.clear();
    m_Indices.clear();
    UpdateBounds();
    Touch();
}

// Sums the face normals at each vertex, then normalizes. Vertices shared between faces come out
// smooth, while unshared ones keep their face's flat normal.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(m_Vertices.size());
    for (std::size_t t = 0; t + 2 < m_Indices.size(); t += 3) {
        const std::uint32_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        // SetVertices can leave indices past the end, and such triangles are skipped rather than
        // read out of range.
        if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
        // The cross product's length is twice the area, which gives the area weighting for free.
        const Vector3 face = Vector3::Cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (Vector3& v : n) v = v.normalized();
    m_Normals = std::move(n);
    Touch();
}

// Normals and uvs are optional, but when present there must be one per vertex. An empty mesh
// counts as valid.
bool Mesh::IsValid() const {
    if (m_Indices.size() % 3 != 0) return false;
    if (!m_Normals.empty() && m_Normals.size() != m_Vertices.size()) return false;
    if (!m_Uvs.empty() && m_Uvs.size() != m_Vertices.size()) return false;
    return std::all_of(m_Indices.begin(), m_Indices.end(), [&](std::uint32_t i) { return i < m_Vertices.size(); });
}

void Mesh::UpdateBounds() {
    if (m_Vertices.empty()) {
        m_BoundsMin = m_BoundsMax = Vector3::zero();
        return;
    }
    // Starting from a real vertex matters: starting at zero, a mesh spanning x = 2 to 3 would get
    // a minimum of 0.
    m_BoundsMin = m_BoundsMax = m_Vertices.front();
    for (const Vector3& v : m_Vertices)
        for (int axis = 0; axis < 3; ++axis) {
            m_BoundsMin[axis] = std::min(m_BoundsMin[axis], v[axis]);
            m_BoundsMax[axis] = std::max(m_BoundsMax[axis], v[axis]);
        }
}

std::shared_ptr<const Mesh> Mesh::Box() {
    static const std::shared_ptr<const Mesh> box = BuildBox();
    return box;
}

std::shared_ptr<const Mesh> Mesh::Cylinder(int segments) {
    static std::map<int, std::shared_ptr<const Mesh>> cache;
    // Clamping comes before the lookup, so requests for 1 and 3 segments share one cached mesh.
    segments = std::clamp(segments, 3, 128);
    auto& slot = cache[segments];
    if (!slot) slot = BuildCylinder(segments);
    return slot;
}

std::shared_ptr<const Mesh> Mesh::Quad() {
    static const std::shared_ptr<const Mesh> quad = [] {
        Builder b;
        b.Square(Vector3::zero(), Vector3::back(), Vector3::up());
        return b.Finish("Quad");
    }();
    return quad;
}

std::shared_ptr<const Mesh> Mesh::Plane() {
    static const std::shared_ptr<const Mesh> plane = [] {
        Builder b;
        b.Square(Vector3::zero(), Vector3::up(), Vector3::forward());
        return b.Finish("Plane");
    }();
    return plane;
}

std::shared_ptr<const Mesh> Mesh::Sphere(int segments, int rings) {
    static std::map<std::pair<int, int>, std::shared_ptr<const Mesh>> cache;
    segments = std::clamp(segments, 3, 64);
    // Two rings is the least that works: with one, each band would run from pole to pole and have
    // no area.
    rings = std::clamp(rings, 2, 32);
    auto& slot = cache[{segments, rings}];
    if (!slot) slot = BuildSphere(segments, rings);
    return slot;
}

namespace {
// Flat faces from triangles given in any winding: each is turned so it faces away from the
// centre, and no two faces share a vertex, so the normals come out flat.
std::shared_ptr<const Mesh> FromTriangles(const char* name, const std::vector<std::array<Vector3, 3>>& tris,
                                          const Vector3& centre) {
    auto mesh = std::make_shared<Mesh>(name);
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    for (auto t : tris) {
        const Vector3 n = Vector3::Cross(t[1] - t[0], t[2] - t[0]);
        // The test compares the normal with the direction from `centre` to the triangle's own
        // middle. It needs a convex shape with `centre` inside. For the prism's a, b, c the normal
        // is +Z but the middle lies towards -Z, so two corners are swapped.
        if (Vector3::Dot(n, (t[0] + t[1] + t[2]) * (1.0f / 3.0f) - centre) < 0.0f) std::swap(t[1], t[2]);
        for (const Vector3& p : t) {
            idx.push_back(static_cast<std::uint32_t>(v.size()));
            v.push_back(p);
            uv.push_back({p.x + 0.5f, p.y + 0.5f});
        }
    }
    mesh->SetVertices(std::move(v));
    mesh->SetUVs(std::move(uv));
    mesh->SetIndices(std::move(idx));
    // Must come last, since it reads both vertices and indices; as each vertex belongs to one
    // triangle, the result is flat.
    mesh->RecalculateNormals();
    return mesh;
}
}  // namespace

std::shared_ptr<const Mesh> Mesh::Prism() {
    static const std::shared_ptr<const Mesh> prism = [] {
        // The triangular ends are a, b, c at z = -0.5 and d, e, f at z = 0.5. Two end triangles
        // and two for each of the three sides make 8, so 24 vertices.
        const Vector3 a{-0.5f, -0.5f, -0.5f}, b{0.5f, -0.5f, -0.5f}, c{0.0f, 0.5f, -0.5f};
        const Vector3 d{-0.5f, -0.5f, 0.5f}, e{0.5f, -0.5f, 0.5f}, f{0.0f, 0.5f, 0.5f};
        return FromTriangles("Prism",
                             {{a, b, c}, {d, e, f}, {a, c, f}, {a, f, d}, {b, c, f}, {b, f, e}, {a, b, e}, {a, e, d}},
                             {0.0f, -0.2f, 0.0f});
    }();
    return prism;
}

std::shared_ptr<const Mesh> Mesh::Pyramid() {
    static const std::shared_ptr<const Mesh> pyramid = [] {
        // The corners a to d go around the base and t is the tip: four sides and two base
        // triangles give 18 vertices.
        const Vector3 a{-0.5f, -0.5f, -0.5f}, b{0.5f, -0.5f, -0.5f}, c{0.5f, -0.5f, 0.5f}, d{-0.5f, -0.5f, 0.5f};
        const Vector3 t{0.0f, 0.5f, 0.0f};
        return FromTriangles("Pyramid", {{a, b, t}, {b, c, t}, {c, d, t}, {d, a, t}, {a, b, c}, {a, c, d}},
                             {0.0f, -0.25f, 0.0f});
    }();
    return pyramid;
}

// Names match exactly, including case, and the cylinder and sphere use their default detail. An
// unknown name gives nullptr, so callers must check.
std::shared_ptr<const Mesh> Mesh::Primitive(std::string_view name) {
    if (name == "Box" || name == "Cube") return Box();
    if (name == "Cylinder") return Cylinder();
    if (name == "Quad") return Quad();
    if (name == "Plane") return Plane();
    if (name == "Sphere") return Sphere();
    if (name == "Prism") return Prism();
    if (name == "Pyramid") return Pyramid();
    return nullptr;
}

}  // namespace Engine
