/*
 * Runs animation entries on numbered tracks and tells listeners what happened to them. Update
 * moves the clocks and only collects notifications in _pending; Apply poses the skeleton and then
 * delivers them, while the calls that set, queue or clear entries deliver before returning unless
 * a delivery is already running. Entries come from _free, hang on _tracks and their _next links,
 * and go back to _free once their Dispose has been delivered. That step also raises their
 * generation, which turns old handles null.
 */
#include "platform/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/engine/Format.h"
#include "platform/engine/Guarded.h"

namespace skeleton {
namespace {

// A looping entry reports at most this many cycles in one update (a huge time
// scale jumps over the rest instead of stalling the frame).
constexpr double MaxCyclesPerUpdate = 100.0;

// NaN, infinities and negative values become 0, so one bad input cannot spoil a clock for good.
float NonNegative(float seconds) {
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

// Where the cycle an entry is in now ends: its animation's end for a one-shot.
float CycleEnd(const TrackEntry& entry) {
    float duration = entry.animationEnd();
    if (!entry.loop() || duration <= 0.0f)
        return duration;
    // With a duration of 2 and a track time of 5 this is 2 * (2 + 1) = 6. Exactly on a boundary,
    // at 4, it is also 6: the new cycle has begun.
    return duration * (std::floor(entry.trackTime() / duration) + 1.0f);
}

}  // namespace

// --- listeners ------------------------------------------------------------------

namespace detail {

ListenerId Listeners::Add(TrackEventType type, TrackCallback callback) {
    ListenerId id = _nextId++;
    // Each listener has its own allocation, so a callback that adds another may grow the vector
    // without moving the one being run.
    _listeners.push_back(std::make_unique<Listener>(Listener{id, type, std::move(callback), {}}));
    return id;
}

ListenerId Listeners::AddEvent(EventCallback callback) {
    ListenerId id = _nextId++;
    _listeners.push_back(
        std::make_unique<Listener>(Listener{id, TrackEventType::Event, {}, std::move(callback)}));
    return id;
}

bool Listeners::Remove(ListenerId id) {
    // One already marked as removed is not found again, so a second Remove of the same id returns
    // false.
    auto it = std::find_if(_listeners.begin(), _listeners.end(),
                           [&](const auto& l) { return l->id == id && !l->removed; });
    if (it == _listeners.end())
        return false;
    if (_notifying > 0)
        (*it)->removed = true;  // it may be the one running; dropped when the calls are over
    else
        _listeners.erase(it);
    return true;
}

void Listeners::Clear() {
    // Erases at once, unlike Remove, so it must not run while these listeners are being notified.
    _listeners.clear();
}

void Listeners::Notify(TrackEventType type, TrackEntry& entry, const EventData* event,
                       const bool& alive) {
    // A counter rather than a flag, so that with nested notifications only the outermost one
    // erases removed listeners.
    ++_notifying;
    // The count is taken once, which leaves out listeners added by the callbacks. `alive` is read
    // again before each step because a callback may destroy the owner.
    for (std::size_t i = 0, count = _listeners.size(); i < count && alive; ++i) {
        Listener& listener = *_listeners[i];
        if (listener.removed || listener.type != type)
            continue;
        engine::detail::Guarded([&] {
            if (type == TrackEventType::Event)
                listener.onEvent(entry, *event);
            else
                listener.onTrack(entry);
        });
    }
    if (!alive)
        return;  // the owner may be gone with its state
    if (--_notifying == 0)
        std::erase_if(_listeners, [](const auto& l) { return l->removed; });
}

}  // namespace detail

// --- track entries ----------------------------------------------------------------

void TrackEntry::SetDelay(float seconds) {
    _delay = std::isfinite(seconds) ? seconds : 0.0f;
}

void TrackEntry::SetTrackTime(float seconds) {
    float time = NonNegative(seconds);
    float duration = animationEnd();
    // Only a forward jump over a cycle's end counts, and it gives one completion however many
    // cycles it skips: with a duration of 2, going from 1 to 5 sets the flag once. A one-shot
    // needs no flag, as Play compares its time with the end.
    if (_loop && duration > 0.0f && time > _trackTime &&
        std::floor(time / duration) > std::floor(_trackTime / duration))
        _pendingComplete = true;
    // Moving a finished one-shot back before its end lets it complete again.
    if (time < duration)
        _completed = false;
    _trackTime = time;
    // Marks the start as played, so the next Play leaves out events exactly at the new time, even
    // at 0.
    _begun = true;
}

float TrackEntry::animationTime() const {
    float duration = animationEnd();
    // A looping entry wraps, so a time equal to the duration reads as 0; a one-shot stays on its
    // end.
    if (_loop && duration > 0.0f)
        return std::fmod(_trackTime, duration);
    return std::min(_trackTime, duration);
}

void TrackEntry::SetTimeScale(float scale) {
    _timeScale = std::min(NonNegative(scale), MaxTimeScale);
}

void TrackEntry::SetMixDuration(float seconds) {
    _mixDuration = NonNegative(seconds);
}

TrackEntry& TrackEntryRef::Checked() const {
    if (TrackEntry* entry = Get())
        return *entry;
    throw std::logic_error("The track entry has been disposed");
}

// --- the state --------------------------------------------------------------------

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

// A listener may destroy the state during Deliver, which holds its own reference to the flag and
// stops when it turns false. Raising the generations makes the surviving handles null.
AnimationState::~AnimationState() {
    // Entries outlive the state while handles hold them; none of them is valid any more.
    *_alive = false;
    for (const auto& entry : _pool)
        ++entry->_generation;
}

void AnimationState::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    std::shared_ptr<const SkeletonData> previous =
        std::move(_data);  // until its entries are delivered
    for (int track = 0; track < trackCount(); ++track)
        EndTrack(track);
    // Mixes are keyed by the addresses of the old data's animations, which mean nothing for the
    // new data.
    _mixes.clear();
    _data = std::move(data);
    Deliver();
}

const Animation& AnimationState::Resolve(std::string_view name) const {
    if (!_data)
        throw std::logic_error("The animation state has no skeleton data");
    if (const Animation* animation = _data->FindAnimation(name))
        return *animation;
    throw std::invalid_argument(engine::Format("Animation not found: {0}", name));
}

void AnimationState::CheckTrack(int track) const {
    if (track < 0 || track >= MaxTrackCount)
        throw std::out_of_range(
            engine::Format("Track {0} is outside 0 to {1}", track, MaxTrackCount - 1));
}

TrackEntryRef AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    return SetAnimation(track, Resolve(name), loop);
}

