/*
 * Drives pieces on a small board through being linked, collapsing, energised, flying to a curtain
 * and breaking, and checks their looks, tile locks, raised events and final states. The fixture
 * plays the touch state's part: it grows and shrinks a shared link, raises the hub events for it
 * and sends its pieces into the collapse. A log subscribed to the same hub records what the states
 * raise, so tests can compare order as well as counts. Time moves only when a test steps the
 * engine, so checks made straight after a call see what that call did by itself.
 */
#include "items/states/PieceStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "items/CurtainRegistry.h"
#include "items/Piece.h"
#include "items/testing/PieceTestSupport.h"
#include "items/states/BasicItemStates.h"
#include "items/states/testing/ItemStateTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using testing::FakeCurtain;

// The link and flight events, in the order raised.
class LinkEventLog {
public:
    // The hub keeps this object's address with each handler, so every subscription here needs its
    // matching Unsubscribe in the destructor; one left over would be called on a dead log in a
    // later test.
    LinkEventLog() {
        EventManager::OnLinkCollapseFinished.Subscribe(this, &LinkEventLog::OnLinkCollapseFinished);
        EventManager::OnTileLockReleased.Subscribe(this, &LinkEventLog::OnTileLockReleased);
        EventManager::OnItemRemovedFromBoard.Subscribe(this, &LinkEventLog::OnItemRemovedFromBoard);
        EventManager::OnPieceStartedFlyingToCurtain.Subscribe(
            this, &LinkEventLog::OnPieceStartedFlyingToCurtain);
        EventManager::OnPieceEndedFlyingToCurtain.Subscribe(
            this, &LinkEventLog::OnPieceEndedFlyingToCurtain);
    }
    ~LinkEventLog() {
        EventManager::OnLinkCollapseFinished.Unsubscribe(this,
                                                         &LinkEventLog::OnLinkCollapseFinished);
        EventManager::OnTileLockReleased.Unsubscribe(this, &LinkEventLog::OnTileLockReleased);
        EventManager::OnItemRemovedFromBoard.Unsubscribe(this,
                                                         &LinkEventLog::OnItemRemovedFromBoard);
        EventManager::OnPieceStartedFlyingToCurtain.Unsubscribe(
            this, &LinkEventLog::OnPieceStartedFlyingToCurtain);
        EventManager::OnPieceEndedFlyingToCurtain.Unsubscribe(
            this, &LinkEventLog::OnPieceEndedFlyingToCurtain);
    }
    // A copy would never have subscribed, yet its destructor would unsubscribe.
    LinkEventLog(const LinkEventLog&) = delete;
    LinkEventLog& operator=(const LinkEventLog&) = delete;

    std::vector<LinkCollapseFinishedEventArgs> collapses;
    // Holds just collapse and lock-release entries, so a test can compare the whole list to prove
    // which came first.
    std::vector<std::string> order;
    // Kept as plain addresses in the order of removal; the tests compare them for identity and do
    // not read through them.
    std::vector<const Item*> removed;
    std::vector<const Piece*> startedFlying;
    int endedFlying = 0;

private:
    void OnLinkCollapseFinished(const LinkCollapseFinishedEventArgs& args) {
        collapses.push_back(args);
        order.emplace_back("LinkCollapseFinished");
    }
    // Logs a release from any tile, not just a link's head, so a test that compares the whole
    // order must not release other locks.
    void OnTileLockReleased(const TileLockReleasedEventArgs&) {
        order.emplace_back("TileLockReleased");
    }
    void OnItemRemovedFromBoard(const ItemRemovedFromBoardEventArgs& args) {
        removed.push_back(args.item.Get());
    }
    void OnPieceStartedFlyingToCurtain(const PieceStartedFlyingToCurtainEventArgs& args) {
        startedFlying.push_back(args.Piece.Get());
    }
    void OnPieceEndedFlyingToCurtain(const EventArgsBase&) { ++endedFlying; }
};

