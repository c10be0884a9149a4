#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

class AnimationState;
class TrackEntry;

// What happens to a track entry:
//   Start      it became the current entry of its track
//   Interrupt  another entry replaced it while it was current
//   End        it stopped being current (replaced or cleared)
//   Dispose    it is gone; its handles compare equal to nullptr afterwards
//   Complete   its track time reached its animation's end (each cycle, when looping)
//   Event      its playback passed one of the animation's events
enum class TrackEventType : std::uint8_t { Start, Interrupt, End, Dispose, Complete, Event };

using ListenerId = std::uint64_t;
using TrackCallback = std::function<void(TrackEntry&)>;
using EventCallback = std::function<void(TrackEntry&, const EventData&)>;

namespace detail {
// Listeners in the order added. One removed while they are called is not
// called any more; one added meanwhile waits for the next notification.
class Listeners {
public:
    ListenerId Add(TrackEventType type, TrackCallback callback);
    ListenerId AddEvent(EventCallback callback);
    bool Remove(ListenerId id);
    void Clear();
    // Stops early once `alive` turns false (the state went away in a callback).
    void Notify(TrackEventType type, TrackEntry& entry, const EventData* event, const bool& alive);

private:
    struct Listener {
        ListenerId id;
        TrackEventType type;
        TrackCallback onTrack;
        EventCallback onEvent;
        bool removed = false;
    };
    std::vector<std::unique_ptr<Listener>> _listeners;  // stable while called
    ListenerId _nextId = 1;
    int _notifying = 0;
};
}  // namespace detail

// An animation set or queued on a track. Entries are pooled by their state
// and reached through TrackEntryRef, which turns null once the entry is disposed.
class TrackEntry {
    struct Token {};

public:
    explicit TrackEntry(Token) {}
    TrackEntry(const TrackEntry&) = delete;
    TrackEntry& operator=(const TrackEntry&) = delete;

    const Animation& animation() const { return *_animation; }
    int trackIndex() const { return _track; }
    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // The current entry: seconds still to wait before its clock starts. A
    // queued entry: seconds after the entry before it ends (for a looping one,
    // the end of the cycle it is in when this one comes next); may be negative
    // to start earlier.
    float delay() const { return _delay; }
    void SetDelay(float seconds);
    // Seconds played, scaled by the time scale. Setting it jumps there: the
    // events jumped over are not reported, but an end the jump reaches is
    // reported as a completion at the next update.
    float trackTime() const { return _trackTime; }
    void SetTrackTime(float seconds);
    float animationEnd() const { return _animation->duration(); }
    // Where in the animation the entry is now (within one cycle when looping).
    float animationTime() const;
    float timeScale() const { return _timeScale; }
    // Negative and non-finite scales count as 0 (paused); at most MaxTimeScale.
    void SetTimeScale(float scale);
    static constexpr float MaxTimeScale = 1000.0f;
    // Seconds over which it fades in from the animation it replaced.
    float mixDuration() const { return _mixDuration; }
    void SetMixDuration(float seconds);
    float mixTime() const { return _mixTime; }
    // Track time has reached the animation's end (the first cycle's, when looping).
    bool IsComplete() const { return _trackTime >= animationEnd(); }

    ListenerId On(TrackEventType type, TrackCallback callback) {
        return _listeners.Add(type, std::move(callback));
    }
    ListenerId OnEvent(EventCallback callback) { return _listeners.AddEvent(std::move(callback)); }
    bool RemoveListener(ListenerId id) { return _listeners.Remove(id); }

private:
    friend class AnimationState;
    friend class TrackEntryRef;

    const Animation* _animation = nullptr;
    TrackEntry* _next = nullptr;  // queued after this one
    int _track = 0;
    bool _loop = false;
    bool _begun = false;            // its first moment was played (events at 0 included)
    bool _completed = false;        // a one-shot reported its completion
    bool _pendingComplete = false;  // a jump of a looping entry crossed a cycle's end
    float _delay = 0.0f;
    // Queued: the track time of the entry before it from which its delay counts.
    float _switchBase = 0.0f;
    float _trackTime = 0.0f;
    float _timeScale = 1.0f;
    float _mixDuration = 0.0f;
    float _mixTime = 0.0f;
    const Animation* _mixingFrom = nullptr;
    float _mixingFromTime = 0.0f;
    std::uint32_t _generation = 0;
    std::size_t _poolIndex = 0;
    detail::Listeners _listeners;
};

// A handle to a track entry that never dangles: once the entry is disposed
// (or its state destroyed) it compares equal to nullptr, and reaching through
// it throws std::logic_error.
class TrackEntryRef {
public:
    TrackEntryRef() = default;
    TrackEntryRef(std::nullptr_t) {}  // NOLINT: implicit like a pointer

