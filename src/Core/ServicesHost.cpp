#include "Core/ServicesHost.h"

#include "engine/Platform/LocalServices.h"
#include "engine/Platform/Services.h"
#include "engine/Time/Time.h"

namespace Quillmoor::Core {

ServicesHost::ServicesHost() = default;

ServicesHost::~ServicesHost() { Uninstall(); }

void ServicesHost::SetServices(std::unique_ptr<Engine::LocalServices> services) { m_Services = std::move(services); }

void ServicesHost::Awake() {
    if (m_Services) Engine::Services::Install(m_Services->Set());
}

void ServicesHost::Update() {
    if (m_Services) m_Services->Update(Engine::Time::time);
}

void ServicesHost::OnDestroy() { Uninstall(); }

void ServicesHost::Uninstall() {
    // Only what is still ours: a newer scene may have installed its own meanwhile.
    if (m_Services && Engine::Services::Ads() == &m_Services->ads()) Engine::Services::Reset();
}

}  // namespace Quillmoor::Core