class PieceStateTest : public testing::PieceTest {
protected:
    PieceStateTest() : pools(trace) {
        trace.Start();
        // Pooled pieces outlive their destruction, so a test can look at the states they took.
        pools.pooled = {ItemType::BluePiece, ItemType::RandomPiece};
        itemPools = &pools;
        // The longest link drawn below has twelve tiles, At(0) to At(11), which the row of 13
        // holds.
        grid = MakeFilledGrid(13, 2);
    }
    // The registry is reached through static calls and outlives the fixture, so a curtain left in
    // it would still be on offer to the next test's pieces. Entries whose curtain no longer exists
    // are skipped.
    ~PieceStateTest() override {
        for (auto& [kind, curtain] : curtains)
            if (curtain)
                CurtainRegistry::Remove(kind, *curtain);
    }

    // Dereferences without a check, so x and y must lie on the grid.
    Tile& At(int x, int y = 0) { return *(*grid)(x, y); }

    // Fills columns 0 to count - 1 of the bottom row, so pieces[i] stands on At(i); the tests use
    // the two interchangeably.
    std::vector<Piece*> PutRow(int count) {
        std::vector<Piece*> pieces;
        for (int x = 0; x < count; ++x)
            pieces.push_back(&PutPiece(At(x)));
        return pieces;
    }

    // As the touch state draws: the piece joins the link, then the link hears of its tile.
    void AddToLink(Tile& tile) {
        tile.GetTopDown<Piece>()->AddToLink();
        // Read before the tile is appended, since afterwards link->back() would be the new tile
        // itself. The first tile is announced with a null predecessor and length 1, the second
        // with the first tile and length 2.
        const engine::Ref<Tile> before = link->empty() ? nullptr : link->back();
        link->emplace_back(&tile);
        EventManager::AddedTileToLink(&tile, static_cast<int>(link->size()), link, before);
    }
    void RemoveLastFromLink() {
        // Needs a link of at least two tiles, because link->back() is read again after the pop to
        // name the new head. Dropping the twelfth tile announces length 11 with the eleventh tile
        // as head. The piece goes back to rest before the event, so it is no longer linked when
        // the others hear of it.
        const engine::Ref<Tile> removedTile = link->back();
        link->pop_back();
        removedTile->GetTopDown<Piece>()->ChangeState<StateItemStill>();
        EventManager::RemovedTileFromLink(removedTile, static_cast<int>(link->size()), link,
                                          link->back());
    }
    // As the touch state ends a link that leaves a tool.
    void CollapseLink() {
        // Path and index are set before the state change so that the state finds them on entry.
        // Pieces enter in link order, the tail at index 0 first. The link is not emptied
        // afterwards, so a test that draws another one clears it first.
        for (size_t i = 0; i < link->size(); ++i) {
            Piece& piece = *(*link)[i]->GetTopDown<Piece>();
            piece.collapsePath = *link;
            piece.collapsePathIndex = static_cast<int>(i);
            piece.ChangeState<StatePieceCollapsingLink>();
        }
    }

    // Curtains are registered in the order of the calls, and the curtains list keeps that same
    // order, so an index into it tells which curtain a piece chose.
    FakeCurtain& AddCurtain(ItemType kind, int capacity, engine::Vector3 counter) {
        auto& curtain = engine::GameObject::Create("Curtain").AddComponent<FakeCurtain>();
        curtain.capacity = capacity;
        curtain.counter = counter;
        CurtainRegistry::Add(kind, curtain);
        curtains.emplace_back(kind, &curtain);
        return curtain;
    }

    Spinner& NewSpinner(int toolID) {
        // A second spinner reuses the template the first one added; the two differ by their tool
        // ID.
        if (!library.templates.contains(ItemType::Spinner))
            AddTemplate<Spinner>(ItemType::Spinner);
        Spinner& spinner = Spawn<Spinner>(ItemType::Spinner);
        spinner.SetToolID(toolID);
        return spinner;
    }

    // Entered during this use of the piece.
    template <class State>
    static bool Entered(const Piece& piece) {
        // Stays true after the piece has moved on, unlike CurrentStateIs, so it also shows states
        // that were entered and left within a single call.
        return piece.StateController()->GetState<State>().Activated();
    }

