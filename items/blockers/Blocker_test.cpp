// The shipped blocker kinds under the hits a board deals them: a neighbouring link of another
// colour, of the blocker's colour and with a tool in it, a new tool each time, and one tool
// twice. Each row follows health and look hit by hit until the blocker leaves its tile.
#include "items/blockers/Blocker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/ItemHandlerComponent.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemFlightStates.h"
#include "platform/presentation/Animator.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "tools/Tool.h"

namespace glimvale {
namespace {

using Constants::ItemColor;
using Constants::ItemOrder;
using Constants::ItemType;

enum class Hit { OtherColourLink, OwnColourLink, LinkWithTool, NewTool, SameToolTwice };
// The test walks this list and not the enum, so a new kind of hit is dealt only once it is added
// here as well.
constexpr Hit AllHits[] = {Hit::OtherColourLink, Hit::OwnColourLink, Hit::LinkWithTool,
                           Hit::NewTool, Hit::SameToolTwice};

const char* Name(Hit hit) {
    // The switch has no default, so a compiler can warn when a new hit lacks a name. The line
    // after it only serves values outside the enum.
    switch (hit) {
        case Hit::OtherColourLink: return "a link of another colour";
        case Hit::OwnColourLink: return "a link of its colour";
        case Hit::LinkWithTool: return "a link with a tool";
        case Hit::NewTool: return "a new tool";
        case Hit::SameToolTwice: return "one tool twice";
    }
    return "?";
}

// How a link reaches the kind: as the top item beside it, as the back item under it, or not.
enum class LinkReach { Neighbour, Below, None };

// One row of expectations. A color of None means that a link of any colour beside the blocker hits
// it. The look for a health is at index health - 1.
struct BlockerCase {
    ItemType kind;
    ItemOrder layer;
    ItemColor color;
    LinkReach link;
    bool toolHits;
    // The look at each health from 1 up; empty where the kind has one look.
    std::vector<std::string> looks;
};

// The order matters: the gold coin test picks Cases[3], the Lantern, and Cases[9], the GoldCoin,
// by index. Put new rows after those, or change the indices with them.
const BlockerCase Cases[] = {
    {ItemType::NeutralWoodCrate, ItemOrder::Mid, ItemColor::None, LinkReach::Neighbour, true,
     {"Items/NeutralWoodCrate 1", "Items/NeutralWoodCrate 2", "Items/NeutralWoodCrate 3"}},
    {ItemType::BlueWoodCrate, ItemOrder::Mid, ItemColor::Blue, LinkReach::Neighbour, true, {}},
    {ItemType::SeaShell, ItemOrder::Mid, ItemColor::None, LinkReach::Neighbour, true,
     {"Items/SeaShell 1", "Items/SeaShell 2"}},
    {ItemType::Lantern, ItemOrder::Mid, ItemColor::None, LinkReach::Neighbour, true, {}},
    {ItemType::RedBalloon, ItemOrder::Mid, ItemColor::Red, LinkReach::Neighbour, true, {}},
    {ItemType::NeutralBalloon, ItemOrder::Mid, ItemColor::None, LinkReach::Neighbour, true, {}},
    {ItemType::Apple, ItemOrder::Mid, ItemColor::None, LinkReach::Neighbour, true,
     {"Items/Apple 1", "Items/Apple 2"}},
    {ItemType::Mushroom, ItemOrder::Mid, ItemColor::None, LinkReach::Neighbour, true, {}},
    {ItemType::FlowerPot, ItemOrder::Mid, ItemColor::None, LinkReach::Neighbour, true,
     {"Items/FlowerPot 1", "Items/FlowerPot 2", "Items/FlowerPot 3"}},
    {ItemType::GoldCoin, ItemOrder::Mid, ItemColor::None, LinkReach::Neighbour, true, {}},
    {ItemType::Chains, ItemOrder::Fore, ItemColor::None, LinkReach::Neighbour, true, {}},
    {ItemType::Ropes, ItemOrder::Fore, ItemColor::None, LinkReach::Neighbour, true, {}},
    {ItemType::MushroomHat, ItemOrder::Fore, ItemColor::None, LinkReach::Neighbour, true, {}},
    {ItemType::Bubble, ItemOrder::Fore, ItemColor::None, LinkReach::Neighbour, true, {}},
    {ItemType::Leaves, ItemOrder::Fore, ItemColor::None, LinkReach::Neighbour, true, {}},
    {ItemType::Honey, ItemOrder::Fore, ItemColor::None, LinkReach::Neighbour, true,
     {"Items/Honey 1", "Items/Honey 2"}},
    {ItemType::Grass, ItemOrder::Back, ItemColor::None, LinkReach::Below, true, {}},
    {ItemType::Mail, ItemOrder::Mid, ItemColor::None, LinkReach::None, false, {}},
};

// Gives the key under which a level cell names the item of a layer.
const char* LayerKey(ItemOrder layer) {
    switch (layer) {
        case ItemOrder::Back: return "background";
        case ItemOrder::Mid: return "midground";
        case ItemOrder::Fore: return "foreground";
    }
    return "midground";
}

class BlockerKindsTest : public testing::BoardSceneTest {
protected:
    // The kind in the middle of a board of blue pieces; a fore or back kind over or under one.
    Item& LoadWith(const BlockerCase& row) {
        nlohmann::json cell = {{"type", "Fillable"}};
        // Only the layer of the kind is filled from the row. The cell stays a plain fillable tile
        // otherwise.
        cell[LayerKey(row.layer)] = Constants::ToString(row.kind);
        if (row.layer != ItemOrder::Mid)
            cell["midground"] = "BluePiece";
        // A test loads many boards in a row. The old one is destroyed and a frame is stepped so
        // that it is gone before the next one is built.
        if (board) {
            engine::Destroy(board->gameObject());
            engine.StepFrames(1, FrameSeconds);
        }
        // The X is the centre of the 3 x 3 level, which is why the tests address the item as (1,
        // 1).
        LoadBoard(testing::MakeLevel({"^ ^ ^", "b X b", "b b b"}, {{"X", cell}}));
        // The board has to settle first, so that hits meet an item at rest and not one still being
        // created or falling.
        EXPECT_TRUE(StepUntilStill(*board, 600));
        Item* item = At(1, 1).GetItemAtOrder(row.layer);
        if (!item)
            throw std::logic_error("the kind was not placed");
        // The reference holds only until the item leaves the board or the next LoadWith destroys
        // that board.
        return *item;
    }