    TrackEntry* Get() const noexcept {
        return _entry && _entry->_generation == _generation ? _entry.get() : nullptr;
    }
    TrackEntry* operator->() const { return &Checked(); }
    TrackEntry& operator*() const { return Checked(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }

    friend bool operator==(const TrackEntryRef& a, const TrackEntryRef& b) noexcept {
        return a.Get() == b.Get();
    }
    friend bool operator==(const TrackEntryRef& a, std::nullptr_t) noexcept { return !a; }

private:
    friend class AnimationState;
    TrackEntryRef(std::shared_ptr<TrackEntry> entry, std::uint32_t generation)
        : _entry(std::move(entry)), _generation(generation) {}
    TrackEntry& Checked() const;

    std::shared_ptr<TrackEntry> _entry;
    std::uint32_t _generation = 0;
};

// Plays animations of one skeleton data on numbered tracks, each with a current
// entry and a queue. Update advances the clocks, Apply shows the tracks on a
// skeleton; both run once a frame from the skeleton components.
//
// When things happen (each delivered to the entry's listeners, then the state's):
// - Setting an animation replaces the track's current entry: the old entry's
//   Interrupt, End and Dispose, then Dispose of each entry queued behind it,
//   then the new entry's Start. Clearing a track: End and Dispose of its
//   current entry, then Dispose of each queued one (queued entries never start).
//   Outside an update these are delivered at once, inside the call.
// - Update, track by track from track 0: the current entry waits out its
//   delay, then its clock advances; the events it passes and the completion at
//   each end it reaches are collected in time order (an event at an end comes
//   before that completion, one at 0 of the next cycle after it). When the
//   next queued entry's time comes, the current one stops there and is
//   replaced as above, and the new one plays the rest of the frame's time.
//   What Update collects is delivered at the end of the following Apply, after
//   the pose is shown, so a listener that clears a finished track still
//   leaves its last pose on screen.
// Calls made by listeners (set, queue, clear) take effect at once and their
// notifications follow those already waiting. Listener exceptions are logged.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data = nullptr);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const std::shared_ptr<const SkeletonData>& skeletonData() const { return _data; }
    // Clears every track (with their notifications) and forgets the mixes.
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);

    // Throw std::invalid_argument for an animation the data does not have,
    // std::out_of_range for a track outside 0 to MaxTrackCount - 1, and
    // std::logic_error when there is no data.
    TrackEntryRef SetAnimation(int track, std::string_view name, bool loop);
    TrackEntryRef SetAnimation(int track, const Animation& animation, bool loop);
    // On an empty track the entry starts at once, waiting `delay` seconds (at
    // least 0) before its clock runs; otherwise see TrackEntry::delay.
    TrackEntryRef AddAnimation(int track, std::string_view name, bool loop, float delay);
    TrackEntryRef AddAnimation(int track, const Animation& animation, bool loop, float delay);
    // None for an empty track or one that was never used.
    TrackEntryRef GetCurrent(int track) const;
    // Room made ahead for tracks 0 to tracks - 1 and `entries` entries playing or queued at
    // once, so a state that stays within them allocates nothing when it plays.
    void Reserve(int tracks, int entries);
    // Tracks used so far: 0 to trackCount() - 1.
    int trackCount() const { return static_cast<int>(_tracks.size()); }
    void ClearTrack(int track);
    void ClearTracks();

    // Mix durations, by animation pair; a pair without one uses the default (0).
    void SetMix(std::string_view from, std::string_view to, float seconds);
    float GetMix(const Animation& from, const Animation& to) const;
    float defaultMix() const { return _defaultMix; }
    void SetDefaultMix(float seconds);

    void Update(float deltaSeconds);
    void Apply(Skeleton& skeleton);

    // Whether a one-shot's completion clears its track, right after the listeners heard of it,
    // so a finished one-shot leaves its pose and blocks nothing above the tracks below.
    bool clearsCompletedOneShots() const { return _clearsCompletedOneShots; }
    void SetClearsCompletedOneShots(bool clears) { _clearsCompletedOneShots = clears; }

    // Listeners for every entry of this state; kept when the data changes.
    ListenerId On(TrackEventType type, TrackCallback callback) {
        return _listeners.Add(type, std::move(callback));
    }
    ListenerId OnEvent(EventCallback callback) { return _listeners.AddEvent(std::move(callback)); }
    bool RemoveListener(ListenerId id) { return _listeners.Remove(id); }

private:
    struct Notification {
        TrackEventType type;
        TrackEntry* entry;
        const EventData* event;
    };
    struct Mix {
        const Animation* from;
        const Animation* to;
        float seconds;
    };

    const Animation& Resolve(std::string_view name) const;
    void CheckTrack(int track) const;
    TrackEntry& NewEntry(int track, const Animation& animation, bool loop, const TrackEntry* after);
    TrackEntryRef RefOf(TrackEntry& entry) const;
    void MakeCurrent(int track, TrackEntry& entry);
    void Schedule(TrackEntry& current);
    void Retire(TrackEntry& entry, bool interrupted);
    void EndTrack(int track);
    void AdvanceTrack(int track, float deltaSeconds);
    void Play(TrackEntry& entry, float seconds);
    void Notify(TrackEventType type, TrackEntry& entry, const EventData* event = nullptr);
    void Deliver();
    void Recycle(TrackEntry& entry);

    std::shared_ptr<const SkeletonData> _data;
    std::vector<TrackEntry*> _tracks;
    std::vector<std::shared_ptr<TrackEntry>> _pool;
    std::vector<TrackEntry*> _free;
    std::vector<Notification> _pending;
    std::vector<Mix> _mixes;
    float _defaultMix = 0.0f;
    detail::Listeners _listeners;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _delivering = false;
    bool _clearsCompletedOneShots = false;
};

}  // namespace skeleton