TrackEntryRef AnimationState::SetAnimation(int track, const Animation& animation, bool loop) {
    // An invalid track just gives null here; NewEntry throws for it before anything on the tracks
    // has changed.
    TrackEntry* current =
        track >= 0 && track < trackCount() ? _tracks[static_cast<std::size_t>(track)] : nullptr;
    TrackEntry& entry = NewEntry(track, animation, loop, current);
    if (current) {
        if (entry._mixDuration > 0.0f) {
            // The fade starts from the old animation held at this one moment; its time does not
            // advance during the mix.
            entry._mixingFrom = current->_animation;
            entry._mixingFromTime = current->animationTime();
        }
        Retire(*current, true);
    }
    MakeCurrent(track, entry);
    // Taken before delivery, because a listener may clear the new entry or destroy the state. The
    // handle then reads as null instead of reaching a reused entry.
    TrackEntryRef result = RefOf(entry);
    Deliver();
    return result;
}

TrackEntryRef AnimationState::AddAnimation(int track, std::string_view name, bool loop,
                                           float delay) {
    return AddAnimation(track, Resolve(name), loop, delay);
}

TrackEntryRef AnimationState::AddAnimation(int track, const Animation& animation, bool loop,
                                           float delay) {
    TrackEntry* last =
        track >= 0 && track < trackCount() ? _tracks[static_cast<std::size_t>(track)] : nullptr;
    while (last && last->_next)
        last = last->_next;
    TrackEntry& entry = NewEntry(track, animation, loop, last);
    entry.SetDelay(delay);
    if (!last) {
        // An empty track has no earlier entry to overlap, so a negative delay becomes 0.
        entry._delay = std::max(entry._delay, 0.0f);
        MakeCurrent(track, entry);
    } else {
        last->_next = &entry;
        // Only the entry right behind the current one gets its base now. Those further back get
        // theirs when the entry before them becomes current.
        if (last == _tracks[static_cast<std::size_t>(track)])
            Schedule(*last);
    }
    TrackEntryRef result = RefOf(entry);
    Deliver();
    return result;
}

TrackEntryRef AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= trackCount() || !_tracks[static_cast<std::size_t>(track)])
        return {};
    return RefOf(*_tracks[static_cast<std::size_t>(track)]);
}

