#include "platform/ui/Layout.h"

#include <gtest/gtest.h>

#include "platform/ui/RectTransform.h"
#include "platform/ui/testing/InterfaceScene.h"

namespace engine {
namespace {

using testing::InterfaceScene;

struct Placement {
    const char* name;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 position;
    Vector2 size;
};

struct Corners {
    Vector2 bottomLeft;
    Vector2 topRight;
};

// Anchors, pivot, position and size give the same corners a designer reads off the canvas: a
// corner piece keeps to its corner, a bar stretched across the top keeps to the top edge and
// the sides, a centred piece stays centred, on a screen of the reference's shape, a taller one
// and a wider one.
TEST(RectTransformTest, AnchorsAndSizesGiveTheCornersOnEveryScreen) {
    const Placement placements[] = {
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}},
        {"bar across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 120}},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {100, 100}},
    };
    struct Screen {
        Vector2 pixels;
        Corners expected[3];
    };
    const Screen screens[] = {
        {{1080, 1920}, {{{-520, 830}, {-320, 930}}, {{-520, 840}, {520, 960}}, {{-40, -40}, {60, 60}}}},
        {{1080, 2400}, {{{-520, 1070}, {-320, 1170}}, {{-520, 1080}, {520, 1200}}, {{-40, -40}, {60, 60}}}},
        {{1440, 1920}, {{{-700, 830}, {-500, 930}}, {{-700, 840}, {700, 960}}, {{-40, -40}, {60, 60}}}},
    };
    for (const Screen& screen : screens) {
        InterfaceScene scene(screen.pixels);
        for (int i = 0; i < 3; ++i) {
            const Placement& placement = placements[i];
            auto& rect = *scene.Element(placement.name, {}, {}).GetComponent<RectTransform>();
            rect.SetAnchors(placement.anchorMin, placement.anchorMax);
            rect.SetPivot(placement.pivot);
            rect.SetAnchoredPosition(placement.position);
            rect.SetSizeDelta(placement.size);
            CanvasLayout::ForceRebuildLayoutImmediate(rect);
            const auto corners = rect.GetWorldCorners();
            const Corners& expected = screen.expected[i];
            SCOPED_TRACE(::testing::Message() << placement.name << " on " << screen.pixels);
            EXPECT_NEAR(corners[0].x, expected.bottomLeft.x, 0.01f);
            EXPECT_NEAR(corners[0].y, expected.bottomLeft.y, 0.01f);
            EXPECT_NEAR(corners[2].x, expected.topRight.x, 0.01f);
            EXPECT_NEAR(corners[2].y, expected.topRight.y, 0.01f);
        }
    }
}

// A tween of the transform between passes is taken in as the new position, not undone.
TEST(RectTransformTest, AMoveOfTheTransformBetweenPassesIsKept) {
    InterfaceScene scene;
    GameObject& object = scene.Element("Moved", {10, 0}, {50, 50});
    scene.Step();
    object.transform().SetLocalPosition({110, 40, 0});
    scene.Step();
    EXPECT_EQ(object.GetComponent<RectTransform>()->anchoredPosition(), Vector2(110, 40));
    EXPECT_EQ(object.transform().localPosition(), Vector3(110, 40, 0));
}

// A column with padding and spacing stacks its children from the top at their preferred heights
// across its whole width, and a fitter sizes the column to hold them.
TEST(LayoutGroupTest, AColumnStacksItsChildrenAndTheFitterSizesItToThem) {
    InterfaceScene scene;
    GameObject& column = scene.Element("Column", {}, {300, 10});
    auto& group = column.AddComponent<VerticalLayoutGroup>();
    group.padding = {10, 10, 10, 10};
    group.spacing = 5;
    group.childControlWidth = true;
    group.childControlHeight = true;
    group.childForceExpandHeight = false;
    auto& fitter = column.AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    const float heights[] = {50, 60, 70};
    GameObject* rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = &scene.Element("Row", {}, {10, 10}, &column);
        rows[i]->AddComponent<LayoutElement>().preferredSize = {-1, heights[i]};
    }
    GameObject& hidden = scene.Element("Hidden", {}, {10, 500}, &column);
    hidden.SetActive(false);
    scene.Step();

    EXPECT_FLOAT_EQ(column.GetComponent<RectTransform>()->rect().height, 10 + 50 + 5 + 60 + 5 + 70 + 10);
    // The column is centred at the origin, so its top is at half its height.
    const float top = (10 + 50 + 5 + 60 + 5 + 70 + 10) / 2.0f;
    const float expectedTops[] = {top - 10, top - 65, top - 130};
    for (int i = 0; i < 3; ++i) {
        const auto corners = rows[i]->GetComponent<RectTransform>()->GetWorldCorners();
        EXPECT_NEAR(corners[1].y, expectedTops[i], 0.01f) << i;
        EXPECT_NEAR(corners[1].x, -140, 0.01f) << i;
        EXPECT_NEAR(corners[2].x, 140, 0.01f) << i;
        EXPECT_EQ(rows[i]->GetComponent<Image>()->size(), Vector2(280, heights[i])) << i;
    }
}

// A grid fills as many columns of cells as fit its width, row after row.
TEST(LayoutGroupTest, AGridFillsTheColumnsThatFitThenTheNextRow) {
    InterfaceScene scene;
    GameObject& grid = scene.Element("Grid", {}, {330, 400});
    auto& cells = grid.AddComponent<GridLayoutGroup>();
    cells.cellSize = {100, 50};
    cells.cellSpacing = {10, 10};
    GameObject* items[5];
    for (auto*& item : items)
        item = &scene.Element("Cell", {}, {1, 1}, &grid);
    scene.Step();
    // Three columns of 100 and two gaps of 10 make 320, within 330.
    const Vector2 expected[] = {{-165, 200}, {-55, 200}, {55, 200}, {-165, 140}, {-55, 140}};
    for (int i = 0; i < 5; ++i) {
        const auto corners = items[i]->GetComponent<RectTransform>()->GetWorldCorners();
        EXPECT_NEAR(corners[1].x, expected[i].x, 0.01f) << i;
        EXPECT_NEAR(corners[1].y, expected[i].y, 0.01f) << i;
    }
}

}  // namespace
}  // namespace engine
