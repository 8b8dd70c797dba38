#include "Core/SDKEventManager.h"

#include <algorithm>
#include <initializer_list>

#include "Core/AdSettings.h"
#include "engine/Core/Debug.h"
#include "engine/Platform/IAttribution.h"
#include "engine/Platform/IPublisherAnalytics.h"
#include "engine/Platform/ISecondAnalytics.h"
#include "engine/Platform/ServiceConfig.h"
#include "engine/Platform/Services.h"

namespace Quillmoor::Core {

using Engine::IPublisherAnalytics;
using Engine::MissionEvent;
using Engine::ProgressionEvent;
using Engine::PublisherAdEvent;
using Engine::PublisherAdFields;

namespace {

std::string Num(int value) { return std::to_string(value); }

bool Capped(int level) { return level > SDKEventManager::kMaxReportedLevel; }

ProgressionEvent LevelEvent(int level, std::optional<int> score) {
    ProgressionEvent e;
    e.level = level;
    e.attempt = 1;
    e.score = score;
    e.missionType = "Level";
    e.missionName = "Level";
    e.isTutorial = false;
    return e;
}

bool Contains(std::initializer_list<int> values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Which of the game's ad units a callback is about.
enum class Unit { None, Interstitial, Rewarded, Banner };

Unit UnitOf(const std::string& adUnit) {
    if (adUnit.empty()) return Unit::None;
    if (adUnit == AdSettings::InterstitialAdUnit()) return Unit::Interstitial;
    if (adUnit == AdSettings::RewardedAdUnit()) return Unit::Rewarded;
    if (adUnit == AdSettings::BannerAdUnit()) return Unit::Banner;
    return Unit::None;
}

void AdEvent(PublisherAdEvent type, const PublisherAdFields& fields) {
    if (IPublisherAnalytics* publisher = Engine::Services::PublisherAnalytics()) publisher->AdEvent(type, fields);
}

PublisherAdFields PlacementAndNetwork(const Engine::AdInfo& info) {
    PublisherAdFields f;
    f.placement = info.placement;
    f.network = info.networkName;
    return f;
}

}  // namespace

const char* SDKEventManager::UIActionName(UIAction action) {
    switch (action) {
        case UIAction::show:
            return "show";
        case UIAction::close:
            return "close";
        case UIAction::click:
            return "click";
    }
    return "show";
}

std::string SDKEventManager::StepText(int step) { return step <= 9 && step >= 0 ? "0" + Num(step) : Num(step); }

void SDKEventManager::SecondEvent(std::string_view name, const std::string& parameters) {
    if (Engine::ISecondAnalytics* second = Engine::Services::SecondAnalytics()) second->CustomEvent(name, parameters);
}

void SDKEventManager::AttributionEvent(const std::string& name) {
    Engine::IAttribution* attribution = Engine::Services::Attribution();
    const Engine::ServiceConfig* config = Engine::Services::Config();
    if (!attribution || !config) return;
    const std::string token = config->EventToken(name);
    if (token.empty()) {
        Engine::Debug::LogWarning("SDKEventManager: no attribution token is configured for '" + name + "'");
        return;
    }
    attribution->TrackEvent(token);
}

void SDKEventManager::SendToPublisherWhenReady(std::function<void(IPublisherAnalytics&)> send) {
    const Engine::IAdMediation* ads = Engine::Services::Ads();
    if (ads && ads->IsInitialized()) {
        if (IPublisherAnalytics* publisher = Engine::Services::PublisherAnalytics()) send(*publisher);
        return;
    }
    StartCoroutine(DeferredPublisherEvent(std::move(send)));
}

Engine::Coroutine SDKEventManager::DeferredPublisherEvent(std::function<void(IPublisherAnalytics&)> send) {
    co_await Engine::WaitUntil{[] {
        const Engine::IAdMediation* ads = Engine::Services::Ads();
        return ads && ads->IsInitialized();
    }};
    if (IPublisherAnalytics* publisher = Engine::Services::PublisherAnalytics()) send(*publisher);
}

// ---- progress ---------------------------------------------------------------------------------

void SDKEventManager::LevelStarted(int _Level, int _Playtime, int _Currency) {
    if (Capped(_Level)) return;
    SendToPublisherWhenReady([e = LevelEvent(_Level, _Currency)](IPublisherAnalytics& p) { p.LevelStart(e); });
    SecondEvent("LevelStart",
                "LevelNum=" + Num(_Level) + ";Currency=" + Num(_Currency) + ";TimeInApp=" + Num(_Playtime) + ";");
}

void SDKEventManager::LevelCompleted(int _Level, int _Playtime, int _Currency) {
    if (Capped(_Level)) return;
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics())
        p->LevelComplete(LevelEvent(_Level, _Currency));
    SecondEvent("LevelComplete",
                "LevelNum=" + Num(_Level) + ";Currency=" + Num(_Currency) + ";TimeInApp=" + Num(_Playtime) + ";");
}

void SDKEventManager::LevelFailed(int _Level, int _Playtime) {
    if (Capped(_Level)) return;
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics()) p->LevelFail(LevelEvent(_Level, std::nullopt));
    SecondEvent("LevelFail", "LevelNum=" + Num(_Level) + ";TimeInApp=" + Num(_Playtime) + ";");
}