    Tool& NewTool() {
        Item* made = Items().CreateItem(ItemType::Bomb, ItemActivation::Inactive,
                                        {.maker = ItemMaker::Player});
        auto* tool = dynamic_cast<Tool*>(made);
        if (!tool)
            throw std::logic_error("no bomb");
        // Counting up gives each tool of a test an id of its own: the first gets the minimum plus
        // 1, the second the minimum plus 2.
        tool->SetToolID(Item::ToolIDMinimumValue + ++_tools);
        return *tool;
    }

    // Deals one hit of the kind (the same tool for both hits of SameToolTwice).
    void Deal(Hit hit, const BlockerCase& row, Item& item, Tool*& sameTool) {
        // A kind with a reach of None is still dealt the neighbour effect. That is the point of
        // its row: the effect arrives and must change nothing.
        const auto link = [&](std::vector<ItemColor> colours) {
            if (row.link == LinkReach::Below)
                At(1, 1).BelowLinkEffect();
            else
                At(1, 1).LinkNeighbourEffect(colours);
        };
        switch (hit) {
            // No row is green, so green is another colour for the blue and the red blockers alike.
            case Hit::OtherColourLink: link({ItemColor::Green}); break;
            case Hit::OwnColourLink: link({row.color}); break;
            // The green alone would miss a coloured blocker. The Tool entry beside it is what
            // makes the link count.
            case Hit::LinkWithTool: link({ItemColor::Green, ItemColor::Tool}); break;
            case Hit::NewTool: item.ToolEffect(&NewTool()); break;
            case Hit::SameToolTwice:
                // The caller owns this pointer across calls: null asks for a fresh tool, anything
                // else is used again. The caller must reset it to start a new pair.
                if (!sameTool)
                    sameTool = &NewTool();
                item.ToolEffect(sameTool);
                item.ToolEffect(sameTool);
                break;
        }
    }

