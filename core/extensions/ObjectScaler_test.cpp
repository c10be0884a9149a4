#include "core/extensions/ObjectScaler.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace glimvale {
namespace {

// The object covers the screen: a screen narrower than the reference scales by its height, a
// wider one by its width, one of the same shape by either.
TEST(ObjectScalerTest, TheObjectCoversTheScreen) {
    const struct {
        int width;
        int height;
        float factor;
    } screens[] = {{1080, 1920, 1.0f}, {1080, 2400, 1.25f}, {1440, 1920, 1440.0f / 1080.0f}, {540, 960, 0.5f}};
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    for (const auto& screen : screens) {
        engine::Engine engine;
        engine::Screen::SetSize(screen.width, screen.height);
        engine::GameObject& object = engine::GameObject::Create("Backdrop");
        object.AddComponent<ObjectScaler>();
        engine.Step(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(object.transform().localScale().x, screen.factor) << screen.width << "x" << screen.height;
        EXPECT_FLOAT_EQ(object.transform().localScale().z, screen.factor);
    }
    engine::Screen::SetSize(width, height);
}

}  // namespace
}  // namespace glimvale
