/*
 * Simulates an ad service on a game clock: requests only change state, stamp deadlines and queue
 * callbacks, and Update does the rest. A full-screen unit goes from Idle through Loading to Ready,
 * and showing it returns it to Idle, so each show needs its own load. Loads are refused until an
 * SDK key has been set, Initialize has been called and an Update has passed the initialisation
 * deadline. The units share m_Now, which moves only in Update, and a single m_Showing slot, so one
 * full-screen ad can be up at a time. Handlers run at the end of Update, after its state changes
 * are done.
 */
#include "engine/Platform/LocalAdNetwork.h"

#include "engine/Core/Debug.h"
#include "engine/Platform/EventFields.h"
#include "engine/Platform/EventLog.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {

// Frame times summed in floats land a hair either side of a whole second; this keeps a 1 s
// delay from costing an extra frame.
constexpr float kTimeSlack = 0.0005f;

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::MRec:
            return "mrec";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

AdError MakeError(AdErrorCode code, std::string message) { return AdError{static_cast<int>(code), std::move(message)}; }

}  // namespace

// The seed is read from m_Settings because the parameter has been moved from by then, which relies
// on m_Settings being declared before m_RandomState. Setting the lowest bit keeps the state from
// being zero, where xorshift would stay for good; it also makes seeds 2 and 3 draw the same
// sequence. m_Now starts at the current time so that a deadline stamped before the first Update
// does not count from 0.
LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings, EventLog* log)
    : m_Settings(std::move(settings)), m_Log(log), m_RandomState(m_Settings.seed | 1u), m_Now(Time::time) {}

float LocalAdNetwork::NextRandom() {
    // xorshift32: plenty for fill draws, and the same sequence on every machine.
    m_RandomState ^= m_RandomState << 13;
    m_RandomState ^= m_RandomState >> 17;
    m_RandomState ^= m_RandomState << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1.0 is
    // never returned. With seed 1 the first state is 270369, which shifts down to 1056 and gives
    // about 0.00006.
    return static_cast<float>(m_RandomState >> 8) * (1.0f / 16777216.0f);
}

// An empty key counts as no key, and Initialize then refuses. The key is registered as a secret
// before the line about it is appended.
void LocalAdNetwork::SetSdkKey(std::string_view sdkKey) {
    m_HasSdkKey = !sdkKey.empty();
    if (m_Log) {
        m_Log->AddSecret(sdkKey);
        m_Log->Append("ads", "set_sdk_key");
    }
}

// The id itself is neither kept nor logged, only the fact that one was set.
void LocalAdNetwork::SetUserId(std::string_view /*userId*/) {
    if (m_Log) m_Log->Append("ads", "set_user_id");
}

void LocalAdNetwork::SetVerboseLogging(bool enabled) {
    m_Verbose = enabled;
    if (m_Log) m_Log->Append("ads", "set_verbose_logging", EventFields().Add("enabled", enabled));
}

void LocalAdNetwork::Initialize(const std::vector<std::string>& adUnitIds) {
    if (m_InitRequested) {
        Debug::LogWarning("LocalAdNetwork: Initialize was called again; ignored");
        return;
    }
    // This refusal comes before m_InitRequested is set, so Initialize can be called again once a
    // key is there.
    if (!m_HasSdkKey) {
        Debug::LogError("LocalAdNetwork: Initialize needs an SDK key (SetSdkKey); the network stays uninitialised");
        return;
    }
    // The network is not initialised yet: Update makes the switch when m_InitAt is reached. The ad
    // unit ids are only counted, as units come into being with their first load.
    m_InitRequested = true;
    m_InitAt = m_Now + m_Settings.initDelay;
    if (m_Log) m_Log->Append("ads", "initialize", EventFields().Add("adUnits", adUnitIds.size()));
}

// Only for the two full-screen formats, since banners live in m_Banners. Separate maps let the
// same id be loaded as an interstitial and as a rewarded ad independently.
std::map<std::string, LocalAdNetwork::Unit>& LocalAdNetwork::UnitsOf(AdFormat format) {
    return format == AdFormat::Rewarded ? m_Rewarded : m_Interstitials;
}