    // The expected outcome, kept apart from Deal. For BlueWoodCrate a green link gives false, but
    // a link with a tool in it gives true; for Mail all five hits give false.
    static bool Reaches(Hit hit, const BlockerCase& row) {
        switch (hit) {
            case Hit::OtherColourLink:
                // A coloured blocker is hit only by its colour; the link below hits regardless.
                return row.link == LinkReach::Below ||
                       (row.link == LinkReach::Neighbour && row.color == ItemColor::None);
            case Hit::OwnColourLink:
            case Hit::LinkWithTool: return row.link != LinkReach::None;
            case Hit::NewTool: return row.toolHits;
            case Hit::SameToolTwice: return row.toolHits;
        }
        return false;
    }

private:
    int _tools = 0;
};

TEST_F(BlockerKindsTest, EachKindLosesOneHealthPerHitShowsItsLookAndLeavesAtZero) {
    for (const BlockerCase& row : Cases) {
        // Each pairing of row and hit gets a fresh board, so damage from one hit never carries
        // over into the next: 18 rows by 5 hits make 90 boards.
        for (Hit hit : AllHits) {
            SCOPED_TRACE(std::string(Constants::ToString(row.kind)) + " hit by " + Name(hit));
            Item& item = LoadWith(row);
            // The item may be destroyed while the board is stepped. The handle can tell, whereas
            // the plain reference cannot.
            const engine::Ref<Item> handle(&item);
            const int startHealth = item.health;
            Tool* sameTool = nullptr;

            if (!Reaches(hit, row)) {
                Deal(hit, row, item, sameTool);
                // Stepping gives an effect that acts late the time to show itself before health is
                // compared.
                StepUntilStill(*board, 600);
                ASSERT_TRUE(handle);
                EXPECT_EQ(item.health, startHealth);
                continue;
            }
            // Same tool twice: the second hit of each pair never counts, so one pair is one hit.
            for (int expected = startHealth - 1; expected > 0; --expected) {
                if (hit == Hit::SameToolTwice)
                    sameTool = nullptr;  // a new pair, a new tool
                Deal(hit, row, item, sameTool);
                ASSERT_EQ(item.health, expected);
                if (!row.looks.empty()) {
                    // After the first hit on a crate of health 3, expected is 2 and the look is
                    // looks[1], "Items/NeutralWoodCrate 2".
                    EXPECT_EQ(item.GetSprite(), row.looks.at(static_cast<size_t>(expected - 1)));
                }
                // It has to be back at rest at once, because the next round hits it without
                // stepping a frame.
                EXPECT_TRUE(item.CurrentStateIs<StateItemStill>());
            }
            if (hit == Hit::SameToolTwice)
                sameTool = nullptr;
            // The last hit is dealt outside the loop because the item now leaves. With one tool
            // twice, the second hit lands on an item that is already on its way out.
            Deal(hit, row, item, sameTool);
            EXPECT_EQ(item.health, 0);
            EXPECT_FALSE(item.CanTakeDamage()) << "breaking or collected";
            ASSERT_TRUE(StepUntilStill(*board, 600));
            // From here on the item is touched only through the handle: it may be destroyed, or
            // still exist away from its tile, and both count as having left.
            EXPECT_TRUE(!handle || At(1, 1).GetItemAtOrder(row.layer) != handle.Get())
                << "it left its tile";
        }
    }
}

// A crate's look idles now and then on its own, and a hit shakes it with the damage of the
// health it had.
TEST_F(BlockerKindsTest, ACrateIdlesNowAndThenAndShakesAtEachHit) {
    const BlockerCase& crate = *std::find_if(
        std::begin(Cases), std::end(Cases),
        [](const BlockerCase& row) { return row.kind == ItemType::NeutralWoodCrate; });
    Item& item = LoadWith(crate);
    const auto* look = item.GetComponentInChildren<skeleton::SkeletonAnimation>(true);
    ASSERT_NE(look, nullptr);
    std::set<std::string> played;
    auto notePlaying = [&] {
        const skeleton::AnimationState& state = look->animationState();
        // All tracks are noted in every frame, since an idle can start and end between two checks
        // and need not play on the first track.
        for (int track = 0; track < state.trackCount(); ++track)
            if (const skeleton::TrackEntryRef entry = state.GetCurrent(track))
                played.insert(entry->animation().name());
    };
    // Idles come 2 to 5 s apart.
    for (int frame = 0; frame < 8 * 60; ++frame) {
        engine.StepFrames(1, FrameSeconds);
        notePlaying();
    }
    EXPECT_TRUE(played.contains("idle1") || played.contains("idle2"));
    // Makes sure the damage animation has not played yet. Otherwise finding it after the hit would
    // prove nothing.
    EXPECT_FALSE(played.contains("damage3"));

    ASSERT_EQ(item.health, 3);
    item.ToolEffect(&NewTool());
    ASSERT_EQ(item.health, 2);
    // No frame is stepped after the hit, so the shake must already be on a track when ToolEffect
    // returns. It is damage3 although health now reads 2.
    notePlaying();
    EXPECT_TRUE(played.contains("damage3")) << "the shake of the health it had";
}

TEST_F(BlockerKindsTest, AGoldCoinAtZeroFliesToTheTaskPanelWhereOtherBlockersBreak) {
    Item& coin = LoadWith(Cases[9]);
    ASSERT_EQ(coin.itemType, ItemType::GoldCoin);
    auto* blocker = dynamic_cast<Blocker*>(&coin);
    ASSERT_NE(blocker, nullptr);
    // No hit is dealt: the blocker is asked directly which state would follow. Comparing addresses
    // works because GetState returns the state object held by that item's controller.
    EXPECT_EQ(blocker->GetNextStateAfterHealthBecomesZero(),
              &coin.StateController()->GetState<StateItemFlyingToTaskPanel>());
    // This load destroys the first board, so the coin must not be used from here on.
    Item& crate = LoadWith(Cases[3]);
    EXPECT_EQ(dynamic_cast<Blocker&>(crate).GetNextStateAfterHealthBecomesZero(),
              &crate.StateController()->GetState<StateItemBreak>());
}

}  // namespace
}  // namespace glimvale
