/*
 * Checks the event hub by subscribing small recording objects, raising real events and comparing
 * what was called, in which order and with which record. Because the handler lists are shared by
 * the whole process, each test has to take its subscriptions back, and the main fixture checks
 * four of the lists after each of its tests. Later sections cover subscribing from several threads
 * while raises run, allocation-free reuse of a list, records kept by a coroutine, and engine
 * objects destroyed while still subscribed. The engine tests create their own engine first, since
 * their subscribers are components of game objects.
 */
#include "core/events/EventManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/events/HubHandlers.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/testing/AllocationCounter.h"

namespace glimvale {
namespace {

using engine::LogType;

// Records each call by name and runs an optional action inside the call. Every
// subscription made through Listen is undone when the listener goes away, so a failing
// test leaves nothing behind in the process-wide lists.
class Listener {
public:
    // Keeps a reference to the caller's vector, so that vector must outlive the listener. In the
    // fixture tests it is a member of the fixture, which outlives the test body's locals.
    Listener(std::vector<std::string>& calls, std::string name)
        : _calls(calls), _name(std::move(name)) {}
    // The undo actions hold this object's address. A copy would carry them along and, on its own
    // destruction, take out the original's subscriptions.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // Runs before the members go away, so the handlers are out of the lists while the object is
    // still whole. A test may already have unsubscribed one of them by hand: removing an absent
    // handler does nothing.
    virtual ~Listener() {
        for (auto& undo : _undo)
            undo();
    }

    // C is deduced from the method, not from the object: `&Listener::OnPlain` gives C = Listener
    // even when called on a derived listener.
    template <class Args, class C>
    void Listen(EventHandlerList<Args>& list, void (C::*method)(const Args&)) {
        // This downcast is unchecked, so a method of a derived class may be passed only when the
        // object really is of that class.
        auto* self = static_cast<C*>(this);
        list.Subscribe(self, method);
        // Object and method are captured by value because unsubscribing needs the same pair that
        // was subscribed. The list is captured by reference and must outlive this listener, as the
        // hub's static lists do.
        _undo.push_back([&list, self, method] { list.Unsubscribe(self, method); });
    }

    // Keeps just the record's address, for comparing identity later. For an event with data that
    // address dangles once the raise returns, so it must not be read through.
    void OnPlain(const EventArgsBase& args) {
        received.push_back(&args);
        Called(_name);
    }
    void OnOtherPlain(const EventArgsBase&) { Called(_name + ".other"); }
    virtual void OnVirtual(const EventArgsBase&) { Called(_name + ".base"); }
    // Stores both the address and a copy: the address shows whether two listeners got the same
    // object, while the copy keeps the values readable after the raise has ended.
    void OnGoldChanged(const GoldChangedEventArgs& args) {
        received.push_back(&args);
        gold.push_back(args);
        Called(_name);
    }

    // Optional; an empty function is skipped. Tests set it to raise, unsubscribe or throw from
    // inside a handler.
    std::function<void()> action;
    std::vector<const EventArgsBase*> received;
    std::vector<GoldChangedEventArgs> gold;

protected:
    // The entry goes in before the action runs. A handler that throws is therefore still recorded,
    // and one that raises another event appears ahead of the handlers it sets off.
    void Called(const std::string& entry) {
        _calls.push_back(entry);
        if (action)
            action();
    }

private:
    std::vector<std::string>& _calls;
    std::string _name;
    std::vector<std::function<void()>> _undo;
};

// Its override records the fixed word "derived" instead of the listener's name, so the entry shows
// which body ran.
class DerivedListener : public Listener {
public:
    using Listener::Listener;
    void OnVirtual(const EventArgsBase&) override { Called("derived"); }
};

class EventHubTest : public ::testing::Test {
protected:
    // The test body's locals are destroyed before this runs, so listeners subscribed through
    // Listen are already out, and a count above zero means a subscription made by hand was left
    // in.
    void TearDown() override {
        // The lists live for the whole process; a test that leaks a subscription would
        // call a dead listener in a later test.
        EXPECT_EQ(EventManager::OnFallTriggered.HandlerCount(), 0u);
        EXPECT_EQ(EventManager::OnStillStateStarted.HandlerCount(), 0u);
        EXPECT_EQ(EventManager::OnGoldChanged.HandlerCount(), 0u);
        EXPECT_EQ(EventManager::OnShakeCamera.HandlerCount(), 0u);
    }

    engine::LogCapture _log;
    // One vector shared by a test's listeners, so it shows the order of calls across them and not
    // just within each.
    std::vector<std::string> _calls;
};

TEST_F(EventHubTest, HandlersRunInSubscriptionOrderWithTheSharedEmptyRecord) {
    EventManager::FallTriggered();  // no handler: nothing to do, nothing logged

    Listener a(_calls, "A"), b(_calls, "B"), c(_calls, "C");
    a.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    b.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    c.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);

    EventManager::FallTriggered();

