#pragma once
#include "engine/Platform/IPublisherAnalytics.h"

namespace Engine {

class EventLog;

// The publisher analytics service on this machine: every call becomes an EventLog line of
// service "publisher_analytics".
class LocalPublisherAnalytics final : public IPublisherAnalytics {
public:
    // log is not owned and must outlive this object.
    explicit LocalPublisherAnalytics(EventLog& log) : m_Log(log) {}

    void SetWhitelistPriorityLevel(AnalyticsPriority level) override;
    void AddWhitelistCountries(const std::vector<std::string>& countryCodes) override;
    void GameStarted() override;
    void LevelStart(const ProgressionEvent& event) override;
    void LevelComplete(const ProgressionEvent& event) override;
    void LevelFail(const ProgressionEvent& event) override;
    void LevelRestart(const ProgressionEvent& event) override;
    void LevelAbandoned(int level) override;
    void MissionStarted(const MissionEvent& event) override;
    void MissionStep(const MissionEvent& event) override;
    void UIInteraction(std::string_view action, std::string_view uiName) override;
    void ABCohort(std::string_view experimentName, std::string_view cohort) override;
    void AdEvent(PublisherAdEvent type, const PublisherAdFields& fields) override;

    // The event name an ad event is logged under ("rewarded_video_collect", ...).
    static const char* AdEventName(PublisherAdEvent type);

private:
    void Progression(std::string_view event, const ProgressionEvent& values);
    void Mission(std::string_view event, const MissionEvent& values);

    EventLog& m_Log;
};

}  // namespace Engine
