#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Platform/IReviewService.h"
#include "engine/Time/Coroutine.h"

// Asks the player, at most once per run of the app and not before m_MinShowTime seconds, to rate
// the game through the app store's in-app review service. What the store then shows is its own
// decision.
class ReviewPromt : public Engine::Component {
public:
    // The shared prompt, or nullptr.
    static ReviewPromt* Instance() { return s_Instance.Get(); }

    // A review flow was started in this run.
    bool m_ShownInSession = false;
    // Seconds since the app started before the first prompt may show.
    float m_MinShowTime = 120.0f;

    // Starts the review flow if none was started in this run and it is late enough.
    void ShowReview();
    void TryGetReview();

    // Whether the review sequence is running.
    bool IsReviewRunning() const;

protected:
    // The first prompt registers; a later one removes itself, so Instance stays a live prompt.
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Coroutine AndroidReview();

    static inline Engine::Ref<ReviewPromt> s_Instance;
    static inline Engine::CoroutineHandle _currentReview;
    static inline Engine::IReviewService* _reviewManager = nullptr;
    static inline Engine::ReviewTicket _reviewInfo;
};
