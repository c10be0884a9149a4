#include "items/blockers/CurtainBlocker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/ItemHandlerComponent.h"
#include "board/testing/BoardScene.h"
#include "core/events/EventManager.h"
#include "items/CurtainRegistry.h"
#include "items/blockers/CurtainChainGenerator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/SpriteRenderer.h"
#include "tools/ToolKinds.h"

namespace glimvale::testing {
namespace {

using Constants::ItemOrder;
using Constants::ItemType;

// What the curtains raised.
struct CurtainEvents {
    int tookDamage = 0, startedFlying = 0, startedBreaking = 0, rolledUp = 0, finishedBreaking = 0;
    CurtainEvents() {
        EventManager::OnItemTookDamage.Subscribe(this, &CurtainEvents::TookDamage);
        EventManager::OnPieceStartedFlyingToCurtain.Subscribe(this, &CurtainEvents::StartedFlying);
        EventManager::OnCurtainStartedBreaking.Subscribe(this, &CurtainEvents::StartedBreaking);
        EventManager::OnRollUpCurtain.Subscribe(this, &CurtainEvents::RolledUp);
        EventManager::OnCurtainFinishedBreaking.Subscribe(this, &CurtainEvents::FinishedBreaking);
    }
    ~CurtainEvents() {
        EventManager::OnItemTookDamage.Unsubscribe(this, &CurtainEvents::TookDamage);
        EventManager::OnPieceStartedFlyingToCurtain.Unsubscribe(this, &CurtainEvents::StartedFlying);
        EventManager::OnCurtainStartedBreaking.Unsubscribe(this, &CurtainEvents::StartedBreaking);
        EventManager::OnRollUpCurtain.Unsubscribe(this, &CurtainEvents::RolledUp);
        EventManager::OnCurtainFinishedBreaking.Unsubscribe(this, &CurtainEvents::FinishedBreaking);
    }
    CurtainEvents(const CurtainEvents&) = delete;
    CurtainEvents& operator=(const CurtainEvents&) = delete;

    void TookDamage(const ItemTookDamageEventArgs& args) {
        if (dynamic_cast<const CurtainBlocker*>(args.item.Get()))
            ++tookDamage;
    }
    void StartedFlying(const PieceStartedFlyingToCurtainEventArgs&) { ++startedFlying; }
    void StartedBreaking(const ItemEventArgs&) { ++startedBreaking; }
    void RolledUp(const EventArgsBase&) { ++rolledUp; }
    void FinishedBreaking(const ItemEventArgs&) { ++finishedBreaking; }
};

// A shipped red curtain of the given health over the two bottom-left tiles, under a row of
// pieces to break: r red, b blue.
class CurtainBoard : public BoardScene {
public:
    explicit CurtainBoard(int health, std::string_view picture = "r r r r b / c - y y y") {
        const nlohmann::json curtainCell = {
            {"type", "Fillable"},
            {"midground", "YellowPiece"},
            {"foreground",
             {{"itemType", "CurtainRed"},
              {"attributeList",
               {{{"kind", "SizeAttribute"}, {"width", 2}, {"height", 1}},
                {{"kind", "HealthAttribute"}, {"health", health}}}}}}};
        LoadBoard(MakeLevel(PictureRows(picture),
                            {{"c", curtainCell}, {"-", Cell("Fillable", "YellowPiece")}}));
        loaded = StepUntilStill() >= 0;
        curtain = dynamic_cast<CurtainBlocker*>(At(0, 0).GetItemAtOrder(ItemOrder::Fore));
    }

    // Breaks the piece on (x, 1) and lets everything settle.
    bool BreakTopPiece(int x) {
        RequireMidAt(x, 1).Break();
        return StepUntilStill(*board, 400);
    }

