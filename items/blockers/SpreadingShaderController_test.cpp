// The growing look of a new resin, stepped one physics step at a time on a shipped resin.
#include "items/blockers/SpreadingShaderController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "board/ItemHandlerComponent.h"
#include "board/testing/BoardScene.h"
#include "items/blockers/ResinBlockerBubbleRandomizer.h"
#include "items/blockers/SpreadingBlocker.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "presentation/effects/MaskParticleController.h"

namespace glimvale::testing {
namespace {

using Constants::ItemType;
using Constants::SpreadingDirection;

// A settled board with one resin from the level, and a resin made beside it as a spread
// makes one: placed on a piece, told the side it came from and shown the swallowed piece.
class GrowingResin : public BoardScene {
public:
    explicit GrowingResin(SpreadingDirection direction) {
        LoadBoard(MakeLevel(PictureRows("* * * / * R *"), {{"R", Cell("Fillable", "Resin")}}));
        loaded = StepUntilStill() >= 0;
        fromLevel = dynamic_cast<Resin*>(MidAt(1, 0));
        grown = dynamic_cast<Resin*>(Items().CreateAndPlaceItem(ItemType::Resin, 0, 0));
        if (!grown || !grown->spreadingShaderController)
            return;
        grown->Initialize(direction);
        grown->SetConsumingPieceSprite("Items/BluePiece");
        controller = grown->spreadingShaderController.Get();
    }

    const engine::Material& GrownMaterial() const {
        return *controller->spriteRenderer->sharedMaterial();
    }
    bool BubblesShown() const { return controller->bubblesParent->gameObject().activeSelf(); }
    bool SwallowedPieceShown() const {
        return grown->consumingPieceSpriteObject->gameObject().activeSelf();
    }