// Returns the member itself, not a copy. Queued callbacks keep its address and look up the handler
// on delivery, so a handler assigned after the request is still called.
AdCallbacks& LocalAdNetwork::CallbacksOf(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return interstitial;
        case AdFormat::Rewarded:
            return rewarded;
        case AdFormat::Banner:
            return banner;
        case AdFormat::MRec:
            return mrec;
    }
    return interstitial;
}

double LocalAdNetwork::RevenueOf(AdFormat format) const {
    switch (format) {
        case AdFormat::Interstitial:
            return m_Settings.interstitialRevenue;
        case AdFormat::Rewarded:
            return m_Settings.rewardedRevenue;
        // Banner and MRec share one revenue setting.
        default:
            return m_Settings.bannerRevenue;
    }
}

// Queued callbacks run in the order they were posted, so posting order is what fixes the order the
// game sees. They should capture values rather than references to units, which may change or be
// erased before delivery.
void LocalAdNetwork::Post(std::function<void()> callback) { m_Pending.push_back(std::move(callback)); }

// The verbose line goes to the debug log even when there is no event log. An empty detail is left
// out of the fields.
void LocalAdNetwork::Record(std::string_view event, const std::string& adUnitId, AdFormat format,
                            std::string_view detail) {
    if (m_Verbose) Debug::Log("LocalAdNetwork: " + std::string(event) + " " + FormatName(format) + " " + adUnitId);
    if (!m_Log) return;
    EventFields fields;
    fields.Add("adUnit", adUnitId).Add("format", FormatName(format));
    if (!detail.empty()) fields.Add("detail", detail);
    m_Log->Append("ads", event, fields);
}

// Does not check the state, so callers must know that the unit is not loading or ready. The
// latency counts from the last Update: with m_Now at 10 and a latency of 1, the unit is due at 11.
void LocalAdNetwork::StartLoading(Unit& unit, AdFormat format, const std::string& adUnitId) {
    unit.state = UnitState::Loading;
    unit.readyAt = m_Now + m_Settings.loadLatency;
    Record("load", adUnitId, format);
}

void LocalAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    AdCallbacks* callbacks = &CallbacksOf(format);
    // A refused load is still answered through onLoadFailed, on a later delivery rather than
    // inside this call. An empty id is reported as such even when the network is also
    // uninitialised.
    if (adUnitId.empty() || !m_Initialized) {
        const AdError error = adUnitId.empty()
                                  ? MakeError(AdErrorCode::InvalidAdUnit, "empty ad unit id")
                                  : MakeError(AdErrorCode::NotInitialized, "the network is not initialised");
        Record("load_failed", adUnitId, format, error.message);
        Post([callbacks, adUnitId, error] {
            if (callbacks->onLoadFailed) callbacks->onLoadFailed(adUnitId, error);
        });
        return;
    }
    // The first request for an id creates its unit, in the Idle state. A repeated request while
    // one is loading or ready gets no callback of its own.
    Unit& unit = UnitsOf(format)[adUnitId];
    if (unit.state != UnitState::Idle) return;  // already loading or ready
    StartLoading(unit, format, adUnitId);
}

