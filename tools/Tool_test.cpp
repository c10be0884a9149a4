/*
 * Checks tools as loose items, without a board: their identity and reset, what each kind answers
 * about shuffling and sound, the creation effect and the combo hint. A test adds a template for
 * each kind it needs and then spawns tools of that kind. Effects are attached to the template
 * before the spawn, so that the spawned tool has its own. Time moves only when a test steps the
 * engine, which lets the hint's length be checked to within two frames.
 */
#include "tools/Tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/testing/LooseItems.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemType;

class ToolTest : public testing::LooseItemsTest {};

TEST_F(ToolTest, ReuseDrawsANewIdentityAndClearsTheFlagsButKeepsTheSpinnerOrder) {
    Tool& prefab = AddTemplate<Bomb>(ItemType::Bomb);
    // Each entry is the address of one of the template's effect fields, so the loop can fill both
    // with a recording group parented to the template.
    for (auto* group : {&prefab.idleParticleSystemGroup, &prefab.actionParticleSystemGroup}) {
        auto& object = engine::GameObject::Create("Effect");
        object.transform().SetParent(&prefab.transform(), false);
        *group = &object.AddComponent<testing::RecordingParticleGroup>();
    }
    Tool& bomb = Spawn<Bomb>(ItemType::Bomb);
    const int first = bomb.GetToolID();
    EXPECT_GE(first, Item::ToolIDMinimumValue);
    // The upper bound is exclusive: the maximum itself is never a valid identity.
    EXPECT_LT(first, Item::ToolIDMaximumValue);

    // Every field is moved away from its cleared value first, so that the checks after the reset
    // can tell clearing from leaving alone.
    bomb.isCreatedByUser = true;
    bomb.isUsedInCombo = true;
    bomb.SentEnergyToMagicBallBar = true;
    bomb.creatorSpinnerId = 43210;
    bomb.spinnerCreationOrder = 3;
    bomb.totalCreatedBySpinner = 5;
    bomb.ResetToDefaultState();

    EXPECT_NE(bomb.GetToolID(), first);
    EXPECT_FALSE(bomb.isCreatedByUser);
    EXPECT_FALSE(bomb.isUsedInCombo);
    EXPECT_FALSE(bomb.SentEnergyToMagicBallBar);
    EXPECT_EQ(bomb.creatorSpinnerId, 0);
    // These two values survive the reset, unlike creatorSpinnerId above, so code that reuses a
    // tool cannot count on them being zero.
    EXPECT_EQ(bomb.spinnerCreationOrder, 3);
    EXPECT_EQ(bomb.totalCreatedBySpinner, 5);
    for (auto* group : {bomb.idleParticleSystemGroup.Get(), bomb.actionParticleSystemGroup.Get()}) {
        auto& recorded = dynamic_cast<testing::RecordingParticleGroup&>(*group);
        // Once for the reset that took the tool into use, once for this one.
        EXPECT_EQ(recorded.clears, 2);
        // Each reset also switches the groups on, so two resets leave two true entries and no
        // false one.
        EXPECT_EQ(recorded.activeCalls, (std::vector<bool>{true, true}));
        // The tool must refer to its own child, not to the template's group, or tools of one kind
        // would share an effect.
        EXPECT_TRUE(recorded.transform().IsChildOf(bomb.transform()));
    }

    // Every enable draws anew too.
    const int beforeEnable = bomb.GetToolID();
    bomb.gameObject().SetActive(false);
    bomb.gameObject().SetActive(true);
    EXPECT_NE(bomb.GetToolID(), beforeEnable);
}

TEST_F(ToolTest, IdentitiesStayInTheirRange) {
    AddTemplate<Bomb>(ItemType::Bomb);
    Tool& bomb = Spawn<Bomb>(ItemType::Bomb);
    // The draws are random, so many are taken to give a value outside the range a chance to show
    // up. The returned number must also be the one stored.
    for (int i = 0; i < 2000; ++i) {
        const int id = bomb.SetRandomToolID();
        ASSERT_GE(id, Item::ToolIDMinimumValue);
        ASSERT_LT(id, Item::ToolIDMaximumValue);
        ASSERT_EQ(bomb.GetToolID(), id);
    }
}

TEST_F(ToolTest, KindsAnswerShuffleAndSoundAndAreKnownByClass) {
    AddTemplate<Bomb>(ItemType::Bomb);
    AddTemplate<RocketHorizontal>(ItemType::RocketHorizontal);
    AddTemplate<RocketVertical>(ItemType::RocketVertical);
    AddTemplate<Spinner>(ItemType::Spinner);
    AddTemplate<MegaSpinner>(ItemType::MegaSpinner);
    AddTemplate<MagicBall>(ItemType::MagicBall);
    AddTemplate<MagicBallJr>(ItemType::MagicBallJr);
    struct Row {
        ItemType itemType;
        bool preventsShuffle;
        bool isSpinner;
    };
    // Only the two spinner kinds leave a shuffle possible; every other kind listed prevents it.
    const Row rows[] = {
        {ItemType::Bomb, true, false},           {ItemType::RocketHorizontal, true, false},
        {ItemType::RocketVertical, true, false}, {ItemType::Spinner, false, true},
        {ItemType::MegaSpinner, false, true},    {ItemType::MagicBall, true, false},
        {ItemType::MagicBallJr, true, false},
    };
    for (const Row& row : rows) {
        Tool& tool = Spawn<Tool>(row.itemType);
        EXPECT_EQ(tool.PreventsShuffle(), row.preventsShuffle) << row.itemType;
        EXPECT_TRUE(tool.SoundCanBePlayed()) << row.itemType;
        // The mega spinner must pass the cast too, because code that looks for a Spinner by class
        // is meant to find both kinds.
        EXPECT_EQ(dynamic_cast<Spinner*>(&tool) != nullptr, row.isSpinner) << row.itemType;
        EXPECT_TRUE(tool.triggerItemFlyRoutine) << row.itemType;
    }
}

