/*
 * Runs the reward sprays as coroutines: after a delay a spray makes its objects one per frame,
 * scatters each, lets them rest and then sends them off one by one. The public calls only settle
 * the count through ReducedMotion and start the coroutine. Two waiting lists, shared by all
 * sprays, hold what is made but not yet sent off, so that OnDisable can clear up after stopped
 * coroutines. Once its turn comes, an object belongs to its tweens, whose completion callbacks end
 * it: pieces through DestroyParticle, so the tail goes back, and coins by plain destruction.
 */
#include "VFX/FloatingMoney3D.h"

#include "VFX/FloatingMaterial.h"
#include "VFX/ReducedMotion.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Rect.h"
#include "engine/Random/Random.h"
#include "engine/Render/Camera.h"
#include "engine/Time/Coroutine.h"
#include "engine/Tween/Tweens.h"

namespace {

// The Ref turns empty when the sprayer is destroyed, which makes Instance search again instead of
// returning a dead object.
Engine::Ref<FloatingMoney3D> s_Instance;

// The spray's timings: pieces spring out, rest, then leave one by one.
constexpr float kScatterDuration = 0.4f;
constexpr float kRestBeforeFlight = 0.4f;
constexpr float kFlightDuration = 0.6f;
constexpr float kShrinkDuration = 0.2f;
constexpr float kStagger = 0.1f;
constexpr float kCoinRest = 0.45f;
constexpr float kCoinDissolve = 0.5f;

// Springs an object out of its spawn point towards the camera side.
void Scatter(Engine::Transform& t) {
    // Only x and y of the random offset are used; depth always changes by -0.5. From (2, 1, 0)
    // with r = (0.3, -0.4, 0.8) the goal is (2.3, 0.6, -0.5). OutBack shoots a little past it and
    // settles back.
    const Engine::Vector3 r = Engine::Random::insideUnitSphere();
    const Engine::Vector3 p = t.position();
    Engine::Tweens::Move(t, {p.x + r.x, p.y + r.y, p.z - 0.5f}, kScatterDuration).SetEase(Engine::Ease::OutBack);
}

// Shrinks a piece away and hands its tail back.
void Vanish(FloatingMaterial& piece) {
    // The piece may be destroyed before the tween completes, so the callback holds a Ref and
    // checks it.
    Engine::Ref<FloatingMaterial> ref(piece);
    Engine::Tweens::Scale(piece.transform(), 0.0f, kShrinkDuration).OnComplete([ref] {
        if (FloatingMaterial* p = ref.Get()) p->DestroyParticle();
    });
}

}  // namespace

FloatingMoney3D* FloatingMoney3D::Instance() {
    if (!s_Instance) s_Instance = Engine::FindFirst<FloatingMoney3D>();
    return s_Instance.Get();
}

void FloatingMoney3D::Awake() {
    if (Engine::RectTransform* icon = targetUi.Get()) defaultStarImageScale = icon->transform().localScale();
}

// Objects already sent off are no longer in these lists and are left to their tweens.
void FloatingMoney3D::OnDisable() {
    for (const Engine::Ref<FloatingMaterial>& ref : m_WaitingPieces)
        if (FloatingMaterial* piece = ref.Get()) piece->DestroyParticle();
    for (const Engine::Ref<Engine::GameObject>& ref : m_WaitingCoins)
        if (Engine::GameObject* coin = ref.Get()) Engine::Destroy(coin);
    m_WaitingPieces.clear();
    m_WaitingCoins.clear();
}

void FloatingMoney3D::CreateFloatingMaterialsCall(const Engine::Vector3& spawnPos, BlockType materialType,
                                                  int mergeLevel, float _Delay) {
    // Level 0 asks for one piece and level 2 for three, before ReducedMotion::Count adjusts the
    // number.
    StartCoroutine(MaterialSpray(spawnPos, materialType, mergeLevel, _Delay, ReducedMotion::Count(mergeLevel + 1)));
}

void FloatingMoney3D::CreateFloatingMaterialsCallBurst(const Engine::Vector3& spawnPos, BlockType materialType,
                                                       int mergeLevel, float _Delay) {
    StartCoroutine(MaterialSpray(spawnPos, materialType, mergeLevel, _Delay, ReducedMotion::Count(BurstPieceCount)));
}

void FloatingMoney3D::Create3DFloatingMoneyCall(int coinAmount, const Engine::Vector3& spawnPos, float _Delay) {
    StartCoroutine(CoinSpray(ReducedMotion::Count(coinAmount), spawnPos, _Delay));
}

