#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math/Vector3.h"

namespace Engine {

class GameObject;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Scene;

// One mesh instance as the GPU takes it: placement and surface, 28 floats.
struct DrawInstance {
    float model[16];    // local to world, column-major
    float color[4];     // main colour, straight alpha
    float emission[4];  // glow added on top (rgb); a is unused
    float surface[4];   // smoothness, metallic, unused, unused
};

// Consecutive instances drawn by one call: the same mesh, texture and blending.
struct DrawBatch {
    std::shared_ptr<const Mesh> mesh;  // kept alive until the list is cleared
    std::uint64_t textureId = 0;
    bool transparent = false;
    int first = 0;  // into DrawList::instances()
    int count = 0;
};

// A live particle drawn as a camera-facing square, 8 floats.
struct DrawParticle {
    float position[3];
    float size;
    float color[4];  // straight alpha
};

// The world part of one frame, gathered from mesh renderers and particle systems without any
// GPU. Opaque instances are grouped by mesh and texture, so hundreds of pieces make a few
// batches (colours and glow travel per instance); blended instances follow, back to front from
// the eye, batched where neighbours share mesh and texture.
class DrawList {
public:
    // Empties the list (keeping its memory for the next frame).
    void Clear();
    // Adds the active, enabled mesh renderers and particle systems of a scene or of one tree.
    void AddScene(const Scene& scene);
    void AddTree(const GameObject& root);
    // Orders and batches what was added; `eye` is the camera position, `forward` its view axis.
    void Build(const Vector3& eye, const Vector3& forward);

    // Valid after Build until the next Clear.
    const std::vector<DrawInstance>& instances() const { return m_Instances; }
    // Opaque batches first, then blended ones.
    const std::vector<DrawBatch>& batches() const { return m_Batches; }
    const std::vector<DrawParticle>& particles() const { return m_Particles; }
    // World-space box around the added meshes; false when nothing was added.
    bool WorldBounds(Vector3& min, Vector3& max) const;

private:
    struct Pending {
        std::shared_ptr<const Mesh> mesh;
        std::uint64_t textureId = 0;
        int queue = 0;
        bool transparent = false;
        float depth = 0.0f;  // filled by Build for blended instances
        Vector3 centre;
        DrawInstance instance;
    };
    void AddRenderer(const MeshRenderer& renderer);
    void AddParticles(const ParticleSystem& system);

    std::vector<Pending> m_Pending;
    std::vector<int> m_Order;
    std::vector<DrawInstance> m_Instances;
    std::vector<DrawBatch> m_Batches;
    std::vector<DrawParticle> m_Particles;
    Vector3 m_BoundsMin, m_BoundsMax;
    bool m_HasBounds = false;
};

}  // namespace Engine
