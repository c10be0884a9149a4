// Counts heap allocations while renderers switch between shared materials and copies of their
// own. This file replaces the global allocation functions for the whole test binary; they only
// count, then use malloc.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/testing/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/SpriteRenderer.h"

namespace engine {
namespace {

// A piece shines through a parameter of its own over a shared material, or over none, then goes
// back to its pool's material: from the second shine on, its own copy is written over in place.
TEST(MaterialAllocationTest, ARendererBackToItsOwnCopyAllocatesNothingOnceWarm) {
    Engine engine;
    auto pooled = std::make_shared<Material>("Default", "Sprites/Default");
    auto glowing = std::make_shared<Material>("Highlight", "Sprites/Light");
    auto& sprite = GameObject::Create("piece").AddComponent<SpriteRenderer>();
    const auto shine = [&](const std::shared_ptr<Material>& over) {
        sprite.SetSharedMaterial(over);
        for (int step = 1; step <= 5; ++step)
            sprite.SetMaterialFloat("light", 0.2f * static_cast<float>(step));
        sprite.SetSharedMaterial(pooled);
    };
    shine(nullptr);
    shine(glowing);

    const long before = testing::AllocationCount();
    ASSERT_GT(before, 0);  // the counter is live
    for (int use = 0; use < 4; ++use) {
        shine(nullptr);
        shine(glowing);
    }
    EXPECT_EQ(testing::AllocationCount() - before, 0);
    EXPECT_FLOAT_EQ(sprite.material().GetFloat("light"), 0.0f) << "the pool's material again";
}

}  // namespace
}  // namespace engine
