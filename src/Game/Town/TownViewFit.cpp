/*
 * Works out camera places from the window size and switches the board's renderers off while the
 * player looks around the town. LateUpdate drives it: it records authored positions when the
 * town's placement changes, runs Apply when the window size differs from the last one handled, and
 * runs HideBoard when the wanted state flips. Apply writes the results of PlaceFor and CloseUpFor
 * into the transforms. Both start from the recorded authored positions rather than the current
 * ones, so repeated resizes do not add up.
 */
#include "Game/Town/TownViewFit.h"

#include <algorithm>
#include <cmath>

#include "Game/Board/BoardViewFit.h"
#include "Game/Board/GridManager.h"
#include "Game/Town/TownManager.h"
#include "Game/Tutorial/MainCharacter.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"
#include "engine/Math/Quaternion.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/PanZoomCamera.h"
#include "engine/Render/Screen.h"
#include "engine/UI/Canvas.h"

using Engine::Vector3;

// Finds the shortest distance back along the line of sight at which the corners of the houses'
// boxes fit the free part of the screen. Without a town, boundary or lens it returns the authored
// place in world space. The default vector for a null placement never reaches a transform, since
// Apply checks first.
Vector3 TownViewFit::PlaceFor(int width, int height) const {
    const Engine::Transform* placement = m_Placement.Get();
    if (!placement) return Vector3();
    const Engine::Transform* parent = placement->parent();
    const Vector3 home = parent ? parent->TransformPoint(m_Home) : m_Home;
    const TownManager* town = TownManager::Instance();
    const Engine::GameObject* boundary = town ? town->m_CameraBoundary.Get() : nullptr;
    const BoardViewFit* lens = m_BoardView.Get();
    if (width <= height || !boundary || !lens) return home;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const BoardViewFit::Fit fit = lens->FitFor(width, height);
    const Vector3 forward = placement->rotation() * Vector3(0.0f, 0.0f, 1.0f);
    const float ground = boundary->transform().position().y;
    // A line of sight that is level or rising never meets the ground ahead, and the division by
    // forward.y needs it well away from zero.
    if (fit.fieldOfView <= 0.0f || forward.y >= -1e-3f) return home;
    // The point on the ground the overview looks at stays; only the distance to it grows.
    const float authored = (ground - home.y) / forward.y;
    // With home.y 20, ground 0 and forward.y -0.8, authored is 25, so the look point lies 25 units
    // along the view.
    const Vector3 look = home + forward * authored;
    const Engine::Canvas* canvas = m_Canvas.Get();
    const float scale =
        canvas ? Engine::Canvas::ScaleFactorFor({w, h}, canvas->referenceResolution, canvas->matchWidthOrHeight) : 1.0f;
    // The free box in the view's -1..1 units; the lens's shift is where the look point shows.
    const float top = 1.0f - 2.0f * m_TopBand * scale / h, bottom = -1.0f + 2.0f * m_BottomBand * scale / h;
    // At scale 1 in a 1920 by 1080 window the default bands give top 1 - 360/1080 = 0.667, bottom
    // -1 + 380/1080 = -0.648 and side 1 - 1400/1920 = 0.271.
    const float side = 1.0f - 2.0f * m_SideBand * scale / w;
    // A point at depth z shows at f * q.y / z + shift vertically and at f * q.x / (aspect * z)
    // across.
    const float f = 1.0f / std::tan(fit.fieldOfView * Engine::Mathf::Deg2Rad * 0.5f), aspect = w / h;
    const Engine::Quaternion toView = Engine::Quaternion::Inverse(placement->rotation());
    float distance = authored;
    for (const TownBuilding& building : town->m_TownBuildings) {
        const HousePartInConstruction* house = building.m_HousePartInConstruction.Get();
        if (!house) continue;
        const Vector3 at = house->transform().position();
        for (float x : {-m_HouseReach, m_HouseReach})
            for (float z : {-m_HouseReach, m_HouseReach})
                for (float y : {0.0f, m_HouseHeight}) {
                    // Seen from d further back along the line of sight, the point is q.x across
                    // and q.y up at depth q.z + d.
                    const Vector3 q = toView * (at + Vector3(x, y, z) - look);
                    // This is f * q.y / (q.z + d) + shift <= top solved for d. With f 2, q.y 3,
                    // top - shift 0.6 and q.z 1, d must be at least 6 / 0.6 - 1 = 9. Taking the
                    // maximum can only move the overview back from its authored distance.
                    if (q.y > 0.0f && top > fit.shift) distance = std::max(distance, q.y * f / (top - fit.shift) - q.z);
                    if (q.y < 0.0f && fit.shift > bottom)
                        distance = std::max(distance, -q.y * f / (fit.shift - bottom) - q.z);
                    // The free box is symmetric across, so the absolute value covers both sides.
                    // When the side bands leave almost no width the limit is dropped, as dividing
                    // by a tiny or negative side would give a huge or meaningless distance.
                    if (side > 0.05f) distance = std::max(distance, std::fabs(q.x) * f / (aspect * side) - q.z);
                }
    }
    return look - forward * distance;
}