    bool loaded = false;
    Resin* fromLevel = nullptr;
    Resin* grown = nullptr;
    SpreadingShaderController* controller = nullptr;
};

TEST(SpreadingShaderControllerTest, TheMaskGrowsFromTheSideItCameFromAndThenTheResinIsWhole) {
    struct Case {
        SpreadingDirection direction;
        engine::Vector4 centre;
    };
    const Case cases[] = {
        {SpreadingDirection::FromLeftSide, {0.0f, 0.5f}},
        {SpreadingDirection::FromTopSide, {0.5f, 1.0f}},
        {SpreadingDirection::FromRightSide, {1.0f, 0.5f}},
        {SpreadingDirection::FromBottomSide, {0.5f, 0.0f}},
        {SpreadingDirection::FromCenter, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        GrowingResin scene(c.direction);
        ASSERT_TRUE(scene.loaded);
        ASSERT_NE(scene.controller, nullptr);
        SpreadingShaderController& controller = *scene.controller;
        EXPECT_EQ(scene.GrownMaterial().name(), "Resin Growing");
        EXPECT_EQ(scene.GrownMaterial().GetVector(SpreadingShaderController::CenterCoordinatesProperty),
                  c.centre);
        EXPECT_FALSE(scene.BubblesShown());

        int bubblesFrom = 0;
        int wholeAt = 0;
        std::vector<float> radii;
        for (int step = 1; step <= 40 && !wholeAt; ++step) {
            const std::shared_ptr<engine::Material> growing =
                controller.spriteRenderer->sharedMaterial();
            controller.FixedUpdate();
            radii.push_back(growing->GetFloat(SpreadingShaderController::MaskRadiusProperty));
            if (!bubblesFrom && scene.BubblesShown())
                bubblesFrom = step;
            if (!controller.Growing()) {
                wholeAt = step;
            } else {
                EXPECT_TRUE(scene.SwallowedPieceShown()) << "step " << step;
            }
            if (step == 1) {
                EXPECT_TRUE(controller.spawnParticleSystem->isPlaying());
            }
        }
        EXPECT_EQ(bubblesFrom, 25);
        EXPECT_EQ(wholeAt, 37);
        ASSERT_FALSE(radii.empty());
        EXPECT_FLOAT_EQ(radii.front(), SpreadingShaderController::StartMaskRadius);
        EXPECT_NEAR(radii.back(), 1.1f, 0.03f);
        EXPECT_FALSE(scene.SwallowedPieceShown()) << "the grown resin covers the piece";
        EXPECT_EQ(scene.GrownMaterial().name(), "Resin");
        EXPECT_FALSE(scene.GrownMaterial().HasProperty(SpreadingShaderController::MaskRadiusProperty));
    }
}

// The growth sparkles follow the growth mask: none while the reveal is short of the tile's
// middle, a full stream once it covers it, none once the resin is whole. Each resin has a mask
// of its own.
TEST(SpreadingShaderControllerTest, TheGrowthSparklesThickenOverTheMiddleAndStopWhenWhole) {
    GrowingResin scene(SpreadingDirection::FromLeftSide);
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(scene.controller, nullptr);
    SpreadingShaderController& controller = *scene.controller;
    ASSERT_NE(controller.growthParticles.Get(), nullptr);
    MaskParticleController& sparkles = *controller.growthParticles;
    EXPECT_NE(sparkles.maskMaterial,
              scene.fromLevel->spreadingShaderController->growthParticles->maskMaterial);
    const engine::ParticleSystem& system = *sparkles.GetComponent<engine::ParticleSystem>();
    sparkles.Start();  // the resin was made this frame
    auto rateAfterStep = [&] {
        controller.FixedUpdate();
        sparkles.Update();
        return system.emission().rateOverTime;
    };
    // From the left edge, 0.2 wide and 0.025 more a step.
    std::vector<float> rates;
    while (controller.Growing())
        rates.push_back(rateAfterStep());
    ASSERT_GE(rates.size(), 30u);
    EXPECT_FLOAT_EQ(rates[0], 0.0f);
    EXPECT_FLOAT_EQ(rates[4], 0.0f);
    EXPECT_FLOAT_EQ(rates[20], MaskParticleController::ParticlesPerSecondAtFullRed);
    EXPECT_FLOAT_EQ(rates.back(), 0.0f) << "whole: nothing grows";
    EXPECT_TRUE(std::is_sorted(rates.begin(), rates.end() - 1))
        << "the stream only thickens while it grows";
}

// A resin the level starts with is whole after its first physics step, with no spawn effect.
TEST(SpreadingShaderControllerTest, AResinFromTheLevelIsWholeAtOnce) {
    GrowingResin scene(SpreadingDirection::FromCenter);
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(scene.fromLevel, nullptr);
    const SpreadingShaderController& controller = *scene.fromLevel->spreadingShaderController;
    EXPECT_FALSE(controller.Growing());
    EXPECT_EQ(controller.spriteRenderer->sharedMaterial()->name(), "Resin");
    EXPECT_TRUE(controller.bubblesParent->gameObject().activeSelf());
    EXPECT_FALSE(controller.spawnParticleSystem->isPlaying());
}

// Every bubble sits a little off its template's place, pops in to about its full size, and
// shrinks to nothing when the bubbles are hidden.
TEST(SpreadingShaderControllerTest, BubblesSitNearTheirPlacesAndPopInToAboutFullSize) {
    GrowingResin scene(SpreadingDirection::FromCenter);
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(scene.controller, nullptr);
    ResinBlockerBubbleRandomizer& bubbles = *scene.controller->bubblesParent;
    const std::vector<engine::Vector3> templatePlaces = {
        {-0.2f, 0.15f, 0.0f}, {0.18f, 0.05f, 0.0f}, {-0.02f, -0.2f, 0.0f}};
    ASSERT_EQ(bubbles.transform().children().size(), templatePlaces.size());
    for (std::size_t i = 0; i < templatePlaces.size(); ++i) {
        const engine::Vector3 place = bubbles.transform().children()[i]->localPosition();
        EXPECT_LE(std::abs(place.x - templatePlaces[i].x), 0.08f) << i;
        EXPECT_LE(std::abs(place.y - templatePlaces[i].y), 0.08f) << i;
        EXPECT_EQ(bubbles.transform().children()[i]->localScale(), engine::Vector3()) << i;
    }

    // The growth restarts the pop-in up to its last step; two seconds see the last one out.
    scene.engine.StepFrames(100, BoardScene::FrameSeconds);
    ASSERT_FALSE(scene.controller->Growing());
    for (engine::Transform* bubble : bubbles.transform().children()) {
        EXPECT_GE(bubble->localScale().x, 0.95f);
        EXPECT_LE(bubble->localScale().x, 1.05f);
    }
    scene.controller->DisableBubbles();
    for (engine::Transform* bubble : bubbles.transform().children())
        EXPECT_EQ(bubble->localScale(), engine::Vector3());
}

}  // namespace
}  // namespace glimvale::testing