// Returns true only in the call that makes the unit Ready. False means either not due yet or no
// fill, so a caller that must tell them apart has to check the deadline itself.
bool LocalAdNetwork::FinishLoading(Unit& unit, AdFormat format, const std::string& adUnitId) {
    if (unit.state != UnitState::Loading || m_Now + kTimeSlack < unit.readyAt) return false;
    const float fill = m_Settings.fillRate;
    // A rate of 1 or more, or of 0 or less, decides without a draw and leaves the random sequence
    // where it was. At 0.25, a draw of 0.2 fills and 0.25 does not.
    const bool filled = fill >= 1.0f || (fill > 0.0f && NextRandom() < fill);
    AdCallbacks* target = &CallbacksOf(format);
    if (!filled) {
        // Back to Idle so that a new Load is accepted.
        unit.state = UnitState::Idle;
        const AdError error = MakeError(AdErrorCode::NoFill, "no fill");
        Record("load_failed", adUnitId, format, error.message);
        Post([target, adUnitId, error] {
            if (target->onLoadFailed) target->onLoadFailed(adUnitId, error);
        });
        return false;
    }
    unit.state = UnitState::Ready;
    // The placement stays empty until Show supplies one. The revenue is read now, so a setting
    // changed during loading applies to this ad.
    unit.info = AdInfo{adUnitId, format, m_Settings.networkName, "", RevenueOf(format)};
    unit.hasInfo = true;
    Record("loaded", adUnitId, format);
    // A copy, because an earlier callback in the same batch may show this ad and write a placement
    // into unit.info before onLoaded is delivered.
    const AdInfo info = unit.info;
    Post([target, adUnitId, info] {
        if (target->onLoaded) target->onLoaded(adUnitId, info);
    });
    return true;
}

// Looks up with find so that asking about an unknown id creates no unit. Ready does not promise
// that Show succeeds: it still fails while another full-screen ad is up.
bool LocalAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    const auto it = m_Interstitials.find(adUnitId);
    return it != m_Interstitials.end() && it->second.state == UnitState::Ready;
}

bool LocalAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    const auto it = m_Rewarded.find(adUnitId);
    return it != m_Rewarded.end() && it->second.state == UnitState::Ready;
}

void LocalAdNetwork::LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
void LocalAdNetwork::LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }

void LocalAdNetwork::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
    Show(AdFormat::Interstitial, adUnitId, placement);
}

void LocalAdNetwork::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    Show(AdFormat::Rewarded, adUnitId, placement);
}

void LocalAdNetwork::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    AdCallbacks* callbacks = &CallbacksOf(format);
    auto& units = UnitsOf(format);
    const auto it = units.find(adUnitId);
    const bool ready = it != units.end() && it->second.state == UnitState::Ready;
    // One slot serves both full-screen formats. When it is taken, the requested unit is left as it
    // was, so a ready ad can be shown later.
    if (m_Showing || !ready) {
        const AdError error = m_Showing ? MakeError(AdErrorCode::AlreadyShowing, "another full-screen ad is showing")
                              : m_Initialized
                                  ? MakeError(AdErrorCode::NotReady, "no ad is ready for this ad unit")
                                  : MakeError(AdErrorCode::NotInitialized, "the network is not initialised");
        const AdInfo info{adUnitId, format, "", placement, 0.0};
        Record("display_failed", adUnitId, format, error.message);
        Post([callbacks, adUnitId, error, info] {
            if (callbacks->onDisplayFailed) callbacks->onDisplayFailed(adUnitId, error, info);
        });
        return;
    }
    Unit& unit = it->second;
    unit.state = UnitState::Idle;  // the ad is used up; the next one needs a new load
    unit.info.placement = placement;
    const AdInfo info = unit.info;
    // The slot is taken at once, so IsShowingFullscreen is true before onDisplayed has been
    // delivered. The ad carries its own copy of the info, which lets the unit load its next ad
    // meanwhile.
    m_Showing = Showing{adUnitId, format, m_Now + m_Settings.autoCloseAfter, false, info};
    Record("displayed", adUnitId, format, placement);
    // One callback for both handlers keeps the revenue report directly behind the display report.
    Post([callbacks, adUnitId, info] {
        if (callbacks->onDisplayed) callbacks->onDisplayed(adUnitId, info);
        if (callbacks->onRevenuePaid) callbacks->onRevenuePaid(adUnitId, info);
    });
}

void LocalAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    if (adUnitId.empty() || !m_Initialized) {
        const AdError error = adUnitId.empty()
                                  ? MakeError(AdErrorCode::InvalidAdUnit, "empty ad unit id")
                                  : MakeError(AdErrorCode::NotInitialized, "the network is not initialised");
        Record("load_failed", adUnitId, AdFormat::Banner, error.message);
        Post([this, adUnitId, error] {
            if (banner.onLoadFailed) banner.onLoadFailed(adUnitId, error);
        });
        return;
    }
    // An existing banner keeps its ad, its visibility and its paid impression, and only takes the
    // new position. A new one starts loading right away but stays hidden until ShowBanner.
    auto [it, created] = m_Banners.try_emplace(adUnitId);
    it->second.position = position;
    if (!created) {
        Debug::LogWarning("LocalAdNetwork: a banner for this ad unit exists already; only its position changed");
        return;
    }
    Record("banner_created", adUnitId, AdFormat::Banner);
    StartLoading(it->second.unit, AdFormat::Banner, adUnitId);
}

void LocalAdNetwork::ShowBanner(const std::string& adUnitId) {
    const auto it = m_Banners.find(adUnitId);
    if (it == m_Banners.end()) {
        Debug::LogWarning("LocalAdNetwork: ShowBanner for an ad unit without a banner (CreateBanner first)");
        return;
    }
    // This is only a wish while the ad is loading; the banner counts as visible once its unit is
    // Ready too.
    it->second.visible = true;
    Record("banner_shown", adUnitId, AdFormat::Banner);
}

// The ad is kept and loading goes on, so showing the banner again brings back the same ad without
// a second impression.
void LocalAdNetwork::HideBanner(const std::string& adUnitId) {
    const auto it = m_Banners.find(adUnitId);
    if (it == m_Banners.end()) return;
    it->second.visible = false;
    Record("banner_hidden", adUnitId, AdFormat::Banner);
}

void LocalAdNetwork::DestroyBanner(const std::string& adUnitId) {
    if (m_Banners.erase(adUnitId) > 0) Record("banner_destroyed", adUnitId, AdFormat::Banner);
}

// Searches interstitials, then rewarded ads, then banners, so an id used for several formats
// yields the first with info. The info outlives the ad: it is still returned after the ad was
// shown or while the next one loads.
std::optional<AdInfo> LocalAdNetwork::GetAdInfo(const std::string& adUnitId) const {
    for (const auto* units : {&m_Interstitials, &m_Rewarded}) {
        const auto it = units->find(adUnitId);
        if (it != units->end() && it->second.hasInfo) return it->second.info;
    }
    const auto it = m_Banners.find(adUnitId);
    if (it != m_Banners.end() && it->second.unit.hasInfo) return it->second.unit.info;
    return std::nullopt;
}

void LocalAdNetwork::OnScreenTap() {
    if (m_Showing) m_Showing->tapped = true;
}

void LocalAdNetwork::ClickFullscreenAd() {
    if (!m_Showing) return;
    AdCallbacks* callbacks = &CallbacksOf(m_Showing->format);
    const std::string adUnitId = m_Showing->adUnitId;
    const AdInfo info = m_Showing->info;
    Record("clicked", adUnitId, m_Showing->format);
    Post([callbacks, adUnitId, info] {
        if (callbacks->onClicked) callbacks->onClicked(adUnitId, info);
    });
}

void LocalAdNetwork::ClickBanner(const std::string& adUnitId) {
    const auto it = m_Banners.find(adUnitId);
    if (it == m_Banners.end() || !it->second.visible || it->second.unit.state != UnitState::Ready) return;
    const AdInfo info = it->second.unit.info;
    Record("clicked", adUnitId, AdFormat::Banner);
    // The three steps share one callback so that no other queued callback can come between them.
    Post([this, adUnitId, info] {
        if (banner.onClicked) banner.onClicked(adUnitId, info);
        if (banner.onExpanded) banner.onExpanded(adUnitId, info);
        if (banner.onCollapsed) banner.onCollapsed(adUnitId, info);
    });
}

std::optional<AdInfo> LocalAdNetwork::ShowingAd() const {
    if (!m_Showing) return std::nullopt;
    return m_Showing->info;
}