// Keeps the authored rotation and slides the place until the house's middle sits mid-band, then
// backs off until its box fits. The index must mean the same building in m_CloseUps and
// m_TownBuildings.
Vector3 TownViewFit::CloseUpFor(int index, int width, int height) const {
    if (index < 0 || index >= static_cast<int>(m_CloseUps.size())) return Vector3();
    const Engine::Transform* placement = m_CloseUps[static_cast<std::size_t>(index)].place.Get();
    if (!placement) return Vector3();
    const Engine::Transform* parent = placement->parent();
    const Vector3 home = m_CloseUps[static_cast<std::size_t>(index)].home;
    const Vector3 authored = parent ? parent->TransformPoint(home) : home;
    const TownManager* town = TownManager::Instance();
    const BoardViewFit* lens = m_BoardView.Get();
    if (width <= height || !town || !lens || index >= static_cast<int>(town->m_TownBuildings.size())) return authored;
    const HousePartInConstruction* house =
        town->m_TownBuildings[static_cast<std::size_t>(index)].m_HousePartInConstruction.Get();
    const BoardViewFit::Fit fit = lens->FitFor(width, height);
    if (!house || fit.fieldOfView <= 0.0f) return authored;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Engine::Canvas* canvas = m_Canvas.Get();
    const float scale =
        canvas ? Engine::Canvas::ScaleFactorFor({w, h}, canvas->referenceResolution, canvas->matchWidthOrHeight) : 1.0f;
    const float top = 1.0f - 2.0f * m_TopBand * scale / h, bottom = -1.0f + 2.0f * m_BottomBand * scale / h;
    const float middle = 0.5f * (top + bottom), side = 0.9f;
    const float f = 1.0f / std::tan(fit.fieldOfView * Engine::Mathf::Deg2Rad * 0.5f), fx = f * h / w;
    const Engine::Quaternion toView = Engine::Quaternion::Inverse(placement->rotation());
    const Vector3 centre = house->transform().position() + Vector3(0.0f, 0.5f * m_HouseHeight, 0.0f);
    const Vector3 seen = toView * (centre - authored);
    // The ratios below need the house in front of the camera, and an empty band would make the
    // divisors top - middle and middle - bottom zero or negative.
    if (seen.z <= 1e-3f || top <= bottom) return authored;
    // The house's middle shows as far across as authored and in the middle of the band; seen from
    // depth d, a point o (in the view's axes) about the middle is at d * (across, up) + o.
    const float across = seen.x / seen.z, up = (middle - fit.shift) / f;
    float d = seen.z;
    for (float x : {-m_CloseUpReach, m_CloseUpReach})
        for (float z : {-m_CloseUpReach, m_CloseUpReach})
            for (float y : {-0.5f * m_HouseHeight, 0.5f * m_HouseHeight}) {
                const Vector3 o = toView * Vector3(x, y, z);
                // The top edge's condition solved for d, using f * up = middle - shift. With f 2,
                // o.y 1.5, o.z -1, top 0.6 and both shift and middle 0, d is at least 3.6 / 0.6 =
                // 6. The next line does the same for the bottom edge.
                d = std::max(d, (f * o.y - (top - fit.shift) * o.z) / (top - middle));
                d = std::max(d, ((bottom - fit.shift) * o.z - f * o.y) / (middle - bottom));
                // Both divisors are positive only while the house's middle itself shows inside the
                // side limit; otherwise the width puts no demand on d.
                if (side > std::fabs(fx * across)) {
                    d = std::max(d, (fx * o.x - side * o.z) / (side - fx * across));
                    d = std::max(d, (-fx * o.x - side * o.z) / (side + fx * across));
                }
            }
    return centre - placement->rotation() * Vector3(d * across, d * up, d);
}