    // The order of these members matters: pools is built from trace, so trace must come first. The
    // log comes last, so it is destroyed first and has unsubscribed before the link, grid and
    // pools go.
    BoardEventLog trace;
    testing::RecordingItemPools pools;
    std::unique_ptr<TileMatrix> grid;
    // One list serves the whole test and travels with the link events, so tests empty it with
    // clear() instead of replacing it.
    std::shared_ptr<Piece::TileList> link = std::make_shared<Piece::TileList>();
    std::vector<std::pair<ItemType, engine::Ref<FakeCurtain>>> curtains;
    LinkEventLog log;
};

// --- Linked ----------------------------------------------------------------------------------

TEST_F(PieceStateTest, LongLinkLookTurnsOnAtTwelveAndOffAtEleven) {
    const std::vector<Piece*> pieces = PutRow(12);
    for (int x = 0; x < 11; ++x)
        AddToLink(At(x));
    for (const Piece* piece : pieces) {
        // The twelfth piece is on the board but not linked yet, so it has no link look to check.
        if (piece == pieces.back())
            continue;
        EXPECT_EQ(GlowOf(*piece), "Glow");
        EXPECT_FALSE(AnimatorBool(*piece, Piece::SuperEnergizedParameter));
        EXPECT_EQ(piece->spriteRenderer->sprite(), "Spinner");
    }

    AddToLink(At(11));
    for (const Piece* piece : pieces) {
        EXPECT_EQ(GlowOf(*piece), "SuperGlow");
        EXPECT_TRUE(AnimatorBool(*piece, Piece::SuperEnergizedParameter));
        // At eleven tiles the pieces previewed the spinner; at twelve they show their own sprite
        // again, with the super-energised look on top.
        EXPECT_EQ(piece->spriteRenderer->sprite(), "Own");
        // Only the new head shows the long link's particles.
        EXPECT_EQ(Particles(piece->superLinkParticles).plays, piece == pieces.back() ? 1 : 0);
        // Only the head is drawn on top.
        EXPECT_EQ(piece->spriteRenderer->sortingOrder(), piece == pieces.back() ? 3 : 1);
    }

    RemoveLastFromLink();
    const Piece& newHead = *pieces[10];
    for (const Piece* piece : pieces) {
        // Holds for the removed piece too, whose glow is back to normal. Its sprite is left out
        // below because it shows its own again instead of the spinner preview.
        EXPECT_EQ(GlowOf(*piece), "Glow");
        EXPECT_FALSE(AnimatorBool(*piece, Piece::SuperEnergizedParameter));
        if (piece != pieces.back()) {
            EXPECT_EQ(piece->spriteRenderer->sprite(), "Spinner");
        }
    }
    EXPECT_EQ(newHead.spriteRenderer->sortingOrder(), 3);
    EXPECT_TRUE(AnimatorBool(newHead, Piece::ScaleUpParameter));
    // This piece was head at length 11, below the long-link length, and at length 12 the head was
    // the next piece. It has therefore never played the particles, and becoming head again at 11
    // must not start them.
    EXPECT_EQ(Particles(newHead.superLinkParticles).plays, 0);
    // The piece that left the link is back at rest.
    const Piece& left = *pieces.back();
    EXPECT_TRUE(left.CurrentStateIs<StateItemStill>());
    EXPECT_FALSE(left.IsHighlighted());
    EXPECT_EQ(left.spriteRenderer->sortingOrder(), 1);
    EXPECT_EQ(left.spriteRenderer->sprite(), "Own");
    EXPECT_EQ(Lighting().HighPieces().size(), 11u);
}

TEST_F(PieceStateTest, LinkedPiecesStopHearingTheLinkOnceTheyLeaveIt) {
    const std::vector<Piece*> pieces = PutRow(3);
    for (int x = 0; x < 3; ++x)
        AddToLink(At(x));
    // Only the piece's state changes; its tile stays in the list. The nine tiles added next
    // therefore still bring the length from 3 to 12, and the long-link glow reaches pieces[1] but
    // not this one.
    pieces[0]->ChangeState<StateItemStill>();
    for (int x = 3; x < 12; ++x) {
        PutPiece(At(x));
        AddToLink(At(x));
    }
    EXPECT_EQ(GlowOf(*pieces[0]), "Glow");
    EXPECT_EQ(GlowOf(*pieces[1]), "SuperGlow");
}

