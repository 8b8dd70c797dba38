/*
 * Posts its message on the frame the key goes down, not again while it is held.
 */
#include "harness/VFX/InGameMessageTest.h"

#include "VFX/InGameMessageManager.h"
#include "engine/Input/Input.h"
#include "engine/Input/Key.h"

void InGameMessageTest::Update() {
    if (Engine::Input::GetKeyDown(Engine::Key::M))
        InGameMessageManager::ShowMessage("Test Message Test Message \n Test Message");
}
