#include "Game/Panels/ReviewPromt.h"

#include <memory>

#include "engine/Core/Debug.h"
#include "engine/Core/Scene.h"
#include "engine/Platform/Services.h"
#include "engine/Time/Time.h"

void ReviewPromt::Awake() {
    if (ReviewPromt* first = s_Instance.Get(); first && first != this) {
        Engine::Debug::LogWarning("ReviewPromt: a second prompt was removed; the first one stays");
        SetEnabled(false);
        Engine::Destroy(this);
        return;
    }
    s_Instance.Reset(this);
    // A new run: nothing of an earlier scene's review carries over.
    _currentReview = {};
    _reviewManager = nullptr;
    _reviewInfo = {};
}

void ReviewPromt::OnDestroy() {
    if (s_Instance.Get() != this) return;
    _currentReview = {};
    _reviewManager = nullptr;
    _reviewInfo = {};
}

void ReviewPromt::ShowReview() {
    if (m_ShownInSession) return;
    if (Engine::Time::time < m_MinShowTime) return;  // a later call may show it
    m_ShownInSession = true;
    TryGetReview();
}

void ReviewPromt::TryGetReview() {
    if (_currentReview) {
        StopCoroutine(_currentReview);
        _currentReview = {};
    }
    if (!_reviewManager) _reviewManager = Engine::Services::Review();
    _currentReview = StartCoroutine(AndroidReview());
}

bool ReviewPromt::IsReviewRunning() const { return _currentReview && scene().coroutines().IsRunning(_currentReview); }

Engine::Coroutine ReviewPromt::AndroidReview() {
    Engine::IReviewService* service = _reviewManager;
    if (!service) co_return;
    // Shared with the service's callbacks, which may come after this sequence was stopped.
    auto requested = std::make_shared<bool>(false);
    auto ticket = std::make_shared<Engine::ReviewTicket>();
    // The request's outcome is not examined: the launch is tried with whatever came back.
    service->RequestReviewFlow(
        [requested, ticket](Engine::ReviewTicket t) {
            *ticket = t;
            *requested = true;
        },
        [requested](Engine::ReviewError) { *requested = true; });
    // Predicates capture plain pointers: the frame's shared_ptr keeps the flag alive meanwhile.
    const bool* requestDone = requested.get();
    co_await Engine::WaitUntil{[requestDone] { return *requestDone; }};
    _reviewInfo = *ticket;
    auto launched = std::make_shared<bool>(false);
    service->LaunchReviewFlow(
        _reviewInfo, [launched] { *launched = true; }, [launched](Engine::ReviewError) { *launched = true; });
    const bool* launchDone = launched.get();
    co_await Engine::WaitUntil{[launchDone] { return *launchDone; }};
    _reviewInfo = {};
    _currentReview = {};
}
