/*
 * Checks the sorting layer list, the layer and order shared by drawn components, and the state
 * that materials, images, lines and trails keep. No drawing takes place: the tests set values
 * through the components and read them back. The layer list is shared by the whole process, so the
 * fixture installs four known layers before each test and restores the default afterwards. Only
 * the trail test steps the engine, because its points depend on game time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/SortingGroup.h"
#include "platform/presentation/SortingLayers.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/presentation/TrailRenderer.h"

namespace engine {
namespace {

// The ids expected below are places in the list set here: Background 0, Default 1, Items 2,
// Highlight 3. An inserted or reordered name changes them.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { SortingLayers::Set({"Background", "Default", "Items", "Highlight"}); }
    // Without the reset, the four layers would still be in force for tests that run later in the
    // same process.
    void TearDown() override { SortingLayers::Reset(); }

    Engine engine;
};

TEST_F(RendererTest, SortingLayersAreLookedUpByName) {
    EXPECT_EQ(SortingLayers::NameToID("Background"), 0);
    EXPECT_EQ(SortingLayers::NameToID("Highlight"), 3);
    // Lookup is case-sensitive, so a different first letter makes the name unknown.
    EXPECT_EQ(SortingLayers::NameToID("highlight"), -1);
    EXPECT_EQ(SortingLayers::IDToName(2), "Items");
    EXPECT_EQ(SortingLayers::IDToName(4), "");
}

TEST_F(RendererTest, RefusedLayerListsLeaveTheOldOne) {
    EXPECT_THROW(SortingLayers::Set({}), std::invalid_argument);
    EXPECT_THROW(SortingLayers::Set({"A", "B", "A"}), std::invalid_argument);
    // Four is the count from SetUp, which shows that neither refused call touched the list.
    EXPECT_EQ(SortingLayers::count(), 4);
}

TEST_F(RendererTest, EverySortableTakesLayersByNameAndFallsBackToTheBottom) {
    GameObject& object = GameObject::Create("Piece");
    auto& sprite = object.AddComponent<SpriteRenderer>();
    auto& group = object.AddComponent<SortingGroup>();
    auto& canvas = object.AddComponent<Canvas>();
    // Reaching all three through the base class runs the same checks on a renderer, a group and a
    // canvas.
    Sortable* sortables[] = {&sprite, &group, &canvas};

    LogCapture log;
    for (Sortable* sortable : sortables) {
        sortable->SetSortingLayerName("Items");
        sortable->SetSortingOrder(7);
        EXPECT_EQ(sortable->sortingLayerID(), 2);
        EXPECT_EQ(sortable->sortingLayerName(), "Items");
        EXPECT_EQ(sortable->sortingOrder(), 7);

        sortable->SetSortingLayerName("highlight_Items");
        // The name contains "Items" but only a full match counts, so the layer drops from Items to
        // id 0, the bottom one.
        EXPECT_EQ(sortable->sortingLayerName(), "Background");
        sortable->SetSortingLayerID(9);
        EXPECT_EQ(sortable->sortingLayerID(), 0);
    }
    // Two refused values, one name and one id, for each of three sortables.
    EXPECT_EQ(log.Count(LogType::Warning), 6u);
    EXPECT_TRUE(log.Contains("highlight_Items"));
}

TEST_F(RendererTest, OwnMaterialIsACopyThatLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>("Highlight", "Sprites/Light");
    shared->SetFloat("_light", 0.2f);

    auto& first = GameObject::Create("First").AddComponent<SpriteRenderer>();
    auto& second = GameObject::Create("Second").AddComponent<SpriteRenderer>();
    first.SetMaterial(shared);
    second.SetMaterial(shared);

    Material& own = first.material();
    own.SetFloat("_light", 0.8f);
    // The same address on a second call means that no further copy was made, so a reference from
    // material() keeps seeing later changes.
    EXPECT_EQ(&first.material(), &own);  // made once
    EXPECT_FLOAT_EQ(shared->GetFloat("_light"), 0.2f);
    EXPECT_FLOAT_EQ(second.sharedMaterial()->GetFloat("_light"), 0.2f);
    EXPECT_EQ(own.shader(), "Sprites/Light");

    // A copied renderer shares the original's instance until it asks for its own.
    auto& copy = Instantiate(first);
    // Copying a renderer copies the pointer to the material but not the ownership, which is why
    // the next material() call on the copy makes a separate one and leaves 0.8 in the original.
    EXPECT_EQ(copy.sharedMaterial().get(), &own);
    copy.material().SetFloat("_light", 0.0f);
    EXPECT_FLOAT_EQ(own.GetFloat("_light"), 0.8f);

    // Assigning again drops the own copy.
    first.SetMaterial(shared);
    EXPECT_EQ(first.sharedMaterial(), shared);
}

TEST_F(RendererTest, MaterialParametersAreKeptByNameAndType) {
    Material material;
    EXPECT_FALSE(material.HasProperty("_centerCoordinates"));
    // A colour that was never set reads as white, while a missing float reads as 0.
    EXPECT_EQ(material.GetColor("_Color"), Color::white());
    material.SetVector("_centerCoordinates", Vector4(0.5f, 0.25f));
    material.SetFloat("_maskRadius", 0.2f);
    material.SetColor(Color(0.5f, 0.5f, 0.5f, 0.5f));
    material.SetFloat("_maskRadius", 0.3f);
    // The two components left out when the vector was made read back as zero.
    EXPECT_EQ(material.GetVector("_centerCoordinates"), Vector4(0.5f, 0.25f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(material.GetFloat("_maskRadius"), 0.3f);
    EXPECT_EQ(material.color(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(material.GetFloat("_centerCoordinates"), 0.0f);  // a vector is not a float
    EXPECT_FALSE(material.Holds("_centerCoordinates", 0.5f));

    // A name the material cannot keep is refused, not cut to a name it never had.
    const std::string tooLong(Material::MaxPropertyName + 1, 'x');
    EXPECT_THROW(material.SetFloat(tooLong, 1.0f), std::length_error);
    EXPECT_FALSE(material.HasProperty(tooLong));
    // Dropping one character gives a name of exactly MaxPropertyName characters, the longest that
    // is accepted.
    material.SetFloat(tooLong.substr(1), 1.0f);
    EXPECT_FLOAT_EQ(material.GetFloat(tooLong.substr(1)), 1.0f);
}

TEST_F(RendererTest, ImageFillStaysWithinZeroAndOne) {
    auto& image = GameObject::Create("Bar").AddComponent<Image>();
    // Each pair is the value set and the value expected back: one inside the range, one below it
    // and one above.
    const float fills[][2] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {2.0f, 1.0f}};
    for (const auto& fill : fills) {
        image.SetFillAmount(fill[0]);
        EXPECT_EQ(image.fillAmount(), fill[1]);
    }
}

TEST_F(RendererTest, LineRefusesPointsOutsideItsCount) {
    auto& line = GameObject::Create("Link").AddComponent<LineRenderer>();
    const std::vector<Vector3> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    line.SetPositions(points);
    EXPECT_EQ(line.positionCount(), 3);
    // With three points the valid indices are 0 to 2, so this is the last one and 3 must throw.
    line.SetPosition(2, {2, 2, 0});
    EXPECT_EQ(line.GetPosition(2), Vector3(2, 2, 0));
    EXPECT_THROW(line.SetPosition(3, {}), std::out_of_range);
    EXPECT_THROW(line.GetPosition(-1), std::out_of_range);
    line.SetPositionCount(1);
    EXPECT_EQ(line.positions().size(), 1u);
    // A negative count is taken as zero instead of being refused.
    line.SetPositionCount(-4);
    EXPECT_EQ(line.positionCount(), 0);
}

TEST_F(RendererTest, TrailRecordsMovesAndForgetsOldPoints) {
    constexpr float Frame = 0.125f;
    auto& trail = GameObject::Create("Flyer").AddComponent<TrailRenderer>();
    trail.SetTime(0.5f);
    trail.SetMinVertexDistance(0.5f);

    // The first step lays a point although the object has not moved, so the trail has a start to
    // measure from.
    engine.Step(Frame);
    EXPECT_EQ(trail.positionCount(), 1);
    trail.transform().SetPosition({0.25f, 0, 0});  // too close to add a point
    engine.Step(Frame);
    EXPECT_EQ(trail.positionCount(), 1);
    trail.transform().SetPosition({1, 0, 0});
    // The object is now 1 unit from the last recorded point, above the minimum of 0.5. The move to
    // 0.25 left no point, so it does not count as the start of this distance.
    engine.Step(Frame);
    ASSERT_EQ(trail.positionCount(), 2);
    EXPECT_EQ(trail.positions()[1], Vector3(1, 0, 0));

    engine.StepFrames(2, Frame);  // the first point was laid 0.5 s ago
    // The second point was laid on the third step and is only 0.25 s old, so it stays.
    EXPECT_EQ(trail.positionCount(), 1);

    // Emission goes off before the move: 4 units would otherwise be far enough to lay a new point.
    trail.SetEmitting(false);
    trail.Clear();
    trail.transform().SetPosition({5, 0, 0});
    engine.Step(Frame);
    EXPECT_EQ(trail.positionCount(), 0);
}

}  // namespace
}  // namespace engine
