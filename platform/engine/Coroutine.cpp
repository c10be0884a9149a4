#include "platform/engine/Coroutine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Time.h"

namespace engine {
namespace detail {

enum class WaitKind : std::uint8_t { None, Frames, Seconds, Realtime, Predicate, FixedStep, Routine, Parked };

struct RoutineRun {
    RoutineScheduler* scheduler = nullptr;
    std::uint64_t id = 0;  // 0 while the run is free
    std::size_t storageIndex = 0;
    MonoBehaviour* owner = nullptr;
    // The owner's runs, linked through the runs themselves so that starting one never
    // allocates: the owner holds the last started.
    RoutineRun* ownerPrevious = nullptr;
    RoutineRun* ownerNext = nullptr;
    std::size_t slot = 0;
    Routine::Handle root;
    std::coroutine_handle<> leaf;

    WaitKind wait = WaitKind::None;
    int waitFrame = 0;
    int resumeFrame = 0;
    double until = 0.0;
    const void* predicate = nullptr;
    bool (*test)(const void*) = nullptr;
    bool resumeWhen = true;
    // The runs waiting for this one to end, in the order they began to wait, linked through
    // the waiters themselves so that waiting never allocates.
    RoutineRun* waitingOn = nullptr;
    RoutineRun* firstWaiter = nullptr;
    RoutineRun* lastWaiter = nullptr;
    RoutineRun* previousWaiter = nullptr;
    RoutineRun* nextWaiter = nullptr;

    bool executing = false;
    bool stopRequested = false;
    bool finished = false;
};

namespace {
RoutineRun* RunOf(Routine::Handle routine) noexcept { return routine.promise().run; }

// Coroutine frames come and go with every fall and flight, so they are
// recycled by size class. Sanitizer builds take each frame from malloc so that
// a use-after-free is still caught; it stands in for the recycling, so tests
// that count the program's allocations see the same in both builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool PoolFrames = false;
#else
constexpr bool PoolFrames = true;
#endif
constexpr std::size_t FrameGranule = 64;
constexpr std::size_t FrameClasses = 64;  // frames up to 4 KiB are recycled
thread_local std::array<void*, FrameClasses> t_freeFrames{};
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    std::size_t sizeClass = (size + FrameGranule - 1) / FrameGranule;
    if (!PoolFrames) {
        if (void* frame = std::malloc(size)) return frame;
        throw std::bad_alloc();
    }
    if (sizeClass >= FrameClasses) return ::operator new(size);
    if (void* frame = t_freeFrames[sizeClass]) {
        t_freeFrames[sizeClass] = *static_cast<void**>(frame);
        return frame;
    }
    return ::operator new(sizeClass * FrameGranule);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    std::size_t sizeClass = (size + FrameGranule - 1) / FrameGranule;
    if (!PoolFrames) {
        std::free(frame);
        return;
    }
    if (sizeClass >= FrameClasses) {
        ::operator delete(frame);
        return;
    }
    *static_cast<void**>(frame) = t_freeFrames[sizeClass];
    t_freeFrames[sizeClass] = frame;
}

void SuspendOnPredicate(Routine::Handle routine, const void* predicate, bool (*test)(const void*),
                        bool resumeWhen) noexcept {
    RoutineRun* run = RunOf(routine);
    run->leaf = routine;
    run->wait = WaitKind::Predicate;
    run->waitFrame = Time::frameCount();
    run->predicate = predicate;
    run->test = test;
    run->resumeWhen = resumeWhen;
}

}  // namespace detail

using detail::RoutineRun;
using detail::WaitKind;

namespace {
std::atomic<RoutineId> g_nextRoutineId{1};
RoutineScheduler* g_current = nullptr;
}  // namespace

// --- Routine -----------------------------------------------------------------

Routine::promise_type::promise_type() : id(g_nextRoutineId.fetch_add(1, std::memory_order_relaxed)) {}

void Routine::promise_type::unhandled_exception() const noexcept {
    Debug::LogException(std::current_exception());
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.continuation) {
        promise.run->leaf = promise.continuation;
        return promise.continuation;
    }
    if (promise.run) promise.run->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineRun* run = parent.promise().run;
    promise_type& child = _handle.promise();
    child.run = run;
    child.continuation = parent;
    run->leaf = _handle;
    return _handle;
}

