/*
 * Runs three kinds of effect: coins that fly to the counter, hit bursts and text banners. Banners
 * and bursts come from the shared pool and are switched off after use, while each coin flight gets
 * a brain object of its own that is destroyed afterwards. A banner goes from TakeBanner through
 * Show into m_ShownBanners, and LateUpdate then pushes listed banners down whenever they overlap
 * something. Work that finishes later holds a Ref and tests it, because the object may be gone by
 * then.
 */
#include "InGameVFX/InGameVFXManager.h"

#include <algorithm>
#include <stdexcept>

#include "InGameVFX/FloatingObjectVFX.h"
#include "InGameVFX/GameLogMessageBase.h"
#include "InGameVFX/GameLogWithIcon.h"
#include "InGameVFX/InGameVFXExtensions.h"
#include "VFX/PoolScript.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Input/Input.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/Time/Coroutine.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::InGameVFX {

namespace {
Engine::Ref<InGameVFXManager> s_Instance;

// Takes the Ref by value so the coroutine keeps its own copy across the wait; a reference could
// dangle by the time it resumes.
Engine::Coroutine ReturnAfter(Engine::Ref<Engine::GameObject> item, float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    if (item) item->SetActive(false);
}

// Places a pooled banner under the hub at the top of the screen with its box's starting size.
template <class T>
T* TakeBanner(PoolScript* pool, const char* name, Engine::Transform& parent, Engine::Vector2 size) {
    if (!pool) return nullptr;
    Engine::GameObject* go = pool->GetPooledObject(name);
    if (!go) return nullptr;
    T* banner = go->GetComponent<T>();
    if (!banner) {
        go->SetActive(false);
        return nullptr;
    }
    go->transform().SetParent(&parent, false);
    if (auto* rt = go->GetComponent<Engine::RectTransform>()) {
        // Position and size are set on every take, because a pooled banner may still carry those
        // of its last use.
        rt->SetAnchoredPosition({0.0f, 700.0f});
        rt->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, size.x);
        rt->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, size.y);
    }
    // Switched on only after it is placed and sized, so it does not appear with old values.
    go->SetActive(true);
    return banner;
}
}  // namespace

InGameVFXManager* InGameVFXManager::Instance() {
    if (!s_Instance) s_Instance = Engine::FindFirst<InGameVFXManager>();
    return s_Instance.Get();
}

// One event serves all hubs and is created on first use. Listeners stay subscribed when a hub or
// scene goes away, so they must remove themselves.
Engine::Event<>& InGameVFXManager::OnObjectGotTarget() {
    static Engine::Event<> s_OnObjectGotTarget;
    return s_OnObjectGotTarget;
}

PoolScript* InGameVFXManager::m_Pool() const { return PoolScript::Instance(); }

void InGameVFXManager::OnEnable() {
    PoolScript* pool = m_Pool();
    if (!pool) return;
    for (const Engine::Prefab& t : m_ObjectsToAddPool) pool->AddObjectToPool(t, 15);
}

void InGameVFXManager::Update() {
    // A developer's check of the banner; only a debug build listens.
#ifndef NDEBUG
    if (Engine::Input::GetKeyDown(Engine::Key::A)) ShowSimpleGameLog("This is a test", 1.0f, false);
#endif
}

