#include <gtest/gtest.h>

#include "engine/Core/AddressSanitizer.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"

using namespace Engine;

namespace {

struct Payload : Component {
    int value = 0;
    char room[300] = {};  // a size class of its own
};

// Objects made and destroyed round after round, as blocks and cards are, live in the memory the
// earlier rounds gave back; a scene that ends returns all of its objects.
TEST(ObjectPool, DestroyedObjectsAreTheMemoryOfTheNextOnes) {
    const std::size_t liveBefore = Object::poolStats().live;
    {
        World world;
        auto round = [&] {
            for (int i = 0; i < 5; ++i) {
                GameObject& go = world.scene().CreateGameObject("piece");
                go.AddComponent<Payload>().value = i;
                Destroy(&go);
            }
            world.StepFrames(1);
        };
        round();
        const SizeClassPool::Stats first = Object::poolStats();
        for (int i = 0; i < 3; ++i) round();
        const SizeClassPool::Stats later = Object::poolStats();
        EXPECT_EQ(later.fresh, first.fresh);
        EXPECT_EQ(later.reused, first.reused + 3 * 5 * 3u);  // object, transform, payload
        EXPECT_EQ(later.live, first.live);
        world.scene().CreateGameObject("kept").AddComponent<Payload>();
        EXPECT_EQ(Object::poolStats().live, first.live + 3);
    }
    EXPECT_EQ(Object::poolStats().live, liveBefore);
}

// A handle to a freed object still reads empty, and the freed memory is poisoned while it waits
// for the next object, so a stray pointer into it is still reported.
TEST(ObjectPool, FreedObjectReadsEmptyAndIsPoisoned) {
    World world;
    GameObject& go = world.scene().CreateGameObject("gone");
    Payload& payload = go.AddComponent<Payload>();
    Ref<Payload> ref(payload);
    void* memory = &payload;
    Destroy(&go);
    world.StepFrames(1);
    EXPECT_FALSE(ref);
#if BRICKWISE_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(memory));
#else
    EXPECT_NE(memory, nullptr);
#endif
}

}  // namespace