void AnimationState::ClearTrack(int track) {
    CheckTrack(track);
    EndTrack(track);
    Deliver();
}

void AnimationState::ClearTracks() {
    for (int track = 0; track < trackCount(); ++track)
        EndTrack(track);
    Deliver();
}

void AnimationState::EndTrack(int track) {
    if (track >= trackCount())
        return;
    // The slot is emptied before the entry is retired, so listeners see the track as free.
    // Delivery is left to the caller.
    TrackEntry*& slot = _tracks[static_cast<std::size_t>(track)];
    if (TrackEntry* current = std::exchange(slot, nullptr))
        Retire(*current, false);
}

void AnimationState::SetMix(std::string_view from, std::string_view to, float seconds) {
    const Animation& a = Resolve(from);
    const Animation& b = Resolve(to);
    float duration = NonNegative(seconds);
    // Pairs are directed: a mix from one animation to another does not serve the way back.
    for (Mix& mix : _mixes)
        if (mix.from == &a && mix.to == &b) {
            mix.seconds = duration;
            return;
        }
    _mixes.push_back({&a, &b, duration});
}

float AnimationState::GetMix(const Animation& from, const Animation& to) const {
    for (const Mix& mix : _mixes)
        if (mix.from == &from && mix.to == &to)
            return mix.seconds;
    return _defaultMix;
}

void AnimationState::SetDefaultMix(float seconds) {
    _defaultMix = NonNegative(seconds);
}

// --- entries on tracks --------------------------------------------------------------

void AnimationState::Reserve(int tracks, int entries) {
    _tracks.reserve(static_cast<std::size_t>(std::clamp(tracks, 0, MaxTrackCount)));
    const auto wanted = static_cast<std::size_t>(std::max(entries, 0));
    _pool.reserve(wanted);
    _free.reserve(wanted);
    // Only tops the pool up, so asking again for fewer entries changes nothing.
    while (_pool.size() < wanted) {
        _pool.push_back(std::make_shared<TrackEntry>(TrackEntry::Token{}));
        _pool.back()->_poolIndex = _pool.size() - 1;
        _free.push_back(_pool.back().get());
    }
    // Each entry's start, interruption, end, disposal and a completion or two per frame.
    _pending.reserve(wanted * 6);
}

// Takes an entry from the free list, or grows the pool, and makes it ready to play. All checks
// come first, so a throw from them leaves the tracks as they were.
TrackEntry& AnimationState::NewEntry(int track, const Animation& animation, bool loop,
                                     const TrackEntry* after) {
    CheckTrack(track);
    if (!_data)
        throw std::logic_error("The animation state has no skeleton data");
    if (!_data->Owns(animation))
        throw std::invalid_argument(
            engine::Format("Animation {0} is not of this state's skeleton data", animation.name()));
    // The list is never shortened, so trackCount() stays one above the highest track used.
    if (track >= trackCount())
        _tracks.resize(static_cast<std::size_t>(track) + 1, nullptr);

    TrackEntry* entry;
    if (!_free.empty()) {
        entry = _free.back();
        _free.pop_back();
    } else {
        _pool.push_back(std::make_shared<TrackEntry>(TrackEntry::Token{}));
        entry = _pool.back().get();
        entry->_poolIndex = _pool.size() - 1;
    }
    // A reused entry still holds its last playback state, so each of these fields is set anew. The
    // generation is deliberately kept, since resetting it could revive old handles.
    entry->_animation = &animation;
    entry->_next = nullptr;
    entry->_track = track;
    entry->_loop = loop;
    entry->_begun = entry->_completed = entry->_pendingComplete = false;
    entry->_delay = entry->_switchBase = entry->_trackTime = 0.0f;
    entry->_timeScale = 1.0f;
    entry->_mixDuration = after ? GetMix(*after->_animation, animation) : 0.0f;
    entry->_mixTime = 0.0f;
    entry->_mixingFrom = nullptr;
    entry->_mixingFromTime = 0.0f;
    return *entry;
}

TrackEntryRef AnimationState::RefOf(TrackEntry& entry) const {
    // The handle shares ownership of the entry, so its generation can still be read after the
    // state is gone.
    return TrackEntryRef(_pool[entry._poolIndex], entry._generation);
}