void InGameVFXManager::CallFloatingVFX(int ObjectCount, float DelaySeconds, const Engine::Vector3& SpawnPos) {
    Engine::GameObject& brainGo = scene().CreateGameObject("FloatingObjectBrain");
    FloatingObjectVFX* brain = &brainGo.AddComponent<FloatingObjectVFX>();
    Engine::Vector3 landing;
    // The landing point is read once, here; a counter that moves during the flight does not
    // redirect the coins.
    if (Engine::RectTransform* money = m_MoneyUIPos.Get()) landing = money->transform().position();
    Engine::Vector3 start = SpawnPos;
    // Without a main camera SpawnPos is used as if it were already in screen pixels. Setting z to
    // zero afterwards drops the depth that the projection returns.
    if (Engine::Camera* camera = Engine::Camera::main()) start = camera->WorldToScreenPoint(SpawnPos);
    start.z = 0.0f;
    Engine::Ref<FloatingObjectVFX> ref(brain);
    // The callbacks are chained: creation finishing registers the landing callbacks and then
    // starts the jump. Each is stored before the step that triggers it, so none can be missed.
    InGameVFXExtensions::OnCreateComplete(brain, [ref, landing] {
        FloatingObjectVFX* b = ref.Get();
        if (!b) return;
        InGameVFXExtensions::OnSingleJumpMoveComplete(b, [] { OnObjectGotTarget().Invoke(); });
        Engine::Ref<Engine::GameObject> brainObject(&b->gameObject());
        InGameVFXExtensions::OnJumpMoveComplete(b, [brainObject] {
            // The coroutine lambda captures nothing and takes the Ref as a parameter. Captures
            // live in the closure, which is gone when the coroutine resumes, whereas parameters
            // are kept in the coroutine's own frame. With no hub to run the wait, the brain is
            // destroyed at once.
            if (InGameVFXManager* hub = InGameVFXManager::Instance())
                hub->StartCoroutine([](Engine::Ref<Engine::GameObject> go) -> Engine::Coroutine {
                    co_await Engine::WaitForSeconds{1.0f};
                    if (go) Engine::Destroy(go.Get());
                }(brainObject));
            else if (brainObject)
                Engine::Destroy(brainObject.Get());
        });
        InGameVFXExtensions::JumpMove(b, {landing.x, landing.y}, -150.0f, 1, 0.5f, Engine::Ease::Linear);
    });
    InGameVFXExtensions::CreateFloatingObjects(brain, "Coin", ObjectCount, DelaySeconds, start, &transform());
}

void InGameVFXManager::PlayHitBurstParticle(const Engine::Vector3& Pos) {
    PoolScript* pool = m_Pool();
    if (!pool) return;
    Engine::GameObject* burst = pool->GetPooledObject("HitBurst");
    if (!burst) return;
    burst->transform().SetPosition(Pos);
    StartCoroutine(ReturnAfter(Engine::Ref<Engine::GameObject>(burst), 1.0f));
}

void InGameVFXManager::ShowSimpleGameLog(const std::string& text, float showTime, bool isFail) {
    auto* banner = TakeBanner<GameLogSimpleMessage>(m_Pool(), isFail ? "SimpleGameFailedLog" : "SimpleGameLog",
                                                    transform(), {400.0f, 100.0f});
    if (!banner) return;
    banner->Initialize(text);
    Show(*banner, showTime);
}

void InGameVFXManager::ShowGameLogWithIcon(const std::string& text, const std::string& spriteName, float showTime,
                                           const std::string& safeMark) {
    // The first entry with a matching name wins. The lookup comes before TakeBanner, so a failed
    // one leaves no banner taken from the pool.
    const Structs::SpriteWithName* found = nullptr;
    for (const Structs::SpriteWithName& s : spriteWithNames)
        if (s.Name == spriteName) {
            found = &s;
            break;
        }
    // An entry counts as empty only when it has neither a sprite nor a visible tint; one with no
    // sprite but alpha 1 is accepted.
    if (!found || found->Sprite.empty()) throw std::runtime_error("The name of sprite is not found");
    auto* banner = TakeBanner<GameLogWithIcon>(m_Pool(), "GameLogWithIcon", transform(), {200.0f, 50.0f});
    if (!banner) return;
    // A copy, so that swapping in the mark leaves the registered entry unchanged.
    Structs::Icon icon = found->Sprite;
    if (!safeMark.empty()) {
        icon.sprite = safeMark;
        if (found->HasSafeColor) icon.color = found->SafeColor;
    }
    banner->Initialize(text, icon);
    Show(*banner, showTime);
}

void InGameVFXManager::LateUpdate() { KeepBannersClear(); }