// --- Awaitables --------------------------------------------------------------

void NextFrame::await_suspend(Routine::Handle routine) const noexcept {
    WaitFrames{1}.await_suspend(routine);
}

void WaitFrames::await_suspend(Routine::Handle routine) const noexcept {
    RoutineRun* run = detail::RunOf(routine);
    run->leaf = routine;
    run->wait = WaitKind::Frames;
    run->waitFrame = Time::frameCount();
    run->resumeFrame = run->waitFrame + std::max(frames, 1);
}

void WaitForSeconds::await_suspend(Routine::Handle routine) const noexcept {
    RoutineRun* run = detail::RunOf(routine);
    run->leaf = routine;
    run->wait = WaitKind::Seconds;
    run->waitFrame = Time::frameCount();
    run->until = Time::TimeAsDouble() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle routine) const noexcept {
    RoutineRun* run = detail::RunOf(routine);
    run->leaf = routine;
    run->wait = WaitKind::Realtime;
    run->waitFrame = Time::frameCount();
    run->until = Time::RealtimeAsDouble() + seconds;
}

void WaitForFixedUpdate::await_suspend(Routine::Handle routine) const noexcept {
    RoutineRun* run = detail::RunOf(routine);
    run->leaf = routine;
    run->wait = WaitKind::FixedStep;
    run->scheduler->_fixedWaiters.push_back(run->id);
}

bool WaitForCoroutine::await_ready() const noexcept {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    return !scheduler || !scheduler->IsRunning(target);
}

bool WaitForCoroutine::await_suspend(Routine::Handle routine) const noexcept {
    RoutineRun* run = detail::RunOf(routine);
    RoutineRun* awaited = run->scheduler->Find(target.Id());
    if (!awaited || awaited == run || awaited->stopRequested) return false;
    run->leaf = routine;
    run->wait = WaitKind::Routine;
    run->waitingOn = awaited;
    run->previousWaiter = awaited->lastWaiter;
    run->nextWaiter = nullptr;
    if (awaited->lastWaiter) awaited->lastWaiter->nextWaiter = run;
    else awaited->firstWaiter = run;
    awaited->lastWaiter = run;
    return true;
}

namespace {
// A batch of waiters goes on the scheduler's resume stack; this takes it off again however
// the batch ends. A waiter that wakes another batch stacks it above and takes it off first.
struct Unstack {
    std::vector<std::uint64_t>& stack;
    std::size_t base;
    ~Unstack() { stack.resize(base); }
};
}  // namespace

RoutineParking::~RoutineParking() {
    // A parked routine never hangs: when the signal goes away, its waiters go on.
    if (HasWaiters())
        ResumeAll();
}

bool RoutineParking::Park(Routine::Handle routine) noexcept {
    RoutineRun* run = detail::RunOf(routine);
    if (!run) return false;
    run->leaf = routine;
    run->wait = WaitKind::Parked;
    if (!_hasFirstWaiter) {
        _firstWaiter = run->id;
        _hasFirstWaiter = true;
    } else {
        _moreWaiters.push_back(run->id);
    }
    return true;
}

void RoutineParking::Clear() noexcept {
    _hasFirstWaiter = false;
    _moreWaiters.clear();
}

void RoutineParking::ResumeAll() {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    if (!scheduler) {
        Clear();
        return;
    }
    // The batch moves onto the scheduler's stack before any waiter runs, and this parking is
    // not touched again: a resumed waiter may park here anew (for the next signal), signal
    // this parking again (its batch stacks above this one and is gone before this goes on) or
    // destroy it. A lone waiter is parked in place and both buffers keep their storage, so
    // parking and signalling allocate nothing once warm.
    std::vector<std::uint64_t>& stack = scheduler->_resumeStack;
    const std::size_t base = stack.size();
    if (_hasFirstWaiter)
        stack.push_back(_firstWaiter);
    stack.insert(stack.end(), _moreWaiters.begin(), _moreWaiters.end());
    Clear();
    const std::size_t end = stack.size();
    const Unstack unstack{stack, base};
    for (std::size_t i = base; i < end; ++i)
        if (RoutineRun* run = scheduler->Find(stack[i]); run && run->wait == WaitKind::Parked && !run->executing)
            scheduler->Step(run);
}