    EXPECT_EQ(_calls, (std::vector<std::string>{"A", "B", "C"}));
    for (const Listener* listener : {&a, &b, &c}) {
        ASSERT_EQ(listener->received.size(), 1u);
        // Comparing addresses proves that a plain event hands out the one static record itself,
        // not a copy of it.
        EXPECT_EQ(listener->received[0], &EventArgsBase::Empty);
    }
    EXPECT_EQ(_log.Entries().size(), 0u);
}

TEST_F(EventHubTest, DuplicateSubscriptionsRunAtEachPositionAndUnsubscribeRemovesTheLatest) {
    Listener a(_calls, "A"), b(_calls, "B");
    // Subscribed directly, not through Listen, because this test removes the entries one at a time
    // and checks the list after each step.
    EventManager::OnFallTriggered.Subscribe(&a, &Listener::OnPlain);
    EventManager::OnFallTriggered.Subscribe(&b, &Listener::OnPlain);
    EventManager::OnFallTriggered.Subscribe(&a, &Listener::OnPlain);

    EventManager::FallTriggered();
    EXPECT_EQ(_calls, (std::vector<std::string>{"A", "B", "A"}));

    _calls.clear();
    // The list is A, B, A. Taking out the latest A leaves A, B; taking out the first would leave
    // B, A, so the order of the next raise tells the two apart.
    EventManager::OnFallTriggered.Unsubscribe(&a, &Listener::OnPlain);
    EventManager::FallTriggered();
    EXPECT_EQ(_calls, (std::vector<std::string>{"A", "B"}));

    // The earlier entry is the one left: removing it leaves B alone.
    _calls.clear();
    EventManager::OnFallTriggered.Unsubscribe(&a, &Listener::OnPlain);
    EventManager::FallTriggered();
    EXPECT_EQ(_calls, (std::vector<std::string>{"B"}));

    // Removing what is not there changes nothing; removing the last entry leaves no list.
    EventManager::OnFallTriggered.Unsubscribe(&a, &Listener::OnPlain);
    EXPECT_EQ(EventManager::OnFallTriggered.HandlerCount(), 1u);
    EventManager::OnFallTriggered.Unsubscribe(&b, &Listener::OnPlain);
    EXPECT_EQ(EventManager::OnFallTriggered.HandlerCount(), 0u);
    _calls.clear();
    EventManager::FallTriggered();
    EXPECT_TRUE(_calls.empty());
}

// A subscriber's listed handlers go in and come out together, each on its own event, and
// taking them out leaves another subscriber of the same events alone.
TEST_F(EventHubTest, ListedHandlersAreSubscribedAndTakenOutTogether) {
    Listener a(_calls, "A"), b(_calls, "B");
    // An entry names a list and a method but no object, so the same tuple serves both listeners.
    // The second entry takes another record type, which shows that one tuple can mix events.
    const auto handlers = std::tuple{Handle(EventManager::OnFallTriggered, &Listener::OnPlain),
                                     Handle(EventManager::OnGoldChanged, &Listener::OnGoldChanged),
                                     Handle(EventManager::OnShakeCamera, &Listener::OnOtherPlain)};
    // All of A's handlers go in before B's, yet each event has its own list, so a raise finds A
    // and then B on that event alone. That gives the pairs A, B for each of the three raises.
    SubscribeAll(&a, handlers);
    SubscribeAll(&b, handlers);
    EventManager::FallTriggered();
    EventManager::GoldChanged(5, 10);
    EventManager::ShakeCamera();
    EXPECT_EQ(_calls, (std::vector<std::string>{"A", "B", "A", "B", "A.other", "B.other"}));

    _calls.clear();
    UnsubscribeAll(&a, handlers);
    EventManager::FallTriggered();
    EventManager::GoldChanged(5, 10);
    EventManager::ShakeCamera();
    EXPECT_EQ(_calls, (std::vector<std::string>{"B", "B", "B.other"}));
    // Needed because these subscriptions bypass Listen: nothing else would take B out before the
    // fixture checks that the lists are empty.
    UnsubscribeAll(&b, handlers);
}

TEST_F(EventHubTest, AHandlerIsIdentifiedByItsObjectAndItsMemberFunction) {
    Listener a(_calls, "A"), b(_calls, "B");
    EventManager::OnFallTriggered.Subscribe(&a, &Listener::OnPlain);
    EventManager::OnFallTriggered.Subscribe(&a, &Listener::OnOtherPlain);
    EventManager::OnFallTriggered.Subscribe(&b, &Listener::OnPlain);

    // Same method on another object, and another method on the same object, are other
    // handlers: neither removal touches A's first subscription.
    EventManager::OnFallTriggered.Unsubscribe(&b, &Listener::OnPlain);
    // Three entries existed; with these two gone, only A's OnPlain is left, so the raise records a
    // single "A".
    EventManager::OnFallTriggered.Unsubscribe(&a, &Listener::OnOtherPlain);
    EventManager::FallTriggered();
    EXPECT_EQ(_calls, (std::vector<std::string>{"A"}));
    EventManager::OnFallTriggered.Unsubscribe(&a, &Listener::OnPlain);

    // A null object or method is no handler at all.
    EventManager::OnFallTriggered.Subscribe(static_cast<Listener*>(nullptr), &Listener::OnPlain);
    // The cast gives the null value a full member pointer type, which a bare nullptr lacks. After
    // both calls the count is still 0, so neither added an entry.
    EventManager::OnFallTriggered.Subscribe(
        &a, static_cast<void (Listener::*)(const EventArgsBase&)>(nullptr));
    EXPECT_EQ(EventManager::OnFallTriggered.HandlerCount(), 0u);
}

TEST_F(EventHubTest, AVirtualHandlerRunsTheOverrideAndUnsubscribesWithTheSamePair) {
    DerivedListener derived(_calls, "D");
    Listener* asBase = &derived;
    // A pointer to a virtual member function dispatches on the object when called, so the override
    // runs although both the pointer and the method name the base.
    EventManager::OnFallTriggered.Subscribe(asBase, &Listener::OnVirtual);

    EventManager::FallTriggered();
    EXPECT_EQ(_calls, (std::vector<std::string>{"derived"}));

    // Named through the derived object, the base's member function is the same handler.
    EventManager::OnFallTriggered.Unsubscribe(&derived, &Listener::OnVirtual);
    EXPECT_EQ(EventManager::OnFallTriggered.HandlerCount(), 0u);
}

TEST_F(EventHubTest, ARaiseWalksTheListItStartedWith) {
    Listener a(_calls, "A"), b(_calls, "B"), c(_calls, "C"), d(_calls, "D");
    a.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    b.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    c.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    // A removes C and adds D, B removes itself: this raise still calls B and C and not D.
    bool firstCall = true;
    // The guard limits the changes to the first raise. Without it the second raise would subscribe
    // D once more, and D's undo list would grow with it.
    a.action = [&] {
        if (!firstCall)
            return;
        firstCall = false;
        EventManager::OnFallTriggered.Unsubscribe(&c, &Listener::OnPlain);
        // D is appended while the raise is under way, so it lies past the count taken at the start
        // and first runs in the next raise.
        d.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    };
    // B takes itself out during its own call. C, which comes after it, must still be reached even
    // though the list has changed twice by then.
    b.action = [&] { EventManager::OnFallTriggered.Unsubscribe(&b, &Listener::OnPlain); };

    EventManager::FallTriggered();
    EXPECT_EQ(_calls, (std::vector<std::string>{"A", "B", "C"}));

    _calls.clear();
    EventManager::FallTriggered();
    // B and C are gone and D was added after A, which leaves A, D.
    EXPECT_EQ(_calls, (std::vector<std::string>{"A", "D"}));
}

TEST_F(EventHubTest, ANestedRaiseCompletesBeforeTheNextOuterHandler) {
    Listener outerA(_calls, "outerA"), outerB(_calls, "outerB");
    Listener innerA(_calls, "innerA"), innerB(_calls, "innerB");
    outerA.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    outerB.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    innerA.Listen(EventManager::OnStillStateStarted, &Listener::OnPlain);
    innerB.Listen(EventManager::OnStillStateStarted, &Listener::OnPlain);

    // outerA raises another event, and then (once) its own event again.
    bool raisedAgain = false;
    // Runs each time outerA is called, so StillStateStarted is raised twice: once in the outer
    // raise and once in the nested one.
    outerA.action = [&] {
        EventManager::StillStateStarted();
        if (!raisedAgain) {
            // Set before the nested raise, because that raise calls this same action again; set
            // afterwards, the action would recurse without end.
            raisedAgain = true;
            EventManager::FallTriggered();
        }
    };

    EventManager::FallTriggered();

    // Traced: outerA records itself, the other event runs innerA and innerB, and the nested raise
    // calls outerA, which runs the inner pair again, and then the first outerB. Only then does the
    // outer raise go on to its own outerB, so that name stands twice at the end.
    EXPECT_EQ(_calls, (std::vector<std::string>{"outerA", "innerA", "innerB", "outerA", "innerA",
                                                "innerB", "outerB", "outerB"}));
}

TEST_F(EventHubTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    Listener a(_calls, "A"), b(_calls, "B"), c(_calls, "C");
    a.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    b.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    c.Listen(EventManager::OnFallTriggered, &Listener::OnPlain);
    // A is first in the list, so B and C running at all shows that the loop went on after its
    // exception.
    a.action = [] { throw std::runtime_error("handler A failed"); };
    c.action = [] { throw 7; };  // not even a std::exception

    EXPECT_NO_THROW(EventManager::FallTriggered());

    EXPECT_EQ(_calls, (std::vector<std::string>{"A", "B", "C"}));
    auto exceptions = _log.Messages(LogType::Exception);
    // Two throws give two exception entries. Only the first has its text checked, since an int
    // carries no message.
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_EQ(exceptions[0], "handler A failed");
    EXPECT_EQ(_log.Entries().size(), 2u);  // the hub adds no message of its own
}

TEST_F(EventHubTest, EveryHandlerOfARaiseGetsTheSameRecordFilledInRaiseOrder) {
    Listener a(_calls, "A"), b(_calls, "B");
    a.Listen(EventManager::OnGoldChanged, &Listener::OnGoldChanged);
    b.Listen(EventManager::OnGoldChanged, &Listener::OnGoldChanged);

    // The raise takes the change first; the record keeps the new amount first.
    EventManager::GoldChanged(-40, 60);

    ASSERT_EQ(a.gold.size(), 1u);
    EXPECT_EQ(a.gold[0].CurrentGold, 60);
    EXPECT_EQ(a.gold[0].AmountOfChange, -40);
    ASSERT_EQ(b.received.size(), 1u);
    // The pointers are only compared, never read: the record they point to ended with the raise.
    EXPECT_EQ(a.received[0], b.received[0]);

    // Each raise builds a new record.
    EventManager::GoldChanged(5, 65);
    ASSERT_EQ(a.gold.size(), 2u);
    EXPECT_EQ(a.gold[1].CurrentGold, 65);
    // The first copy still reads 60 after the second raise, so the listener's stored values do not
    // follow later records.
    EXPECT_EQ(a.gold[0].CurrentGold, 60);
}

// Typed events whose raise arguments come in another order than the record's fields, or
// under other names.
class RecordCapture {
public:
    // A template, so a single class can subscribe to events of differing record types; the caller
    // names the type, as in `&RecordCapture::Capture<Args>`.
    template <class Args>
    void Capture(const Args& args) {
        // The copy is needed because the record lives only as long as the raise. Made as a shared
        // pointer to Args, it remembers how to destroy an Args even after the type is dropped by
        // storing it as `const void`.
        _record = std::make_shared<Args>(args);
    }
    // Args must be the type captured last, and a capture must have taken place: the cast is
    // unchecked and the pointer starts out null. The reference holds until the next capture
    // replaces the record.
    template <class Args>
    const Args& As() const {
        return *std::static_pointer_cast<const Args>(_record);
    }

private:
    std::shared_ptr<const void> _record;
};

// Subscribes, raises, unsubscribes and returns the record. The raise passed in must be the one
// belonging to `list`, since otherwise nothing of the right type has been captured. The result is
// a copy, so one RecordCapture can serve several events in a row.
template <class Args>
Args RaiseAndCapture(EventHandlerList<Args>& list, const std::function<void()>& raise,
                     RecordCapture& capture) {
    list.Subscribe(&capture, &RecordCapture::Capture<Args>);
    raise();
    // The fixture does not check most of the lists used this way, so the handler is taken out
    // here, while `capture` still exists.
    list.Unsubscribe(&capture, &RecordCapture::Capture<Args>);
    return capture.As<Args>();
}

TEST_F(EventHubTest, RaiseArgumentsFillTheFieldsOfTheSameMeaning) {
    RecordCapture capture;
    auto tasks = std::make_shared<TaskDictionary>(
        TaskDictionary{{Constants::ItemType::BluePiece, 12}, {Constants::ItemType::Grass, 3}});

    // The numbers differ from one another, so two integer arguments landing in each other's fields
    // would show: width 9 and height 11, for example, or 900 gold and 120 stardust.
    const auto started = RaiseAndCapture(
        EventManager::OnLevelStarted,
        [&] { EventManager::LevelStarted("level-7", 25, tasks, 900, 4, 120, 9, 11, true); },
        capture);
    EXPECT_EQ(started.LevelID, "level-7");
    EXPECT_EQ(started.MoveCount, 25);
    // Compares the pointers, not the contents: moving the argument into the record passes on
    // shared ownership of the same dictionary.
    EXPECT_EQ(started.LevelTasks, tasks);  // the raiser's dictionary itself, not a copy
    EXPECT_EQ(started.PlayerGold, 900);
    EXPECT_EQ(started.PlayerLife, 4);
    EXPECT_EQ(started.PlayerStardust, 120);
    EXPECT_EQ(started.Width, 9);
    EXPECT_EQ(started.Height, 11);
    EXPECT_TRUE(started.IsBonus);

    const auto ended = RaiseAndCapture(
        EventManager::OnLevelEnded,
        [&] { EventManager::LevelEnded("level-7", false, tasks, 2, 900, 3, 120, 1, 0); }, capture);
    EXPECT_FALSE(ended.Success);
    EXPECT_EQ(ended.MovesLeft, 2);
    EXPECT_EQ(ended.PlayerGold, 900);
    EXPECT_EQ(ended.PlayerLife, 3);
    EXPECT_EQ(ended.PrizeCount, 1);

    // Three flags in a row have one type, so the compiler would not notice a swap; false, true,
    // false at least tells the first two apart.
    const auto life = RaiseAndCapture(
        EventManager::OnLifeChanged, [] { EventManager::LifeChanged(3, 5, false, true, false); },
        capture);
    EXPECT_EQ(life.AmountOfChange, 3);
    EXPECT_EQ(life.CurrentLife, 5);
    EXPECT_FALSE(life.IsLifeEmpty);
    EXPECT_TRUE(life.IsLifeFull);

    // CreatedByUser is passed as false because its default is true. Reading false back proves that
    // the argument was stored and not merely left at its default.
    const auto created = RaiseAndCapture(
        EventManager::OnCreateItem,
        [] { EventManager::CreateItem(Constants::ItemType::Bomb, 4, 6, false, nullptr, 2); },
        capture);
    EXPECT_EQ(created.ItemType, Constants::ItemType::Bomb);
    EXPECT_EQ(created.XIndex, 4);
    EXPECT_EQ(created.YIndex, 6);
    EXPECT_FALSE(created.CreatedByUser);
    EXPECT_EQ(created.ParentTransform, nullptr);
    EXPECT_EQ(created.Offset, 2);

    const auto blast = RaiseAndCapture(
        EventManager::OnCreateBlast,
        [] { EventManager::CreateBlast(2.5f, nullptr, std::chrono::milliseconds(400)); }, capture);
    EXPECT_FLOAT_EQ(blast.Radius, 2.5f);
    EXPECT_EQ(blast.delayBeforeReleasingTiles, std::chrono::milliseconds(400));

    const auto ticked = RaiseAndCapture(
        EventManager::OnTickedForASecond,
        [] { EventManager::TickedForASecond(Orvek::Extensions::Timestamp(1709622489, 500)); },
        capture);
    EXPECT_EQ(ticked.currentTime, Orvek::Extensions::Timestamp(1709622489, 500));
}

TEST(EventRecordTest, FieldsStartEmptyExceptCreatedByUser) {
    // Declared without braces, so these values have to come from the record's own defaults; an int
    // field without one would be indeterminate here.
    CreateItemEventArgs created;
    EXPECT_TRUE(created.CreatedByUser);
    EXPECT_EQ(created.XIndex, 0);
    EXPECT_EQ(created.ItemType, Constants::ItemType::None);
    EXPECT_EQ(created.ParentTransform, nullptr);
    LevelEndedEventArgs ended;
    EXPECT_FALSE(ended.Success);
    EXPECT_EQ(ended.TasksLeft, nullptr);
}

// The events whose handler list is not named "On" and the raise name.
struct IrregularPlainEvent {
    // Also used as the name of the generated test, so it must be unique and contain only
    // characters that GoogleTest accepts in a name.
    const char* raiseName;
    // A plain function pointer is enough because the raise functions are static members.
    void (*raise)();
    EventHandlerList<EventArgsBase>* handlers;
};

// Has no check of its own after the test. The listener is a local of the test body, and its
// destructor takes the subscription back.
class IrregularPlainEventTest : public ::testing::TestWithParam<IrregularPlainEvent> {};

TEST_P(IrregularPlainEventTest, TheRaiseReachesItsOwnList) {
    std::vector<std::string> calls;
    Listener listener(calls, GetParam().raiseName);
    // The listener carries the raise's name and sits in the list given by the same row, so the
    // call shows up only if that raise walks that list. With the two mismatched, `calls` stays
    // empty.
    listener.Listen(*GetParam().handlers, &Listener::OnPlain);
    GetParam().raise();
    EXPECT_EQ(calls, std::vector<std::string>{GetParam().raiseName});
}

// These 17 plain events and the 4 typed ones in IrregularTypedEventsReachTheirOwnLists make up the
// 21 that EventManager.h counts as irregularly named. A new irregular event belongs in one of the
// two places, and that count changes with it.
INSTANTIATE_TEST_SUITE_P(
    EventHub, IrregularPlainEventTest,
    ::testing::Values(
        IrregularPlainEvent{"DisableDebugHammer", &EventManager::DisableDebugHammer,
                            &EventManager::OnDebugHammerDisabled},
        IrregularPlainEvent{"EnableDebugHammer", &EventManager::EnableDebugHammer,
                            &EventManager::OnDebugHammerEnabled},
        IrregularPlainEvent{"DisableTap", &EventManager::DisableTap, &EventManager::OnTapDisabled},
        IrregularPlainEvent{"EnableTap", &EventManager::EnableTap, &EventManager::OnTapEnabled},
        IrregularPlainEvent{"DisableSwipe", &EventManager::DisableSwipe,
                            &EventManager::OnSwipeDisabled},
        IrregularPlainEvent{"EnableSwipe", &EventManager::EnableSwipe,
                            &EventManager::OnSwipeEnabled},
        IrregularPlainEvent{"DarkenAllTiles", &EventManager::DarkenAllTiles,
                            &EventManager::OnDarkenTile},
        IrregularPlainEvent{"LightenAllTiles", &EventManager::LightenAllTiles,
                            &EventManager::OnLightenTile},
        IrregularPlainEvent{"UpdatePrizeProgress", &EventManager::UpdatePrizeProgress,
                            &EventManager::OnPrizeProgressUpdated},
        IrregularPlainEvent{"ToolCountsChanged", &EventManager::ToolCountsChanged,
                            &EventManager::OnToolCountChanged},
        IrregularPlainEvent{"SceneChanged", &EventManager::SceneChanged,
                            &EventManager::OnSceneChange},
        IrregularPlainEvent{"IncrementTutorial", &EventManager::IncrementTutorial,
                            &EventManager::OnTutorialIncremented},
        IrregularPlainEvent{"MegaSpinnerChange", &EventManager::MegaSpinnerChange,
                            &EventManager::OnMegaSpinnerChanged},
        IrregularPlainEvent{"MegaSpinnerComplete", &EventManager::MegaSpinnerComplete,
                            &EventManager::OnMegaSpinnerCompleted},
        IrregularPlainEvent{"HourlyEventDurationFinish", &EventManager::HourlyEventDurationFinish,
                            &EventManager::OnHourlyEventDurationFinished},
        IrregularPlainEvent{"VerarudIvadodiAllRewardsComplete",
                            &EventManager::VerarudIvadodiAllRewardsComplete,
                            &EventManager::OnVerarudIvadodiAllRewardsCompleted},
        IrregularPlainEvent{"PlayAnimationsCompletedOnMainMenuTheme",
                            &EventManager::PlayAnimationsCompletedOnMainMenuTheme,
                            &EventManager::OnStartShowAnimationsCompletedTheme}),
    [](const auto& info) { return std::string(info.param.raiseName); });

TEST_F(EventHubTest, IrregularTypedEventsReachTheirOwnLists) {
    RecordCapture capture;
    const auto click = RaiseAndCapture(
        EventManager::OnButtonClick,
        [] { EventManager::ButtonClicked(Constants::ButtonClick::PlayButton, true); }, capture);
    EXPECT_EQ(click.ButtonClick, Constants::ButtonClick::PlayButton);
    EXPECT_TRUE(click.FakeClick);

    // TileSelectionMadeForPowerUp uses the same record type, so the compiler could not tell if
    // this raise were wired to that event's list; receiving 3 and 8 here does.
    const auto powerUp = RaiseAndCapture(
        EventManager::OnPowerUpUsed, [] { EventManager::PowerUpCreated(nullptr, 3, 8); }, capture);
    EXPECT_EQ(powerUp.xIndex, 3);
    EXPECT_EQ(powerUp.yIndex, 8);

    const auto bought = RaiseAndCapture(
        EventManager::OnBuyBooster,
        [] { EventManager::BoosterBought(Constants::ItemType::Spinner, 900); }, capture);
    EXPECT_EQ(bought.ItemType, Constants::ItemType::Spinner);
    EXPECT_EQ(bought.Cost, 900);

    ThemeFormat* noTheme = nullptr;
    // Shares its record type with ActiveThemeCompleted as well, so again it is the list subscribed
    // to that tells the two events apart.
    const auto theme = RaiseAndCapture(
        EventManager::OnShowAnimationsCompletedTheme,
        [&] { EventManager::PlayAnimationsOnThemePageCompletedTheme(noTheme); }, capture);
    EXPECT_EQ(theme.ThemeFormat, nullptr);
}

class CountingListener {
public:
    void OnShakeCamera(const EventArgsBase&) {
        ++calls;
        // Left null while the threads run and set only after they have been joined, so the plain
        // vector is never touched by two threads.
        if (order)
            order->push_back(id);
    }
    int id = 0;
    // Being atomic, this makes the class neither copyable nor movable, so a vector of listeners
    // has to be created at its final size.
    std::atomic<int> calls{0};
    std::vector<int>* order = nullptr;
};

TEST_F(EventHubTest, SubscriptionsFromManyThreadsAreNeitherLostNorReordered) {
    constexpr int ThreadCount = 8;
    constexpr int ListenersPerThread = 64;
    std::vector<std::vector<CountingListener>> listeners(ThreadCount);
    for (int t = 0; t < ThreadCount; ++t) {
        // Assigning the temporary vector moves its storage without moving the elements. Their
        // addresses matter, because a subscription is identified by the object's address and the
        // vector must not be rebuilt while its listeners are subscribed.
        listeners[t] = std::vector<CountingListener>(ListenersPerThread);
        // Packs thread and position into one number: listener 5 of thread 3 gets 3005, from which
        // / 1000 gives 3 and % 1000 gives 5. This works while a thread has fewer than 1000
        // listeners.
        for (int i = 0; i < ListenersPerThread; ++i)
            listeners[t][i].id = t * 1000 + i;
    }

    // Each thread subscribes its listeners in order and then removes every even one,
    // while the main thread keeps raising.
    std::atomic<int> running{ThreadCount};
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t) {
        threads.emplace_back([&, t] {
            for (auto& listener : listeners[t]) {
                EventManager::OnShakeCamera.Subscribe(&listener, &CountingListener::OnShakeCamera);
            }
            // Takes out positions 0, 2, up to 62, leaving the 32 odd ones of each thread.
            for (int i = 0; i < ListenersPerThread; i += 2) {
                EventManager::OnShakeCamera.Unsubscribe(&listeners[t][i],
                                                        &CountingListener::OnShakeCamera);
            }
            --running;
        });
    }
    // Raises for as long as a thread is still at work, so raises overlap with changes to the list.
    // How many raises happen depends on timing, so later checks compare against counts taken
    // afterwards.
    while (running > 0)
        EventManager::ShakeCamera();
    // A zero in `running` says the work is done, not that the threads have ended. They must be
    // joined before the vector goes away, because destroying a joinable thread terminates the
    // program.
    for (auto& thread : threads)
        thread.join();

