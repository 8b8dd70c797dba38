// The town view through the real OpenGL backend offscreen: a finished house shows its coat of
// paint, a half-built one the blueprint tint of the pieces still to come above the built ones,
// and a house not started shows only its plot and its level label.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Game/Construction/HousePartInConstruction.h"
#include "Game/Level/ProgressionSO.h"
#include "Game/Town/TownManager.h"
#include "Scene/BlockTemplates.h"
#include "Scene/TownScene.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Core/World.h"
#include "engine/Render/Camera.h"
#include "engine/Render/GLRenderer.h"
#include "engine/Render/Light.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/PngFile.h"
#include "engine/Render/Renderer.h"
#include "engine/Render/Screen.h"
#include "engine/Render/Window.h"
#include "support/OffscreenRender.h"
#include "support/TestFiles.h"

using namespace Engine;
using testing_support::HueMatch;

namespace {

// The renderer of `structure` nearest the camera (the one in plain view).
MeshRenderer* Nearest(const std::vector<MeshRenderer*>& renderers, const Vector3& eye) {
    MeshRenderer* best = nullptr;
    for (MeshRenderer* r : renderers)
        if (!best ||
            (r->transform().position() - eye).sqrMagnitude() < (best->transform().position() - eye).sqrMagnitude())
            best = r;
    return best;
}

TEST(TownRender, FinishedHalfBuiltAndNewHousesLookDifferent) {
    std::string error;
    const std::unique_ptr<Window> window = testing_support::OpenOffscreenRenderer(error);
    ASSERT_TRUE(window) << error;
    Screen::SetResolution(1080, 2400);
    {
        World world;
        const EvolutionLinesSO lines = LoadEvolutionLines("data/evolution_lines.json");
        const ProgressionSO progression = ProgressionSO::Load("data/progression.json");
        const TownContent content = LoadTownContent("data/town.json", progression);
        Camera& camera = world.scene().CreateGameObject("Camera").AddComponent<Camera>();
        camera.SetFieldOfView(55.0f);
        camera.SetBackgroundColor(Color(0.72f, 0.86f, 0.95f, 1.0f));
        world.scene().CreateGameObject("Sun").AddComponent<Light>().transform().SetEulerAngles({50, -30, 0});
        Engine::GameObject& level = world.scene().CreateGameObject("Level");
        const auto items = MakeTownItemTemplates(world.scene(), lines, content.itemSize);
        TownManager& town = BuildTown(level, content, items, {}, {});
        // Houses 0..4 finished, house 5 half-built, house 6 and later not started.
        town.UpdateTownHousesStatus(16);
        HousePartInConstruction& finished = *town.m_TownBuildings[4].m_HousePartInConstruction;
        HousePartInConstruction& half = *town.m_TownBuildings[5].m_HousePartInConstruction;
        HousePartInConstruction& fresh = *town.m_TownBuildings[6].m_HousePartInConstruction;
        half.HouseStartBuilding();
        half.UpdateBuildProgression(0.4f, 0.0f);
        town.m_TownParent->SetActive(true);
        // Between the three, from the street's start, looking up it.
        const Vector3 middle = (finished.transform().position() + fresh.transform().position()) * 0.5f;
        camera.transform().SetPosition(Vector3(half.m_ConstructionBuilding->transform().position().x * 0.0f +
                                                   (middle.x + half.transform().position().x) * 0.5f,
                                               20.0f, middle.z - 22.0f));
        camera.transform().SetEulerAngles({42, 0, 0});
        world.Step(1.5f);  // the pieces have dropped in, the labels face the camera
        PixelBuffer frame;
        auto shoot = [&] {
            Renderer::Current().Render(world.scene());
            EXPECT_TRUE(Renderer::Current().ReadPixels(frame));
        };
        shoot();
        const auto folder = testing_files::TestFolder("render");
        EXPECT_TRUE(PngFile::Save((folder / "town_render.png").string(), frame, error)) << error;
        auto at = [&](const Vector3& p) {
            const Vector3 s = camera.WorldToScreenPoint(p);
            return frame.AtScreen(static_cast<int>(s.x), static_cast<int>(s.y));
        };
        const Vector3 eye = camera.transform().position();

        // Finished: the coat of paint of the wall facing the camera.
        const auto& paint = finished.m_ProgressionCheckpointTargets.back().m_BuildingStructures.front();
        ASSERT_TRUE(finished.m_LowPolyBuilding->activeSelf());
        const auto coats = finished.m_LowPolyBuilding->GetComponentsInChildren<MeshRenderer>();
        std::vector<MeshRenderer*> painted;
        const Color paintColour =
            paint->gameObject().GetComponentsInChildren<MeshRenderer>(true).front()->material().color();
        for (MeshRenderer* r : coats)
            if (r->material().color() == paintColour && r->transform().position().y < 2.0f) painted.push_back(r);
        ASSERT_FALSE(painted.empty());
        // Above the window in the middle of the wall.
        const Color seenPaint = at(Nearest(painted, eye)->transform().position() + Vector3(0.0f, 0.45f, 0.0f));
        EXPECT_GT(HueMatch(seenPaint, paintColour), 0.97f) << seenPaint.r << "," << seenPaint.g << "," << seenPaint.b;

        // Half-built: its built pieces wear their own warm wood, and a piece still to come lays a
        // pale blue tint over what is behind it (seen with and without that piece).
        std::vector<MeshRenderer*> hidden, wood;
        for (MeshRenderer* r : half.m_ConstructionBuilding->GetComponentsInChildren<MeshRenderer>()) {
            if (r->material().name() == "Blueprint")
                hidden.push_back(r);
            else if (r->material().color().r > r->material().color().b + 0.2f)
                wood.push_back(r);
        }
        ASSERT_FALSE(hidden.empty());
        ASSERT_FALSE(wood.empty());
        int woodSeen = 0;  // some are behind beams or the chimney; most are in plain view
        for (MeshRenderer* r : wood)
            if (HueMatch(at(r->transform().position()), r->material().color()) > 0.97f) ++woodSeen;
        EXPECT_GT(woodSeen, static_cast<int>(wood.size()) / 3);
        MeshRenderer* next = Nearest(hidden, eye);
        const Color withOutline = at(next->transform().position());
        next->gameObject().SetActive(false);
        shoot();
        const Color without = at(next->transform().position());
        next->gameObject().SetActive(true);
        shoot();
        EXPECT_GT(withOutline.b - withOutline.r, without.b - without.r + 0.03f)
            << withOutline.r << "," << withOutline.g << "," << withOutline.b << " over " << without.r << ","
            << without.g << "," << without.b;

        // Not started: its plot, and its label above it.
        EXPECT_FALSE(fresh.m_ConstructionBuilding->activeSelf());
        EXPECT_FALSE(fresh.m_LowPolyBuilding->activeSelf());
        const Color plot = at(fresh.transform().position() + Vector3(0.0f, 0.0f, -1.0f));
        EXPECT_GT(HueMatch(plot, Color(0.62f, 0.50f, 0.36f, 1.0f)), 0.98f) << plot.r << "," << plot.g << "," << plot.b;
        const Color label = at(fresh.m_BuildingLevelCanvas->transform().position() + Vector3(1.0f, 0.0f, 0.0f));
        EXPECT_LT(label.r + label.g + label.b, 0.9f) << "the dark level label";
    }
    Renderer::Shutdown();
    Screen::Reset();
}

}  // namespace