void SDKEventManager::LevelRestarted(int _Level, int _Playtime) {
    if (Capped(_Level)) return;
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics()) {
        p->LevelRestart(LevelEvent(_Level, std::nullopt));
        p->LevelAbandoned(_Level);
    }
    SecondEvent("LevelRestart", "LevelNum=" + Num(_Level) + ";TimeInApp=" + Num(_Playtime) + ";");
}

void SDKEventManager::StructurePartCompleted(int _Level, int _StructureIndex) {
    if (Capped(_Level)) return;
    SecondEvent("StructureTargetComplete",
                "GameLevel=" + Num(_Level) + ";StructureIndex=" + Num(_StructureIndex) + ";");
}

void SDKEventManager::TutorialStep(int step, const std::string& name) {
    const std::string mission = StepText(step) + "_" + name;
    ProgressionEvent e;
    e.level = 1;
    e.attempt = 1;
    e.missionType = "tutorial";
    e.missionName = mission;
    e.isTutorial = true;
    SendToPublisherWhenReady([e](IPublisherAnalytics& p) { p.LevelStart(e); });
    SecondEvent("TutorialStep", "step=" + mission + ";");
}

void SDKEventManager::MissionStarted(int missionIndex, const std::string& missionName) {
    MissionEvent e;
    e.isTutorial = false;
    e.missionType = "mission";
    e.missionName = missionName;
    e.missionId = Num(missionIndex);
    e.attempt = 1;
    SendToPublisherWhenReady([e](IPublisherAnalytics& p) { p.MissionStarted(e); });
}

void SDKEventManager::MissionCompleted(int missionIndex, const std::string& missionName) {
    MissionEvent e;
    e.isTutorial = false;
    e.missionType = "mission_completed";
    e.missionName = missionName;
    e.missionId = Num(missionIndex);
    e.userScore = 1;
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics()) p->MissionStep(e);
    SecondEvent("MissionCompleted", "MissionNum=" + Num(missionIndex) + ";MissionName=" + missionName + ";");
}

void SDKEventManager::MissionClaimed(int _Level, int _MissionIndex, int _Playtime, const std::string& missionName) {
    MissionEvent e;
    e.isTutorial = false;
    e.missionType = "mission_claimed_" + Num(_Level);
    e.missionName = missionName;
    e.missionId = Num(_MissionIndex);
    e.userScore = 1;
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics()) p->MissionStep(e);
    SecondEvent("MissionClaimed",
                "Level=" + Num(_Level) + ";MissionNum=" + Num(_MissionIndex) + ";TimeInApp=" + Num(_Playtime) + ";");
}

void SDKEventManager::UIInteraction(const std::string& _UIName, UIAction _UIAction) {
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics())
        p->UIInteraction(UIActionName(_UIAction), _UIName);
    SecondEvent("UIinteraction", "UIName=" + _UIName + ";UIAction=" + UIActionName(_UIAction) + ";");
}

void SDKEventManager::SetupExperimentBucket(const std::string& _ExperimentName, const std::string& _ExperimentCohort) {
    if (_ExperimentName.empty()) return;
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics())
        p->ABCohort(_ExperimentName, _ExperimentCohort);
}

// ---- attribution milestones -------------------------------------------------------------------

void SDKEventManager::LevelCompletedTargetedEvent(int _Level) {
    AttributionEvent("level_complete");
    if (Contains({1, 3, 5, 10, 15, 20, 25}, _Level)) AttributionEvent("level_complete_" + Num(_Level));
}

