#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/Core/Component.h"
#include "engine/Platform/IAdMediation.h"
#include "engine/Time/Coroutine.h"

namespace Engine {
class IPublisherAnalytics;
struct MissionEvent;
struct ProgressionEvent;
}  // namespace Engine

namespace Quillmoor::Core {

// The one place where the game reports what happens to the outside: each report goes to the
// publisher's analytics, the second analytics service (a name and "key=value;" parameters) and
// the attribution service (a token from the configuration), as far as each takes it. It keeps no
// state of its own. Main thread only.
class SDKEventManager : public Engine::Component {
public:
    enum class UIAction { show = 0, close = 1, click = 2 };

    // Counts of watched interstitials and rewarded videos, for the milestone reports; to be
    // assigned by the host (the game assigns neither).
    static inline std::function<int()> GetInterstitialAdShownAmount;
    static inline std::function<int()> GetRewardedAdShownAmount;

    // Not used by the reports.
    struct PlayerActionsData {
        int interstitialShownAmount = 0;
        int rvShownAmount = 0;
        int lastLaunchTime = 0;
    };

    // Levels above this are not reported at all.
    static constexpr int kMaxReportedLevel = 300;

    void LevelStarted(int _Level, int _Playtime, int _Currency);
    void LevelCompleted(int _Level, int _Playtime, int _Currency);
    void LevelFailed(int _Level, int _Playtime);
    void LevelRestarted(int _Level, int _Playtime);
    void StructurePartCompleted(int _Level, int _StructureIndex);
    void TutorialStep(int step, const std::string& name);
    void MissionStarted(int missionIndex, const std::string& missionName);
    void MissionCompleted(int missionIndex, const std::string& missionName);
    void MissionClaimed(int _Level, int _MissionIndex, int _Playtime, const std::string& missionName);
    void UIInteraction(const std::string& _UIName, UIAction _UIAction);
    void SetupExperimentBucket(const std::string& _ExperimentName, const std::string& _ExperimentCohort);

    void LevelCompletedTargetedEvent(int _Level);
    void WatchInterstitialTargetedEvent(int _InterCounter);
    void WatchRVTargetedEvent(int _RVCounter);
    void PlayerRetentionTargetedEvent(int _RetainedDays);

    // The mediation service's callbacks (subscribed by SDKManager).
    void OnAdLoaded(const std::string& adUnit, const Engine::AdInfo& info);
    void OnAdLoadFail(const std::string& adUnit, const Engine::AdError& error);
    void OnAdDisplayed(const std::string& adUnit, const Engine::AdInfo& info);
    void OnAdDisplayFailed(const std::string& adUnit, const Engine::AdError& error, const Engine::AdInfo& info);
    void OnAdClicked(const std::string& adUnit, const Engine::AdInfo& info);
    void OnAdHidden(const std::string& adUnit, const Engine::AdInfo& info);
    void OnReceivedReward(const std::string& adUnit, const Engine::AdReward& reward, const Engine::AdInfo& info);

    static const char* UIActionName(UIAction action);
    // The step number with a leading "0" up to 9 ("04", "12").
    static std::string StepText(int step);

private:
    // Publisher events that wait until the mediation service is initialised: sent at once when it
    // is; otherwise with copies of their texts, from a sequence that waits for it.
    void SendToPublisherWhenReady(void (Engine::IPublisherAnalytics::*report)(const Engine::ProgressionEvent&),
                                  const Engine::ProgressionEvent& event);
    void SendToPublisherWhenReady(void (Engine::IPublisherAnalytics::*report)(const Engine::MissionEvent&),
                                  const Engine::MissionEvent& event);
    Engine::Coroutine DeferredPublisherEvent(std::function<void(Engine::IPublisherAnalytics&)> send);
    static void SecondEvent(std::string_view name, std::string_view parameters);
    // Tracks the attribution event whose token the configuration gives under `name`.
    static void AttributionEvent(std::string_view name);
};

}  // namespace Quillmoor::Core
