/*
 * Checks the item state machine against hand-written tables of transitions and flags, then its
 * behaviour on spawned items: refused changes, double registration, reset and reuse, and the
 * change that follows a finished task. AllStates pairs each state's name with a getter, so the
 * table tests can loop over classes by name. Plain statues carry the common states, while
 * FullPiece gives a piece that has every state in the list, which the table tests need because a
 * getter throws for a class that is not registered.
 */
#include "items/states/ItemStateController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/testing/LooseItems.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemFlightStates.h"
#include "items/states/testing/ItemStateTestSupport.h"
#include "items/states/PieceStates.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemType;

// Returns the base type whatever T is, so that the getters of all classes share one signature and
// fit the function pointer in StateEntry.
template <class T>
ItemState& Get(ItemStateController& controller) {
    return controller.GetState<T>();
}

struct StateEntry {
    std::string_view name;
    ItemState& (*get)(ItemStateController&);
};

// Name and getter come from the same token, so an entry cannot pair one state's name with
// another's getter.
#define GLIMVALE_STATE_ENTRY(T) \
    StateEntry {                \
#T, &Get < T>           \
    }
// The first nine entries are the states a plain item has, in the order its controller registers
// them. DestroyRefusesEveryChange walks just those by index, so a new piece state belongs after
// them.
const StateEntry AllStates[] = {
    GLIMVALE_STATE_ENTRY(StateItemCreate),
    GLIMVALE_STATE_ENTRY(StateItemEnterBoard),
    GLIMVALE_STATE_ENTRY(StateItemStill),
    GLIMVALE_STATE_ENTRY(StateItemFalling),
    GLIMVALE_STATE_ENTRY(StateItemFallInterrupted),
    GLIMVALE_STATE_ENTRY(StateItemFlyingToBoard),
    GLIMVALE_STATE_ENTRY(StateItemFlyingToTaskPanel),
    GLIMVALE_STATE_ENTRY(StateItemBreak),
    GLIMVALE_STATE_ENTRY(StateItemDestroy),
    GLIMVALE_STATE_ENTRY(StateItemContained),
    GLIMVALE_STATE_ENTRY(StatePieceLinked),
    GLIMVALE_STATE_ENTRY(StatePieceCollapsingLink),
    GLIMVALE_STATE_ENTRY(StatePieceEnergized),
    GLIMVALE_STATE_ENTRY(StatePieceFlyingToCurtain),
    GLIMVALE_STATE_ENTRY(StatePieceBreak),
};
#undef GLIMVALE_STATE_ENTRY

// Every pair not listed here is refused.
const std::map<std::string_view, std::set<std::string_view>> AllowedTransitions = {
    {"StateItemCreate",
     {"StateItemFlyingToBoard", "StateItemEnterBoard", "StateItemFlyingToTaskPanel",
      "StateItemContained"}},
    {"StateItemEnterBoard", {"StateItemFalling", "StateItemStill"}},
    {"StateItemStill",
     {"StateItemFalling", "StateItemFallInterrupted", "StateItemBreak", "StateItemDestroy",
      "StateItemFlyingToTaskPanel", "StatePieceLinked", "StatePieceFlyingToCurtain"}},
    {"StateItemFalling",
     {"StateItemBreak", "StateItemDestroy", "StateItemFallInterrupted", "StateItemStill",
      "StatePieceLinked", "StatePieceFlyingToCurtain"}},
    {"StateItemFallInterrupted",
     {"StateItemStill", "StateItemDestroy", "StatePieceEnergized", "StatePieceFlyingToCurtain"}},
    {"StateItemFlyingToBoard", {"StateItemEnterBoard"}},
    {"StateItemFlyingToTaskPanel", {"StateItemDestroy"}},
    {"StateItemBreak", {"StateItemDestroy"}},
    {"StateItemDestroy", {}},
    {"StateItemContained", {"StateItemBreak"}},
    {"StatePieceLinked",
     {"StateItemFalling", "StateItemFallInterrupted", "StateItemStill", "StatePieceCollapsingLink",
      "StateItemDestroy", "StatePieceFlyingToCurtain"}},
    {"StatePieceCollapsingLink", {"StateItemDestroy", "StatePieceFlyingToCurtain"}},
    {"StatePieceEnergized", {"StatePieceFlyingToCurtain"}},
    {"StatePieceFlyingToCurtain", {"StatePieceBreak", "StateItemDestroy"}},
    {"StatePieceBreak", {"StateItemDestroy"}},
};

