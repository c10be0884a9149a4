#pragma once

// Doubles for the item state tests: what they follow in the event log, pools that note their
// returns in it, a skeleton controller that records what it plays, and a task panel with set
// counters.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/BoardEventLog.h"
#include "core/events/EventManager.h"
#include "items/FlightServices.h"
#include "items/Item.h"
#include "presentation/ItemServices.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Format.h"
#include "platform/engine/MonoBehaviour.h"

namespace glimvale::testing {

// What the item state tests follow in the event log: the item events, the fly targets and the
// notes of the doubles below, as "Name" or "Name(x,y)".
inline std::vector<std::string> ItemTrace(const BoardEventLog& log) {
    return log.Trace({"ItemCreated", "ItemEnteredBoard", "ItemStartedMoving",
                      "ItemArrivedDestination", "ItemRemovedFromBoard", "ItemDestroyed",
                      "ItemEndedFlyingToBoard", "ItemStartedFlyingToTask", "ItemEndedFlyingToTask",
                      "ReservedAsFlyTarget", "FreedAsTarget", "ReturnItemToPool",
                      "ReturnItemToPoolAfterDelay"});
}
inline int ItemTraceCount(const BoardEventLog& log, const std::string& entry) {
    const std::vector<std::string> trace = ItemTrace(log);
    return static_cast<int>(std::count(trace.begin(), trace.end(), entry));
}

// Pools for the kinds listed; returns are noted in the event log.
class RecordingItemPools final : public IItemPools {
public:
    explicit RecordingItemPools(BoardEventLog& log) : _log(log) {}
    bool ItemIsPooled(Constants::ItemType itemType) const override {
        return pooled.contains(itemType);
    }
    void ReturnItemToPool(IPooledItem&) override { _log.Note("ReturnItemToPool"); }
    void ReturnItemToPoolAfterDelay(IPooledItem&, float delayInSeconds) override {
        _log.Note("ReturnItemToPoolAfterDelay", engine::Format("{0}", delayInSeconds));
    }
    std::set<Constants::ItemType> pooled;

private:
    BoardEventLog& _log;
};

// Records what it is asked to play; the hop-off and the detonation last their frames.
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
    engine::Routine PlayAndWaitForDetonationAnimation() override {
        played.emplace_back("detonate");
        co_await engine::WaitFrames{detonationFrames};
    }
    void StopAnimation(AnimationType type) override {
        played.push_back(engine::Format("stop {0}", static_cast<int>(type)));
    }
    void SetInitialAnimationState(int) override {}
    void Initialize(bool) override {}

    int hopOffFrames = 10;
    int detonationFrames = 10;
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
