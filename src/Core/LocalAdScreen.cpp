/*
 * Mirrors the local ad network's state onto the banner and full-screen objects, and holds the
 * sound while a full-screen ad shows. Wire passes taps on to the network and changes nothing on
 * screen itself; Update polls the network and switches the objects to match.
 */
#include "Core/LocalAdScreen.h"

#include "Core/AdSettings.h"
#include "Core/ServicesHost.h"
#include "engine/Audio/Audio.h"
#include "engine/Platform/LocalServices.h"
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"

namespace Quillmoor::Core {

namespace {
const char* FormatName(Engine::AdFormat format) {
    switch (format) {
        case Engine::AdFormat::Interstitial:
            return "Interstitial";
        case Engine::AdFormat::Rewarded:
            return "Rewarded video";
        case Engine::AdFormat::Banner:
            return "Banner";
        case Engine::AdFormat::MRec:
            return "Medium rectangle";
    }
    return "Ad";
}
}  // namespace

// Looked up afresh on each call. Without a host or its services it gives nullptr, which the tap
// listeners ignore and Update treats as nothing to show.
Engine::LocalAdNetwork* LocalAdScreen::Network() const {
    ServicesHost* host = m_Host.Get();
    return host && host->services() ? &host->services()->ads() : nullptr;
}

void LocalAdScreen::Wire() {
    // The listeners hold a Ref, not a bare this, so a tap that comes after this component is
    // destroyed finds it empty.
    const Engine::Ref<LocalAdScreen> self(this);
    if (Engine::GameObject* banner = m_Banner.Get())
        if (auto* button = banner->GetComponent<Engine::Button>())
            button->onClick.AddListener([self] {
                if (Engine::LocalAdNetwork* n = self ? self->Network() : nullptr)
                    n->ClickBanner(AdSettings::BannerAdUnit());
            });
    if (Engine::GameObject* screen = m_Fullscreen.Get()) {
        if (auto* button = screen->GetComponent<Engine::Button>())
            button->onClick.AddListener([self] {
                if (Engine::LocalAdNetwork* n = self ? self->Network() : nullptr) n->OnScreenTap();
            });
        if (Engine::Transform* learn = screen->transform().Find("LearnMore"))
            if (auto* button = learn->gameObject().GetComponent<Engine::Button>())
                button->onClick.AddListener([self] {
                    if (Engine::LocalAdNetwork* n = self ? self->Network() : nullptr) n->ClickFullscreenAd();
                });
    }
}

void LocalAdScreen::Update() {
    Engine::LocalAdNetwork* network = Network();
    const bool banner =
        network && network->IsBannerVisible() && network->GetBannerPosition() == Engine::BannerPosition::BottomCenter;
    if (Engine::GameObject* go = m_Banner.Get(); go && go->activeSelf() != banner) go->SetActive(banner);

    const std::optional<Engine::AdInfo> showing = network ? network->ShowingAd() : std::nullopt;
    if (Engine::GameObject* go = m_Fullscreen.Get(); go && go->activeSelf() != showing.has_value()) {
        // The detail text is written only here, as the screen is switched on.
        go->SetActive(showing.has_value());
        if (showing)
            if (Engine::Text* detail = m_FullscreenDetail.Get())
                detail->text = std::string(FormatName(showing->format)) + "\n" + showing->networkName;
    }
    SetPaused(showing.has_value());
}

// Update no longer runs once disabled, so the sound would otherwise stay held.
void LocalAdScreen::OnDisable() { SetPaused(false); }

void LocalAdScreen::SetPaused(bool paused) {
    // Acts on changes only. Update calls this repeatedly with true during an ad; without this
    // return the second call would save the ad's own pause as the earlier state, and the sound
    // would stay paused afterwards.
    if (paused == m_Pausing) return;
    m_Pausing = paused;
    if (paused) {
        m_AudioWasPaused = Engine::Audio::IsPaused();
        Engine::Audio::SetPaused(true);
    } else {
        Engine::Audio::SetPaused(m_AudioWasPaused);
    }
}

}  // namespace Quillmoor::Core
