/*
 * Turns analytics calls into EventLog appends under one service name, each made of an event name
 * and, where the call carries values, a set of fields. The four calls that pass a ProgressionEvent
 * go through Progression and the two that pass a MissionEvent go through Mission, so within each
 * group only the event name differs. Ad events take their name from AdEventName. Optional values
 * are added only when present, so a missing key in a line means that the caller gave no value. The
 * methods keep no state between calls, so none of them depends on an earlier one.
 */
#include "engine/Platform/LocalPublisherAnalytics.h"

#include <nlohmann/json.hpp>

#include "engine/Platform/EventFields.h"
#include "engine/Platform/EventLog.h"

namespace Engine {

using nlohmann::json;

namespace {
constexpr const char* kService = "publisher_analytics";
}

// The switch has no default, so a compiler that checks enum switches can point out a new
// enumerator that has no name here.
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
    // Reached only when type matches none of the cases, for example after a cast from a number.
    // AdEvent passes the result straight to the log, so there must be a string to return.
    return "ad_event";
}

void LocalPublisherAnalytics::SetWhitelistPriorityLevel(AnalyticsPriority level) {
    // Spells the level as P and one digit: an enum value of 1 gives "P1". The digit is computed
    // from '0', so this holds only while the enum values stay within 0 to 9. The closing '\0' is
    // needed because the array is passed on as a C string.
    const char name[] = {'P', static_cast<char>('0' + static_cast<int>(level)), '\0'};
    m_Log.Append(kService, "set_whitelist_priority", EventFields().Add("level", name));
}

void LocalPublisherAnalytics::AddWhitelistCountries(const std::vector<std::string>& countryCodes) {
    // The double braces make an object with one key, not a list: "US" and "DE" give {"countries":
    // ["US", "DE"]}. An empty vector still writes the key, with an empty array.
    m_Log.Append(kService, "add_whitelist_countries", json{{"countries", countryCodes}});
}

void LocalPublisherAnalytics::GameStarted() { m_Log.Append(kService, "game_start"); }

// Shared body of the level calls. The first five fields are written every time, whatever their
// values, so lines of different level events can be compared field by field.
void LocalPublisherAnalytics::Progression(std::string_view event, const ProgressionEvent& values) {
    EventFields fields;
    fields.Add("level", values.level)
        .Add("attempt", values.attempt)
        .Add("missionType", values.missionType)
        .Add("missionName", values.missionName)
        .Add("isTutorial", values.isTutorial);
    // Tests whether a score is present, not its value, so a score of 0 is still logged.
    if (values.score) fields.Add("score", *values.score);
    m_Log.Append(kService, event, fields);
}

void LocalPublisherAnalytics::LevelStart(const ProgressionEvent& event) { Progression("level_start", event); }
void LocalPublisherAnalytics::LevelComplete(const ProgressionEvent& event) { Progression("level_complete", event); }
void LocalPublisherAnalytics::LevelFail(const ProgressionEvent& event) { Progression("level_fail", event); }
void LocalPublisherAnalytics::LevelRestart(const ProgressionEvent& event) { Progression("level_restart", event); }

// Only the level number is known here, so this bypasses Progression and its line has none of the
// other progression fields.
void LocalPublisherAnalytics::LevelAbandoned(int level) {
    m_Log.Append(kService, "level_abandoned", EventFields().Add("level", level));
}

// Shared body of the two mission calls. Unlike in Progression, attempt is optional here and is
// left out when not set.
void LocalPublisherAnalytics::Mission(std::string_view event, const MissionEvent& values) {
    EventFields fields;
    fields.Add("isTutorial", values.isTutorial)
        .Add("missionType", values.missionType)
        .Add("missionName", values.missionName)
        .Add("missionId", values.missionId);
    if (values.attempt) fields.Add("attempt", *values.attempt);
    if (values.userScore) fields.Add("userScore", *values.userScore);
    m_Log.Append(kService, event, fields);
}

void LocalPublisherAnalytics::MissionStarted(const MissionEvent& event) { Mission("mission_started", event); }
void LocalPublisherAnalytics::MissionStep(const MissionEvent& event) { Mission("mission_step", event); }

void LocalPublisherAnalytics::UIInteraction(std::string_view action, std::string_view uiName) {
    m_Log.Append(kService, "ui_interaction", EventFields().Add("action", action).Add("uiName", uiName));
}

void LocalPublisherAnalytics::ABCohort(std::string_view experimentName, std::string_view cohort) {
    m_Log.Append(kService, "ab_cohort", EventFields().Add("experiment", experimentName).Add("cohort", cohort));
}

// Each of the four fields is optional and is tested on its own. With none set the line is still
// written, with an empty field set.
void LocalPublisherAnalytics::AdEvent(PublisherAdEvent type, const PublisherAdFields& values) {
    EventFields fields;
    if (values.placement) fields.Add("placement", *values.placement);
    if (values.network) fields.Add("network", *values.network);
    if (values.reason) fields.Add("reason", *values.reason);
    if (values.level) fields.Add("level", *values.level);
    m_Log.Append(kService, AdEventName(type), fields);
}

}  // namespace Engine