bool FloatingMoney3D::MaterialTarget(Engine::Vector3& target) const {
    const Engine::Camera* camera = Engine::Camera::main();
    const Engine::RectTransform* icon = materialUi.Get();
    if (!camera || !icon) return false;
    const Engine::Vector2 screen = icon->GetScreenRect().center();
    target = camera->ScreenToWorldPoint({screen.x, screen.y, Z});
    return true;
}

// spawnPos is taken by value because the coroutine resumes after the caller has returned, when a
// reference could dangle.
Engine::Coroutine FloatingMoney3D::MaterialSpray(Engine::Vector3 spawnPos, BlockType materialType, int mergeLevel,
                                                 float delay, int count) {
    co_await Engine::WaitForSeconds{delay};
    std::vector<Engine::Ref<FloatingMaterial>> pieces;
    // A negative count cast to size_t would ask for an enormous reservation; the loop below simply
    // makes nothing for it.
    pieces.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
    for (int i = 0; i < count; ++i) {
        if (!m_FloatingMaterialTemplate) break;
        Engine::Scene* scene = Engine::Scene::current();
        Engine::GameObject& go =
            m_FloatingMaterialKind && scene
                ? scene->pool().Instantiate(*m_FloatingMaterialKind, m_FloatingMaterialTemplate, spawnPos,
                                            Engine::Quaternion::identity())
                : Engine::Instantiate(m_FloatingMaterialTemplate, spawnPos, Engine::Quaternion::identity());
        FloatingMaterial* piece = go.GetComponent<FloatingMaterial>();
        if (!piece) {
            // A template without the piece behaviour cannot hand anything back: it just goes.
            Engine::Destroy(&go);
            break;
        }
        piece->InitializeFloatingMaterial(materialType, mergeLevel);
        // The local list keeps this spray's flight order, the shared one lets OnDisable find the
        // piece.
        pieces.emplace_back(piece);
        m_WaitingPieces.emplace_back(piece);
        Scatter(go.transform());
        co_await Engine::NextFrame{};
    }
    // The rest starts after the last piece and is as long as the scatter, so each piece has had
    // time to spring out before a flight tween moves the same transform.
    co_await Engine::WaitForSeconds{kRestBeforeFlight};
    for (const Engine::Ref<FloatingMaterial>& ref : pieces) {
        // Taken off the list before its tween starts, so that OnDisable does not end a piece that
        // its own callback will end.
        std::erase(m_WaitingPieces, ref);
        FloatingMaterial* piece = ref.Get();
        // A piece that is already gone is skipped without using up a stagger interval.
        if (!piece) continue;
        Engine::Vector3 target;
        // Asked again for each piece, so a later one aims at where the counter is by then. The
        // callback copies the Ref: the last flight takes 0.6 s, while this coroutine and its list
        // end 0.1 s after launching it.
        if (MaterialTarget(target)) {
            Engine::Tweens::Move(piece->transform(), target, kFlightDuration).OnComplete([ref] {
                if (FloatingMaterial* p = ref.Get()) Vanish(*p);
            });
        } else {
            // Nowhere to fly (no camera or no counter on screen): the piece vanishes where it is.
            Vanish(*piece);
        }
        co_await Engine::WaitForSeconds{kStagger};
    }
}

Engine::Coroutine FloatingMoney3D::CoinSpray(int coinAmount, Engine::Vector3 spawnPos, float delay) {
    co_await Engine::WaitForSeconds{delay};
    std::vector<Engine::Ref<Engine::GameObject>> coins;
    // A missing template ends the loop as well, and the spray then passes without coins.
    for (int i = 0; i < coinAmount && moneyTemplate; ++i) {
        Engine::GameObject& coin = Engine::Instantiate(moneyTemplate, spawnPos, Engine::Quaternion::identity());
        coins.emplace_back(&coin);
        m_WaitingCoins.emplace_back(&coin);
        Scatter(coin.transform());
        co_await Engine::NextFrame{};
    }
    co_await Engine::WaitForSeconds{kCoinRest};
    for (const Engine::Ref<Engine::GameObject>& ref : coins) {
        std::erase(m_WaitingCoins, ref);
        Engine::GameObject* coin = ref.Get();
        if (!coin) continue;
        // Shrink and rise both take 0.5 s, so a coin is one unit higher when it vanishes. With one
        // leaving every 0.1 s, about five dissolve at a time.
        Engine::Tweens::Scale(coin->transform(), 0.0f, kCoinDissolve).OnComplete([ref] {
            if (Engine::GameObject* c = ref.Get()) Engine::Destroy(c);
        });
        Engine::Tweens::MoveY(coin->transform(), coin->transform().position().y + 1.0f, kCoinDissolve);
        co_await Engine::WaitForSeconds{kStagger};
    }
}
