// The fill queue: overflow, queued amounts topping up and splitting, pausing, and the actions
// at a full bar and at the end of all filling. Tweens are stepped by a headless engine.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "ui/meters/ProgressBar.h"
#include "ui/meters/ProgressBarController.h"

namespace glimvale {
namespace {

constexpr float Frame = 0.02f;
constexpr int FramesPerFill = 60;  // well past the bar's second

class ProgressBarControllerTest : public ::testing::Test {
protected:
    ProgressBarControllerTest() {
        bar.SetMaxValue(10);
        controller = std::make_unique<ProgressBarController>(
            bar, [this] { ++full; },
            [this] { ++fillingCompleted; });
    }

    std::vector<int> Queued() const {
        std::vector<int> values;
        for (const ProgressBarController::Amount& step : controller->Queue())
            values.push_back(step.Value);
        return values;
    }
    void Step(int frames = FramesPerFill) { engine.StepFrames(frames, Frame); }

    engine::Engine engine;
    MagicBallProgressBar& bar =
        engine::GameObject::Create("Bar").AddComponent<MagicBallProgressBar>();
    std::unique_ptr<ProgressBarController> controller;
    int full = 0;
    int fillingCompleted = 0;
};

TEST_F(ProgressBarControllerTest, AnOverflowFillsTheBarReportsItFullResetsItAndFillsTheRest) {
    bar.SetCurrentValue(8);
    controller->Fill(5);
    EXPECT_EQ(bar.CurrentValue(), 10);
    EXPECT_EQ(Queued(), (std::vector<int>{3}));
    Step();
    EXPECT_EQ(full, 1);
    EXPECT_EQ(bar.CurrentValue(), 3);
    EXPECT_EQ(fillingCompleted, 0);
    Step();
    EXPECT_EQ(bar.CurrentValue(), 3);
    EXPECT_EQ(fillingCompleted, 1);
    EXPECT_EQ(full, 1);
    EXPECT_FALSE(controller->IsFilling());
}

TEST_F(ProgressBarControllerTest, AmountsQueuedDuringAFillTopUpTheLastStepAndSplitAtTheMaximum) {
    controller->Fill(1);
    ASSERT_TRUE(controller->IsFilling());
    const std::vector<std::vector<int>> after = {{4}, {8}, {10, 2}};
    for (const std::vector<int>& expected : after) {
        controller->Fill(4);
        EXPECT_EQ(Queued(), expected);
    }
    // Every step full: a further amount is a step of its own.
    controller->EmptyQueue();
    controller->AddFillAmountToQueue(10);
    controller->Fill(3);
    EXPECT_EQ(Queued(), (std::vector<int>{10, 3}));
    // 1 and a queued 10: full once, 1 left.
    controller->EmptyQueue();
    controller->AddFillAmountToQueue(10);
    Step(4 * FramesPerFill);
    EXPECT_EQ(full, 1);
    EXPECT_EQ(bar.CurrentValue(), 1);
    EXPECT_EQ(fillingCompleted, 1);
}

TEST_F(ProgressBarControllerTest, APausedControllerEndsItsFillAndKeepsItsQueueUntilUnpaused) {
    controller->Fill(2);
    controller->Fill(3);
    controller->Pause();
    Step();
    EXPECT_EQ(bar.CurrentValue(), 2);
    EXPECT_EQ(Queued(), (std::vector<int>{3}));
    EXPECT_FALSE(controller->IsFilling());
    controller->Unpause();
    Step();
    EXPECT_EQ(bar.CurrentValue(), 5);
    EXPECT_EQ(fillingCompleted, 1);
}

TEST_F(ProgressBarControllerTest, ABarWithoutAMaximumPlaysNothingAndKeepsWhatItWasGiven) {
    bar.SetMaxValue(0);
    controller->Fill(5);
    controller->Fill(2);
    Step();
    EXPECT_EQ(full, 0) << "an unset maximum is never full";
    EXPECT_FALSE(controller->IsFilling());
    EXPECT_EQ(bar.CurrentValue(), 0);
    EXPECT_EQ(Queued(), (std::vector<int>{7}));
    bar.SetMaxValue(5);
    controller->FillRemaining();
    Step(3 * FramesPerFill);
    EXPECT_EQ(full, 1);
    EXPECT_EQ(bar.CurrentValue(), 2);
    EXPECT_EQ(fillingCompleted, 1);
}

// The middle part's picture fills with the value over the fill's second, shown from the first
// fill on (the bar has no cap), and empties and hides when the bar is full and starts again.
TEST_F(ProgressBarControllerTest, TheMagicBallBarsPictureFillsWithTheValueWhileItsNeedleTurns) {
    engine::GameObject& middle = engine::GameObject::Create("Fill");
    auto& picture = middle.AddComponent<engine::Image>();
    bar.middleFollower = &middle;
    bar.ResetProgressBarFiller();
    EXPECT_FALSE(middle.activeSelf());
    controller->Fill(6);
    EXPECT_TRUE(middle.activeSelf());
    Step(25);
    EXPECT_GT(picture.fillAmount(), 0.1f);
    EXPECT_LT(picture.fillAmount(), 0.5f);
    Step();
    EXPECT_FLOAT_EQ(picture.fillAmount(), 0.6f);
    EXPECT_NEAR(middle.transform().localEulerAngles().z, 360.0f + MagicBallProgressBar::Scale(0, 10, 6), 0.01f);
    controller->Fill(4);
    Step();
    EXPECT_EQ(full, 1);
    EXPECT_FLOAT_EQ(picture.fillAmount(), 0.0f);
    EXPECT_FALSE(middle.activeSelf());

    bar.SetCurrentValue(5);
    EXPECT_FLOAT_EQ(picture.fillAmount(), 0.5f) << "a value set is shown at once";
}

TEST_F(ProgressBarControllerTest, TheMagicBallNeedleTurnsFromEmptyToFull) {
    EXPECT_FLOAT_EQ(MagicBallProgressBar::Scale(0, 10, 0), -11.0f);
    EXPECT_FLOAT_EQ(MagicBallProgressBar::Scale(0, 10, 5), -5.5f);
    EXPECT_FLOAT_EQ(MagicBallProgressBar::Scale(0, 10, 10), 0.0f);
}

}  // namespace
}  // namespace glimvale
