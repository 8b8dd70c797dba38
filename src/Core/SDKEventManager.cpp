/*
 * Turns the game's progress and the mediation service's ad callbacks into reports for the
 * publisher's analytics, the second analytics service and attribution, looking each service up at
 * the moment of use and skipping it when absent. Level starts, tutorial steps and mission starts
 * wait for mediation to be initialised before they reach the publisher; other reports go out at
 * once. Ad callbacks are first sorted by ad unit id, and a displayed ad can also set off an
 * attribution milestone. Report texts are built in reused static buffers or on the stack, so
 * anything sent later must carry its own copies.
 */
#include "Core/SDKEventManager.h"

#include <algorithm>
#include <charconv>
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

// The longest int, "-2147483648", takes 11 characters, so to_chars cannot run out of room in 16.
void AppendNum(std::string& out, int value) {
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// `prefix` followed by `value` in decimal, in `buffer`: for short texts of a report, on the stack.
template <std::size_t N>
std::string_view Numbered(char (&buffer)[N], std::string_view prefix, int value) {
    // Twelve places are kept back for the number, enough for the 11 characters of the longest int,
    // and a longer prefix is cut rather than overrunning. With N = 32 the prefix may take 20
    // characters, so "mission_claimed_" (16) and 7 give "mission_claimed_7". N must be at least
    // 12, or the unsigned subtraction wraps. The view has no terminating zero and lasts only as
    // long as the caller's buffer.
    const std::size_t n = std::min(prefix.size(), N - 12);
    std::copy_n(prefix.begin(), n, buffer);
    return {buffer, static_cast<std::size_t>(std::to_chars(buffer + n, buffer + N, value).ptr - buffer)};
}

// The second service's parameter text of the report being sent, built in a buffer that keeps its
// room from one report to the next (a report is sent at once, on the main thread): "key=value;".
class Parameters {
public:
    // Each new object empties the one shared text, so two must never be in use at once: the second
    // would wipe the first one's pairs. clear() keeps the capacity, which is what saves the
    // allocation.
    Parameters() { Text().clear(); }
    Parameters& operator()(std::string_view key, int value) {
        Begin(key);
        AppendNum(Text(), value);
        Text() += ';';
        return *this;
    }
    Parameters& operator()(std::string_view key, std::string_view value) {
        Begin(key);
        Text() += value;
        Text() += ';';
        return *this;
    }
    // The view points into the shared text and is good only until the next Parameters is made; a
    // receiver that needs it longer must copy it.
    operator std::string_view() const { return Text(); }

private:
    static std::string& Text() {
        static std::string text;
        return text;
    }
    static void Begin(std::string_view key) {
        Text() += key;
        Text() += '=';
    }
};

// The tutorial step's mission name ("04_Onboarding_Completed"), in a buffer of its own kept like
// the parameter text's.
std::string_view TutorialMission(int step, std::string_view name) {
    static std::string text;
    text.clear();
    // Pads 0 to 9 only, by the same rule as StepText: 7 gives "07", 12 stays "12" and -3 stays
    // "-3".
    if (step <= 9 && step >= 0) text += '0';
    AppendNum(text, step);
    text += '_';
    text += name;
    return text;
}

// Copies of a report's texts, for a publisher event that waits for the mediation service.
struct HeldProgression {
    explicit HeldProgression(const ProgressionEvent& e) : event(e), type(e.missionType), name(e.missionName) {}
    // Puts the owned texts back in place of those the event was built with, whose storage may be
    // gone by the time the report is sent. The result must not outlive this object.
    ProgressionEvent View() const {
        ProgressionEvent e = event;
        e.missionType = type;
        e.missionName = name;
        return e;
    }
    ProgressionEvent event;
    std::string type, name;
};

struct HeldMission {
    // The id needs a copy as much as the names do: MissionStarted writes it into a local array
    // that ends with the call.
    explicit HeldMission(const MissionEvent& e) : event(e), type(e.missionType), name(e.missionName), id(e.missionId) {}
    MissionEvent View() const {
        MissionEvent e = event;
        e.missionType = type;
        e.missionName = name;
        e.missionId = id;
        return e;
    }
    MissionEvent event;
    std::string type, name, id;
};

// False also when there is no mediation service at all, so a deferred event keeps waiting in that
// case.
bool PublisherReady() {
    const Engine::IAdMediation* ads = Engine::Services::Ads();
    return ads && ads->IsInitialized();
}

// Level 300 is still reported and 301 is not. There is no lower limit, so zero and negative levels
// pass.
bool Capped(int level) { return level > SDKEventManager::kMaxReportedLevel; }

// The score carries the player's currency for starts and completions, and stays unset for failures
// and restarts. The attempt is 1 in every case, so it does not count retries.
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
    // Turned away before the comparisons, so that a callback without an id cannot match a unit
    // whose own id is empty.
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
    // Reached only by a value outside the enumeration, such as one cast from an int; it is
    // reported as "show".
    return "show";
}

std::string SDKEventManager::StepText(int step) { return step <= 9 && step >= 0 ? "0" + Num(step) : Num(step); }