TEST_F(ToolTest, RocketsOfTheWreckingBallGoOffSilently) {
    AddTemplate<RocketHorizontal>(ItemType::RocketHorizontal);
    AddTemplate<RocketVertical>(ItemType::RocketVertical);
    auto& horizontal = Spawn<RocketHorizontal>(ItemType::RocketHorizontal);
    auto& vertical = Spawn<RocketVertical>(ItemType::RocketVertical);
    // Only the wrecking ball's flag silences a rocket; the bomb's flag, set on the other one
    // below, leaves its sound on.
    horizontal.createdByWreckingBall = true;
    EXPECT_FALSE(horizontal.SoundCanBePlayed());
    vertical.createdByBomb = true;
    EXPECT_TRUE(vertical.SoundCanBePlayed());
    // The two rocket kinds must stay apart by class: a cast to the vertical one fails for a
    // horizontal rocket.
    EXPECT_EQ(dynamic_cast<RocketVertical*>(static_cast<Tool*>(&horizontal)), nullptr);
}

TEST_F(ToolTest, CreationEffectPlaysOnlyForAPlayersTool) {
    Tool& prefab = AddTemplate<Bomb>(ItemType::Bomb);
    auto& object = engine::GameObject::Create("Creation");
    object.transform().SetParent(&prefab.transform(), false);
    prefab.creationParticles = &object.AddComponent<testing::RecordingParticleGroup>();

    Tool& players = Spawn<Bomb>(ItemType::Bomb);
    // The flag is set after the spawn but before the first step, in time for Start, which decides
    // whether the effect plays.
    players.isCreatedByUser = true;
    Tool& other = Spawn<Bomb>(ItemType::Bomb);
    engine.StepFrames(1, 0.02f);  // Start runs before the first update
    EXPECT_EQ(dynamic_cast<testing::RecordingParticleGroup&>(*players.creationParticles).plays, 1);
    EXPECT_EQ(dynamic_cast<testing::RecordingParticleGroup&>(*other.creationParticles).plays, 0);
}

TEST_F(ToolTest, TheComboHintNudgesTowardsThePartnerAndEndsAtRest) {
    AddTemplate<Bomb>(ItemType::Bomb);
    Tool& bomb = Spawn<Bomb>(ItemType::Bomb);
    bomb.transform().SetPosition(engine::Vector3(2, 3, 0));
    bomb.SetIndicatorOff();  // nothing to stop
    EXPECT_FALSE(bomb.ComboSuggestionMovementIsActive());

    bomb.StartComboSuggestionMovementSequence(engine::Vector3(3, 3, 0));
    EXPECT_TRUE(bomb.ComboSuggestionMovementIsActive());
    float farthest = 0.0f;
    // 40 frames of 0.02 s make 0.8 s, which covers the first two nudges, so the farthest point is
    // certain to be seen. The partner is on the same row, so y must not change.
    for (int frame = 0; frame < 40; ++frame) {
        engine.StepFrames(1, 0.02f);
        farthest = std::max(farthest, bomb.transform().position().x - 2.0f);
        EXPECT_FLOAT_EQ(bomb.transform().position().y, 3.0f);
    }
    // The partner is 1 unit away, so a tenth of the distance is 0.1.
    EXPECT_NEAR(farthest, 0.1f, 1e-3f) << "a tenth of the way to the partner";
    EXPECT_TRUE(bomb.ComboSuggestionMovementIsActive());
    bomb.SetIndicatorOff();
    EXPECT_FALSE(bomb.ComboSuggestionMovementIsActive());
    // Switching the hint off must put the tool back exactly where it was, or repeated hints would
    // shift it off its cell.
    EXPECT_EQ(bomb.transform().position(), engine::Vector3(2, 3, 0));

    // Left alone, the hint ends by itself: three passes of two out-and-back nudges of 0.4 s
    // with two pauses of 0.25 s.
    bomb.StartComboSuggestionMovementSequence(engine::Vector3(2, 4, 0));
    // Six nudges of 0.4 s and two pauses of 0.25 s make 2.9 s, or 145 frames. The hint must still
    // run after 144 frames and be over after 146.
    engine.StepFrames(144, 0.02f);
    EXPECT_TRUE(bomb.ComboSuggestionMovementIsActive());
    engine.StepFrames(2, 0.02f);
    EXPECT_FALSE(bomb.ComboSuggestionMovementIsActive());
    EXPECT_EQ(bomb.transform().position(), engine::Vector3(2, 3, 0));

    bomb.StartComboSuggestionMovementSequence(engine::Vector3(2, 4, 0));
    // The reset comes while the hint is running, so it has to stop the movement itself.
    bomb.ResetToDefaultState();
    EXPECT_FALSE(bomb.ComboSuggestionMovementIsActive()) << "a reused tool has no hint";
}

}  // namespace
}  // namespace glimvale
