/*
 * Every activation starts a new countdown of disableTime seconds, at whose end the object
 * deactivates itself.
 */
#include "VFX/DisableInTime.h"

#include "engine/Core/GameObject.h"
#include "engine/Time/Coroutine.h"

void DisableInTime::OnEnable() { StartCoroutine(DisableLater()); }

Engine::Coroutine DisableInTime::DisableLater() {
    co_await Engine::WaitForSeconds{disableTime};
    gameObject().SetActive(false);
}