// --- Collapsing -----------------------------------------------------------------------------

TEST_F(PieceStateTest, CollapseOfFiveLocksTheHeadAndReportsFromTheTailOnly) {
    const std::vector<Piece*> pieces = PutRow(5);
    for (int x = 0; x < 5; ++x)
        AddToLink(At(x));
    CollapseLink();
    Tile& head = At(4);
    // Five pieces entered the collapse but the count is 1, because the tail alone takes the lock.
    EXPECT_EQ(head.LockCount(), 1);
    for (const Piece* piece : pieces) {
        EXPECT_TRUE(piece->CurrentStateIs<StatePieceCollapsingLink>());
        EXPECT_TRUE(piece->Moving());
        EXPECT_TRUE(piece->HasWorkInProgress());
        EXPECT_EQ(piece->spriteRenderer->sprite(), "RocketVertical");
    }
    EXPECT_TRUE(pieces[0]->StateController()->GetState<StatePieceCollapsingLink>().IsTailPiece());

    // The full path takes 0.25 seconds. At 0.2 the collapse is still under way, and the next 0.3
    // brings the total to 0.5, well past its end.
    StepSeconds(0.2f);
    EXPECT_TRUE(log.collapses.empty());
    EXPECT_TRUE(head.IsLocked());

    StepSeconds(0.3f);
    ASSERT_EQ(log.collapses.size(), 1u);
    const LinkCollapseFinishedEventArgs& collapse = log.collapses.front();
    EXPECT_EQ(collapse.StartX, 0);
    EXPECT_EQ(collapse.StartY, 0);
    EXPECT_EQ(collapse.EndX, 4);
    EXPECT_EQ(collapse.EndY, 0);
    // Counts tiles, not steps: columns 0 to 4 are four steps apart but make a link of five.
    EXPECT_EQ(collapse.LinkLength, 5);
    EXPECT_EQ(collapse.LinkColor, Constants::ItemColor::Blue);
    // The tool's listeners ran while the head was still locked.
    EXPECT_EQ(log.order, (std::vector<std::string>{"LinkCollapseFinished", "TileLockReleased"}));
    EXPECT_EQ(head.LockCount(), 0);

    // The tail took the pieces it passed off the board, all but the head's, before the end.
    ASSERT_GE(log.removed.size(), 4u);
    // Compares just the first four entries, in path order from the tail's own tile. The size check
    // above keeps begin() + 4 within the list, and later removals are left open.
    EXPECT_EQ(std::vector<const Item*>(log.removed.begin(), log.removed.begin() + 4),
              (std::vector<const Item*>{pieces[0], pieces[1], pieces[2], pieces[3]}));
    // Without a curtain a collapsed piece disappears at once instead of breaking.
    for (const Piece* piece : pieces) {
        EXPECT_TRUE(piece->CurrentStateIs<StateItemDestroy>());
        EXPECT_FALSE(Entered<StatePieceBreak>(*piece));
        EXPECT_TRUE(engine::Mathf::Approximately(piece->transform().position().x, 4.0f));
    }
    EXPECT_EQ(testing::ItemTraceCount(trace, "ItemDestroyed"), 5);
}