void SDKEventManager::WatchInterstitialTargetedEvent(int _InterCounter) {
    AttributionEvent("watch_interstitial");
    if (Contains({5, 10, 15, 20, 25, 30}, _InterCounter)) AttributionEvent("watch_interstitial" + Num(_InterCounter));
}

void SDKEventManager::WatchRVTargetedEvent(int _RVCounter) {
    if (Contains({1, 2, 3, 5, 10, 15, 20}, _RVCounter)) AttributionEvent("watch_rewarded_" + Num(_RVCounter));
}

void SDKEventManager::PlayerRetentionTargetedEvent(int _RetainedDays) {
    if (Contains({1, 3, 7}, _RetainedDays)) AttributionEvent("retention_day_" + Num(_RetainedDays));
}

// ---- ad callbacks -----------------------------------------------------------------------------

void SDKEventManager::OnAdLoaded(const std::string& adUnit, const Engine::AdInfo& info) {
    switch (UnitOf(adUnit)) {
        case Unit::Interstitial:
            return AdEvent(PublisherAdEvent::InterstitialLoad, PlacementAndNetwork(info));
        case Unit::Rewarded:
            return AdEvent(PublisherAdEvent::RewardedVideoLoad, PlacementAndNetwork(info));
        case Unit::Banner:
            return AdEvent(PublisherAdEvent::BannerLoad, PlacementAndNetwork(info));
        case Unit::None:
            return;
    }
}

void SDKEventManager::OnAdLoadFail(const std::string& adUnit, const Engine::AdError& error) {
    PublisherAdFields f;
    f.network = "no_network";
    f.reason = error.code;
    switch (UnitOf(adUnit)) {
        case Unit::Interstitial:
            return AdEvent(PublisherAdEvent::InterstitialLoadFail, f);
        case Unit::Rewarded:
            f.placement = "no_placement";
            return AdEvent(PublisherAdEvent::RewardedVideoLoadFail, f);
        case Unit::Banner:
            return AdEvent(PublisherAdEvent::BannerLoadFail, f);
        case Unit::None:
            return;
    }
}

void SDKEventManager::OnAdDisplayed(const std::string& adUnit, const Engine::AdInfo& info) {
    switch (UnitOf(adUnit)) {
        case Unit::Interstitial:
            AdEvent(PublisherAdEvent::InterstitialStart, PlacementAndNetwork(info));
            if (GetInterstitialAdShownAmount) WatchInterstitialTargetedEvent(GetInterstitialAdShownAmount());
            return;
        case Unit::Rewarded:
            AdEvent(PublisherAdEvent::RewardedVideoStart, PlacementAndNetwork(info));
            if (GetRewardedAdShownAmount) WatchRVTargetedEvent(GetRewardedAdShownAmount());
            return;
        case Unit::Banner:
            return AdEvent(PublisherAdEvent::BannerShow, PlacementAndNetwork(info));
        case Unit::None:
            return;
    }
}

void SDKEventManager::OnAdDisplayFailed(const std::string& adUnit, const Engine::AdError& error,
                                        const Engine::AdInfo& info) {
    PublisherAdFields f = PlacementAndNetwork(info);
    f.reason = error.code;
    switch (UnitOf(adUnit)) {
        case Unit::Interstitial:
            return AdEvent(PublisherAdEvent::InterstitialShowFail, f);
        case Unit::Rewarded:
            return AdEvent(PublisherAdEvent::RewardedVideoShowFail, f);
        case Unit::Banner:
            return AdEvent(PublisherAdEvent::BannerShowFail, f);
        case Unit::None:
            return;
    }
}

void SDKEventManager::OnAdClicked(const std::string& adUnit, const Engine::AdInfo& info) {
    if (UnitOf(adUnit) == Unit::Rewarded) AdEvent(PublisherAdEvent::RewardedVideoClick, PlacementAndNetwork(info));
}

void SDKEventManager::OnAdHidden(const std::string& adUnit, const Engine::AdInfo& info) {
    if (UnitOf(adUnit) == Unit::Rewarded) AdEvent(PublisherAdEvent::RewardedVideoEnd, PlacementAndNetwork(info));
}

void SDKEventManager::OnReceivedReward(const std::string& adUnit, const Engine::AdReward& /*reward*/,
                                       const Engine::AdInfo& info) {
    if (adUnit.empty()) return;
    PublisherAdFields f;
    f.placement = info.placement;
    AdEvent(PublisherAdEvent::RewardedVideoCollect, f);
}

}  // namespace Quillmoor::Core
