/*
 * Checks the two visuals that draw a link: ParticularLink, which lays a pooled segment between
 * neighbouring points, and Link, which shapes an engine LineRenderer. A test builds a visual,
 * hands it points and a colour through GetToShape, then reads back segments, sprites, pool counts
 * or line positions. The segment tests read their results straight after the call, while the line
 * test steps frames because easing and fading take time.
 */
#include "level/input/Link.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/testing/BoardSceneTest.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/SpriteRenderer.h"
#include "presentation/pool/PoolManager.h"
#include "presentation/pool/PrefabLibrary.h"

namespace glimvale {
namespace {

using Constants::ItemColor;
using engine::Vector3;

// Link visuals in a level scene's pools; the points are tile centres along a row, then up.
class LinkTest : public testing::BoardSceneTest {
protected:
    // Only red and blue have a sprite here, so a test that draws another colour through this
    // helper has to extend the map.
    ParticularLink& NewPress() {
        return engine::GameObject::Create("Link").AddComponentPrepared<ParticularLink>(
            [](ParticularLink& link) {
                link.linkColorSprites = {{ItemColor::Red, "Effects/LinkRed"},
                                         {ItemColor::Blue, "Effects/LinkBlue"}};
                link.superEnergizeSprite = "Effects/LinkSuper";
            });
    }
    // The first nine points run from (0, 0) to (8, 0) and the rest climb the column x = 8, so the
    // point with index 11 is (8, 3). Neighbours stay one tile apart round the corner too, and a
    // count of 0 gives an empty list.
    static std::vector<Vector3> Points(int count) {
        std::vector<Vector3> points;
        for (int i = 0; i < count; ++i)
            points.emplace_back(static_cast<float>(std::min(i, 8)),
                                static_cast<float>(std::max(i - 8, 0)), 0.0f);
        return points;
    }
    // A segment in use is absent from this count, so the tests compare it with a starting value
    // and don't depend on the size of the pool.
    static int FreeSegments() {
        return Pools().CountInactiveObjects(Constants::ObjectType::Link);
    }
    static std::vector<std::string> Sprites(const ParticularLink& link) {
        std::vector<std::string> sprites;
        for (int i = 0; i < link.SegmentCount(); ++i)
            sprites.push_back(
                link.Segment(i)->GetComponentInChildren<engine::SpriteRenderer>()->sprite());
        return sprites;
    }
};

TEST_F(LinkTest, OneSegmentJoinsEachPairOfPointsAndShrinkingGivesSegmentsBack) {
    ParticularLink& link = NewPress();
    const int free = FreeSegments();
    struct Step {
        int points;
        int segments;
    };
    // One link goes through the whole series, so the step from 5 to 3 points also shows two
    // segments returning: the free count rises from free - 4 to free - 2. A single point has no
    // partner and gives no segment.
    for (const Step step : {Step{1, 0}, Step{2, 1}, Step{5, 4}, Step{3, 2}, Step{0, 0}}) {
        link.GetToShape(Points(step.points), ItemColor::Red);
        EXPECT_EQ(link.SegmentCount(), step.segments) << step.points << " points";
        EXPECT_EQ(FreeSegments(), free - step.segments) << step.points << " points";
        EXPECT_EQ(link.Vertices.size(), static_cast<size_t>(step.points));
    }
}

TEST_F(LinkTest, ASegmentSitsMidwayWithItsUpAxisFromTheLaterPointToTheEarlier) {
    ParticularLink& link = NewPress();
    link.GetToShape(std::vector<Vector3>{{2, 3, 0}, {3, 3, 0}, {3, 4, 0}}, ItemColor::Blue);
    ASSERT_EQ(link.SegmentCount(), 2);
    struct Expected {
        Vector3 position;
        Vector3 up;
    };
    // From (2, 3) to (3, 3) the middle is (2.5, 3), and earlier minus later gives the up axis (-1,
    // 0). The vertical pair gives (3, 3.5) and (0, -1) in the same way.
    const Expected expected[] = {{{2.5f, 3, 0}, {-1, 0, 0}}, {{3, 3.5f, 0}, {0, -1, 0}}};
    for (int i = 0; i < 2; ++i) {
        const engine::Transform& segment = *link.Segment(i);
        EXPECT_LT(Vector3::Distance(segment.position(), expected[i].position), 1e-4f) << i;
        EXPECT_LT(Vector3::Distance(segment.TransformDirection(Vector3::up()), expected[i].up),
                  1e-4f)
            << i;
        // With up already checked, an unchanged forward axis leaves just a turn within the board's
        // plane and rules out a segment flipped over.
        EXPECT_LT(
            Vector3::Distance(segment.TransformDirection(Vector3::forward()), Vector3::forward()),
            1e-4f)
            << i;
        EXPECT_TRUE(segment.IsChildOf(link.transform()));
    }
}

TEST_F(LinkTest, FromTwelvePointsEverySegmentIsSuperEnergizedAndBackAtElevenItTakesTheColour) {
    ParticularLink& link = NewPress();
    link.GetToShape(Points(11), ItemColor::Red);
    EXPECT_EQ(Sprites(link), std::vector<std::string>(10, "Effects/LinkRed"));
    // The twelfth point adds one segment, yet all eleven must show the super sprite, so the ten
    // already laid have to be repainted as well.
    link.GetToShape(Points(12), ItemColor::Red);
    EXPECT_EQ(Sprites(link), std::vector<std::string>(11, "Effects/LinkSuper"));
    link.GetToShape(Points(11), ItemColor::Red);
    EXPECT_EQ(Sprites(link), std::vector<std::string>(10, "Effects/LinkRed"));
}

TEST_F(LinkTest, ANewPressReplacesThePreviousVisualAndItsSegmentsGoBackToThePool) {
    // Counted before the first press, so finding this number again later means the three segments
    // of the four-point link all came back.
    const int free = FreeSegments();
    ParticularLink& first = NewPress();
    first.GetToShape(Points(4), ItemColor::Red);
    // The handle reads as null once the object is gone. The plain reference `first` is good only
    // until the frame is stepped below.
    engine::Ref<ParticularLink> previous(&first);

    ParticularLink& second = NewPress();
    EXPECT_EQ(ParticularLink::In(engine.ActiveScene()), &second);
    EXPECT_EQ(ILinkDisplay::In(engine.ActiveScene()), &second);
    EXPECT_EQ(first.SegmentCount(), 0) << "the previous visual shows nothing";
    EXPECT_EQ(FreeSegments(), free);
    engine.StepFrames(1, FrameSeconds);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(FreeSegments(), free) << "the pool's segments outlive the visual";

    // No frame is stepped between these calls and their checks: fading to 0 must switch the object
    // off at once, and fading to 1 must switch it on again.
    second.Fade(1.0f, 0.0f);
    EXPECT_FALSE(second.gameObject().activeSelf());
    second.Fade(0.0f, 1.0f);
    EXPECT_TRUE(second.gameObject().activeSelf());
}

TEST_F(LinkTest, TheShippedLinkTemplateColoursItsSegmentsByTheLinksColour) {
    // This test bypasses NewPress, so the sprite names expected below come from the template's own
    // data and differ from the helper's, as the super sprite shows.
    const engine::GameObject* linkTemplate = PrefabLibrary::Tables().Single(SingleTemplate::link);
    ASSERT_NE(linkTemplate, nullptr);
    engine::GameObject& object = container.InstantiatePrefab(*linkTemplate);
    object.SetActive(true);
    auto* link = object.GetComponent<ParticularLink>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(ParticularLink::In(engine.ActiveScene()), link);
    link->GetToShape(Points(3), ItemColor::Green);
    EXPECT_EQ(Sprites(*link), std::vector<std::string>(2, "Effects/LinkGreen"));
    link->GetToShape(Points(12), ItemColor::Green);
    EXPECT_EQ(Sprites(*link), std::vector<std::string>(11, "Effects/LinkSuperEnergized"));
}

// The line variant eases points in and fades, one physics step at a time.
TEST_F(LinkTest, TheLineEasesNewPointsInAndFadesOutToNothing) {
    auto& object = engine::GameObject::Create("Line");
    auto& line = object.AddComponent<engine::LineRenderer>();
    Link& link = object.AddComponent<Link>();
    const auto shown = [&line] { return line.material().GetColor(Link::Color).a; };

    link.GetToShape(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}, ItemColor::Red);
    ASSERT_EQ(line.positionCount(), 2);
    EXPECT_LT(line.GetPosition(1).x, 1.0f) << "the second point starts on its way";
    // Ten frames are enough for the point to arrive exactly but not for the fade to finish, so the
    // two run at different lengths.
    engine.StepFrames(10, FrameSeconds);
    EXPECT_EQ(line.GetPosition(1), Vector3(1, 0, 0));
    EXPECT_GT(shown(), 0.0f);
    EXPECT_LT(shown(), 1.0f);
    engine.StepFrames(20, FrameSeconds);
    EXPECT_FLOAT_EQ(shown(), 1.0f) << "fully shown once the fade is over";

    link.GetToShape(std::vector<Vector3>{{0, 0, 0}}, ItemColor::Red);
    EXPECT_EQ(line.positionCount(), 1) << "a shorter link replaces the points at once";
    // An empty list starts the fade-out. The object must stay active until the fade ends, or the
    // line would vanish at once.
    link.GetToShape({}, ItemColor::Red);
    engine.StepFrames(10, FrameSeconds);
    EXPECT_TRUE(object.activeSelf()) << "the fade waits out its time";
    engine.StepFrames(20, FrameSeconds);
    EXPECT_FLOAT_EQ(shown(), 0.0f);
    EXPECT_FALSE(object.activeSelf());
}

}  // namespace
}  // namespace glimvale