class ItemStateMachineTest : public testing::LooseItemsTest {
protected:
    ItemStateMachineTest() {
        AddTemplate(ItemType::Statue, 2);
        AddTemplate<Piece>(ItemType::RedPiece);
    }

    // A piece with every state there is: the nested item's state is registered on top.
    Piece& FullPiece() {
        Piece& piece = Spawn<Piece>(ItemType::RedPiece);
        piece.StateController()->RegisterState<StateItemContained>();
        return piece;
    }
};

// Fifteen states give 225 ordered pairs, of which the table lists 39. A state paired with itself
// is tried too, and no row lists its own name, so re-entering the current state must be refused
// everywhere.
TEST_F(ItemStateMachineTest, TransitionTableAllowsExactlyTheListedPairs) {
    ItemStateController& controller = *FullPiece().StateController();
    for (const StateEntry& from : AllStates) {
        // A state in AllStates without a row makes at() throw and fails the test, so a new state
        // cannot slip through unlisted; one with no way out needs an empty row, as
        // StateItemDestroy has.
        const auto& allowed = AllowedTransitions.at(from.name);
        ItemState& fromState = from.get(controller);
        // Guards the table itself: the getter must return an object whose real class bears the
        // listed name.
        EXPECT_EQ(ItemStateController::StateName(typeid(fromState)), from.name);
        for (const StateEntry& to : AllStates) {
            EXPECT_EQ(fromState.StateChangeIsAllowed(to.get(controller)), allowed.contains(to.name))
                << from.name << " -> " << to.name;
        }
    }
}

TEST_F(ItemStateMachineTest, PlainItemHasOnlyTheNineDefaultStatesWithoutPieceEntries) {
    Item& item = Spawn(ItemType::Statue);
    ItemStateController& controller = *item.StateController();
    EXPECT_TRUE(item.CurrentStateIs<StateItemCreate>());
    EXPECT_FALSE(controller.HasState(typeid(StatePieceLinked)));
    // The table gives StateItemStill seven targets, but StatePieceLinked and
    // StatePieceFlyingToCurtain add themselves when they are registered. A statue has neither, so
    // 7 - 2 = 5 remain.
    EXPECT_EQ(controller.GetState<StateItemStill>().AllowedNextStates().size(), 5u);
    EXPECT_THROW(controller.GetState<StatePieceLinked>(), std::out_of_range);
}

// The rows are matched by name, so their order need not follow AllStates. These are the answers of
// states on a freshly spawned piece that never entered most of them.
TEST_F(ItemStateMachineTest, PerStateFlags) {
    struct Row {
        std::string_view state;
        bool takesDamage, busy, moving;
    };
    const Row rows[] = {
        {"StateItemCreate", false, false, false},
        {"StateItemEnterBoard", false, false, false},
        {"StateItemStill", true, false, false},
        {"StateItemFalling", true, true, true},
        {"StateItemFallInterrupted", true, true, false},
        {"StateItemFlyingToBoard", false, true, true},
        {"StateItemFlyingToTaskPanel", false, true, false},
        {"StateItemBreak", false, true, false},
        {"StateItemDestroy", false, true, false},
        {"StateItemContained", true, false, false},
        {"StatePieceLinked", true, true, false},
        {"StatePieceCollapsingLink", false, true, true},
        {"StatePieceEnergized", false, true, false},
        {"StatePieceFlyingToCurtain", false, true, true},
        {"StatePieceBreak", false, true, false},
    };
    ItemStateController& controller = *FullPiece().StateController();
    for (const Row& row : rows) {
        auto entry = std::find_if(std::begin(AllStates), std::end(AllStates),
                                  [&](const StateEntry& e) { return e.name == row.state; });
        // Must be an ASSERT: the entry is dereferenced next, and a misspelt name would leave it at
        // the end of the array.
        ASSERT_NE(entry, std::end(AllStates)) << row.state;
        ItemState& state = entry->get(controller);
        EXPECT_EQ(state.CanTakeDamage(), row.takesDamage) << row.state;
        EXPECT_EQ(state.HasWorkInProgress(), row.busy) << row.state;
        EXPECT_EQ(state.IsMoving(), row.moving) << row.state;
    }
}

