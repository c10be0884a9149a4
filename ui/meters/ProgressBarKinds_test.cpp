// How each kind of bar draws its value: the area bar's caps, the mega spinner's full bar and the
// DovrasGift bar's three steps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "ui/meters/ProgressBar.h"
#include "ui/meters/ProgressBarController.h"

namespace glimvale {
namespace {

constexpr float Frame = 0.02f;

// A part of a bar: an object with a picture of the given width.
engine::GameObject& Part(const char* name, float width, float x = 0.0f) {
    // The part is created inside the running engine and handed back by reference, so an Engine
    // must already exist when this is called.
    engine::GameObject& part = engine::GameObject::Create(name);
    part.transform().SetLocalPosition({x, 0.0f, 0.0f});
    part.AddComponent<engine::Image>().SetSize({width, 40.0f});
    return part;
}

float FillOf(const engine::GameObject& part) { return part.GetComponent<engine::Image>()->fillAmount(); }

class ProgressBarKindsTest : public ::testing::Test {
protected:
    // Time moves only through here: 300 frames make 6 seconds, 60 make 1.2.
    void Step(int frames) { engine.StepFrames(frames, Frame); }
    engine::Engine engine;
};

TEST_F(ProgressBarKindsTest, TheAreaBarsCapsStandForAUnitEach) {
    engine::GameObject& object = engine::GameObject::Create("Area Bar");
    // The object stays inactive while the three followers are assigned, so whatever the bar does
    // on activation finds its parts in place.
    object.SetActive(false);
    auto& bar = object.AddComponent<AreaProgressBar>();
    engine::GameObject& middle = Part("Middle", 500.0f);
    engine::GameObject& right = Part("Right", 20.0f, 10.0f);
    engine::GameObject& left = Part("Left", 20.0f);
    bar.middleFollower = &middle;
    bar.rightFollower = &right;
    bar.leftFollower = &left;
    object.SetActive(true);
    // Five units over a middle part 500 wide make 100 per unit.
    bar.SetMaxValue(5);
    const struct {
        int value;
        float middleFill, rightX;
    } cases[] = {{1, 0.0f, 10.0f}, {3, 0.4f, 210.0f}, {5, 0.8f, 410.0f}};
    // The first unit belongs to the caps, so the middle shows (value - 1) / 5. For 3 that is 0.4,
    // and the right cap moves from its default 10 by 2 * 100 to 210. A full bar therefore fills
    // the middle to 0.8, not 1.
    for (const auto& c : cases) {
        bar.SetCurrentValue(c.value);
        EXPECT_FLOAT_EQ(FillOf(middle), c.middleFill) << c.value;
        EXPECT_FLOAT_EQ(right.transform().localPosition().x, c.rightX) << c.value;
        EXPECT_TRUE(left.activeSelf());
    }
    // Zero and one both leave the middle empty and the right cap at 10; the left cap being hidden
    // is what tells them apart.
    bar.SetCurrentValue(0);
    EXPECT_FALSE(left.activeSelf());
    EXPECT_FLOAT_EQ(right.transform().localPosition().x, 10.0f) << "back to its default place";
}

TEST_F(ProgressBarKindsTest, AFullMegaSpinnerBarStaysFullWhenReset) {
    auto& bar = engine::GameObject::Create("Mega Spinner Bar").AddComponent<MegaSpinnerProgressBar>();
    engine::GameObject& middle = Part("Middle", 200.0f);
    bar.middleFollower = &middle;
    // The maximum of ten comes with the bar; nothing here sets it.
    EXPECT_EQ(bar.MaxValue(), 10);
    int full = 0;
    int done = 0;
    // The callbacks hold references to the counters, so these are declared first and outlive the
    // controller.
    ProgressBarController controller(bar, [&full] { ++full; }, [&done] { ++done; });
    controller.Fill(12);
    Step(300);
    EXPECT_EQ(bar.CurrentValue(), 10) << "the wins stop at ten";
    EXPECT_EQ(full, 1) << "what does not fit is dropped, not counted as full again and again";
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(controller.IsFilling());
    bar.ResetProgressBarFiller();
    EXPECT_EQ(bar.CurrentValue(), 10);
    EXPECT_FLOAT_EQ(FillOf(middle), 11.0f / 12.0f);
    // The same reset from 4 does go to zero: holding the value is for the full bar alone.
    bar.SetCurrentValue(4);
    bar.ResetProgressBarFiller();
    EXPECT_EQ(bar.CurrentValue(), 0);
}

class DovrasGiftBarTest : public ProgressBarKindsTest {
protected:
    DovrasGiftBarTest() {
        engine::GameObject& object = engine::GameObject::Create("Gift Bar");
        object.SetActive(false);
        bar = &object.AddComponent<DovrasGiftProgressBar>();
        // The members below are initialised before this body runs, and the base's engine before
        // them, so the parts exist by now.
        bar->middleFollower = &middle;
        bar->rightFollower = &right;
        bar->leftFollower = &left;
        object.SetActive(true);
        EventManager::OnDovrasOpenChest.Subscribe(this, &DovrasGiftBarTest::Opened);
    }
    // The event belongs to EventManager, not to the fixture, and would keep a pointer to a
    // destroyed one.
    ~DovrasGiftBarTest() override { EventManager::OnDovrasOpenChest.Unsubscribe(this, &DovrasGiftBarTest::Opened); }
    void Opened(const DovrasOpenChestEventArgs& args) { chests.push_back(args.ChestIndex); }

