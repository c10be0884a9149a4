#include "platform/presentation/Canvas.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/CanvasEdgeAnchor.h"

namespace engine {
namespace {

struct Fit {
    Vector2 screen;
    float scale;
    Vector2 size;
};

// The reference 1080 x 1920 fits inside any screen: the limiting side sets the scale and the
// canvas reaches further along the other.
TEST(CanvasTest, TheReferenceFitsInsideTheScreenAndTheCanvasReachesAlongTheSideToSpare) {
    Engine engine;
    const Canvas& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
    const Fit fits[] = {
        {{1080.0f, 1920.0f}, 1.0f, {1080.0f, 1920.0f}},
        {{540.0f, 960.0f}, 0.5f, {1080.0f, 1920.0f}},
        {{300.0f, 1000.0f}, 300.0f / 1080.0f, {1080.0f, 3600.0f}},
        {{900.0f, 400.0f}, 400.0f / 1920.0f, {4320.0f, 1920.0f}},
    };
    for (const Fit& fit : fits) {
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(fit.screen), fit.scale) << fit.screen.x;
        EXPECT_NEAR(canvas.Size(fit.screen).x, fit.size.x, 0.01f) << fit.screen.x;
        EXPECT_NEAR(canvas.Size(fit.screen).y, fit.size.y, 0.01f) << fit.screen.x;
    }
    // The reference's right edge, on a narrow screen: the screen's right edge.
    const Vector3 edge = canvas.ViewportPoint(Vector3(540.0f, 0.0f, 0.0f), {300.0f, 1000.0f});
    EXPECT_NEAR(edge.x, 1.0f, 1e-5f);
    EXPECT_NEAR(edge.y, 0.5f, 1e-5f);
}

// Anchored objects keep their distance to the canvas's top and bottom edges as the screen
// changes shape, from the frame after the change.
TEST(CanvasTest, AnchoredObjectsKeepToTheirEdgeWhenTheScreenChangesShape) {
    Engine engine;
    const int width = Screen::width();
    const int height = Screen::height();
    Screen::SetSize(540, 960);
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<Canvas>();
    auto anchored = [&](CanvasEdgeAnchor::Edge edge, float distance) -> Transform& {
        GameObject& object = GameObject::Create("Anchored");
        object.transform().SetParent(&root.transform(), false);
        object.transform().SetLocalPosition(Vector3(100.0f, 0.0f, 0.0f));
        auto& anchor = object.AddComponent<CanvasEdgeAnchor>();
        anchor.edge = edge;
        anchor.distance = distance;
        anchor.Place();
        return object.transform();
    };
    const Transform& top = anchored(CanvasEdgeAnchor::Edge::Top, 155.0f);
    const Transform& bottom = anchored(CanvasEdgeAnchor::Edge::Bottom, 120.0f);
    EXPECT_FLOAT_EQ(top.localPosition().y, 960.0f - 155.0f);
    EXPECT_FLOAT_EQ(bottom.localPosition().y, 120.0f - 960.0f);

    Screen::SetSize(300, 1000);
    engine.StepFrames(1, 0.02f);
    EXPECT_NEAR(top.localPosition().y, 1800.0f - 155.0f, 0.01f);
    EXPECT_NEAR(bottom.localPosition().y, 120.0f - 1800.0f, 0.01f);
    EXPECT_FLOAT_EQ(top.localPosition().x, 100.0f) << "only the height follows the edge";
    Screen::SetSize(width, height);
}

}  // namespace
}  // namespace engine
