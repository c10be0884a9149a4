#include "items/blockers/ContainerBlocker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "board/ItemHandlerComponent.h"
#include "board/testing/BoardScene.h"
#include "core/events/EventManager.h"
#include "items/NestedItem.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Debug.h"
#include "tools/ToolKinds.h"

namespace glimvale::testing {
namespace {

using Constants::ItemType;

// What took damage, in order.
struct DamageRecord {
    std::vector<engine::Ref<Item>> damaged;
    DamageRecord() { EventManager::OnItemTookDamage.Subscribe(this, &DamageRecord::Took); }
    ~DamageRecord() { EventManager::OnItemTookDamage.Unsubscribe(this, &DamageRecord::Took); }
    DamageRecord(const DamageRecord&) = delete;
    DamageRecord& operator=(const DamageRecord&) = delete;
    void Took(const ItemTookDamageEventArgs& args) { damaged.push_back(args.item); }
    int CountOf(const Item* item) const {
        return static_cast<int>(std::count_if(damaged.begin(), damaged.end(),
                                              [item](const auto& hit) { return hit.Get() == item; }));
    }
};

nlohmann::json NameList(const std::vector<std::string>& kinds) {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& kind : kinds)
        list.push_back(kind);
    return list;
}

// A shipped bottle shelf (a 2 x 2 nested grid) on the bottom left of a small board, loaded
// and settled, with the nested records and own health given.
class ShelfBoard : public BoardScene {
public:
    ShelfBoard(const std::vector<std::string>& nested, int health, int width = 2, int height = 2,
               std::string_view picture = "- - * / s - *") {
        const nlohmann::json shelf = {
            {"type", "Fillable"},
            {"midground",
             {{"itemType", "BottleShelf"},
              {"attributeList",
               {{{"kind", "SizeAttribute"}, {"width", width}, {"height", height}},
                {{"kind", "HealthAttribute"}, {"health", health}},
                {{"kind", "NestedItemAttribute"}, {"nestedItemList", NameList(nested)}}}}}}};
        LoadBoard(MakeLevel(PictureRows(picture), {{"s", shelf}}));
        loaded = StepUntilStill() >= 0;
        for (Tile* tile : Grid().TileIterate())
            if (auto* found = dynamic_cast<ContainerBlocker*>(tile->GetItemAtOrder(Constants::ItemOrder::Mid)))
                container = found;
    }

    // A bomb of its own identity, or of `spinnerId`'s when a spinner made it.
    template <class T = Bomb>
    T& MakeTool(int toolId, int spinnerId = 0) {
        Constants::ItemType kind = ItemType::Bomb;
        if constexpr (std::is_same_v<T, RocketHorizontal>)
            kind = ItemType::RocketHorizontal;
        if constexpr (std::is_same_v<T, MagicBallJr>)
            kind = ItemType::MagicBallJr;
        auto& tool = dynamic_cast<T&>(*Items().CreateItem(kind, ItemActivation::Inactive));
        tool.SetToolID(toolId);
        tool.creatorSpinnerId = spinnerId;
        return tool;
    }

    std::vector<ItemType> NestedKinds() const {
        std::vector<ItemType> kinds;
        for (const auto& nested : container->ItemList)
            kinds.push_back(nested->itemType);
        return kinds;
    }

