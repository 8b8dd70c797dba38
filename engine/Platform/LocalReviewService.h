#pragma once
#include <set>
#include <vector>

#include "engine/Platform/IReviewService.h"

namespace Engine {

class EventLog;

struct LocalReviewServiceSettings {
    float delay = 0.5f;     // game seconds each step takes
    bool available = true;  // false: requests fail with ReviewError::Unavailable
};

// The review service on this machine: nothing is shown; each step completes after a short
// delay, and the steps are EventLog lines of service "review" when a log is given.
class LocalReviewService final : public IReviewService {
public:
    // log (optional) is not owned and must outlive this object.
    explicit LocalReviewService(LocalReviewServiceSettings settings = LocalReviewServiceSettings(),
                                EventLog* log = nullptr);

    void RequestReviewFlow(std::function<void(ReviewTicket)> onSuccess,
                           std::function<void(ReviewError)> onFailure) override;
    void LaunchReviewFlow(ReviewTicket ticket, std::function<void()> onSuccess,
                          std::function<void(ReviewError)> onFailure) override;
    void Update(float gameTime) override;

    LocalReviewServiceSettings& settings() { return m_Settings; }
    // Steps requested and not yet completed.
    bool IsBusy() const { return !m_Operations.empty(); }
    // Review flows launched to completion so far.
    int FlowsShown() const { return m_FlowsShown; }

private:
    struct Operation {
        float doneAt = 0.0f;
        std::function<void()> complete;
    };

    LocalReviewServiceSettings m_Settings;
    EventLog* m_Log = nullptr;
    float m_Now = 0.0f;
    std::uint64_t m_NextTicket = 1;
    std::set<std::uint64_t> m_OpenTickets;  // handed out, not yet launched
    std::vector<Operation> m_Operations;
    int m_FlowsShown = 0;
};

}  // namespace Engine