// Tries the same target, StateItemFlyingToTaskPanel, from two states: StateItemStill lists it and
// StateItemFalling does not, so the answer has to come from the current state and not from the
// target.
TEST_F(ItemStateMachineTest, ChangesFollowTheTableAndRefusedOnesAreIgnored) {
    Item& item = Spawn(ItemType::Statue);
    item.ChangeState<StateItemStill>();  // not allowed from creation
    EXPECT_TRUE(item.CurrentStateIs<StateItemCreate>());

    item.ChangeState<StateItemEnterBoard>();  // and on to still: it has nowhere to fall
    EXPECT_TRUE(item.CurrentStateIs<StateItemStill>());
    EXPECT_TRUE(item.CanChangeStateTo<StateItemFlyingToTaskPanel>());
    // The panel is bound before the change into the flight, with a counter position for the
    // statue's type.
    testing::TestTaskPanel panel;
    panel.counters[ItemType::Statue] = engine::Vector3(3, 12, 0);
    container.Bind<testing::TestTaskPanel>().AlsoAs<ITaskPanel>().FromInstance(panel);
    item.ChangeState<StateItemFlyingToTaskPanel>();
    EXPECT_TRUE(item.CurrentStateIs<StateItemFlyingToTaskPanel>());

    // The template is changed before the spawn, so that this item can fall where the statue above
    // could not.
    AddTemplate(ItemType::Leaves).canFallDown = true;
    Item& falling = Spawn(ItemType::Leaves);
    falling.ChangeState<StateItemEnterBoard>();
    StartWaitingFall(falling, MakeTile(0, 0));
    ASSERT_TRUE(falling.CurrentStateIs<StateItemFalling>());
    // The query and the change must agree: the query says no, and the refused change then leaves
    // the item falling without an error.
    EXPECT_FALSE(falling.CanChangeStateTo<StateItemFlyingToTaskPanel>());
    falling.ChangeState<StateItemFlyingToTaskPanel>();
    EXPECT_TRUE(falling.CurrentStateIs<StateItemFalling>());
}

TEST_F(ItemStateMachineTest, DestroyRefusesEveryChange) {
    Item& item = SpawnStill(ItemType::Statue);
    item.ChangeState<StateItemDestroy>();
    // Stops at nine because the statue lacks the later states, and their getters would throw
    // std::out_of_range. Index 8 is StateItemDestroy itself, so a change to the same state is
    // tried as well.
    for (size_t i = 0; i < 9; ++i)
        item.StateController()->ChangeState(&AllStates[i].get(*item.StateController()));
    item.Break();
    item.Release();
    EXPECT_TRUE(item.CurrentStateIs<StateItemDestroy>());
}

// A spawned piece already has StatePieceLinked, so one more registration is the second. The error
// is caught by hand because EXPECT_THROW would check its type but not its message, which must show
// the class without its namespace.
TEST_F(ItemStateMachineTest, SecondRegistrationOfAClassFailsWithItsName) {
    Piece& piece = Spawn<Piece>(ItemType::RedPiece);
    try {
        piece.StateController()->RegisterState<StatePieceLinked>();
        FAIL() << "a second StatePieceLinked was accepted";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "State 'StatePieceLinked' is already registered");
    }
}

