/*
 * Moves the level's camera place to the pose the main camera's fit works out for the current
 * screen size, and does so again when LateUpdate finds another width or height than the one last
 * used.
 */
#include "Game/Board/BoardViewPose.h"

#include "Game/Board/BoardViewFit.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Vector3.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/Tween/Tweens.h"

void BoardViewPose::Apply() {
    Engine::Camera* camera = Engine::Camera::main();
    const BoardViewFit* fit = camera ? camera->gameObject().GetComponent<BoardViewFit>() : nullptr;
    if (!fit) return;
    m_Width = Engine::Screen::width();
    m_Height = Engine::Screen::height();
    const BoardViewFit::Pose pose = fit->PoseFor(m_Width, m_Height);
    Engine::Transform& cam = camera->transform();
    // Measured before this transform moves, since afterwards the old place is lost. A camera
    // elsewhere or in a tween is left alone.
    const bool cameraHere =
        Engine::Vector3::Distance(cam.position(), transform().position()) < 1e-3f && !Engine::Tweens::IsTweening(&cam);
    transform().SetPosition(pose.position);
    transform().SetRotation(pose.rotation);
    if (cameraHere) {
        cam.SetPosition(pose.position);
        cam.SetRotation(pose.rotation);
    }
}

void BoardViewPose::LateUpdate() {
    if (Engine::Screen::width() != m_Width || Engine::Screen::height() != m_Height) Apply();
}
