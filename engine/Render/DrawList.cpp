/*
 * Collects mesh renderers and particles and turns the meshes into sorted batches of instances.
 * AddScene or AddTree copies what a draw needs at that moment, so later changes to a transform or
 * material do not show until the piece is added again. Build then measures depth for one view,
 * sorts indices and writes the instances so that each batch covers one unbroken run. It rebuilds
 * its output from the collected pieces, so it can run again for another eye, while Clear must come
 * before a new collection or the pieces pile up. Particles skip Build and stay in the order they
 * were added.
 */
#include "engine/Render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"

namespace Engine {

namespace {

void Store(float (&dst)[4], const Color& c) {
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
    dst[3] = c.a;
}

}  // namespace

void DrawList::Clear() {
    m_Pending.clear();
    m_Order.clear();
    m_Instances.clear();
    m_Batches.clear();
    m_Particles.clear();
    // The old box stays in the members; with the flag off, the next corner replaces it instead of
    // growing it.
    m_HasBounds = false;
}

void DrawList::AddScene(const Scene& scene) {
    MeshRenderer::Enabled().ForEach<MeshRenderer>(scene, [this](const MeshRenderer& r) { AddRenderer(r); });
    ParticleSystem::Enabled().ForEach<ParticleSystem>(scene, [this](const ParticleSystem& p) { AddParticles(p); });
}

// Goes through the components themselves rather than the Enabled() lists that AddScene uses, so
// the enabled flag is tested here.
void DrawList::AddTree(const GameObject& root) {
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>())
        if (r->enabled()) AddRenderer(*r);
    for (const ParticleSystem* p : root.GetComponentsInChildren<ParticleSystem>())
        if (p->enabled()) AddParticles(*p);
}

void DrawList::AddRenderer(const MeshRenderer& renderer) {
    const std::shared_ptr<const Mesh>& mesh = renderer.mesh();
    // Leaving this early also keeps an empty mesh from widening the world bounds.
    if (!mesh || mesh->triangleCount() == 0) return;
    const Material& mat = renderer.material();
    // Either sign is enough: a material not marked transparent is still blended when its queue
    // lies in the transparent range.
    const bool blended = mat.transparent() || mat.renderQueue() >= Material::kQueueTransparent;
    // Fully see-through pieces cost a draw and show nothing.
    if (blended && mat.color().a <= 0.0f) return;

    Pending p;
    // A shared pointer, so the mesh outlives its renderer for as long as this list refers to it.
    p.mesh = mesh;
    p.textureId = mat.textureId();
    p.queue = mat.renderQueue();
    p.transparent = blended;
    const Matrix4x4 model = renderer.transform().localToWorldMatrix();
    std::copy(std::begin(model.m), std::end(model.m), std::begin(p.instance.model));
    Color color = mat.color();
    // An opaque piece is drawn solid even if its material's alpha is, say, 0.5.
    if (!blended) color.a = 1.0f;
    Store(p.instance.color, color);
    Store(p.instance.emission, mat.emission());
    p.instance.surface[0] = mat.smoothness();
    p.instance.surface[1] = mat.metallic();
    p.instance.surface[2] = 0.0f;
    p.instance.surface[3] = 0.0f;
    p.centre = model.MultiplyPoint3x4(mesh->boundsCenter());

    // The eight corners of the mesh's box, placed in the world.
    const Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks low or high on one axis: i = 5 is binary 101 and takes hi.x, lo.y,
        // hi.z. All eight are needed, since after a rotation any corner can be the outermost.
        const Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const Vector3 w = model.MultiplyPoint3x4(corner);
        // The first corner seeds both ends; starting from zero would pull the world's origin into
        // the box.
        if (!m_HasBounds) {
            m_BoundsMin = m_BoundsMax = w;
            m_HasBounds = true;
        }
        m_BoundsMin = {std::min(m_BoundsMin.x, w.x), std::min(m_BoundsMin.y, w.y), std::min(m_BoundsMin.z, w.z)};
        m_BoundsMax = {std::max(m_BoundsMax.x, w.x), std::max(m_BoundsMax.y, w.y), std::max(m_BoundsMax.z, w.z)};
    }
    m_Pending.push_back(std::move(p));
}

void DrawList::AddParticles(const ParticleSystem& system) {
    for (const Particle& pt : system.particles()) {
        if (pt.size <= 0.0f || pt.color.a <= 0.0f) continue;
        DrawParticle d;
        d.position[0] = pt.position.x;
        d.position[1] = pt.position.y;
        d.position[2] = pt.position.z;
        d.size = pt.size;
        Store(d.color, pt.color);
        m_Particles.push_back(d);
    }
}

void DrawList::Build(const Vector3& eye, const Vector3& forward) {
    // Depth is measured along the view direction, not as straight distance. Opaque pieces get 0,
    // as their order does not use it.
    for (Pending& p : m_Pending) p.depth = p.transparent ? Vector3::Dot(p.centre - eye, forward) : 0.0f;
    // Indices are sorted instead of the pieces, which keeps the large entries in place and
    // m_Pending in scene order for the next Build.
    m_Order.resize(m_Pending.size());
    for (std::size_t i = 0; i < m_Order.size(); ++i) m_Order[i] = static_cast<int>(i);
    // Opaque: by queue, then mesh and texture so each group is contiguous. Blended: by queue,
    // then farthest first. Ties keep scene order, so a frame looks the same every run.
    std::stable_sort(m_Order.begin(), m_Order.end(), [this](int ia, int ib) {
        const Pending& a = m_Pending[ia];
        const Pending& b = m_Pending[ib];
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.transparent) return a.depth > b.depth;
        if (a.mesh->id() != b.mesh->id()) return a.mesh->id() < b.mesh->id();
        return a.textureId < b.textureId;
    });

    m_Instances.clear();
    m_Batches.clear();
    m_Instances.reserve(m_Pending.size());
    for (const int i : m_Order) {
        const Pending& p = m_Pending[i];
        DrawBatch* last = m_Batches.empty() ? nullptr : &m_Batches.back();
        // A piece joins only the batch just before it, because reaching further back would break
        // the draw order. Blended pieces with meshes A, B, A make three batches; opaque ones in
        // one queue with the same texture are sorted together first and make two.
        if (!last || last->mesh != p.mesh || last->textureId != p.textureId || last->transparent != p.transparent) {
            DrawBatch b;
            b.mesh = p.mesh;
            b.textureId = p.textureId;
            b.transparent = p.transparent;
            b.first = static_cast<int>(m_Instances.size());
            m_Batches.push_back(std::move(b));
            // Taken afresh, as push_back may have moved the batches in memory.
            last = &m_Batches.back();
        }
        m_Instances.push_back(p.instance);
        ++last->count;
    }
}

// Covers meshes only, since AddParticles does not grow the box. On false, min and max are left as
// the caller had them.
bool DrawList::WorldBounds(Vector3& min, Vector3& max) const {
    if (!m_HasBounds) return false;
    min = m_BoundsMin;
    max = m_BoundsMax;
    return true;
}

}  // namespace Engine