void AnimationState::MakeCurrent(int track, TrackEntry& entry) {
    _tracks[static_cast<std::size_t>(track)] = &entry;
    Notify(TrackEventType::Start, entry);
    Schedule(entry);
}

// Fixes the queued entry's base once, when the current entry starts or gains its first follower.
// Recomputed each frame for a loop of 2 seconds with a delay of 0.5, the base would move from 2 to
// 4 as soon as the first cycle ended, and the switch at 2.5 could be missed.
void AnimationState::Schedule(TrackEntry& current) {
    if (TrackEntry* next = current._next)
        next->_switchBase = CycleEnd(current);
}

// Only records the notifications; the entries stay intact for listeners until their Dispose is
// delivered. Everything still linked behind the entry is disposed without having started.
void AnimationState::Retire(TrackEntry& entry, bool interrupted) {
    if (interrupted)
        Notify(TrackEventType::Interrupt, entry);
    Notify(TrackEventType::End, entry);
    Notify(TrackEventType::Dispose, entry);
    for (TrackEntry* queued = std::exchange(entry._next, nullptr); queued; queued = queued->_next)
        Notify(TrackEventType::Dispose, *queued);
}

// --- playing ------------------------------------------------------------------------

void AnimationState::Update(float deltaSeconds) {
    float delta = NonNegative(deltaSeconds);
    for (int track = 0; track < trackCount(); ++track)
        AdvanceTrack(track, delta);
}

// Spends the frame's time on the track, looping because one long frame may pass through several
// queued entries.
void AnimationState::AdvanceTrack(int track, float deltaSeconds) {
    TrackEntry* entry = _tracks[static_cast<std::size_t>(track)];
    float remaining = deltaSeconds;
    while (entry) {
        // The wait is in unscaled seconds: a delay of 0.3 in a frame of 0.5 leaves 0.2 to play.
        if (entry->_delay > 0.0f) {
            float waited = std::min(entry->_delay, remaining);
            entry->_delay -= waited;
            remaining -= waited;
            if (entry->_delay > 0.0f)
                return;
        }
        // The fade runs on unscaled time too, so a paused entry still finishes mixing in.
        entry->_mixTime += remaining;
        float step = remaining * entry->_timeScale;
        TrackEntry* next = entry->_next;
        if (next && entry->_trackTime + step >= next->_switchBase + next->_delay) {
            // The queued entry takes over at its time; it plays what is left of the frame.
            float played = std::max(0.0f, next->_switchBase + next->_delay - entry->_trackTime);
            Play(*entry, played);
            // Converts track time back to frame time. At time scale 2, with 0.1 left, a track time
            // of 1.9 and a switch at 2.0, 0.1 is played at a cost of 0.05, leaving 0.05 for the
            // next entry. At scale 0 nothing was played, so nothing is taken off.
            if (entry->_timeScale > 0.0f)
                remaining = std::max(0.0f, remaining - played / entry->_timeScale);
            // Unlinked before Retire, which would otherwise dispose the entry that is taking over.
            entry->_next = nullptr;
            // The delay has already served to place the switch; left in, it would be waited out a
            // second time.
            next->_delay = 0.0f;
            if (next->_mixDuration > 0.0f) {
                next->_mixingFrom = entry->_animation;
                next->_mixingFromTime = entry->animationTime();
            }
            Retire(*entry, true);
            MakeCurrent(track, *next);
            entry = next;
            continue;
        }
        Play(*entry, step);
        return;
    }
}