    // 8 threads with 64 listeners each, half of them removed, leaves 256.
    ASSERT_EQ(EventManager::OnShakeCamera.HandlerCount(),
              static_cast<size_t>(ThreadCount * ListenersPerThread / 2));

    std::vector<int> order;
    // Filled in the same thread-by-thread order that the final loop walks, so a single running
    // index finds the matching entry.
    std::vector<int> callsBefore;
    for (auto& group : listeners) {
        for (auto& listener : group) {
            listener.order = &order;
            callsBefore.push_back(listener.calls);
        }
    }
    EventManager::ShakeCamera();

    size_t index = 0;
    for (int t = 0; t < ThreadCount; ++t) {
        std::vector<int> threadOrder;
        // How the threads' subscriptions interleave is not fixed, so only the order within one
        // thread can be checked: its ids must come out as 1, 3, up to 63.
        for (int id : order) {
            if (id / 1000 == t)
                threadOrder.push_back(id % 1000);
        }
        std::vector<int> expectedOrder;
        for (int i = 1; i < ListenersPerThread; i += 2)
            expectedOrder.push_back(i);
        EXPECT_EQ(threadOrder, expectedOrder) << "thread " << t;

        // `index` is not reset between threads: listener 5 of thread 2 is entry 2 * 64 + 5 = 133
        // of callsBefore.
        for (int i = 0; i < ListenersPerThread; ++i, ++index) {
            // The last raise adds one call for an odd listener and none for an even one, since the
            // even ones were unsubscribed.
            int expected = callsBefore[index] + (i % 2 == 1 ? 1 : 0);
            EXPECT_EQ(listeners[t][i].calls, expected) << "thread " << t << " listener " << i;
        }
    }

