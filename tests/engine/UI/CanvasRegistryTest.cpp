#include <gtest/gtest.h>

#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

using namespace Engine;

namespace {

// The canvases that register themselves are the ones a search of the scene finds, in the same
// order, however often they were switched off and on, and only those of the scene asked about.
TEST(CanvasRegistryTest, EnabledCanvasesFollowTheScenesOrder) {
    World world;
    std::vector<Canvas*> made;
    for (int i = 0; i < 4; ++i) {
        GameObject& go = world.scene().CreateGameObject("Canvas");
        go.AddComponent<RectTransform>();
        made.push_back(&go.AddComponent<Canvas>());
    }
    made[0]->gameObject().SetActive(false);
    made[2]->SetEnabled(false);
    made[0]->gameObject().SetActive(true);
    const auto listed = [&world](const Scene& scene) {
        std::vector<Canvas*> out;
        Canvas::Enabled().CollectInto(scene, out);
        return out;
    };
    const auto searched = [&world] {
        std::vector<Canvas*> out;
        for (Canvas* c : world.scene().FindAll<Canvas>())
            if (c->enabled()) out.push_back(c);
        return out;
    };
    EXPECT_EQ(listed(world.scene()), searched());
    EXPECT_EQ(listed(world.scene()), (std::vector<Canvas*>{made[0], made[1], made[3]}));

    {
        World other;
        other.scene().CreateGameObject("Other").AddComponent<Canvas>();
        EXPECT_EQ(listed(other.scene()).size(), 1u);
        EXPECT_EQ(listed(world.scene()).size(), 3u);
    }
    Destroy(&made[1]->gameObject());
    EXPECT_EQ(listed(world.scene()), searched()) << "marked, not yet removed";
    world.StepFrames(1);
    EXPECT_EQ(listed(world.scene()), (std::vector<Canvas*>{made[0], made[3]}));
}

}  // namespace
