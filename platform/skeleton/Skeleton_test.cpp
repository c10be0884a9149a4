/*
 * Poses the small Figure skeleton and compares bones and slot alpha with values worked out by
 * hand. The fixture's tests drive a Skeleton directly with ApplyAnimation, or through an
 * AnimationState that is set, updated and applied in that order. The last test runs the same
 * figure inside an engine, where a BoneFollower carries a bone's pose over to another object.
 */
#include "platform/skeleton/Skeleton.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/BoneFollower.h"
#include "platform/skeleton/SkeletonComponent.h"

namespace skeleton {
namespace {

// A body on a root, an arm on the body; "wave" turns the arm and fades the hand, "hop" lifts
// and squashes the body.
constexpr const char* Figure = R"({
  "bones": ["root", {"name": "body", "parent": "root", "y": 1},
            {"name": "arm", "parent": "body", "x": 1}],
  "slots": [{"name": "hand", "bone": "arm", "attachment": "Hand"}],
  "animations": [
    {"name": "wave", "duration": 1, "bones": {"arm": {"rotate": [[0, 0], [1, 90]]}},
     "slots": {"hand": {"alpha": [[0, 1], [1, 0]]}}},
    {"name": "hop", "duration": 1, "bones": {"body": {"translate": [[0, 0, 0], [1, 0, 2]],
                                              "scale": [[0, 1, 1], [1, 2, 0.5]]}}}
  ]})";

class SkeletonPoseTest : public ::testing::Test {
protected:
    // Declared before `skeleton`, whose initialiser reads it: members are built in the order they
    // are declared.
    std::shared_ptr<const SkeletonData> data = std::make_shared<const SkeletonData>(SkeletonData::FromJson(Figure));
    Skeleton skeleton{data};

    // The name must be one of Figure's bones: FindBone's -1 would turn into a huge index here.
    const BoneWorld& Bone(const char* name) { return skeleton.bones()[static_cast<std::size_t>(data->FindBone(name))]; }
};

TEST_F(SkeletonPoseTest, SetupPoseChainsEachBoneOnItsParent) {
    EXPECT_FLOAT_EQ(Bone("body").worldY, 1.0f);
    EXPECT_FLOAT_EQ(Bone("arm").worldX, 1.0f);
    EXPECT_FLOAT_EQ(Bone("arm").worldY, 1.0f);
    EXPECT_FLOAT_EQ(skeleton.slotAlpha(0), 1.0f);
    EXPECT_EQ(skeleton.attachment(0), "Hand");
}

TEST_F(SkeletonPoseTest, KeysInterpolateAndChildrenFollowTheirParents) {
    skeleton.ApplyAnimation(*data->FindAnimation("wave"), 0.5f, false, 0);
    skeleton.ApplyAnimation(*data->FindAnimation("hop"), 0.5f, false, 1);
    // The body stands 1 higher and is scaled (1.5, 0.75); the arm sits 1 along its x, turned 45 degrees.
    EXPECT_NEAR(Bone("body").worldY, 2.0f, 1e-5f);
    // The arm's offset of 1 along x is stretched by the body's 1.5. The body's scale also acts on
    // the arm's 45 degree direction, (0.7071, 0.7071), part by part: 1.5 * 0.7071 and 0.75 *
    // 0.7071.
    EXPECT_NEAR(Bone("arm").worldX, 1.5f, 1e-5f);
    EXPECT_NEAR(Bone("arm").worldY, 2.0f, 1e-5f);
    EXPECT_NEAR(Bone("arm").a, 1.5f * 0.70710678f, 1e-5f);
    EXPECT_NEAR(Bone("arm").c, 0.75f * 0.70710678f, 1e-5f);
    EXPECT_NEAR(skeleton.slotAlpha(0), 0.5f, 1e-5f);

    skeleton.SetToSetupPose();
    EXPECT_FLOAT_EQ(Bone("arm").worldY, 1.0f) << "the setup pose is posed again, not the stale one";
}

TEST_F(SkeletonPoseTest, AMixFadesFromTheEarlierAnimationsPose) {
    AnimationState state(data);
    state.SetAnimation(0, "hop", false);
    state.Update(1.0f);
    state.Apply(skeleton);
    EXPECT_NEAR(Bone("body").worldY, 3.0f, 1e-5f);
    // 0.1 s into a mix of 0.4 s is a quarter. Hop ends with the body at 1 + 2 = 3, and wave has no
    // key for the body, which therefore heads for its setup height of 1: 3 - 0.25 * 2 = 2.5.
    state.SetMix("hop", "wave", 0.4f);
    state.SetAnimation(0, "wave", false);
    state.Update(0.1f);
    state.Apply(skeleton);
    // A quarter of the way from the hop's end to the wave's rest: the body comes down by a quarter of 2.
    EXPECT_NEAR(Bone("body").worldY, 2.5f, 1e-4f);
}

TEST(BoneFollowerTest, KeepsItsObjectOnTheBoneAfterTheFrame) {
    engine::Engine engine;
    engine::GameObject& item = engine::GameObject::Create("item");
    engine::GameObject& look = engine::GameObject::Create("look");
    look.transform().SetParent(&item.transform(), false);
    auto& animation = look.AddComponent<SkeletonAnimation>();
    animation.SetSkeletonData(std::make_shared<const SkeletonData>(SkeletonData::FromJson(Figure)));
    engine::GameObject& sprite = engine::GameObject::Create("sprite");
    sprite.transform().SetParent(&item.transform(), false);
    auto& follower = sprite.AddComponent<BoneFollower>();
    follower.skeleton = &animation;
    follower.boneName = "body";
    animation.animationState().SetAnimation(0, "hop", false);
    // 25 frames of 0.02 s are 0.5 s, half of hop: the body is at 1 + 1 = 2 and halfway to the
    // scale (2, 0.5).
    engine.StepFrames(25, 0.02f);
    EXPECT_NEAR(sprite.transform().localPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(sprite.transform().localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(sprite.transform().localScale().y, 0.75f, 1e-4f);


    // Ten more frames take hop to 0.7 s, where the body stands at 1 + 1.4 = 2.4. The sprite
    // staying at 2 shows that the follower stopped writing and did not keep to the last bone
    // found.
    follower.boneName = "tail";
    engine.StepFrames(10, 0.02f);
    EXPECT_NEAR(sprite.transform().localPosition().y, 2.0f, 1e-4f) << "a missing bone leaves the object where it is";
}

}  // namespace
}  // namespace skeleton
