/*
 * Checks the colour rule as a plain table, then runs the effects against a spawned item and counts
 * the hits. The fixture listens to OnItemTookDamage, so a hit shows twice: as a raised event and
 * as lost health. The last test goes through the item's own LinkNeighbourEffect call instead, with
 * the effect placed on the template.
 */
#include "items/effects/ItemEffects.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/testing/LooseItems.h"
#include "core/events/EventManager.h"
#include "items/states/BasicItemStates.h"

namespace glimvale {
namespace {

using Constants::ItemColor;
using Constants::ItemType;

TEST(DefaultLinkNeighbourEffectTest, TheColourRuleHitsByColourNoneOrTool) {
    struct Case {
        ItemColor item;
        std::vector<ItemColor> link;
        bool hit;
    };
    // An empty link spares a Red item but hits a None item, because a colourless item needs no
    // match at all.
    const Case cases[] = {
        {ItemColor::Red, {ItemColor::Blue}, false},
        {ItemColor::Red, {ItemColor::Red}, true},
        {ItemColor::Red, {ItemColor::Blue, ItemColor::Red}, true},
        {ItemColor::Red, {ItemColor::Blue, ItemColor::Tool}, true},
        {ItemColor::Red, {ItemColor::None}, true},
        {ItemColor::Red, {}, false},
        {ItemColor::None, {ItemColor::Yellow}, true},
        {ItemColor::None, {}, true},
        {ItemColor::Tool, {ItemColor::Green}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultLinkNeighbourEffect::HitsItemOfColor(c.item, c.link), c.hit)
            << "item " << static_cast<int>(c.item) << ", link of " << c.link.size();
}

class ItemEffectsTest : public testing::LooseItemsTest {
protected:
    // The event outlives a single test, so the destructor has to take the subscription back;
    // otherwise a later raise would call Took on a destroyed fixture.
    ItemEffectsTest() { EventManager::OnItemTookDamage.Subscribe(this, &ItemEffectsTest::Took); }
    ~ItemEffectsTest() override {
        EventManager::OnItemTookDamage.Unsubscribe(this, &ItemEffectsTest::Took);
    }
    void Took(const ItemTookDamageEventArgs&) { ++hits; }
    int hits = 0;
};

// Each strategy, reached through a still item: the bases of the link, neighbour and tool
// effects do nothing, their defaults and the below-link and enclose effects deal one hit.
TEST_F(ItemEffectsTest, BasesDoNothingAndDefaultsDealOneHit) {
    // Health 20 outlasts the table: four effects hit for both link colours and the coloured one
    // hits once, nine hits in all, so the item ends at 11 and never comes near breaking.
    Item& prefab = AddTemplate(ItemType::Lantern, 20);
    prefab.color = ItemColor::Red;
    Item& item = SpawnStill(ItemType::Lantern);
    auto& object = item.gameObject();
    const std::vector<ItemColor> blue{ItemColor::Blue};
    const std::vector<ItemColor> red{ItemColor::Red};
    struct Case {
        const char* name;
        void (*affect)(engine::GameObject&, Item&, const std::vector<ItemColor>&);
        bool colourMatters;
        int hits;
    };
    // Each row adds its effect to the same object and calls the returned component directly, so
    // effects left there by earlier rows have no say in the result.
    const Case cases[] = {
        {"LinkEffect", [](auto& o, Item& i, auto&) { o.template AddComponent<LinkEffect>().Affect(i); }, false, 0},
        {"DefaultLinkEffect", [](auto& o, Item& i, auto&) { o.template AddComponent<DefaultLinkEffect>().Affect(i); }, false, 1},
        {"LinkNeighbourEffect", [](auto& o, Item& i, auto& c) { o.template AddComponent<LinkNeighbourEffect>().Affect(i, c); }, false, 0},
        {"DefaultLinkNeighbourEffect", [](auto& o, Item& i, auto& c) { o.template AddComponent<DefaultLinkNeighbourEffect>().Affect(i, c); }, true, 1},
        {"ToolEffect", [](auto& o, Item& i, auto&) { o.template AddComponent<ToolEffect>().Affect(i); }, false, 0},
        {"DefaultToolEffect", [](auto& o, Item& i, auto&) { o.template AddComponent<DefaultToolEffect>().Affect(i); }, false, 1},
        {"BelowLinkEffect", [](auto& o, Item& i, auto&) { o.template AddComponent<BelowLinkEffect>().Affect(i); }, false, 1},
        {"EncloseEffect", [](auto& o, Item& i, auto&) { o.template AddComponent<EncloseEffect>().Affect(i); }, false, 1},
    };
    for (const Case& c : cases) {
        for (const auto* colours : {&blue, &red}) {
            hits = 0;
            // Health carries over from row to row, so it is read anew before each call, while hits
            // starts again from 0.
            const int health = item.health;
            c.affect(object, item, *colours);
            const int expected = c.colourMatters && colours == &blue ? 0 : c.hits;
            EXPECT_EQ(hits, expected) << c.name;
            EXPECT_EQ(item.health, health - expected) << c.name;
        }
    }
}

TEST_F(ItemEffectsTest, ATemplateWithTheBaseNeighbourEffectIsNeverHitByNeighbouringLinks) {
    Item& prefab = AddTemplate(ItemType::Lantern, 2);
    prefab.gameObject().AddComponent<LinkNeighbourEffect>();
    Item& item = SpawnStill(ItemType::Lantern);
    // None or Tool in the link would hit an item of any colour under the default rule, so
    // unchanged health shows that the base effect answered.
    for (const auto& colours : {std::vector<ItemColor>{ItemColor::None},
                                std::vector<ItemColor>{ItemColor::Tool}, std::vector<ItemColor>{}})
        item.LinkNeighbourEffect(colours);
    EXPECT_EQ(item.health, 2);
    EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace glimvale
