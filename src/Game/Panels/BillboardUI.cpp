#include "Game/Panels/BillboardUI.h"

#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"

void BillboardUI::LateUpdate() {
    if (const Engine::Camera* camera = Engine::Camera::main()) transform().SetRotation(camera->transform().rotation());
}
