#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"

namespace Engine {
class LocalAdNetwork;
class Text;
}  // namespace Engine

namespace Quillmoor::Core {

class ServicesHost;

// What the local test network shows over the game, drawn on its own canvas: the banner at the
// bottom while one is visible, and the full-screen test ad while one shows. A tap anywhere on
// the test ad closes it; its "Learn more" button is the ad's click. Under a full-screen ad the
// game is paused: the sound holds, and the ad's screen catches every touch, so none reaches the
// board.
class LocalAdScreen : public Engine::Component {
public:
    Engine::Ref<ServicesHost> m_Host;
    Engine::Ref<Engine::GameObject> m_Banner;
    Engine::Ref<Engine::Text> m_BannerText;
    Engine::Ref<Engine::GameObject> m_Fullscreen;
    Engine::Ref<Engine::Text> m_FullscreenDetail;

    // Wires the banner's and the test ad's taps to the network; the builder calls it once the
    // references are set.
    void Wire();

    void Update() override;
    void OnDisable() override;

    bool IsPausingGame() const { return m_Pausing; }

private:
    Engine::LocalAdNetwork* Network() const;
    void SetPaused(bool paused);

    bool m_Pausing = false;
    bool m_AudioWasPaused = false;
};

}  // namespace Quillmoor::Core