// A blocker may spread a fore item onto a tile of the link while the link collapses (the link
// broke the blocker beside it): the tail takes the collapsing piece off that tile, never the
// fore item, which stays where it landed.
TEST_F(PieceStateTest, ACollapseTakesOffItsPiecesNotAForeItemThatLandedOnTheirTiles) {
    AddTemplate<Item>(ItemType::MushroomHat, 1, Constants::ItemOrder::Fore);
    const std::vector<Piece*> pieces = PutRow(4);
    for (int x = 0; x < 4; ++x)
        AddToLink(At(x));
    CollapseLink();
    // The hat lands after the collapse has begun but before any time passes, so it already lies on
    // column 1 when the tail comes by.
    Item& hat = SpawnStill(ItemType::MushroomHat);
    hat.PlaceItem(1, 0);
    At(1).AttachItemToTile(hat);
    StepSeconds(0.5f);

    EXPECT_EQ(At(1).GetItemAtOrder(Constants::ItemOrder::Fore), &hat);
    EXPECT_EQ(std::count(log.removed.begin(), log.removed.end(), &hat), 0);
    // Without this check, a tail that skipped the hat's tile altogether would pass as well.
    EXPECT_NE(std::find(log.removed.begin(), log.removed.end(), pieces[1]), log.removed.end());
}

TEST_F(PieceStateTest, ATailResetMidCollapseStillReleasesTheHead) {
    const std::vector<Piece*> pieces = PutRow(4);
    for (int x = 0; x < 4; ++x)
        AddToLink(At(x));
    CollapseLink();
    ASSERT_TRUE(At(3).IsLocked());
    // A reset leaves the state through its normal exit, so the collapse is reported once and at
    // once, unlike the destroyed tail in the next test. The other three pieces then finish their
    // movement without adding a second report.
    pieces[0]->ResetToDefaultState();
    EXPECT_FALSE(At(3).IsLocked());
    EXPECT_EQ(log.collapses.size(), 1u);
    StepSeconds(0.5f);
    EXPECT_EQ(log.collapses.size(), 1u);
}

// A blast or the board going away may destroy the tail on its way: its state machine goes
// with it, so the head tile is let go, and a link that never finished leaves no tool.
TEST_F(PieceStateTest, ATailDestroyedMidCollapseReleasesTheHeadAndReportsNoCollapse) {
    const std::vector<Piece*> pieces = PutRow(4);
    for (int x = 0; x < 4; ++x)
        AddToLink(At(x));
    CollapseLink();
    StepSeconds(0.1f);
    ASSERT_TRUE(At(3).IsLocked());
    engine::Destroy(pieces[0]->gameObject());
    // One frame is stepped so that the destruction has taken effect before the lock is read.
    engine.StepFrames(1, FrameSeconds);
    EXPECT_FALSE(At(3).IsLocked());
    StepSeconds(0.5f);
    // The three surviving pieces have had time to arrive by now, but none of them is the tail, so
    // nothing is reported.
    EXPECT_TRUE(log.collapses.empty());
}

// Handlers and movements of a destroyed piece must not outlive it.
TEST_F(PieceStateTest, APieceDestroyedWhileLinkedOrCollapsingLeavesNothingRunning) {
    const std::vector<Piece*> pieces = PutRow(6);
    for (int x = 0; x < 3; ++x)
        AddToLink(At(x));
    engine::Destroy(pieces[1]->gameObject());
    engine.StepFrames(1, FrameSeconds);
    // Raises an added and a removed event while pieces[1] is gone but its tile is still in the
    // link. There is nothing to expect here: a handler left behind would run on the destroyed
    // piece.
    AddToLink(At(3));
    RemoveLastFromLink();

    link->clear();
    for (int x = 4; x < 6; ++x)
        AddToLink(At(x));
    CollapseLink();
    // This time the head goes, not the tail. pieces[4] must still travel to a tile whose piece has
    // vanished and end its own collapse.
    engine::Destroy(pieces[5]->gameObject());
    StepSeconds(0.5f);
    EXPECT_TRUE(pieces[4]->CurrentStateIs<StateItemDestroy>());
}

// --- Flying to a curtain --------------------------------------------------------------------