// --- Scheduler ---------------------------------------------------------------

namespace {
// Routines are stored in blocks of this many, made when the running count reaches a new
// high: a scene starts its first block at once, so its first frames do not grow it run by run.
constexpr std::size_t RunBlockSize = 256;
}  // namespace

RoutineScheduler::RoutineScheduler() {
    g_current = this;
    AddRunBlock();
    _fixedWaiters.reserve(RunBlockSize);
    _fixedBatch.reserve(RunBlockSize);
    _resumeStack.reserve(RunBlockSize);
}

// Every list that holds runs gets room for all of them with each block, so starting, waiting
// and ending allocate only when a block is added.
void RoutineScheduler::AddRunBlock() {
    if (_runCount + RunBlockSize > StorageIndexMask + 1) throw std::length_error("Too many routines at once");
    _runBlocks.push_back(std::make_unique<RoutineRun[]>(RunBlockSize));
    RoutineRun* block = _runBlocks.back().get();
    const std::size_t capacity = _runCount + RunBlockSize;
    _free.reserve(capacity);
    // Ended runs leave holes until a compaction, which keeps them under about half the list.
    _runs.reserve(2 * capacity + CompactionHoles);
    for (std::size_t i = RunBlockSize; i-- > 0;) {
        block[i].storageIndex = _runCount + i;
        _free.push_back(&block[i]);
    }
    _runCount = capacity;
}

