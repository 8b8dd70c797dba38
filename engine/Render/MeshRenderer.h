#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/ComponentRegistry.h"
#include "engine/Core/SmallVector.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"

namespace Engine {

// Draws a mesh at its transform with a list of materials. The list is held by value: read it,
// copy it, change the copy and hand it back with SetMaterials. The renderer draws the mesh with
// the first material; further slots are kept for callers that swap materials per slot. The
// first material lives inside the renderer, so making or copying one with a single material
// does not reach the heap.
class MeshRenderer final : public Component {
public:
    using MaterialList = SmallVector<Material, 1>;

    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, Material material = Material());
    MeshRenderer(const MeshRenderer&) = default;
    ~MeshRenderer() override;
    ENGINE_CLONEABLE(MeshRenderer)

    // The enabled renderers, in scene order: what the renderer draws.
    static const ComponentRegistry& Enabled();
    void OnEnable() override;
    void OnDisable() override;

    // Shared with other renderers; nullptr draws nothing.
    const std::shared_ptr<const Mesh>& mesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<const Mesh> mesh);

    const MaterialList& materials() const { return m_Materials; }
    void SetMaterials(MaterialList materials);
    template <class Alloc>
    void SetMaterials(const std::vector<Material, Alloc>& materials) {
        AssignMaterials(materials.data(), materials.size());
    }
    // As SetMaterials with a copy of [first, first + count), copied into the list's own storage
    // (its room, names and property maps are reused), so switching between material sets that
    // are kept elsewhere does not reach the heap once the room is there.
    void AssignMaterials(const Material* first, std::size_t count);
    // Changes every material where it is, as SetMaterials with a changed copy would, without
    // the copy.
    template <class F>
    void EditMaterials(F&& edit) {
        for (Material& m : m_Materials) edit(m);
        ++m_Version;
    }
    // The first material (a default white one when the list is empty).
    const Material& material() const;
    // Replaces the first material, adding it when the list is empty.
    void SetMaterial(const Material& m);
    int materialCount() const { return static_cast<int>(m_Materials.size()); }

    // Shadows are not drawn; the flag is kept for authored data.
    bool castShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }

    // Goes up whenever the mesh or the materials change, so a renderer can cache draw batches.
    std::uint32_t version() const { return m_Version; }

private:
    ComponentRegistry::Membership m_Registered;
    std::shared_ptr<const Mesh> m_Mesh;
    MaterialList m_Materials;
    bool m_CastShadows = true;
    std::uint32_t m_Version = 1;
};

}  // namespace Engine