TEST_F(PieceStateTest, ABrokenPieceFliesToTheFirstCurtainOfItsColourWithRoom) {
    struct Case {
        const char* name;
        // Room in each blue curtain, in the order they are registered; chosen is an index into
        // this list. With {0, 2, 3} the first is full, so index 1 wins, although index 2 has more
        // room.
        std::vector<int> capacities;
        bool collapsedFirst;
        int chosen;  // -1: none
    };
    const Case cases[] = {
        {"the first with room", {0, 2, 3}, false, 1},
        {"all full: it breaks on its tile", {0, 0}, false, -1},
        {"none at all: it breaks on its tile", {}, false, -1},
        {"all full after a collapse: it disappears at once", {0, 0}, true, -1},
    };
    // Moves on by one for each case, so every piece starts on a tile that no earlier case has
    // used.
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.capacities.size(); ++i)
            AddCurtain(ItemType::CurtainBlue, c.capacities[i],
                       engine::Vector3(static_cast<float>(i), 9.0f, 0.0f));
        // A red curtain with room does not take a blue piece.
        AddCurtain(ItemType::CurtainRed, 5, engine::Vector3(7.0f, 9.0f, 0.0f));
        Piece& piece = PutPiece(At(x++));
        // endedFlying is not cleared between cases; the expected count of 1 fits because just the
        // first case ends in a flight.
        log.startedFlying.clear();
        if (c.collapsedFirst) {
            link->clear();
            // A link of one tile, so the same tile is both tail and head and the piece collapses
            // in place.
            AddToLink(At(piece.xIndex, piece.yIndex));
            CollapseLink();
            StepSeconds(0.5f);
        } else {
            piece.Break();
        }

        if (c.chosen >= 0) {
            // No time has been stepped since the break, so the curtain is chosen and the start of
            // the flight announced within the call itself.
            ASSERT_TRUE(piece.CurrentStateIs<StatePieceFlyingToCurtain>());
            EXPECT_EQ(*piece.FlyTarget, curtains[static_cast<size_t>(c.chosen)].second->counter);
            EXPECT_EQ(log.startedFlying, (std::vector<const Piece*>{&piece}));
            StepSeconds(1.0f);
            EXPECT_EQ(log.endedFlying, 1);
            EXPECT_TRUE(piece.CurrentStateIs<StateItemDestroy>());
            EXPECT_EQ(piece.transform().position(),
                      curtains[static_cast<size_t>(c.chosen)].second->counter);
        } else {
            EXPECT_TRUE(log.startedFlying.empty());
            EXPECT_FALSE(piece.FlyTarget.has_value());
            // Tells the two outcomes without a curtain apart: a piece broken on its tile passes
            // through the break state, while one that has just collapsed goes straight to
            // destruction.
            EXPECT_EQ(Entered<StatePieceBreak>(piece), !c.collapsedFirst);
            StepSeconds(0.1f);
            EXPECT_TRUE(piece.CurrentStateIs<StateItemDestroy>());
        }
        // Takes this case's curtains, the red one included, out of the registry so the next case
        // sees only its own. Clearing the list makes chosen count from 0 again and leaves the
        // fixture's destructor nothing to remove twice.
        for (auto& [kind, curtain] : curtains)
            CurtainRegistry::Remove(kind, *curtain);
        curtains.clear();
    }
}

// A kind with no curtain colour has no curtain, rather than a failed lookup.
TEST_F(PieceStateTest, APieceKindWithoutACurtainColourBreaksOnItsTile) {
    MakePieceTemplate(ItemType::RandomPiece);
    // Curtains of every kind are offered, all with room, so the piece would fly if its kind
    // matched any of them.
    for (ItemType curtainType : Constants::CurtainItemTypes)
        AddCurtain(curtainType, 3, engine::Vector3(1.0f, 9.0f, 0.0f));
    Piece& piece = PutPiece(At(0), ItemType::RandomPiece);
    // With health 1 a single hit breaks the piece, so this case arrives through damage rather than
    // a direct call to Break.
    piece.health = 1;
    piece.TakeDamage();
    EXPECT_TRUE(Entered<StatePieceBreak>(piece));
    EXPECT_TRUE(log.startedFlying.empty());
    EXPECT_FALSE(piece.FlyTarget.has_value());
}

// --- Energised ------------------------------------------------------------------------------