// The size is stored before the early return, so LateUpdate does not call this every frame while
// there is no town.
void TownViewFit::Apply() {
    m_Width = Engine::Screen::width();
    m_Height = Engine::Screen::height();
    Engine::Transform* placement = m_Placement.Get();
    if (!placement) return;
    for (int i = 0; i < static_cast<int>(m_CloseUps.size()); ++i)
        if (Engine::Transform* close = m_CloseUps[static_cast<std::size_t>(i)].place.Get()) {
            if (m_Width > m_Height)
                close->SetPosition(CloseUpFor(i, m_Width, m_Height));
            else
                close->SetLocalPosition(m_CloseUps[static_cast<std::size_t>(i)].home);
        }
    // Kept from before the move so that the camera can be shifted by the same amount, which
    // preserves its pan offset. A camera in flight, neither panning nor within 0.001 of this
    // point, is left alone.
    const Vector3 before = placement->position();
    if (m_Width > m_Height)
        placement->SetPosition(PlaceFor(m_Width, m_Height));
    else
        placement->SetLocalPosition(m_Home);
    const Vector3 place = placement->position();
    const Vector3 forward = placement->rotation() * Vector3(0.0f, 0.0f, 1.0f);
    Engine::PanZoomCamera* pan = m_Pan.Get();
    if (pan) {
        // Looking around may go as far out as the overview stands.
        const TownManager* town = TownManager::Instance();
        const Engine::GameObject* boundary = town ? town->m_CameraBoundary.Get() : nullptr;
        const float ground = boundary ? boundary->transform().position().y : 0.0f;
        const float distance = forward.y < -1e-3f ? (ground - place.y) / forward.y : 0.0f;
        // The authored reach is the lower limit. The extra 0.1% keeps the overview just inside the
        // reach: a distance of 40 gives 40.04.
        pan->farDistance = std::max(m_HomeFar, distance * 1.001f);
    }
    // A camera at the overview, or looking around the town, keeps its view of it.
    if (Engine::Transform* camera = m_Camera.Get(); camera && place != before)
        if ((pan && pan->enabled()) || (camera->position() - before).magnitude() < 1e-3f)
            camera->SetPosition(camera->position() + (place - before));
}

void TownViewFit::LateUpdate() {
    // The town comes with the level's first copy; a resized window (or a rotated phone) wants
    // another place.
    const TownManager* town = TownManager::Instance();
    Engine::Transform* placement = town ? town->m_TownMainCameraTransform.Get() : nullptr;
    if (placement != m_Placement.Get()) {
        m_Placement = placement;
        // Must be read before Apply moves the placement, or the moved position would pass for the
        // authored one.
        if (placement) m_Home = placement->localPosition();
        m_CloseUps.clear();
        if (placement)
            for (const TownBuilding& building : town->m_TownBuildings) {
                const HousePartInConstruction* house = building.m_HousePartInConstruction.Get();
                Engine::Transform* close = house ? house->GetCameraTransform() : nullptr;
                // A building without a house still gets an entry, so that indices keep matching
                // m_TownBuildings.
                m_CloseUps.push_back({close, close ? close->localPosition() : Vector3()});
            }
        // No real window has this size, so the check below runs Apply for the new placement.
        m_Width = m_Height = 0;
    }
    // Captured before Apply first writes farDistance; read afterwards, the widened reach would
    // become the lower limit.
    if (m_HomeFar == 0.0f)
        if (const Engine::PanZoomCamera* pan = m_Pan.Get()) m_HomeFar = pan->farDistance;
    if (Engine::Screen::width() != m_Width || Engine::Screen::height() != m_Height) Apply();
    const Engine::PanZoomCamera* pan = m_Pan.Get();
    const bool hide = m_Placement && m_Width > m_Height && pan && pan->enabled();
    if (hide != m_BoardHidden) HideBoard(hide);
}

// Restores only what it switched off itself: renderers already disabled and marks already inactive
// are not recorded, so they stay off when the board returns.
void TownViewFit::HideBoard(bool hidden) {
    m_BoardHidden = hidden;
    if (!hidden) {
        for (Engine::Ref<Engine::MeshRenderer>& r : m_HiddenBoard)
            if (Engine::MeshRenderer* renderer = r.Get()) renderer->SetEnabled(true);
        m_HiddenBoard.clear();
        if (Engine::GameObject* marks = m_BoardMarks.Get(); marks && m_MarksHidden) marks->SetActive(true);
        m_MarksHidden = false;
        return;
    }
    if (Engine::GameObject* marks = m_BoardMarks.Get(); marks && marks->activeSelf()) {
        marks->SetActive(false);
        m_MarksHidden = true;
    }
    // The board (its cells, corner pieces and blocks) and the character; the town shares the
    // level's object, so not that.
    const GridManager* grid = GridManager::Instance();
    const MainCharacter* character = MainCharacter::Instance();
    for (const Engine::Transform* root :
         {grid ? &grid->transform() : nullptr, character ? &character->transform() : nullptr}) {
        if (!root) continue;
        for (Engine::MeshRenderer* renderer : root->gameObject().GetComponentsInChildren<Engine::MeshRenderer>())
            if (renderer->enabled()) {
                renderer->SetEnabled(false);
                m_HiddenBoard.emplace_back(renderer);
            }
    }
}