    // Includes the even listeners that are already out, for which unsubscribing does nothing. The
    // rest must go before the vector holding them is destroyed.
    for (auto& group : listeners) {
        for (auto& listener : group) {
            EventManager::OnShakeCamera.Unsubscribe(&listener, &CountingListener::OnShakeCamera);
        }
    }
}

// The subscriptions a move makes and takes back keep the list's storage: once it has grown,
// subscribing, raising and unsubscribing allocate nothing.
TEST_F(EventHubTest, SubscribingAndUnsubscribingAllocateNothingOnceTheListHasGrown) {
    std::vector<CountingListener> listeners(32);
    const auto subscribeAll = [&] {
        for (CountingListener& listener : listeners)
            EventManager::OnShakeCamera.Subscribe(&listener, &CountingListener::OnShakeCamera);
    };
    const auto unsubscribeAll = [&] {
        for (CountingListener& listener : listeners)
            EventManager::OnShakeCamera.Unsubscribe(&listener, &CountingListener::OnShakeCamera);
    };
    // This first round lets the list grow to 32 entries, and the allocations it causes are left
    // out of the measurement.
    subscribeAll();
    unsubscribeAll();

    // Taken after the listeners exist and the list has grown, so the difference covers only
    // subscribing, raising and unsubscribing.
    const long before = engine::testing::AllocationCount();
    for (int round = 0; round < 3; ++round) {
        subscribeAll();
        EventManager::ShakeCamera();
        unsubscribeAll();
    }
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
    // One raise in each of three rounds; the first round above raised nothing.
    for (const CountingListener& listener : listeners)
        EXPECT_EQ(listener.calls, 3);
}

