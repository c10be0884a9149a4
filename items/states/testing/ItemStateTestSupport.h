#pragma once

// Doubles for the item state tests: a trace of the item events in the order they are raised,
// pools and a skeleton controller that write into it, and a task panel with set counters.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "items/FlightServices.h"
#include "items/Item.h"
#include "items/ItemServices.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Format.h"
#include "platform/engine/MonoBehaviour.h"

namespace glimvale::testing {

// The item events recorded by their name alone.
#define GLIMVALE_TRACED_ITEM_EVENTS(X) \
    X(ItemCreated)                     \
    X(ItemEnteredBoard)                \
    X(ItemStartedMoving)               \
    X(ItemArrivedDestination)          \
    X(ItemRemovedFromBoard)            \
    X(ItemDestroyed)                   \
    X(ItemEndedFlyingToBoard)          \
    X(ItemStartedFlyingToTask)         \
    X(ItemEndedFlyingToTask)

// Records the traced events in the order they are raised; the fly-target events with their
// cell, "Name(x,y)".
class EventTrace {
public:
    EventTrace() {
#define GLIMVALE_SUBSCRIBE(Name) EventManager::On##Name.Subscribe(this, &EventTrace::On##Name);
        GLIMVALE_TRACED_ITEM_EVENTS(GLIMVALE_SUBSCRIBE)
#undef GLIMVALE_SUBSCRIBE
        EventManager::OnReservedAsFlyTarget.Subscribe(this, &EventTrace::OnReservedAsFlyTarget);
        EventManager::OnFreedAsTarget.Subscribe(this, &EventTrace::OnFreedAsTarget);
    }
    ~EventTrace() {
#define GLIMVALE_UNSUBSCRIBE(Name) EventManager::On##Name.Unsubscribe(this, &EventTrace::On##Name);
        GLIMVALE_TRACED_ITEM_EVENTS(GLIMVALE_UNSUBSCRIBE)
#undef GLIMVALE_UNSUBSCRIBE
        EventManager::OnReservedAsFlyTarget.Unsubscribe(this, &EventTrace::OnReservedAsFlyTarget);
        EventManager::OnFreedAsTarget.Unsubscribe(this, &EventTrace::OnFreedAsTarget);
    }
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;

    int Count(const std::string& entry) const {
        int count = 0;
        for (const std::string& event : events)
            count += event == entry ? 1 : 0;
        return count;
    }

    std::vector<std::string> events;

private:
#define GLIMVALE_RECORD(Name)               \
    void On##Name(const Name##EventArgs&) { \
        events.emplace_back(#Name);         \
    }
    GLIMVALE_TRACED_ITEM_EVENTS(GLIMVALE_RECORD)
#undef GLIMVALE_RECORD
    void OnReservedAsFlyTarget(const ReservedAsTargetEventArgs& args) {
        events.push_back(engine::Format("ReservedAsFlyTarget({0},{1})", args.xIndex, args.yIndex));
    }
    void OnFreedAsTarget(const FreedAsTargetEventArgs& args) {
        events.push_back(engine::Format("FreedAsTarget({0},{1})", args.xIndex, args.yIndex));
    }
};

#undef GLIMVALE_TRACED_ITEM_EVENTS

// Pools for the kinds listed; returns are written into the trace.
class RecordingItemPools final : public IItemPools {
public:
    explicit RecordingItemPools(EventTrace& trace) : _trace(trace) {}
    bool ItemIsPooled(Constants::ItemType itemType) const override {
        return pooled.contains(itemType);
    }
    void ReturnItemToPool(IPooledItem&) override { _trace.events.emplace_back("ReturnItemToPool"); }
    void ReturnItemToPoolAfterDelay(IPooledItem&, float delayInSeconds) override {
        _trace.events.push_back(engine::Format("ReturnItemToPoolAfterDelay({0})", delayInSeconds));
    }
    std::set<Constants::ItemType> pooled;

private:
    EventTrace& _trace;
};

// Records what it is asked to play; the hop-off lasts `hopOffFrames` frames.
class RecordingSkeletonController : public engine::MonoBehaviour,
                                    public ISkeletonAnimationController {
public:
    void PlayCreationAnimation(bool, std::function<void()>) override {
        played.emplace_back("creation");
    }
    void PlayIdleAnimation(float) override { played.emplace_back("idle"); }
    void PlayTapAnimation(int index) override { Record("tap", index); }
    void PlayDamageAnimation(int index) override { Record("damage", index); }
    void PlayPlaceAnimation(int index) override { Record("place", index); }
    void PlayEnterBoardAnimation(int index) override { Record("enterBoard", index); }
    void PlayFlyAnimation() override { played.emplace_back("fly"); }
    engine::Routine PlayFallAnimationsRoutine(int index) override {
        Record("fall", index);
        co_return;
    }
    void StopFallLoopAnimation() override { played.emplace_back("stopFall"); }
    engine::Routine PlayHopOffAnimationRoutine(float timeScale) override {
        played.push_back(engine::Format("hopOff x{0}", timeScale));
        co_await engine::WaitFrames{hopOffFrames};
    }
    void StopAnimation(AnimationType type) override {
        played.push_back(engine::Format("stop {0}", static_cast<int>(type)));
    }
    void SetInitialAnimationState(int) override {}
    void Initialize(bool) override {}

    int hopOffFrames = 10;
    std::vector<std::string> played;

private:
    void Record(const char* name, int index) {
        played.push_back(engine::Format("{0} {1}", name, index));
    }
};

// A panel with one counter per kind at a set position.
class TestTaskPanel final : public ITaskPanel {
public:
    std::optional<engine::Vector3> FindTaskCounterPosition(
        Constants::ItemType itemType) const override {
        auto found = counters.find(itemType);
        return found == counters.end() ? std::nullopt : std::optional(found->second);
    }
    std::map<Constants::ItemType, engine::Vector3> counters;
};

}  // namespace glimvale::testing