    engine::GameObject& middle = Part("Middle", 700.0f);
    engine::GameObject& right = Part("Right", 20.0f);
    engine::GameObject& left = Part("Left", 30.0f, 5.0f);
    DovrasGiftProgressBar* bar = nullptr;
    std::vector<int> chests;
};

TEST_F(DovrasGiftBarTest, ItsThreeStepsFillTheMiddlePartAndTheCapNeverDividesByZero) {
    EXPECT_EQ(bar->MaxValue(), 3);
    // The default comes from the left part's x and width, 5 + 30 - 1 = 34, not from the right
    // part's own x of 0.
    EXPECT_FLOAT_EQ(bar->rightFollowerDefaultLocalPosition.x, 5.0f + 30.0f - 1.0f);
    // One step gives 230 / 700, about 0.329 and so a little under a third, while the last step
    // fills the part exactly.
    EXPECT_FLOAT_EQ(bar->FillFraction(1), (290.0f - 60.0f) / 700.0f);
    EXPECT_FLOAT_EQ(bar->FillFraction(3), 1.0f);
    // Value 0 must still give a finite place, 34 - 7 = 27; the full bar adds the whole width of
    // 700 to it.
    EXPECT_FLOAT_EQ(bar->RightFollowerTargetX(0), 34.0f - 7.0f);
    EXPECT_FLOAT_EQ(bar->RightFollowerTargetX(3), 34.0f + 700.0f - 7.0f);
}

TEST_F(DovrasGiftBarTest, AFullBarHasNothingToPlayAndAnEmptyingOneOpensEachChest) {
    ProgressBarController controller(*bar, [] {});
    bar->SetCurrentValue(3);
    EXPECT_FALSE(bar->Fill(1).IsActive()) << "no sequence into a full bar";
    EXPECT_EQ(bar->CurrentValue(), 3);
    controller.Fill(-3);
    Step(60);
    EXPECT_EQ(bar->CurrentValue(), 0);
    // front() and back() on an empty vector are undefined, so the test stops here if no chest was
    // announced.
    ASSERT_FALSE(chests.empty());
    EXPECT_EQ(chests.front(), 3);
    EXPECT_EQ(chests.back(), 0);
    EXPECT_FALSE(left.activeSelf()) << "an empty bar is reset";
}

}  // namespace
}  // namespace glimvale