    bool loaded = false;
    ContainerBlocker* container = nullptr;
};

TEST(ContainerBlockerTest, HitsTakeOutTheNestedItemsLastFirstOneEachThenTheOwnHealth) {
    ShelfBoard scene({"NeutralBottle", "BlueBottle", "GreenBottle", "RedBottle"}, 2);
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(scene.container, nullptr);
    ContainerBlocker& shelf = *scene.container;
    EXPECT_EQ(shelf.GetIndices().size(), 4u);
    EXPECT_EQ(shelf.GetTotalHealth(), 6);
    const std::vector<ItemType> order = {ItemType::RedBottle, ItemType::GreenBottle,
                                         ItemType::BlueBottle, ItemType::NeutralBottle};
    ASSERT_EQ(scene.NestedKinds(), order);

    DamageRecord record;
    for (size_t hit = 0; hit < order.size(); ++hit) {
        NestedItem* next = shelf.ItemList.front().Get();
        shelf.ToolEffect(&scene.MakeTool(10001 + static_cast<int>(hit)));
        EXPECT_EQ(shelf.ItemList.size(), order.size() - hit - 1) << "hit " << hit;
        EXPECT_EQ(record.CountOf(next), 1) << "hit " << hit;
        EXPECT_EQ(shelf.health, 2) << "hit " << hit;
    }
    EXPECT_EQ(record.CountOf(&shelf), 0);
    shelf.ToolEffect(&scene.MakeTool(20001));
    EXPECT_EQ(shelf.health, 1);
    shelf.ToolEffect(&scene.MakeTool(20002));
    EXPECT_EQ(shelf.health, 0);
    EXPECT_EQ(record.CountOf(&shelf), 2);
    const Item* broken = &shelf;
    ASSERT_TRUE(scene.StepUntilStill(*scene.board, 300));
    for (const Tile* tile : scene.Grid().TileIterate())
        EXPECT_NE(tile->GetItemAtOrder(Constants::ItemOrder::Mid), broken) << tile->name();
}

// One tool identity takes out one nested item, however often it hits; a mini magic ball
// takes one per hit, and the rockets of one spinner share its identity.
TEST(ContainerBlockerTest, OneToolIdentityTakesOutOneNestedItem) {
    ShelfBoard scene({"NeutralBottle", "BlueBottle", "GreenBottle"}, 2);
    ASSERT_TRUE(scene.loaded);
    ContainerBlocker& shelf = *scene.container;
    ASSERT_EQ(shelf.ItemList.size(), 3u);

    Bomb& bomb = scene.MakeTool(11111);
    shelf.ToolEffect(&bomb);
    shelf.ToolEffect(&bomb);
    EXPECT_EQ(shelf.ItemList.size(), 2u) << "the same bomb twice";

    auto& first = scene.MakeTool<RocketHorizontal>(22222, 777);
    auto& second = scene.MakeTool<RocketHorizontal>(33333, 777);
    shelf.ToolEffect(&first);
    shelf.ToolEffect(&second);
    EXPECT_EQ(shelf.ItemList.size(), 1u) << "two rockets of one spinner";
    EXPECT_EQ(ContainerBlocker::ContainerToolIdentity(&second), 777);

    auto& ball = scene.MakeTool<MagicBallJr>(44444);
    shelf.ToolEffect(&ball);
    EXPECT_TRUE(shelf.ItemList.empty());
    EXPECT_EQ(shelf.health, 1) << "a mini magic ball hits the emptied container at once";
    shelf.ToolEffect(&ball);
    EXPECT_EQ(shelf.health, 0) << "and again with the same identity";
}

// With no health of its own, the container breaks once it is empty: a tool hit that takes
// out the last nested item breaks it at once, saying so with ItemTookDamage; a link beside an
// empty one breaks it without the event.
TEST(ContainerBlockerTest, AContainerWithoutHealthBreaksOnceEmpty) {
    for (const bool byTool : {true, false}) {
        SCOPED_TRACE(byTool ? "tool hit" : "link beside it");
        ShelfBoard scene(byTool ? std::vector<std::string>{"BlueBottle"} : std::vector<std::string>{},
                         1);
        ASSERT_TRUE(scene.loaded);
        ASSERT_NE(scene.container, nullptr);
        ContainerBlocker& shelf = *scene.container;
        shelf.health = 0;  // level files give at least 1; a container's own hits may leave 0
        DamageRecord record;
        if (byTool)
            shelf.ToolEffect(&scene.MakeTool(12345));
        else
            shelf.LinkNeighbourEffect({Constants::ItemColor::Red});
        EXPECT_TRUE(shelf.ItemList.empty());
        EXPECT_EQ(record.CountOf(&shelf), byTool ? 1 : 0);
        EXPECT_EQ(record.damaged.size(), byTool ? 2u : 0u) << "the bottle, then the shelf";
        const Item* broken = &shelf;
        ASSERT_TRUE(scene.StepUntilStill(*scene.board, 300));
        for (const Tile* tile : scene.Grid().TileIterate())
            EXPECT_NE(tile->GetItemAtOrder(Constants::ItemOrder::Mid), broken) << tile->name();
    }
}

// A size from level data that reaches past the grid: the level loads, the container covers
// the cells on the grid, and the load names the cells it skipped.
TEST(ContainerBlockerTest, ASizeReachingOutsideTheGridLoadsAndNamesTheSkippedCells) {
    engine::LogCapture log;
    ShelfBoard scene({"BlueBottle"}, 1, 3, 3, "- - * / s - *");
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(scene.container, nullptr);
    EXPECT_EQ(scene.container->width, 3);
    EXPECT_EQ(scene.container->height, 2);
    EXPECT_EQ(scene.container->GetIndices().size(), 6u);
    EXPECT_TRUE(log.Contains("skips (0, 2) (1, 2) (2, 2)")) << ::testing::PrintToString(
        log.Messages(engine::LogType::Warning));
}

// A shipped log of health 3 covers its anchor and three tiles in its direction, standing on
// its anchor; a log reaching a cell that is already taken keeps its size from its health.
TEST(ContainerBlockerTest, AShippedLogSizesItselfByItsHealthInItsDirection) {
    struct Case {
        const char* kind;
        const char* picture;  // L the anchor
        int width, height;
        engine::Vector2Int farthest;
    };
    const Case cases[] = {
        {"LogRight", "* * * * / L - - -", 4, 1, {3, 0}},
        {"LogLeft", "* * * * / - - - L", -4, 1, {0, 0}},
        {"LogUp", "* * / - * / - * / - * / L *", 1, 4, {0, 3}},
        {"LogDown", "* * / L * / - * / - * / - *", 1, -4, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const nlohmann::json log = {
            {"type", "Fillable"},
            {"midground",
             {{"itemType", c.kind},
              {"attributeList", {{{"kind", "HealthAttribute"}, {"health", 3}}}}}}};
        BoardScene scene;
        scene.LoadBoard(MakeLevel(PictureRows(c.picture), {{"L", log}}));
        ASSERT_GE(scene.StepUntilStill(), 0);
        ContainerBlocker* found = nullptr;
        for (Tile* tile : scene.Grid().TileIterate())
            if (auto* container = dynamic_cast<ContainerBlocker*>(tile->GetItemAtOrder(Constants::ItemOrder::Mid)))
                found = container;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->width, c.width);
        EXPECT_EQ(found->height, c.height);
        ASSERT_EQ(found->GetIndices().size(), 4u);
        EXPECT_EQ(found->GetIndices().back(), c.farthest);
        EXPECT_EQ(found->transform().position(),
                  engine::Vector3(static_cast<float>(found->xIndex), static_cast<float>(found->yIndex), 0.0f))
            << "it stands on its anchor";
    }
}

}  // namespace
}  // namespace glimvale::testing
