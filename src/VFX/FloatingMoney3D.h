#pragma once
#include <memory>
#include <vector>

#include "Game/Board/BlockType.h"
#include "engine/Core/Component.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Core/TreePool.h"
#include "engine/Math/Vector3.h"
#include "engine/UI/RectTransform.h"

class FloatingMaterial;
namespace Engine {
class GameObject;
}

// The 3D reward sprays: material pieces that spring out of a merged block and fly one by one to
// the material bar, and coins that spring out and dissolve upwards in place.
class FloatingMoney3D : public Engine::Component {
public:
    // Material pieces per spray of a block that left the board complete.
    static constexpr int BurstPieceCount = 5;

    // The sprayer of the current scene: the stored one while it lives, else the first active one found.
    static FloatingMoney3D* Instance();

    // A coin (not pooled).
    Engine::Prefab moneyTemplate;
    // The coin counter icon; its scale when the sprayer woke.
    Engine::Ref<Engine::RectTransform> targetUi;
    Engine::Vector3 defaultStarImageScale = Engine::Vector3::one();
    // A piece carrying a FloatingMaterial (not pooled).
    Engine::Prefab m_FloatingMaterialTemplate;
    // How the scene's pool keeps and resets the pieces of a spray; without one each piece is
    // built anew.
    std::shared_ptr<Engine::TreePool::Kind> m_FloatingMaterialKind;
    // The material counter the pieces fly to.
    Engine::Ref<Engine::RectTransform> materialUi;
    // Depth in front of the main camera at which the counter's screen point becomes a world point.
    float Z = 5.0f;

    void Awake() override;
    // The sequences stop with the object: pieces and coins still waiting for their turn go at
    // once, and the pieces' tails go back to the pool.
    void OnDisable() override;

    // Each call starts its own sequence and returns at once; positions are world points.
    // A spray of _MergeLevel + 1 pieces of that material.
    void CreateFloatingMaterialsCall(const Engine::Vector3& spawnPos, BlockType materialType, int mergeLevel,
                                     float _Delay);
    // A spray of BurstPieceCount pieces.
    void CreateFloatingMaterialsCallBurst(const Engine::Vector3& spawnPos, BlockType materialType, int mergeLevel,
                                          float _Delay);
    void Create3DFloatingMoneyCall(int coinAmount, const Engine::Vector3& spawnPos, float _Delay);

    // Where the pieces fly to now; false without a main camera or a material counter.
    bool MaterialTarget(Engine::Vector3& target) const;

private:
    Engine::Coroutine MaterialSpray(Engine::Vector3 spawnPos, BlockType materialType, int mergeLevel, float delay,
                                    int count);
    Engine::Coroutine CoinSpray(int coinAmount, Engine::Vector3 spawnPos, float delay);

    // Made by a running sequence and not yet sent on their way, over all sprays.
    std::vector<Engine::Ref<FloatingMaterial>> m_WaitingPieces;
    std::vector<Engine::Ref<Engine::GameObject>> m_WaitingCoins;
};