    bool loaded = false;
    CurtainBlocker* curtain = nullptr;
    CurtainEvents events;
};

TEST(CurtainBlockerTest, PiecesOfItsColourFillItAndTheLastRollsItUp) {
    CurtainBoard scene(3);
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(scene.curtain, nullptr);
    CurtainBlocker& curtain = *scene.curtain;
    EXPECT_EQ(scene.At(1, 0).GetItemAtOrder(ItemOrder::Fore), &curtain) << "covers both tiles";
    EXPECT_TRUE(curtain.IsActive());
    EXPECT_EQ(curtain.Capacity(), 3);
    EXPECT_EQ(CurtainRegistry::FindCurtainWithCapacity(ItemType::CurtainRed), &curtain);
    EXPECT_FALSE(CurtainRegistry::HasActiveCurtains(ItemType::CurtainBlue));
    // A blue piece is not its colour; each red one takes one off the counter.
    ASSERT_TRUE(scene.BreakTopPiece(4));
    EXPECT_EQ(curtain.health, 3);
    for (int arrived = 1; arrived <= 2; ++arrived) {
        ASSERT_TRUE(scene.BreakTopPiece(arrived - 1)) << arrived;
        EXPECT_EQ(curtain.health, 3 - arrived) << arrived;
    }
    EXPECT_EQ(scene.events.tookDamage, 2);
    EXPECT_EQ(scene.events.startedBreaking, 0);

    const Item* rolledUp = &curtain;
    ASSERT_TRUE(scene.BreakTopPiece(2));
    EXPECT_EQ(scene.events.startedBreaking, 1);
    EXPECT_EQ(scene.events.rolledUp, 1);
    EXPECT_EQ(scene.events.finishedBreaking, 1);
    EXPECT_EQ(scene.events.tookDamage, 2) << "the last arrival is no hit";
    EXPECT_FALSE(CurtainRegistry::HasActiveCurtains(ItemType::CurtainRed));
    for (int x = 0; x < 2; ++x)
        EXPECT_NE(scene.At(x, 0).GetItemAtOrder(ItemOrder::Fore), rolledUp) << x;
}

// Pieces fly only to a curtain with room: with the counter spoken for, the next red piece
// breaks where it is.
TEST(CurtainBlockerTest, NoMorePiecesStartForItThanItsHealth) {
    CurtainBoard scene(2);
    ASSERT_TRUE(scene.loaded);
    CurtainBlocker& curtain = *scene.curtain;
    for (int x = 0; x < 3; ++x)
        scene.RequireMidAt(x, 1).Break();
    EXPECT_EQ(curtain.Capacity(), 0);
    EXPECT_EQ(scene.events.startedFlying, 2);
    ASSERT_TRUE(scene.StepUntilStill(*scene.board, 400));
    EXPECT_EQ(scene.events.finishedBreaking, 1);
}

TEST(CurtainBlockerTest, ToolsAndLinksBesideItChangeNothing) {
    CurtainBoard scene(2);
    ASSERT_TRUE(scene.loaded);
    CurtainBlocker& curtain = *scene.curtain;
    auto& bomb = dynamic_cast<Tool&>(
        *ItemHandlerComponent::CreateItem(ItemType::Bomb, false, false, nullptr, 0));
    for (int id = 1; id <= 3; ++id) {
        bomb.SetToolID(Item::ToolIDMinimumValue + id);
        curtain.ToolEffect(&bomb);
        curtain.LinkNeighbourEffect({Constants::ItemColor::Red});
    }
    EXPECT_EQ(curtain.health, 2);
    EXPECT_EQ(curtain.Capacity(), 2);
    EXPECT_TRUE(curtain.IsActive());
}

// The nine parts are laid out for the size, one unit per tile.
TEST(CurtainBlockerTest, ThePartsAreLaidOutForItsSize) {
    CurtainBoard scene(2);
    ASSERT_TRUE(scene.loaded);
    CurtainBlocker& curtain = *scene.curtain;
    curtain.width = 3;
    curtain.height = 2;
    curtain.SetSprites();
    ASSERT_NE(curtain.topRightCorner.Get(), nullptr);
    EXPECT_EQ(curtain.topRightCorner->transform().localPosition(), engine::Vector3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(curtain.bottomLeftCorner->transform().localPosition(),
              engine::Vector3(-1.0f, -0.5f, 0.0f));
    EXPECT_EQ(curtain.leftEdge->size().y, 1.0f);
    EXPECT_EQ(curtain.topEdge->size().x, 2.0f);
    EXPECT_EQ(curtain.fill->size(), engine::Vector2(2.0f, 1.0f));
}

// The counter hangs where the pieces fly to, at the end of a chain of links whose number
// follows the curtain's height; with the default curl the chain hangs straight.
TEST(CurtainBlockerTest, TheCounterHangsOnAChainAsLongAsTheCurtainIsHigh) {
    CurtainBoard scene(2);
    ASSERT_TRUE(scene.loaded);
    CurtainBlocker& curtain = *scene.curtain;
    CurtainChainGenerator* chain = curtain.curtainChainGenerator.Get();
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain->counter.Get(), nullptr);
    EXPECT_EQ(curtain.CounterPosition(), chain->counter->position());

    struct Case {
        float height;
        int links;  // floor(0.6 * height * 7 - 1)
    };
    for (const Case c : {Case{1.0f, 3}, Case{2.0f, 7}, Case{3.0f, 11}}) {
        SCOPED_TRACE(c.height);
        chain->Configure(c.height);
        EXPECT_EQ(chain->ChainCount(), c.links);
        ASSERT_EQ(chain->chainLinks.size(), static_cast<size_t>(c.links) + 1);
        EXPECT_EQ(chain->chainLinks.back(), chain->counter);
        EXPECT_NEAR(chain->counter->localPosition().y, -0.1f - 0.6f * c.height, 1e-5f);
        for (const auto& link : chain->chainLinks)
            EXPECT_NEAR(link->localPosition().x, 0.0f, 1e-5f);
        EXPECT_NEAR(chain->transform().localPosition().y, c.height / 2.0f - 0.075f, 1e-5f);
    }
}

}  // namespace
}  // namespace glimvale::testing