// --- Subscribers and records that outlive a raise -----------------------------------------

constexpr float Frame = 1.0f / 60.0f;

// Starts a routine on every LevelStarted that reads the record frames later.
class LevelStartReader : public engine::MonoBehaviour {
public:
    // Paired with OnDestroy, so the subscription ends with the component and the list holds no
    // entry for a dead object.
    void Awake() override {
        EventManager::OnLevelStarted.Subscribe(this, &LevelStartReader::LevelStartedHandler);
    }
    void OnDestroy() override {
        EventManager::OnLevelStarted.Unsubscribe(this, &LevelStartReader::LevelStartedHandler);
    }
    // Returns to the raise at once; the routine reads the record in a later frame.
    void LevelStartedHandler(const LevelStartedEventArgs& args) { StartCoroutine(ReadLater(args)); }

    std::vector<std::string> levels;
    std::vector<int> moves;

private:
    // The record is taken by value because a coroutine keeps its parameters in its own frame. A
    // reference would be kept as a reference and would outlive the raise's record.
    engine::Routine ReadLater(LevelStartedEventArgs args) {
        co_await engine::WaitFrames{3};
        levels.push_back(args.LevelID);
        moves.push_back(args.MoveCount);
    }
};

TEST(EventRecordTest, ARoutineAHandlerStartsReadsItsRecordFramesAfterTheRaise) {
    engine::Engine engine;
    auto& reader = engine::GameObject::Create("Reader").AddComponent<LevelStartReader>();
    {
        // Longer than any short-string buffer, so the text lives on the heap of the raise.
        const std::string level = "a level whose name is longer than any short-string buffer";
        EventManager::LevelStarted(level, 17, {}, 0, 0, 0, 9, 11, false);
    }
    // Raised while the first routine is still waiting. Each routine has its own copy, so the
    // second record must not overwrite the first.
    EventManager::LevelStarted("second", 4, {}, 0, 0, 0, 9, 11, false);
    EXPECT_TRUE(reader.levels.empty());

    // Steps four frames, one more than the routines wait, so both have finished before the results
    // are read.
    engine.StepFrames(4, Frame);
    EXPECT_EQ(reader.levels,
              (std::vector<std::string>{"a level whose name is longer than any short-string buffer",
                                        "second"}));
    EXPECT_EQ(reader.moves, (std::vector<int>{17, 4}));
    // Sets off OnDestroy and with it the unsubscription; the list would otherwise keep the entry
    // beyond this test.
    engine::DestroyImmediate(reader.gameObject());
}