bool LocalAdNetwork::IsBannerVisible() const {
    for (const auto& [id, b] : m_Banners)
        if (b.visible && b.unit.state == UnitState::Ready) return true;
    return false;
}

// With several visible banners, the first in id order decides.
BannerPosition LocalAdNetwork::GetBannerPosition() const {
    for (const auto& [id, b] : m_Banners)
        if (b.visible && b.unit.state == UnitState::Ready) return b.position;
    return BannerPosition::BottomCenter;
}

// With the default settings, Initialize at 10 completes in Update(10). A load made in
// onInitialized is ready at 11, and if onLoaded shows it, the ad closes at 14 unless tapped. Each
// step is reported from the Update that reaches it, except onDisplayed, which waits for the
// following one.
void LocalAdNetwork::Update(float gameTime) {
    m_Now = gameTime;

    if (m_InitRequested && !m_Initialized && m_Now + kTimeSlack >= m_InitAt) {
        m_Initialized = true;
        const MediationConfiguration configuration{m_Settings.consentDialogState, ""};
        if (m_Log) m_Log->Append("ads", "initialized");
        Post([this, configuration] {
            if (onInitialized) onInitialized(configuration);
        });
    }

    // The result is ignored here: an unfilled full-screen unit stays Idle until the game asks
    // again.
    for (auto& [id, unit] : m_Interstitials) FinishLoading(unit, AdFormat::Interstitial, id);
    for (auto& [id, unit] : m_Rewarded) FinishLoading(unit, AdFormat::Rewarded, id);
    for (auto& [id, b] : m_Banners) {
        // The deadline is tested here as well because FinishLoading also returns false before it.
        // Without the test, every Update would restart the load and push readyAt ahead, and the
        // banner would never fill.
        if (b.unit.state == UnitState::Loading && m_Now + kTimeSlack >= b.unit.readyAt) {
            b.impressionPaid = false;
            // A banner that found no ad keeps trying, as banners do.
            if (!FinishLoading(b.unit, AdFormat::Banner, id)) StartLoading(b.unit, AdFormat::Banner, id);
        }
        // Needs both an ad and visibility, so a banner loaded while hidden pays when it is first
        // shown. If it loads while visible, this is posted after onLoaded in the same Update.
        if (b.visible && b.unit.state == UnitState::Ready && !b.impressionPaid) {
            b.impressionPaid = true;
            const AdInfo info = b.unit.info;
            Record("revenue_paid", id, AdFormat::Banner);
            Post([this, adUnitId = id, info] {
                if (banner.onRevenuePaid) banner.onRevenuePaid(adUnitId, info);
            });
        }
    }

    // A tap and the timeout end the ad in the same way, so a rewarded ad closed early by a tap
    // still grants its reward.
    if (m_Showing && (m_Showing->tapped || m_Now + kTimeSlack >= m_Showing->closesAt)) {
        // The copy must be taken before the reset destroys the original. With the slot already
        // free when onHidden runs, its handler can show another ready ad at once.
        const Showing closed = *m_Showing;
        m_Showing.reset();
        AdCallbacks* callbacks = &CallbacksOf(closed.format);
        const AdReward reward = m_Settings.reward;
        if (closed.format == AdFormat::Rewarded) Record("reward", closed.adUnitId, closed.format);
        Record("hidden", closed.adUnitId, closed.format);
        // The reward is delivered before onHidden, so the game already has it when it resumes.
        Post([callbacks, closed, reward] {
            if (closed.format == AdFormat::Rewarded && callbacks->onReceivedReward)
                callbacks->onReceivedReward(closed.adUnitId, reward, closed.info);
            if (callbacks->onHidden) callbacks->onHidden(closed.adUnitId, closed.info);
        });
    }

    // Callbacks may call back in (a reload after a close); what they cause waits for the next Update.
    std::vector<std::function<void()>> due;
    // Handlers can append to m_Pending, which could reallocate it under a loop running over it
    // directly. The swap also ends each Update even if a handler posts a new callback every time.
    due.swap(m_Pending);
    for (auto& callback : due) callback();
}

}  // namespace Engine
