#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class MonoBehaviour;
class RoutineScheduler;

namespace detail {
struct RoutineRun;
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

// Identifies a routine object, before and after it was started.
using RoutineId = std::uint64_t;

// A resumable routine: write it as a C++ coroutine returning Routine. Nothing
// runs until it is started on a component, or awaited by another routine
// (then it runs nested: it starts at once, and the awaiting routine resumes in
// the same frame right after it ends).
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineRun* run = nullptr;
        std::coroutine_handle<> continuation;
        RoutineId id;

        promise_type();
        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept;

        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeRoutineFrame(frame, size);
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    RoutineId Id() const noexcept { return _handle ? _handle.promise().id : 0; }
    bool Valid() const noexcept { return static_cast<bool>(_handle); }

    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle Release() noexcept { return std::exchange(_handle, {}); }
    void Reset() noexcept {
        if (_handle) std::exchange(_handle, {}).destroy();
    }

    Handle _handle;
};

// The handle of a started routine. Empty ("no handle") when the start was
// refused. It stays valid as a value after the routine ended; awaiting it then
// goes on at once.
class Coroutine {
public:
    Coroutine() = default;
    explicit operator bool() const noexcept { return _id != 0; }
    std::uint64_t Id() const noexcept { return _id; }
    friend bool operator==(const Coroutine&, const Coroutine&) = default;

private:
    friend class RoutineScheduler;
    explicit Coroutine(std::uint64_t id) : _id(id) {}
    std::uint64_t _id = 0;
};

}  // namespace engine

template <>
struct std::hash<engine::Coroutine> {
    std::size_t operator()(const engine::Coroutine& handle) const noexcept {
        return std::hash<std::uint64_t>{}(handle.Id());
    }
};

namespace engine {

// --- Awaitables --------------------------------------------------------------

// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes after the given number of frames (1 is the next frame).
struct WaitFrames {
    int frames = 1;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first frame whose scaled time has reached the wait; 0 waits one frame.
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

// Like WaitForSeconds, in real time (unaffected by the time scale).
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes right after the next physics step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

namespace detail {
void SuspendOnPredicate(Routine::Handle routine, const void* predicate,
                        bool (*test)(const void*), bool resumeWhen) noexcept;
}

// Resumes in the first frame step (never the awaiting one) at which the predicate holds.
template <class Predicate>
struct WaitUntil {
    Predicate predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept {
        detail::SuspendOnPredicate(routine, &predicate, &Test, true);
    }
    void await_resume() const noexcept {}
    static bool Test(const void* p) { return (*static_cast<const Predicate*>(p))(); }
};
template <class Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

// Resumes in the first frame step (never the awaiting one) at which the predicate fails.
template <class Predicate>
struct WaitWhile {
    Predicate predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept {
        detail::SuspendOnPredicate(routine, &predicate, &WaitUntil<Predicate>::Test, false);
    }
    void await_resume() const noexcept {}
};
template <class Predicate>
WaitWhile(Predicate) -> WaitWhile<Predicate>;

// Awaiting the handle of a routine started elsewhere: resumes in the same frame
// right after that routine ends; goes on at once when it has already ended. A
// waiter on a routine that is stopped is stopped with it.
struct WaitForCoroutine {
    Coroutine target;
    bool await_ready() const noexcept;
    bool await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};
inline WaitForCoroutine operator co_await(Coroutine target) noexcept { return {target}; }

// External completion signals (tweens, animations) resume their waiters through
// this: the awaiting routine is parked until Resume is called.
class RoutineParking {
public:
    RoutineParking() = default;
    RoutineParking(const RoutineParking&) = delete;
    RoutineParking& operator=(const RoutineParking&) = delete;
    ~RoutineParking();

    // Parks the routine; returns false (go on at once) when it cannot be parked.
    bool Park(Routine::Handle routine) noexcept;
    // Resumes every parked routine still waiting here, in parking order.
    void ResumeAll();
    bool HasWaiters() const noexcept { return _hasFirstWaiter; }

private:
    void Clear() noexcept;

    // Most signals have one waiter at a time: it is kept in place, so parking it allocates
    // nothing however new the signal is; any further waiters follow in `_moreWaiters`.
    std::uint64_t _firstWaiter = 0;
    bool _hasFirstWaiter = false;
    std::vector<std::uint64_t> _moreWaiters;
};

// --- Scheduler ---------------------------------------------------------------

// Runs every started routine. Owned by the engine; game code meets it through
// MonoBehaviour::StartCoroutine and the awaitables above.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    static RoutineScheduler* Current() noexcept;

    Coroutine Start(MonoBehaviour* owner, Routine routine);
    void Stop(Coroutine handle);
    void StopAllOf(MonoBehaviour& owner);
    bool IsRunning(Coroutine handle) const;
    std::size_t RunningCount() const noexcept { return _running; }

    // Frame-loop hooks.
    void ResumeFrameWaits();
    void ResumeFixedWaits();

private:
    friend struct NextFrame;
    friend struct WaitFrames;
    friend struct WaitForSeconds;
    friend struct WaitForSecondsRealtime;
    friend struct WaitForFixedUpdate;
    friend struct WaitForCoroutine;
    friend class RoutineParking;
    friend void detail::SuspendOnPredicate(Routine::Handle, const void*, bool (*)(const void*),
                                           bool) noexcept;
    friend struct Routine::FinalAwaiter;

    detail::RoutineRun* Find(std::uint64_t id) const noexcept;
    detail::RoutineRun* Acquire();
    void Step(detail::RoutineRun* run);
    void StopRun(detail::RoutineRun* run);
    void Finish(detail::RoutineRun* run, bool stopped);
    void Compact();
    static void DetachOwner(detail::RoutineRun* run);

    std::vector<detail::RoutineRun*> _runs;  // start order; null where a run ended
    std::vector<std::uint64_t> _fixedWaiters;  // run ids
    std::vector<std::uint64_t> _fixedBatch;
    std::vector<std::uint64_t> _resumeStack;  // the parked runs RoutineParking::ResumeAll wakes
    static constexpr int StorageIndexBits = 24;
    static constexpr std::uint64_t StorageIndexMask = (std::uint64_t{1} << StorageIndexBits) - 1;
    static constexpr std::size_t CompactionHoles = 32;
    void AddRunBlock();

    // A run's id is its start number above its storage index, so a look-up is an index and
    // ids still grow with each start.
    std::vector<std::unique_ptr<detail::RoutineRun[]>> _runBlocks;
    std::size_t _runCount = 0;  // runs made, free or not
    std::vector<detail::RoutineRun*> _free;
    std::size_t _running = 0;
    std::uint64_t _nextStart = 1;
    std::uint64_t _fixedStep = 0;
    bool _resuming = false;
    std::size_t _holes = 0;
};

}  // namespace engine