// Moves the clock and records the events and completions in the span after `from` up to and
// including `to`. An event at 0.5 thus fires in the frame from 0 to 0.5 and not again in the one
// from 0.5 to 1. Only the first play includes its lower bound, so events at 0 are heard.
void AnimationState::Play(TrackEntry& entry, float seconds) {
    float from = entry._trackTime;
    float to = from + seconds;
    entry._trackTime = to;
    bool fromStart = !entry._begun;
    entry._begun = true;
    if (std::exchange(entry._pendingComplete, false))
        Notify(TrackEventType::Complete, entry);

    const Animation& animation = *entry._animation;
    float duration = animation.duration();
    auto passes = [](float time, float low, bool lowIncluded, float high) {
        return (lowIncluded ? time >= low : time > low) && time <= high;
    };
    if (!entry._loop || duration <= 0.0f) {
        for (const EventData& event : animation.events())
            if (passes(event.time, from, fromStart, std::min(to, duration)))
                Notify(TrackEventType::Event, entry, &event);
        // The flag keeps a one-shot that rests past its end from completing every frame.
        if (!entry._completed && to >= duration) {
            entry._completed = true;
            Notify(TrackEventType::Complete, entry);
        }
        return;
    }

    // Doubles keep the cycle boundaries accurate when the track time has grown large.
    double first = std::floor(static_cast<double>(from) / duration);
    double last = std::floor(static_cast<double>(to) / duration);
    // With a duration of 1, going from 0.5 to 250.5 starts at cycle 150 instead of 0 and reports
    // the 100 completions of cycles 150 to 249.
    double cycle = std::max(first, last - MaxCyclesPerUpdate);
    // The separate counter also ends the loop for huge times, where adding 1 to a double no longer
    // changes it.
    for (int reported = 0; cycle <= last && reported <= MaxCyclesPerUpdate;
         cycle += 1.0, ++reported) {
        double start = cycle * duration;
        // Relative to the cycle, so it is negative for each later cycle and lets events at 0 pass.
        // With a duration of 2, going from 1.5 to 4.5 gives cycle 1 a range of -0.5 to 2, and
        // completions fall at 2 and 4.
        auto low = static_cast<float>(from - start);
        auto high = static_cast<float>(std::min(to - start, static_cast<double>(duration)));
        for (const EventData& event : animation.events())
            if (passes(event.time, low, fromStart && cycle == first, high))
                Notify(TrackEventType::Event, entry, &event);
        if (to >= start + duration && from < start + duration)
            Notify(TrackEventType::Complete, entry);
    }
}

void AnimationState::Apply(Skeleton& skeleton) {
    if (skeleton.data() != _data)
        throw std::logic_error("The skeleton and the animation state have different skeleton data");
    for (int track = 0; track < trackCount(); ++track) {
        const TrackEntry* entry = _tracks[static_cast<std::size_t>(track)];
        if (!entry)
            continue;
        // The new animation's share: 0.05 seconds into a mix of 0.2 gives 0.25. Once it reaches 1
        // the old animation is no longer passed on.
        float mix = entry->_mixDuration > 0.0f
                        ? std::min(1.0f, entry->_mixTime / entry->_mixDuration)
                        : 1.0f;
        skeleton.SetPose(track, AppliedPose{entry->_animation, entry->animationTime(),
                                            mix < 1.0f ? entry->_mixingFrom : nullptr,
                                            entry->_mixingFromTime, mix});
    }
    Deliver();
}

// --- notifications ------------------------------------------------------------------

void AnimationState::Notify(TrackEventType type, TrackEntry& entry, const EventData* event) {
    // Keeps bare pointers, which works because an entry is recycled only after its Dispose, the
    // last notification recorded for it.
    _pending.push_back({type, &entry, event});
}

void AnimationState::Deliver() {
    if (_delivering)
        return;  // the delivery in progress reaches what was just added
    _delivering = true;
    // A copy of the pointer, so the flag can still be read after a callback has destroyed the
    // state.
    std::shared_ptr<bool> alive = _alive;
    // Goes by index and reads the size each time, since callbacks may append notifications and
    // reallocate the vector; the element is copied for the same reason.
    for (std::size_t i = 0; i < _pending.size(); ++i) {
        Notification notification = _pending[i];
        TrackEntry& entry = *notification.entry;
        // Holds the entry while its own listeners run, even if one of them destroys the state and
        // its pool.
        std::shared_ptr<TrackEntry> keep = _pool[entry._poolIndex];
        entry._listeners.Notify(notification.type, entry, notification.event, *alive);
        if (!*alive)
            return;
        _listeners.Notify(notification.type, entry, notification.event, *alive);
        if (!*alive)
            return;
        if (notification.type == TrackEventType::Complete && _clearsCompletedOneShots && !entry.loop())
            EndTrack(entry.trackIndex());
        // Only now have both the entry's and the state's listeners heard of it, so the entry can
        // be reused.
        if (notification.type == TrackEventType::Dispose)
            Recycle(entry);
    }
    _pending.clear();
    _delivering = false;
}

void AnimationState::Recycle(TrackEntry& entry) {
    // Dropped here so that the entry's next use does not inherit them.
    entry._listeners.Clear();
    entry._next = nullptr;
    // Handles remember the old number, so from here on they compare equal to nullptr even when the
    // entry is in use again.
    ++entry._generation;
    _free.push_back(&entry);
}

}  // namespace skeleton
