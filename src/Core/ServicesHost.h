#pragma once
#include <memory>

#include "engine/Core/Component.h"

namespace Engine {
class LocalServices;
}

namespace Quillmoor::Core {

// Keeps the run's outside services: installs them for the game's static entry points when it
// wakes, advances them once a frame (their callbacks arrive during this Update), and takes them
// away again when it goes.
class ServicesHost : public Engine::Component {
public:
    ServicesHost();
    ~ServicesHost() override;

    // Takes ownership; before the host wakes.
    void SetServices(std::unique_ptr<Engine::LocalServices> services);
    Engine::LocalServices* services() const { return m_Services.get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Uninstall();

    std::unique_ptr<Engine::LocalServices> m_Services;
};

}  // namespace Quillmoor::Core
