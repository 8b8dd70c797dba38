#pragma once
#include <cstdint>
#include <functional>

namespace Engine {

// What the review service hands back from a request; needed to launch the flow. Used once.
struct ReviewTicket {
    std::uint64_t id = 0;
    bool IsValid() const { return id != 0; }
};

enum class ReviewError { None = 0, Unavailable = 1, InvalidTicket = 2 };

// The app store's in-app review service: a request step and a launch step, both asynchronous.
// Exactly one of the two callbacks of each step runs, from Update, never inside the call.
class IReviewService {
public:
    virtual ~IReviewService() = default;

    virtual void RequestReviewFlow(std::function<void(ReviewTicket)> onSuccess,
                                   std::function<void(ReviewError)> onFailure) = 0;
    // Completes when the store's flow is over (whether the player rated or not is not told).
    virtual void LaunchReviewFlow(ReviewTicket ticket, std::function<void()> onSuccess,
                                  std::function<void(ReviewError)> onFailure) = 0;
    // Advances the service to gameTime and delivers its callbacks. Called once per frame.
    virtual void Update(float gameTime) = 0;
};

}  // namespace Engine