void SDKEventManager::SecondEvent(std::string_view name, std::string_view parameters) {
    if (Engine::ISecondAnalytics* second = Engine::Services::SecondAnalytics()) second->CustomEvent(name, parameters);
}

// `name` is a key into the configuration, so a name changed here needs its token entry changed
// too. A missing service or configuration ends the call silently, while a missing token is logged,
// since that is a gap in the configuration.
void SDKEventManager::AttributionEvent(std::string_view name) {
    Engine::IAttribution* attribution = Engine::Services::Attribution();
    const Engine::ServiceConfig* config = Engine::Services::Config();
    if (!attribution || !config) return;
    const std::string token = config->EventToken(name);
    if (token.empty()) {
        Engine::Debug::LogWarning("SDKEventManager: no attribution token is configured for '" + std::string(name) +
                                  "'");
        return;
    }
    attribution->TrackEvent(token);
}

void SDKEventManager::SendToPublisherWhenReady(void (IPublisherAnalytics::*report)(const ProgressionEvent&),
                                               const ProgressionEvent& event) {
    // Readiness is decided by mediation, not by the publisher. If mediation is ready but there is
    // no publisher service, the event is dropped and not queued.
    if (PublisherReady()) {
        if (IPublisherAnalytics* publisher = Engine::Services::PublisherAnalytics()) (publisher->*report)(event);
        return;
    }
    StartCoroutine(DeferredPublisherEvent(
        [report, held = HeldProgression(event)](IPublisherAnalytics& p) { (p.*report)(held.View()); }));
}

void SDKEventManager::SendToPublisherWhenReady(void (IPublisherAnalytics::*report)(const MissionEvent&),
                                               const MissionEvent& event) {
    if (PublisherReady()) {
        if (IPublisherAnalytics* publisher = Engine::Services::PublisherAnalytics()) (publisher->*report)(event);
        return;
    }
    StartCoroutine(DeferredPublisherEvent(
        [report, held = HeldMission(event)](IPublisherAnalytics& p) { (p.*report)(held.View()); }));
}

// `send` is taken by value so that the coroutine's frame owns the function and the texts held in
// it; a reference would dangle once the caller returned. The publisher is looked up after the
// wait, so the service present at that time gets the event.
Engine::Coroutine SDKEventManager::DeferredPublisherEvent(std::function<void(IPublisherAnalytics&)> send) {
    co_await Engine::WaitUntil{[] { return PublisherReady(); }};
    if (IPublisherAnalytics* publisher = Engine::Services::PublisherAnalytics()) send(*publisher);
}

// ---- progress ---------------------------------------------------------------------------------

void SDKEventManager::LevelStarted(int _Level, int _Playtime, int _Currency) {
    if (Capped(_Level)) return;
    SendToPublisherWhenReady(&IPublisherAnalytics::LevelStart, LevelEvent(_Level, _Currency));
    SecondEvent("LevelStart", Parameters()("LevelNum", _Level)("Currency", _Currency)("TimeInApp", _Playtime));
}

void SDKEventManager::LevelCompleted(int _Level, int _Playtime, int _Currency) {
    if (Capped(_Level)) return;
    // Does not go through SendToPublisherWhenReady, so the publisher gets this report at once even
    // while mediation is still starting.
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics())
        p->LevelComplete(LevelEvent(_Level, _Currency));
    SecondEvent("LevelComplete", Parameters()("LevelNum", _Level)("Currency", _Currency)("TimeInApp", _Playtime));
}

void SDKEventManager::LevelFailed(int _Level, int _Playtime) {
    if (Capped(_Level)) return;
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics()) p->LevelFail(LevelEvent(_Level, std::nullopt));
    SecondEvent("LevelFail", Parameters()("LevelNum", _Level)("TimeInApp", _Playtime));
}

void SDKEventManager::LevelRestarted(int _Level, int _Playtime) {
    if (Capped(_Level)) return;
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics()) {
        // A restart makes two publisher reports, the restart and then the abandoned level; the
        // second service gets a single event.
        p->LevelRestart(LevelEvent(_Level, std::nullopt));
        p->LevelAbandoned(_Level);
    }
    SecondEvent("LevelRestart", Parameters()("LevelNum", _Level)("TimeInApp", _Playtime));
}

void SDKEventManager::StructurePartCompleted(int _Level, int _StructureIndex) {
    if (Capped(_Level)) return;
    SecondEvent("StructureTargetComplete", Parameters()("GameLevel", _Level)("StructureIndex", _StructureIndex));
}

void SDKEventManager::TutorialStep(int step, const std::string& name) {
    // This view into TutorialMission's static buffer serves both reports below, so no other call
    // to TutorialMission may come between them. The deferred path is covered by HeldProgression's
    // copy.
    const std::string_view mission = TutorialMission(step, name);
    ProgressionEvent e;
    e.level = 1;
    e.attempt = 1;
    e.missionType = "tutorial";
    e.missionName = mission;
    e.isTutorial = true;
    SendToPublisherWhenReady(&IPublisherAnalytics::LevelStart, e);
    SecondEvent("TutorialStep", Parameters()("step", mission));
}