// Subscribes on demand and forgets to unsubscribe.
class ForgetfulSubscriber : public engine::MonoBehaviour {
public:
    // May be called more than once, and each call adds another entry. There is deliberately no
    // OnDestroy here that would take them back.
    void Subscribe() {
        EventManager::OnGoldChanged.Subscribe(this, &ForgetfulSubscriber::GoldChangedHandler);
    }
    void Unsubscribe() {
        EventManager::OnGoldChanged.Unsubscribe(this, &ForgetfulSubscriber::GoldChangedHandler);
    }
    void GoldChangedHandler(const GoldChangedEventArgs&) { ++calls; }
    int calls = 0;
};

struct ForgottenCase {
    const char* name;
    // The difference between the two counts is what is still subscribed at destruction: 2
    // subscriptions and 1 removal leave one dead handler.
    int subscriptions;
    int unsubscriptions;
    bool immediately;  // destroyed at once rather than at the end of the frame
};

class DestroyedSubscriberTest : public ::testing::TestWithParam<ForgottenCase> {};

TEST_P(DestroyedSubscriberTest, ARaiseSkipsAndDropsTheHandlersOfADestroyedSubscriber) {
    engine::Engine engine;
    engine::LogCapture log;
    std::vector<std::string> calls;
    Listener survivor(calls, "survivor");
    survivor.Listen(EventManager::OnGoldChanged, &Listener::OnGoldChanged);

    auto& forgetful = engine::GameObject::Create("Forgetful").AddComponent<ForgetfulSubscriber>();
    for (int i = 0; i < GetParam().subscriptions; ++i)
        forgetful.Subscribe();
    for (int i = 0; i < GetParam().unsubscriptions; ++i)
        forgetful.Unsubscribe();
    EventManager::GoldChanged(1, 2);
    // Proves that the subscription works while the object lives, so the later silence comes from
    // its destruction.
    EXPECT_EQ(forgetful.calls, GetParam().subscriptions - GetParam().unsubscriptions);

    if (GetParam().immediately) {
        engine::DestroyImmediate(forgetful.gameObject());
    } else {
        // Destroy takes effect at the end of the frame, so one frame is stepped to make the object
        // really go before the next raise.
        engine::Destroy(forgetful.gameObject());
        engine.StepFrames(1, Frame);
    }
    EventManager::GoldChanged(2, 3);  // would call into freed memory

    EXPECT_EQ(calls, (std::vector<std::string>{"survivor", "survivor"}));
    // Only the survivor's entry is left, so the raise that met the dead handler also removed it.
    EXPECT_EQ(EventManager::OnGoldChanged.HandlerCount(), 1u) << "the dead handlers stay";
#ifndef NDEBUG
    // The object is destroyed without a message; the one warning comes from the raise that dropped
    // its handler.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
    EXPECT_TRUE(log.Contains("without unsubscribing"));
#endif
    // Dropped once: later raises neither call nor warn again.
    const std::size_t warnings = log.Count(engine::LogType::Warning);
    EventManager::GoldChanged(3, 4);
    EXPECT_EQ(log.Count(engine::LogType::Warning), warnings);
    // The survivor heard all three raises: one before the destruction, one that dropped the dead
    // handler, and one after.
    EXPECT_EQ(calls.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(EventHub, DestroyedSubscriberTest,
                         ::testing::Values(ForgottenCase{"NeverUnsubscribed", 1, 0, false},
                                           ForgottenCase{"SubscribedTwiceUnsubscribedOnce", 2, 1,
                                                         false},
                                           ForgottenCase{"DestroyedAtOnce", 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DestroyedSubscriberTest, ANewObjectAtADeadOnesAddressUnsubscribesOnlyItself) {
    engine::Engine engine;
    engine::LogCapture log;
    // Held as a pointer because the object is destroyed halfway through the test; it must not be
    // used after that.
    auto* first = &engine::GameObject::Create("First").AddComponent<ForgetfulSubscriber>();
    first->Subscribe();
    engine::DestroyImmediate(first->gameObject());

    // Whether or not it lands where the first one was, the newcomer's unsubscribe must
    // take away its own handler and leave the dead one to be dropped.
    auto& second = engine::GameObject::Create("Second").AddComponent<ForgetfulSubscriber>();
    second.Subscribe();
    second.Unsubscribe();
    // The one entry left is the first object's. Had unsubscribing matched by address and method
    // alone, a newcomer at the same address could have removed the dead entry in place of its own.
    EXPECT_EQ(EventManager::OnGoldChanged.HandlerCount(), 1u);
    second.Subscribe();
    EventManager::GoldChanged(1, 2);
    EXPECT_EQ(second.calls, 1);
    // Before this raise the list held the dead entry and the new one. The raise called the live
    // handler once and dropped the dead one, leaving 1.
    EXPECT_EQ(EventManager::OnGoldChanged.HandlerCount(), 1u);
    second.Unsubscribe();
    EXPECT_EQ(EventManager::OnGoldChanged.HandlerCount(), 0u);
}

}  // namespace
}  // namespace glimvale
