/*
 * Drives a red curtain on a small simulated board and checks how it fills, breaks, draws itself
 * and hangs its counter. CurtainBoard loads the level, steps it until still and finds the curtain
 * in the foreground of tile (0, 0); its CurtainEvents member counts what the event manager raises
 * meanwhile. The tests break pieces in the row above, or call the curtain and its chain directly,
 * then compare health, capacity, events and positions. Loading has to succeed before the curtain
 * is touched, so the tests assert `loaded` first. Whatever is needed after the curtain breaks is
 * copied out beforehand.
 */
#include "items/blockers/CurtainBlocker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/ItemHandlerComponent.h"
#include "board/testing/BoardScene.h"
#include "core/events/EventManager.h"
#include "items/CurtainRegistry.h"
#include "items/blockers/CurtainChain.h"
#include "items/blockers/CurtainChainGenerator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/text/Text.h"
#include "tools/ToolKinds.h"

namespace glimvale::testing {
namespace {

using Constants::ItemOrder;
using Constants::ItemType;

// What the curtains raised.
struct CurtainEvents {
    int tookDamage = 0, startedFlying = 0, startedBreaking = 0, rolledUp = 0, finishedBreaking = 0;
    // The manager is given `this` and a handler for each event, so the object must stay at one
    // address for as long as it is subscribed.
    CurtainEvents() {
        EventManager::OnItemTookDamage.Subscribe(this, &CurtainEvents::TookDamage);
        EventManager::OnPieceStartedFlyingToCurtain.Subscribe(this, &CurtainEvents::StartedFlying);
        EventManager::OnCurtainStartedBreaking.Subscribe(this, &CurtainEvents::StartedBreaking);
        EventManager::OnRollUpCurtain.Subscribe(this, &CurtainEvents::RolledUp);
        EventManager::OnCurtainFinishedBreaking.Subscribe(this, &CurtainEvents::FinishedBreaking);
    }
    // Mirrors the constructor pair for pair. A subscription left behind would have later tests'
    // events call into a destroyed counter.
    ~CurtainEvents() {
        EventManager::OnItemTookDamage.Unsubscribe(this, &CurtainEvents::TookDamage);
        EventManager::OnPieceStartedFlyingToCurtain.Unsubscribe(this, &CurtainEvents::StartedFlying);
        EventManager::OnCurtainStartedBreaking.Unsubscribe(this, &CurtainEvents::StartedBreaking);
        EventManager::OnRollUpCurtain.Unsubscribe(this, &CurtainEvents::RolledUp);
        EventManager::OnCurtainFinishedBreaking.Unsubscribe(this, &CurtainEvents::FinishedBreaking);
    }
    // A copy would never have subscribed, yet its destructor would still unsubscribe, and its
    // counts would stay frozen at the moment of copying.
    CurtainEvents(const CurtainEvents&) = delete;
    CurtainEvents& operator=(const CurtainEvents&) = delete;

    // The event carries a plain Item, so the cast keeps damage to other kinds of item out of the
    // count. The other handlers need no such filter, as their events concern curtains alone.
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
    // Rows are separated by a slash with the upper one first, so in the default picture the red
    // pieces stand at (0, 1) to (3, 1), the blue one at (4, 1) and the curtain's own cell at (0,
    // 0). The `-` cell at (1, 0) is an ordinary yellow tile: the curtain reaches it through its
    // width of 2, not through a foreground entry of its own.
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
        // A negative result means the board did not come to rest, which leaves `loaded` false and
        // stops the test at its first assertion.
        loaded = StepUntilStill() >= 0;
        // The cast gives null when the foreground item is missing or is no curtain.
        curtain = dynamic_cast<CurtainBlocker*>(At(0, 0).GetItemAtOrder(ItemOrder::Fore));
    }

    // Breaks the piece on (x, 1) and lets everything settle.
    bool BreakTopPiece(int x) {
        // The curtain takes its piece only after a flight, so health is worth checking only once
        // the board has been stepped to rest. Tests that look at the state in mid-flight call
        // Break themselves instead.
        RequireMidAt(x, 1).Break();
        return StepUntilStill(*board, 400);
    }