void SDKEventManager::MissionStarted(int missionIndex, const std::string& missionName) {
    MissionEvent e;
    e.isTutorial = false;
    e.missionType = "mission";
    e.missionName = missionName;
    char id[16];
    // An empty prefix gives just the index, so 12 becomes "12". The text lives in `id`, which must
    // stay in scope until the report call returns.
    e.missionId = Numbered(id, "", missionIndex);
    e.attempt = 1;
    SendToPublisherWhenReady(&IPublisherAnalytics::MissionStarted, e);
}

void SDKEventManager::MissionCompleted(int missionIndex, const std::string& missionName) {
    MissionEvent e;
    e.isTutorial = false;
    e.missionType = "mission_completed";
    e.missionName = missionName;
    char id[16];
    e.missionId = Numbered(id, "", missionIndex);
    e.userScore = 1;
    // The publisher gets completion as a mission step, told apart from a claim by its mission
    // type.
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics()) p->MissionStep(e);
    SecondEvent("MissionCompleted", Parameters()("MissionNum", missionIndex)("MissionName", missionName));
}

void SDKEventManager::MissionClaimed(int _Level, int _MissionIndex, int _Playtime, const std::string& missionName) {
    MissionEvent e;
    e.isTutorial = false;
    char type[32], id[16];
    // The level travels inside the mission type, so level 12 gives "mission_claimed_12". The
    // second service gets it as a parameter of its own, but is not sent the mission's name.
    e.missionType = Numbered(type, "mission_claimed_", _Level);
    e.missionName = missionName;
    e.missionId = Numbered(id, "", _MissionIndex);
    e.userScore = 1;
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics()) p->MissionStep(e);
    SecondEvent("MissionClaimed", Parameters()("Level", _Level)("MissionNum", _MissionIndex)("TimeInApp", _Playtime));
}

void SDKEventManager::UIInteraction(const std::string& _UIName, UIAction _UIAction) {
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics())
        p->UIInteraction(UIActionName(_UIAction), _UIName);
    SecondEvent("UIinteraction", Parameters()("UIName", _UIName)("UIAction", UIActionName(_UIAction)));
}

void SDKEventManager::SetupExperimentBucket(const std::string& _ExperimentName, const std::string& _ExperimentCohort) {
    // Only the name is required; an empty cohort is passed on.
    if (_ExperimentName.empty()) return;
    if (IPublisherAnalytics* p = Engine::Services::PublisherAnalytics())
        p->ABCohort(_ExperimentName, _ExperimentCohort);
}

// ---- attribution milestones -------------------------------------------------------------------

void SDKEventManager::LevelCompletedTargetedEvent(int _Level) {
    // Sent for every level, with a second event on a milestone: level 5 sends "level_complete" and
    // "level_complete_5", level 4 only the first. The reporting cap on levels is not applied here.
    AttributionEvent("level_complete");
    char name[48];
    if (Contains({1, 3, 5, 10, 15, 20, 25}, _Level)) AttributionEvent(Numbered(name, "level_complete_", _Level));
}

void SDKEventManager::WatchInterstitialTargetedEvent(int _InterCounter) {
    AttributionEvent("watch_interstitial");
    char name[48];
    // Counts are compared for equality, so a counter that jumps from 4 to 6 sends no milestone for
    // 5. The number follows the name directly, giving "watch_interstitial5", and the configuration
    // must use that spelling.
    if (Contains({5, 10, 15, 20, 25, 30}, _InterCounter))
        AttributionEvent(Numbered(name, "watch_interstitial", _InterCounter));
}

void SDKEventManager::WatchRVTargetedEvent(int _RVCounter) {
    char name[48];
    // Unlike interstitials, there is no general event for each view, so a count of 4 sends
    // nothing.
    if (Contains({1, 2, 3, 5, 10, 15, 20}, _RVCounter)) AttributionEvent(Numbered(name, "watch_rewarded_", _RVCounter));
}

void SDKEventManager::PlayerRetentionTargetedEvent(int _RetainedDays) {
    char name[48];
    if (Contains({1, 3, 7}, _RetainedDays)) AttributionEvent(Numbered(name, "retention_day_", _RetainedDays));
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
    // A failed load comes without an AdInfo, so fixed texts stand in for the network and, for
    // rewarded videos only, the placement.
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
            // Calling an empty std::function throws, so the counter is tested first; until the
            // host assigns it, no milestone is sent. The count is read after the publisher's
            // report, and it must already include this ad for the milestone to match it.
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
    // Any id that is not empty passes, without a check that it is the rewarded unit; SDKManager
    // sets this handler on the rewarded callbacks alone. The report carries the placement but no
    // network.
    if (adUnit.empty()) return;
    PublisherAdFields f;
    f.placement = info.placement;
    AdEvent(PublisherAdEvent::RewardedVideoCollect, f);
}

}  // namespace Quillmoor::Core
