#include "engine/Platform/LocalPublisherAnalytics.h"

#include <nlohmann/json.hpp>

#include "engine/Platform/EventLog.h"

namespace Engine {

using nlohmann::json;

namespace {
constexpr const char* kService = "publisher_analytics";
}

const char* LocalPublisherAnalytics::AdEventName(PublisherAdEvent type) {
    switch (type) {
        case PublisherAdEvent::InterstitialLoad:
            return "interstitial_load";
        case PublisherAdEvent::InterstitialLoadFail:
            return "interstitial_load_fail";
        case PublisherAdEvent::InterstitialStart:
            return "interstitial_start";
        case PublisherAdEvent::InterstitialShowFail:
            return "interstitial_show_fail";
        case PublisherAdEvent::RewardedVideoLoad:
            return "rewarded_video_load";
        case PublisherAdEvent::RewardedVideoLoadFail:
            return "rewarded_video_load_fail";
        case PublisherAdEvent::RewardedVideoStart:
            return "rewarded_video_start";
        case PublisherAdEvent::RewardedVideoShowFail:
            return "rewarded_video_show_fail";
        case PublisherAdEvent::RewardedVideoClick:
            return "rewarded_video_click";
        case PublisherAdEvent::RewardedVideoEnd:
            return "rewarded_video_end";
        case PublisherAdEvent::RewardedVideoCollect:
            return "rewarded_video_collect";
        case PublisherAdEvent::BannerLoad:
            return "banner_load";
        case PublisherAdEvent::BannerLoadFail:
            return "banner_load_fail";
        case PublisherAdEvent::BannerShow:
            return "banner_show";
        case PublisherAdEvent::BannerShowFail:
            return "banner_show_fail";
    }
    return "ad_event";
}

void LocalPublisherAnalytics::SetWhitelistPriorityLevel(AnalyticsPriority level) {
    // Built in two steps: GCC 12 warns falsely about "P" + std::string at -O3.
    std::string name = "P";
    name += std::to_string(static_cast<int>(level));
    m_Log.Append(kService, "set_whitelist_priority", {{"level", name}});
}

void LocalPublisherAnalytics::AddWhitelistCountries(const std::vector<std::string>& countryCodes) {
    m_Log.Append(kService, "add_whitelist_countries", {{"countries", countryCodes}});
}

void LocalPublisherAnalytics::GameStarted() { m_Log.Append(kService, "game_start"); }

void LocalPublisherAnalytics::Progression(std::string_view event, const ProgressionEvent& values) {
    json fields = {{"level", values.level},
                   {"attempt", values.attempt},
                   {"missionType", values.missionType},
                   {"missionName", values.missionName},
                   {"isTutorial", values.isTutorial}};
    if (values.score) fields["score"] = *values.score;
    m_Log.Append(kService, event, fields);
}

void LocalPublisherAnalytics::LevelStart(const ProgressionEvent& event) { Progression("level_start", event); }
void LocalPublisherAnalytics::LevelComplete(const ProgressionEvent& event) { Progression("level_complete", event); }
void LocalPublisherAnalytics::LevelFail(const ProgressionEvent& event) { Progression("level_fail", event); }
void LocalPublisherAnalytics::LevelRestart(const ProgressionEvent& event) { Progression("level_restart", event); }

void LocalPublisherAnalytics::LevelAbandoned(int level) {
    m_Log.Append(kService, "level_abandoned", {{"level", level}});
}

void LocalPublisherAnalytics::Mission(std::string_view event, const MissionEvent& values) {
    json fields = {{"isTutorial", values.isTutorial},
                   {"missionType", values.missionType},
                   {"missionName", values.missionName},
                   {"missionId", values.missionId}};
    if (values.attempt) fields["attempt"] = *values.attempt;
    if (values.userScore) fields["userScore"] = *values.userScore;
    m_Log.Append(kService, event, fields);
}

void LocalPublisherAnalytics::MissionStarted(const MissionEvent& event) { Mission("mission_started", event); }
void LocalPublisherAnalytics::MissionStep(const MissionEvent& event) { Mission("mission_step", event); }

void LocalPublisherAnalytics::UIInteraction(std::string_view action, std::string_view uiName) {
    m_Log.Append(kService, "ui_interaction", {{"action", std::string(action)}, {"uiName", std::string(uiName)}});
}

void LocalPublisherAnalytics::ABCohort(std::string_view experimentName, std::string_view cohort) {
    m_Log.Append(kService, "ab_cohort", {{"experiment", std::string(experimentName)}, {"cohort", std::string(cohort)}});
}

void LocalPublisherAnalytics::AdEvent(PublisherAdEvent type, const PublisherAdFields& values) {
    json fields = json::object();
    if (values.placement) fields["placement"] = *values.placement;
    if (values.network) fields["network"] = *values.network;
    if (values.reason) fields["reason"] = *values.reason;
    if (values.level) fields["level"] = *values.level;
    m_Log.Append(kService, AdEventName(type), fields);
}

}  // namespace Engine
