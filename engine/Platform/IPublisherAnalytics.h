#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Priority levels of the publisher service's whitelist, P0 (highest) to P5.
enum class AnalyticsPriority { P0, P1, P2, P3, P4, P5 };

// The reports' texts are views, valid for the call they are passed to: a service that keeps a
// report for later copies them.

// A level start, complete, fail or restart report.
struct ProgressionEvent {
    int level = 0;
    int attempt = 1;
    std::optional<int> score;  // none: the report carries no score
    std::string_view missionType;
    std::string_view missionName;
    bool isTutorial = false;
};

// A mission started or mission step report.
struct MissionEvent {
    bool isTutorial = false;
    std::string_view missionType;
    std::string_view missionName;
    std::string_view missionId;
    std::optional<int> attempt;
    std::optional<int> userScore;
};

// The ad events the publisher service takes.
enum class PublisherAdEvent {
    InterstitialLoad,
    InterstitialLoadFail,
    InterstitialStart,
    InterstitialShowFail,
    RewardedVideoLoad,
    RewardedVideoLoadFail,
    RewardedVideoStart,
    RewardedVideoShowFail,
    RewardedVideoClick,
    RewardedVideoEnd,
    RewardedVideoCollect,
    BannerLoad,
    BannerLoadFail,
    BannerShow,
    BannerShowFail,
};

// Values of an ad event; unset ones are not sent.
struct PublisherAdFields {
    std::optional<std::string_view> placement;
    std::optional<std::string_view> network;
    std::optional<int> reason;  // the mediation service's error code
    std::optional<int> level;
};

// The publisher's analytics service: structured progression, mission, interface and ad events.
class IPublisherAnalytics {
public:
    virtual ~IPublisherAnalytics() = default;

    virtual void SetWhitelistPriorityLevel(AnalyticsPriority level) = 0;
    virtual void AddWhitelistCountries(const std::vector<std::string>& countryCodes) = 0;
    virtual void GameStarted() = 0;

    virtual void LevelStart(const ProgressionEvent& event) = 0;
    virtual void LevelComplete(const ProgressionEvent& event) = 0;
    virtual void LevelFail(const ProgressionEvent& event) = 0;
    virtual void LevelRestart(const ProgressionEvent& event) = 0;
    virtual void LevelAbandoned(int level) = 0;

    virtual void MissionStarted(const MissionEvent& event) = 0;
    virtual void MissionStep(const MissionEvent& event) = 0;

    virtual void UIInteraction(std::string_view action, std::string_view uiName) = 0;
    virtual void ABCohort(std::string_view experimentName, std::string_view cohort) = 0;

    virtual void AdEvent(PublisherAdEvent type, const PublisherAdFields& fields) = 0;
};

}  // namespace Engine