RoutineScheduler::~RoutineScheduler() {
    for (std::size_t i = 0; i < _runs.size(); ++i)
        if (RoutineRun* run = _runs[i]) StopRun(run);
    if (g_current == this) g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::Current() noexcept { return g_current; }

RoutineRun* RoutineScheduler::Find(std::uint64_t id) const noexcept {
    const std::uint64_t index = id & StorageIndexMask;
    if (id == 0 || index >= _runCount) return nullptr;
    RoutineRun* run = &_runBlocks[index / RunBlockSize][index % RunBlockSize];
    return run->id == id ? run : nullptr;
}

RoutineRun* RoutineScheduler::Acquire() {
    if (_free.empty()) AddRunBlock();
    RoutineRun* run = _free.back();
    _free.pop_back();
    return run;
}

Coroutine RoutineScheduler::Start(MonoBehaviour* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    RoutineRun* run = Acquire();
    run->scheduler = this;
    run->id = (_nextStart++ << StorageIndexBits) | run->storageIndex;
    run->owner = owner;
    run->root = handle;
    run->leaf = handle;
    run->wait = WaitKind::None;
    run->waitingOn = nullptr;
    run->executing = run->stopRequested = run->finished = false;
    run->slot = _runs.size();
    _runs.push_back(run);
    ++_running;
    handle.promise().run = run;
    if (owner) {
        run->ownerPrevious = nullptr;
        run->ownerNext = owner->_lastRun;
        if (owner->_lastRun) owner->_lastRun->ownerPrevious = run;
        owner->_lastRun = run;
    }
    Coroutine result(run->id);
    Step(run);
    return result;
}

void RoutineScheduler::Step(RoutineRun* run) {
    run->wait = WaitKind::None;
    run->executing = true;
    run->leaf.resume();
    run->executing = false;
    if (run->finished || run->stopRequested) Finish(run, run->stopRequested);
}

void RoutineScheduler::Stop(Coroutine handle) {
    if (RoutineRun* run = Find(handle.Id())) StopRun(run);
}

void RoutineScheduler::StopRun(RoutineRun* run) {
    if (run->executing) {
        // It finishes the step it is in and never resumes.
        run->stopRequested = true;
        return;
    }
    Finish(run, true);
}

void RoutineScheduler::DetachOwner(RoutineRun* run) {
    MonoBehaviour* owner = run->owner;
    if (!owner) return;
    if (run->ownerPrevious) run->ownerPrevious->ownerNext = run->ownerNext;
    else owner->_lastRun = run->ownerNext;
    if (run->ownerNext) run->ownerNext->ownerPrevious = run->ownerPrevious;
    run->ownerPrevious = run->ownerNext = nullptr;
    run->owner = nullptr;
}

void RoutineScheduler::StopAllOf(MonoBehaviour& owner) {
    while (RoutineRun* run = owner._lastRun) {
        if (run->executing) {
            run->stopRequested = true;
            DetachOwner(run);
        } else {
            Finish(run, true);
        }
    }
}

bool RoutineScheduler::IsRunning(Coroutine handle) const {
    RoutineRun* run = Find(handle.Id());
    return run && !run->stopRequested;
}

void RoutineScheduler::Finish(RoutineRun* run, bool stopped) {
    const std::uint64_t finishedId = std::exchange(run->id, 0);
    --_running;
    _runs[run->slot] = nullptr;
    ++_holes;
    DetachOwner(run);
    if (RoutineRun* awaited = run->waitingOn) {
        if (run->previousWaiter) run->previousWaiter->nextWaiter = run->nextWaiter;
        else awaited->firstWaiter = run->nextWaiter;
        if (run->nextWaiter) run->nextWaiter->previousWaiter = run->previousWaiter;
        else awaited->lastWaiter = run->previousWaiter;
        run->previousWaiter = run->nextWaiter = nullptr;
        run->waitingOn = nullptr;
    }
    if (run->wait == WaitKind::FixedStep) {
        auto it = std::find(_fixedWaiters.begin(), _fixedWaiters.end(), finishedId);
        if (it != _fixedWaiters.end()) _fixedWaiters.erase(it);
    }

    Routine::Handle root = std::exchange(run->root, {});
    // Waiters are told by id, as each may end while an earlier one runs. The ids go on the
    // resume stack, which a waiter that ends another routine in turn stacks above.
    const std::size_t base = _resumeStack.size();
    while (RoutineRun* waiter = run->firstWaiter) {
        run->firstWaiter = waiter->nextWaiter;
        waiter->previousWaiter = waiter->nextWaiter = nullptr;
        waiter->waitingOn = nullptr;
        _resumeStack.push_back(waiter->id);
    }
    run->lastWaiter = nullptr;
    run->wait = WaitKind::None;
    _free.push_back(run);
    const std::size_t end = _resumeStack.size();
    const Unstack unstack{_resumeStack, base};

    // Destroying the frame runs the routine's scope guards; it is already
    // unlinked, so they may start or stop routines freely.
    if (root) root.destroy();

    for (std::size_t i = base; i < end; ++i) {
        RoutineRun* waiter = Find(_resumeStack[i]);
        if (!waiter || waiter->wait != WaitKind::Routine) continue;
        if (stopped) StopRun(waiter);
        else if (!waiter->executing) Step(waiter);
    }
}

void RoutineScheduler::ResumeFrameWaits() {
    const int frame = Time::frameCount();
    const double now = Time::TimeAsDouble();
    const double realtime = Time::RealtimeAsDouble();
    const std::size_t count = _runs.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRun* run = _runs[i];
        if (!run || run->executing) continue;
        bool resume = false;
        switch (run->wait) {
            case WaitKind::Frames: resume = frame >= run->resumeFrame; break;
            case WaitKind::Seconds: resume = frame > run->waitFrame && now + TimeTolerance >= run->until; break;
            case WaitKind::Realtime:
                resume = frame > run->waitFrame && realtime + TimeTolerance >= run->until;
                break;
            case WaitKind::Predicate:
                if (frame > run->waitFrame) {
                    try {
                        resume = run->test(run->predicate) == run->resumeWhen;
                    } catch (const std::exception& e) {
                        Debug::LogException(e);
                        StopRun(run);
                        continue;
                    }
                }
                break;
            default: break;
        }
        if (resume) Step(run);
    }
    if (_holes > CompactionHoles && _holes * 2 > _runs.size()) Compact();
}

void RoutineScheduler::ResumeFixedWaits() {
    if (_fixedWaiters.empty()) return;
    _fixedBatch.clear();
    _fixedBatch.swap(_fixedWaiters);
    // Run ids grow with each start, so this is start order.
    std::sort(_fixedBatch.begin(), _fixedBatch.end());
    for (std::uint64_t id : _fixedBatch)
        if (RoutineRun* run = Find(id); run && run->wait == WaitKind::FixedStep && !run->executing)
            Step(run);
}

void RoutineScheduler::Compact() {
    std::size_t next = 0;
    for (RoutineRun* run : _runs) {
        if (!run) continue;
        run->slot = next;
        _runs[next++] = run;
    }
    _runs.resize(next);
    _holes = 0;
}

}  // namespace engine