TEST_F(PieceStateTest, AnEnergisedPieceIsHitOnlyByItsOwnSpinner) {
    Spinner& own = NewSpinner(11111);
    Spinner& other = NewSpinner(22222);
    Piece& piece = PutPiece(At(0));
    piece.Energize(own);
    EXPECT_TRUE(piece.CurrentStateIs<StateItemStill>()) << "energised only from a stopped fall";

    // The same Energize call had no effect a moment ago; stopping the fall is the one thing that
    // changes between the two.
    piece.InterruptAndDisableFall();
    piece.Energize(own);
    ASSERT_TRUE(piece.CurrentStateIs<StatePieceEnergized>());
    EXPECT_TRUE(piece.IsHighlighted());
    EXPECT_TRUE(AnimatorBool(piece, Piece::EnergizedParameter));
    EXPECT_EQ(Particles(piece.selectionParticleGroup).plays, 1);
    EXPECT_TRUE(piece.HasWorkInProgress());
    EXPECT_FALSE(piece.Moving());

    // Three hits that must not count: plain damage, the other spinner's tool effect and the other
    // spinner's completed activation. Health stays at 1 after all of them.
    piece.TakeDamage();
    piece.ToolEffect(&other);
    EventManager::SpinnerActivationCompleted(&other);
    EXPECT_EQ(piece.health, 1);
    EXPECT_TRUE(piece.CurrentStateIs<StatePieceEnergized>());

    EventManager::SpinnerActivationCompleted(&own);
    EXPECT_EQ(piece.health, 0);
    // No curtain is registered, yet the piece still enters the flying state first; that state
    // finds no target and hands over to the break. Both happen within the event call, so neither
    // would show up as the current state.
    EXPECT_TRUE(Entered<StatePieceFlyingToCurtain>(piece));
    EXPECT_TRUE(Entered<StatePieceBreak>(piece));
    EXPECT_FALSE(piece.IsHighlighted());
    EXPECT_FALSE(AnimatorBool(piece, Piece::EnergizedParameter));
    EXPECT_GE(Particles(piece.selectionParticleGroup).clears, 1);
    // Its spinner's later activations find it gone from the state.
    EventManager::SpinnerActivationCompleted(&own);
    // A handler still subscribed could hit the piece a second time; health staying at 0 shows that
    // it has gone.
    EXPECT_EQ(piece.health, 0);
}

// --- Breaking -------------------------------------------------------------------------------

TEST_F(PieceStateTest, APieceBreakHidesThePieceThenDestroysIt) {
    // Set on the template before the piece is put down, so that the spawned piece starts out with
    // the wait.
    library.templates.at(ItemType::BluePiece)->GetComponent<Piece>()->waitBeforeDestroyInSeconds =
        0.2f;
    Piece& piece = PutPiece(At(0));
    piece.Break();
    ASSERT_TRUE(piece.CurrentStateIs<StatePieceBreak>());
    // The sprite's object is switched off at once, while the piece itself lives on until the wait
    // is over.
    EXPECT_FALSE(piece.spriteRenderer->gameObject().activeSelf());
    EXPECT_TRUE(piece.HasWorkInProgress());
    // 0.1 seconds falls short of the 0.2 second wait; the next 0.2 brings the total to 0.3, past
    // it.
    StepSeconds(0.1f);
    EXPECT_EQ(testing::ItemTraceCount(trace, "ItemDestroyed"), 0);
    StepSeconds(0.2f);
    EXPECT_EQ(testing::ItemTraceCount(trace, "ItemDestroyed"), 1);
    EXPECT_TRUE(piece.CurrentStateIs<StateItemDestroy>());
}

TEST_F(PieceStateTest, BreakingWithoutACurtainSkipsTheCurtainsAltogether) {
    // This curtain matches the piece's colour and has room, so an ordinary Break would send the
    // piece there. Staying away is therefore down to the call used, not to a lack of curtains.
    AddCurtain(ItemType::CurtainBlue, 3, engine::Vector3(1.0f, 9.0f, 0.0f));
    Piece& piece = PutPiece(At(0));
    piece.BreakWithoutFlyingToCurtain();
    // Already reached without stepping any time.
    EXPECT_TRUE(piece.CurrentStateIs<StateItemDestroy>());
    EXPECT_TRUE(log.startedFlying.empty());
}

}  // namespace
}  // namespace glimvale