void InGameVFXManager::KeepBannersClear() {
    // Must run first: the loop below dereferences each Ref without testing it again.
    std::erase_if(m_ShownBanners,
                  [](const Engine::Ref<GameLogMessageBase>& b) { return !b || !b->gameObject().activeInHierarchy(); });
    if (m_ShownBanners.empty()) return;
    m_Taken.clear();
    for (const auto& keep : m_KeepClearOf) {
        // A popped-out bubble stays active at zero scale, so its rectangle is empty.
        if (!keep || !keep->gameObject().activeInHierarchy()) continue;
        const Engine::Rect r = keep->GetScreenRect();
        if (r.width > 1.0f && r.height > 1.0f) m_Taken.push_back(r);
    }
    const auto highestFirst = [](const Engine::Rect& a, const Engine::Rect& b) { return a.yMax() > b.yMax(); };
    std::sort(m_Taken.begin(), m_Taken.end(), highestFirst);
    const float gap = static_cast<float>(Engine::Screen::height()) / 100.0f;
    // Goes from oldest to newest and adds each banner to m_Taken, so an older banner keeps its
    // place and a newer one gives way to it.
    for (const auto& ref : m_ShownBanners) {
        Engine::RectTransform* box = ref->m_gameLogRectTransform.Get();
        if (!box) continue;
        Engine::Rect r = box->GetScreenRect();
        // Highest first: a banner put below one rectangle is then held against those under it.
        float drop = 0.0f;
        for (const Engine::Rect& t : m_Taken) {
            const bool across = r.xMin() < t.xMax() && t.xMin() < r.xMax();
            // The drop is always counted from the original rectangle, so it is assigned, not
            // summed. With a gap of 10, a banner spanning 850 to 950 over a bubble spanning 800 to
            // 900 gets 950 - 790 = 160, which puts its top at 790. A second bubble spanning 700 to
            // 780 then raises the drop to 950 - 690 = 260.
            if (across && r.yMax() - drop > t.yMin() - gap && r.yMin() - drop < t.yMax())
                drop = r.yMax() - (t.yMin() - gap);
        }
        if (drop > 0.0f) {
            // Moves the same transform that the rise in Show animates, falling back to the box
            // when there is no group.
            Engine::Transform& moved = ref->CanvasGroup() ? ref->CanvasGroup()->transform() : box->transform();
            Engine::Vector3 p = moved.position();
            p.y -= drop;
            moved.SetPosition(p);
            // Keeps the measured rectangle in step with the move, so later banners are tested
            // against the new place.
            r.y -= drop;
        }
        m_Taken.push_back(r);
        std::sort(m_Taken.begin(), m_Taken.end(), highestFirst);
    }
}

// Fades in for 0.5 seconds, holds for showTime, then fades out for 0.5 seconds and switches the
// banner off. For a showTime of 1 that is 2 seconds in all.
void InGameVFXManager::Show(GameLogMessageBase& gameLogMessage, float showTime) {
    Engine::CanvasGroup* group = gameLogMessage.CanvasGroup();
    if (!group) return;
    // A banner shown again moves to the end of the list, so it counts as the newest and is not
    // listed twice.
    std::erase_if(m_ShownBanners, [&](const Engine::Ref<GameLogMessageBase>& b) { return b.Get() == &gameLogMessage; });
    m_ShownBanners.emplace_back(&gameLogMessage);
    KeepBannersClear();
    Engine::Ref<Engine::CanvasGroup> ref(group);
    // Stops what an earlier showing left running, since its fade-out would switch the banner off
    // midway. The fades are registered on the group and the rise on its transform, hence two
    // calls.
    Engine::Tweens::Kill(group);
    Engine::Tweens::Kill(&group->transform());
    Engine::Tweens::To([ref] { return ref ? ref->alpha() : 0.0f; },
                       [ref](float a) {
                           if (ref) ref->SetAlpha(a);
                       },
                       1.0f, 0.5f)
        .SetTarget(group)
        .OnComplete([ref, showTime] {
            Engine::CanvasGroup* g = ref.Get();
            if (!g) return;
            Engine::Transform& t = g->transform();
            // The target height is fixed when the fade-in ends, so it starts from wherever the
            // banner was pushed by then. With a showTime of 1 the rise would end about 1.83
            // seconds after the fade-in, later than the switch-off at 1.5.
            Engine::Tweens::MoveY(t, t.position().y + static_cast<float>(Engine::Screen::height() / 10), 1.5f)
                .SetDelay(showTime / 3.0f);
            Engine::Tweens::To([ref] { return ref ? ref->alpha() : 0.0f; },
                               [ref](float a) {
                                   if (ref) ref->SetAlpha(a);
                               },
                               0.0f, 0.5f)
                .SetTarget(g)
                .SetDelay(showTime)
                .OnComplete([ref] {
                    if (ref) ref->gameObject().SetActive(false);
                });
        });
}

}  // namespace Quillmoor::InGameVFX