// Records its exit, so the test sees the old controller leave its current state.
class RecordingState final : public ItemState {
public:
    // Adds itself to the allowed set of StateItemStill, since a change is judged by the state
    // being left. Without this the test's change into RecordingState would be dropped in silence.
    RecordingState(Item& item, ItemStateController& controller) : ItemState(item, controller, {}) {
        AddAllowedNextState(controller.GetState<StateItemStill>(), typeid(RecordingState));
    }
    void ExitState() override { ++exits; }
    // Static, so the count can be read without holding on to the state; the test sets it to zero
    // before the reset it measures.
    static inline int exits = 0;
};

TEST_F(ItemStateMachineTest, ResetLeavesTheCurrentStateAndRestartsTheSameMachine) {
    Item& item = SpawnStill(ItemType::Statue);
    item.StateController()->RegisterState<RecordingState>();
    item.ChangeState<RecordingState>();
    ASSERT_TRUE(item.CurrentStateIs<RecordingState>());
    ItemStateController* machine = item.StateController();
    ItemState& still = machine->GetState<StateItemStill>();
    // Gives a state that is no longer current something to forget, so the checks below show that a
    // reset clears every state and not just the one being left.
    still.SetNextState(&machine->GetState<StateItemBreak>());
    RecordingState::exits = 0;

    item.ResetToDefaultState();

    EXPECT_EQ(RecordingState::exits, 1);
    EXPECT_EQ(item.StateController(), machine) << "built once per item, reused";
    EXPECT_FALSE(machine->IsDisposed());
    EXPECT_EQ(&machine->GetState<StateItemStill>(), &still);
    EXPECT_TRUE(item.CurrentStateIs<StateItemCreate>());
    // The creation state counts as activated because the reset enters it anew, after the marks of
    // the last use were wiped.
    EXPECT_TRUE(item.CurrentState()->Activated());
    EXPECT_FALSE(still.Activated()) << "the last use is forgotten";
    EXPECT_EQ(still.NextState(), nullptr);
}

// A piece's own states are registered once; every reuse keeps them and moves as the first use.
TEST_F(ItemStateMachineTest, APieceReusedManyTimesKeepsOneMachineWithItsStates) {
    Piece& piece = Spawn<Piece>(ItemType::RedPiece);
    ItemStateController* machine = piece.StateController();
    // Registering a class twice throws, so a reset that added the piece's states again without
    // looking would fail in the first round.
    for (int use = 0; use < 3; ++use) {
        piece.ResetToDefaultState();
        ASSERT_EQ(piece.StateController(), machine);
        EXPECT_TRUE(machine->HasState(typeid(StatePieceLinked)));
        EXPECT_TRUE(piece.CurrentStateIs<StateItemCreate>());
    }
}

TEST_F(ItemStateMachineTest, RunTaskAndChangeStateFollowsNextStateAfterTheTask) {
    // Set on the template before the spawn. One second is far more than the 3 x 0.02 = 0.06
    // seconds stepped below, which lets the item be seen in its break state before it goes on.
    library.templates.at(ItemType::Statue)->GetComponent<Item>()->waitBeforeDestroyInSeconds = 1;
    Item& item = SpawnStill(ItemType::Statue);
    ItemStateController& controller = *item.StateController();
    // Set once the item is still, because entering a state clears its NextState.
    controller.CurrentState()->SetNextState(&controller.GetState<StateItemBreak>());
    // The task waits two frames: after one step the item must not have moved, and after three the
    // change must have happened. The lambda captures nothing, so its coroutine needs nothing from
    // the temporary closure.
    item.StartCoroutine(controller.RunTaskAndChangeState(
        []() -> engine::Routine { co_await engine::WaitFrames{2}; }()));
    engine.StepFrames(1, 0.02f);
    EXPECT_TRUE(item.CurrentStateIs<StateItemStill>());
    engine.StepFrames(2, 0.02f);
    EXPECT_TRUE(item.CurrentStateIs<StateItemBreak>());
}

}  // namespace
}  // namespace glimvale
