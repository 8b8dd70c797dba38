/*
 * Holds a mesh with its materials and keeps the component listed in one shared registry while it
 * is enabled. Each mesh or material setter finishes by raising m_Version.
 */
#include "engine/Render/MeshRenderer.h"

#include <utility>

namespace Engine {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, Material material) : m_Mesh(std::move(mesh)) {
    m_Materials.push_back(std::move(material));
}

namespace {
// Built on the first call, so it exists before any renderer joins, whatever the order of static
// initialisation.
ComponentRegistry& Registry() {
    static ComponentRegistry registry;
    return registry;
}
}  // namespace

// Covers a renderer destroyed while still enabled, whose pointer would otherwise stay listed.
MeshRenderer::~MeshRenderer() { Registry().Remove(this, m_Registered); }

const ComponentRegistry& MeshRenderer::Enabled() { return Registry(); }

void MeshRenderer::OnEnable() { Registry().Add(this, m_Registered); }

void MeshRenderer::OnDisable() { Registry().Remove(this, m_Registered); }

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    m_Mesh = std::move(mesh);
    ++m_Version;
}

void MeshRenderer::SetMaterials(MaterialList materials) {
    m_Materials = std::move(materials);
    ++m_Version;
}

void MeshRenderer::AssignMaterials(const Material* first, std::size_t count) {
    m_Materials.assign(first, first + count);
    ++m_Version;
}

const Material& MeshRenderer::material() const {
    // Static, because the caller gets a reference that must outlive the call.
    static const Material fallback("Default");
    return m_Materials.empty() ? fallback : m_Materials.front();
}

void MeshRenderer::SetMaterial(const Material& m) {
    if (m_Materials.empty())
        m_Materials.push_back(m);
    else
        m_Materials.front() = m;
    ++m_Version;
}

}  // namespace Engine
