#pragma once
#include <memory>
#include <vector>

#include "Game/Board/BlockType.h"
#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"

class PoolScript;

// The tail particle templates of one material, index = merge level.
struct ParticleTailsData {
    BlockType m_BlockType = BlockType::Wood;
    std::vector<Engine::Prefab> m_ParticleTemplate;

    ParticleTailsData() = default;
    ParticleTailsData(BlockType _BlockType, std::vector<Engine::Prefab> _ParticleTemplate)
        : m_BlockType(_BlockType), m_ParticleTemplate(std::move(_ParticleTemplate)) {}
};

// How dense and how long-lived a tail is at one merge level.
struct ParticleParameterByLevel {
    float m_RateOverDistance = 0.0f;  // particles per world unit travelled
    float m_StartLifetime = 0.0f;     // seconds each particle lives

    ParticleParameterByLevel() = default;
    ParticleParameterByLevel(float _RateOverDistance, float _StartLifetime)
        : m_RateOverDistance(_RateOverDistance), m_StartLifetime(_StartLifetime) {}
};

// The look of one material piece at one merge level: what the block templates' own pieces are
// made of, so the flying piece reads as the block it came from.
struct FloatingPieceLook {
    std::shared_ptr<const Engine::Mesh> mesh;
    Engine::Material material;
    Engine::Color safeColor = Engine::Color::White();  // the colour in the colour-blind-safe palette
    Engine::Vector3 scale = Engine::Vector3::one();
    Engine::Quaternion rotation = Engine::Quaternion::identity();
};

// The looks of one material, index = merge level.
struct FloatingPieceLooks {
    BlockType m_BlockType = BlockType::Wood;
    std::vector<FloatingPieceLook> m_Levels;
};

// One flying material piece with a pooled tail particle that it borrows for its lifetime.
class FloatingMaterial : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_Particle;
    // Shared by every piece of a template, like the looks: a spray copies no template lists.
    std::shared_ptr<const std::vector<ParticleTailsData>> m_MaterialsParticalData;
    std::shared_ptr<const std::vector<ParticleParameterByLevel>> m_TailParameterByLevel;
    // Optional, shared by every piece of a template: the body takes the look of its material
    // and level.
    std::shared_ptr<const std::vector<FloatingPieceLooks>> m_PieceLooks;
    Engine::Ref<Engine::MeshRenderer> m_Body;

    PoolScript* m_Pool() const;

    // Borrows the tail of this material and level from the pool (levels out of range use the
    // nearest configured one) and sets its density and lifetime; a material without tails flies
    // bare.
    void InitializeFloatingMaterial(BlockType _MaterialType, int _MergeLevel);
    // Hands the tail back to the pool and destroys the piece.
    void DestroyParticle();

private:
    void ApplyLook(BlockType _MaterialType, int _MergeLevel);
};
