/*
 * Plays the two steps of a review, request and launch, as operations that wait in a queue until
 * game time reaches their due moment. A completed request hands out a ticket, and a launch
 * succeeds only by using up such a ticket. Callbacks run from Update, never from inside the call
 * that asked for the step, so nothing completes unless Update is called.
 */
#include "engine/Platform/LocalReviewService.h"

#include "engine/Platform/EventFields.h"
#include "engine/Platform/EventLog.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {
constexpr const char* kService = "review";
}

// Starting m_Now at the current game time gives steps requested before the first Update their full
// delay.
LocalReviewService::LocalReviewService(LocalReviewServiceSettings settings, EventLog* log)
    : m_Settings(settings), m_Log(log), m_Now(Time::time) {}

void LocalReviewService::RequestReviewFlow(std::function<void(ReviewTicket)> onSuccess,
                                           std::function<void(ReviewError)> onFailure) {
    // Read at the time of the request, so changing settings() while the step is waiting does not
    // alter its outcome.
    const bool available = m_Settings.available;
    if (m_Log) m_Log->Append(kService, "request_review_flow");
    // The delay counts from the last Update: with m_Now at 10.0 and a delay of 0.5 the step is due
    // at 10.5.
    m_Operations.push_back({m_Now + m_Settings.delay,
                            [this, available, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)] {
                                if (!available) {
                                    if (m_Log)
                                        m_Log->Append(kService, "request_failed",
                                                      EventFields().Add("error", "unavailable"));
                                    if (onFailure) onFailure(ReviewError::Unavailable);
                                    return;
                                }
                                const ReviewTicket ticket{m_NextTicket++};
                                // Recorded before onSuccess runs, so the ticket is already open
                                // when the callback receives it.
                                m_OpenTickets.insert(ticket.id);
                                if (m_Log) m_Log->Append(kService, "request_completed");
                                if (onSuccess) onSuccess(ticket);
                            }});
}

void LocalReviewService::LaunchReviewFlow(ReviewTicket ticket, std::function<void()> onSuccess,
                                          std::function<void(ReviewError)> onFailure) {
    if (m_Log) m_Log->Append(kService, "launch_review_flow");
    m_Operations.push_back(
        {m_Now + m_Settings.delay, [this, ticket, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)] {
             // The erase both checks and uses up the ticket. It returns 0 for an unknown or
             // already used id, so of two queued launches with the same ticket the second fails.
             if (m_OpenTickets.erase(ticket.id) == 0) {
                 if (m_Log) m_Log->Append(kService, "launch_failed", EventFields().Add("error", "invalid_ticket"));
                 if (onFailure) onFailure(ReviewError::InvalidTicket);
                 return;
             }
             ++m_FlowsShown;
             if (m_Log) m_Log->Append(kService, "launch_completed");
             if (onSuccess) onSuccess();
         }});
}

void LocalReviewService::Update(float gameTime) {
    m_Now = gameTime;
    // Completions may start new steps; those wait for a later Update.
    std::vector<Operation> due;
    for (auto it = m_Operations.begin(); it != m_Operations.end();) {
        // The half millisecond absorbs float rounding: a step due at 10.5 completes at 10.4996.
        if (m_Now + 0.0005f >= it->doneAt) {
            // Due steps leave the queue before any callback runs, because a callback may append to
            // m_Operations and invalidate the iterator.
            due.push_back(std::move(*it));
            it = m_Operations.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& operation : due) operation.complete();
}

}  // namespace Engine
