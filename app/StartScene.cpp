#include "StartScene.h"

#include "engine/Render/TestScene.h"

void BuildStartScene(Engine::Scene& scene, const StartOptions& /*options*/) { Engine::TestScene::Build(scene); }