    bool loaded = false;
    CurtainBlocker* curtain = nullptr;
    // Members are constructed before the constructor body runs, so the counters are already
    // subscribed while the board loads.
    CurtainEvents events;
};

// Follows a curtain of health 3 through its whole life: a piece of the wrong colour, two hits that
// leave it standing, and the third that finishes it.
TEST(CurtainBlockerTest, PiecesOfItsColourFillItAndTheLastRollsItUp) {
    CurtainBoard scene(3);
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(scene.curtain, nullptr);
    CurtainBlocker& curtain = *scene.curtain;
    // Both tiles must hold the same object, not two curtains side by side.
    EXPECT_EQ(scene.At(1, 0).GetItemAtOrder(ItemOrder::Fore), &curtain) << "covers both tiles";
    EXPECT_TRUE(curtain.IsActive());
    EXPECT_EQ(curtain.Capacity(), 3);
    EXPECT_EQ(CurtainRegistry::FindCurtainWithCapacity(ItemType::CurtainRed), &curtain);
    EXPECT_FALSE(CurtainRegistry::HasActiveCurtains(ItemType::CurtainBlue));
    // A blue piece is not its colour; each red one takes one off the counter.
    ASSERT_TRUE(scene.BreakTopPiece(4));
    EXPECT_EQ(curtain.health, 3);
    // The first pass breaks the piece at x = 0 and leaves health 2, the second breaks x = 1 and
    // leaves 1. The curtain is still whole after the loop, hence no breaking event yet.
    for (int arrived = 1; arrived <= 2; ++arrived) {
        ASSERT_TRUE(scene.BreakTopPiece(arrived - 1)) << arrived;
        EXPECT_EQ(curtain.health, 3 - arrived) << arrived;
    }
    EXPECT_EQ(scene.events.tookDamage, 2);
    EXPECT_EQ(scene.events.startedBreaking, 0);

    // Only the address is kept. The curtain may be gone after the next break, so from here on the
    // pointer is compared and never followed.
    const Item* rolledUp = &curtain;
    ASSERT_TRUE(scene.BreakTopPiece(2));
    EXPECT_EQ(scene.events.startedBreaking, 1);
    EXPECT_EQ(scene.events.rolledUp, 1);
    EXPECT_EQ(scene.events.finishedBreaking, 1);
    // The piece that empties the counter raises the breaking events in place of a damage event, so
    // three arrivals give two hits.
    EXPECT_EQ(scene.events.tookDamage, 2) << "the last arrival is no hit";
    EXPECT_FALSE(CurtainRegistry::HasActiveCurtains(ItemType::CurtainRed));
    // Compares with the old curtain rather than with null, so the check asks only that this
    // curtain has let go of both tiles.
    for (int x = 0; x < 2; ++x)
        EXPECT_NE(scene.At(x, 0).GetItemAtOrder(ItemOrder::Fore), rolledUp) << x;
}

// Pieces fly only to a curtain with room: with the counter spoken for, the next red piece
// breaks where it is.
TEST(CurtainBlockerTest, NoMorePiecesStartForItThanItsHealth) {
    CurtainBoard scene(2);
    ASSERT_TRUE(scene.loaded);
    CurtainBlocker& curtain = *scene.curtain;
    // No frame is stepped between the breaks, so the first two pieces are still on their way when
    // the third one breaks.
    for (int x = 0; x < 3; ++x)
        scene.RequireMidAt(x, 1).Break();
    // Capacity falls when a piece sets off, not when it lands: with health 2 and two pieces under
    // way there is no room left for the third.
    EXPECT_EQ(curtain.Capacity(), 0);
    EXPECT_EQ(scene.events.startedFlying, 2);
    // Letting the flights land shows that the two reserved pieces are enough to finish the
    // curtain, and that it breaks once.
    ASSERT_TRUE(scene.StepUntilStill(*scene.board, 400));
    EXPECT_EQ(scene.events.finishedBreaking, 1);
}

// Only pieces flying in may lower the counter; direct tool hits and links next to the curtain must
// leave it alone, even in its own colour.
TEST(CurtainBlockerTest, ToolsAndLinksBesideItChangeNothing) {
    CurtainBoard scene(2);
    ASSERT_TRUE(scene.loaded);
    CurtainBlocker& curtain = *scene.curtain;
    auto& bomb =
        dynamic_cast<Tool&>(*scene.Items().CreateItem(ItemType::Bomb, ItemActivation::Inactive));
    // Three passes against a health of 2: if either effect took one off per pass, the curtain
    // would be used up before the loop ended.
    for (int id = 1; id <= 3; ++id) {
        // A new id per pass makes these distinct tool uses, so an unchanged health cannot be put
        // down to a repeated id.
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
    // The size is changed behind the curtain's back, so SetSprites has to be called by hand to lay
    // the parts out again.
    curtain.width = 3;
    curtain.height = 2;
    curtain.SetSprites();
    ASSERT_NE(curtain.topRightCorner.Get(), nullptr);
    // Corners are centred on the outermost tiles, measured from the curtain's middle: (3 - 1) / 2
    // = 1 across and (2 - 1) / 2 = 0.5 up.
    EXPECT_EQ(curtain.topRightCorner->transform().localPosition(), engine::Vector3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(curtain.bottomLeftCorner->transform().localPosition(),
              engine::Vector3(-1.0f, -0.5f, 0.0f));
    // Edges and fill span what the corners leave over, one unit less than the size: 2 - 1 = 1 high
    // and 3 - 1 = 2 wide.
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
        // Height 1 gives 4.2 - 1 = 3.2, so 3 links; height 2 gives 7.4, so 7; height 3 gives 11.6,
        // so 11.
        int links;  // floor(0.6 * height * 7 - 1)
    };
    for (const Case c : {Case{1.0f, 3}, Case{2.0f, 7}, Case{3.0f, 11}}) {
        SCOPED_TRACE(c.height);
        // The same generator is configured again for each case, so the loop also proves that old
        // links are replaced and the counter survives the rebuild.
        chain->Configure(c.height);
        EXPECT_EQ(chain->ChainCount(), c.links);
        // The extra entry is the counter, which takes the last slot of the list.
        ASSERT_EQ(chain->chainLinks.size(), static_cast<size_t>(c.links) + 1);
        EXPECT_EQ(chain->chainLinks.back(), chain->counter);
        // The curve starts 0.1 below the generator and drops 0.6 per tile of height, so at height
        // 2 the counter hangs at -1.3.
        EXPECT_NEAR(chain->counter->localPosition().y, -0.1f - 0.6f * c.height, 1e-5f);
        for (const auto& link : chain->chainLinks)
            EXPECT_NEAR(link->localPosition().x, 0.0f, 1e-5f);
        EXPECT_NEAR(chain->transform().localPosition().y, c.height / 2.0f - 0.075f, 1e-5f);
    }
}

// The counter shows what is still to come; the last piece sets the chain's and the counter's
// effects off where they hang and one effect on each column's top edge, and the curtain leaves
// them behind to play out, gone 3 s later.
TEST(CurtainBlockerTest, TheCounterShowsWhatIsLeftAndTheBreakLeavesItsEffectsBehind) {
    CurtainBoard scene(2);
    ASSERT_TRUE(scene.loaded);
    CurtainBlocker& curtain = *scene.curtain;
    ASSERT_NE(curtain.countText.Get(), nullptr);
    // These Refs are copies that outlive the curtain's own members, and they turn false once their
    // object is destroyed, which is how the end of the effects is detected below.
    const engine::Ref<engine::Text> counter = curtain.countText;
    EXPECT_EQ(counter->text(), "2");
    ASSERT_TRUE(scene.BreakTopPiece(0));
    EXPECT_EQ(counter->text(), "1");

    ASSERT_NE(curtain.particleParentTransform.Get(), nullptr);
    const engine::Ref<engine::Transform> effects = curtain.particleParentTransform;
    // Plain pointers are enough here because the bursts are children of `effects`, and they are
    // used only after that has been found still alive.
    std::vector<engine::ParticleSystem*> columns;
    for (engine::Transform* child : effects->children())
        if (child->gameObject().name().starts_with("Curtain Burst"))
            columns.push_back(child->GetComponent<engine::ParticleSystem>());
    ASSERT_EQ(columns.size(), 2u) << "one per column, made when the curtain started";
    const engine::Ref<engine::ParticleSystem> counterBurst = curtain.counterParticle;
    // Both positions are read now because the curtain cannot be asked for them after it breaks.
    const engine::Vector3 counterAt = curtain.CounterPosition();
    const engine::Vector3 centre = curtain.transform().position();

    ASSERT_TRUE(scene.BreakTopPiece(1));
    ASSERT_TRUE(effects) << "left behind";
    // Without a parent the effects no longer depend on the curtain's object and can play on after
    // it goes.
    EXPECT_EQ(effects->parent(), nullptr);
    ASSERT_TRUE(counterBurst);
    EXPECT_TRUE(counterBurst->isPlaying());
    EXPECT_NEAR(counterBurst->transform().position().y, counterAt.y, 0.2f) << "where the counter hung";
    for (std::size_t column = 0; column < columns.size(); ++column) {
        EXPECT_TRUE(columns[column]->isPlaying()) << column;
        // Columns sit half a tile either side of the centre of the two-tile curtain: -0.5 for
        // column 0 and 0.5 for column 1.
        EXPECT_EQ(columns[column]->transform().position(),
                  centre + engine::Vector3(static_cast<float>(column) - 0.5f, 0.0f, 0.0f))
            << column;
    }
    // The cast drops a part frame, so two more frames are stepped to carry the clock past the
    // timeout.
    scene.engine.StepFrames(static_cast<int>(CurtainBlocker::TimeoutDurationForParticlesInSeconds /
                                             BoardScene::FrameSeconds) + 2,
                            BoardScene::FrameSeconds);
    EXPECT_FALSE(effects) << "gone once played out";
}

// The straight chain hangs five links for each tile of half the curtain's height beyond the
// first, and four more, horizontal and vertical in turn, with the counter field at its end.
TEST(CurtainChainTest, HangsLinksForTheCurtainsHeightAndTheCounterFieldBelowThem) {
    CurtainBoard scene(2);
    ASSERT_TRUE(scene.loaded);
    struct Case {
        int height;
        // From (height / 2 - 1) * 5 + 4, with a fraction rounded up: height 1 gives 1.5 and so 2
        // links, height 2 gives 4, height 4 gives 9.
        int links;
    };
    for (const Case c : {Case{1, 2}, Case{2, 4}, Case{4, 9}}) {
        SCOPED_TRACE(c.height);
        engine::GameObject& object = engine::GameObject::Create("Chain");
        // The renderer goes on before the chain, whose Awake looks for it on the same object.
        object.AddComponent<engine::SpriteRenderer>();
        auto& chain = object.AddComponent<CurtainChain>();
        chain.horizontalChainSprite = "Curtains/Chain 0";
        chain.verticalChainSprite = "Curtains/Chain 1";
        auto& field = engine::GameObject::Create("Counter Field").AddComponent<engine::SpriteRenderer>();
        chain.counterField = &field;
        scene.curtain->height = c.height;
        chain.Configure(*scene.curtain);

        EXPECT_FLOAT_EQ(object.transform().localPosition().y, static_cast<float>(c.height) / 2.0f - 0.5f);
        int links = 0;
        // Each link is the first child of the one above, so the walk goes straight down. Reaching
        // the counter field breaks out before the increment, which keeps the field out of the
        // count.
        for (engine::Transform* link = &object.transform(); link->childCount() > 0; ++links) {
            link = &link->GetChild(0);
            if (link == &field.transform())
                break;
            const auto* renderer = link->GetComponent<engine::SpriteRenderer>();
            // The root is not counted, so the first link has index 0 and is horizontal.
            const bool horizontal = links % 2 == 0;
            EXPECT_EQ(renderer->sprite(), horizontal ? "Curtains/Chain 0" : "Curtains/Chain 1");
            EXPECT_EQ(renderer->sortingOrder(), horizontal ? 4 : 5);
            EXPECT_FLOAT_EQ(link->localPosition().y, links == 0 ? -0.044f : -0.1667f);
        }
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(field.transform().parent(), &chain.BottomMostPiece()->transform());
        EXPECT_FLOAT_EQ(field.transform().localPosition().y, -0.609f);
        engine::Destroy(object);
        engine::Destroy(field.gameObject());
    }
}

}  // namespace
}  // namespace glimvale::testing
