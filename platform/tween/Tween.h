#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

// Value animation: tweens move a value to a target over time with an ease;
// sequences place tweens, callbacks and pauses on one timeline.
//
// Tweens are started by the factories (TransformTweens.h, ValueTweens.h,
// RendererTweens.h) and play from the frame after the one they were made in,
// stepped by the tween manager in the engine's Update phase (TweenManager.h).
// A handle stays safe after its tween ended: operations on it do nothing.
// A tween holds its target through an engine handle; once the target is
// destroyed the tween is killed without touching it.
namespace tween {

enum class LoopType : std::uint8_t {
    Restart,  // every loop plays from the start value again
    Yoyo,     // loops go there and back
    // Every loop continues from where the last one ended. Paths, shakes,
    // punches, jumps and rotations to a quaternion loop as with Restart.
    Incremental,
};

// Loop count that never ends.
inline constexpr int Endless = -1;

namespace detail {
// Names one tween or sequence. The id is unique for the life of the program, so
// a handle to an ended animation never reaches one made later in its slot.
struct NodeHandle {
    std::uint32_t slot = 0;
    std::uint64_t id = 0;
    friend bool operator==(const NodeHandle&, const NodeHandle&) = default;
};
}  // namespace detail

class WaitForCompletion;

// What tweens and sequences share: settings, callbacks and control.
//
// Delay, loops and time-scale independence are read when the animation first
// plays; later changes, and any change to an animation placed in a sequence,
// are ignored. Callbacks and the ease may be set at any time. Setting a
// callback replaces the previous one.
//
// Callback order: OnStart when the animation first plays (after its delay), then
// each frame OnUpdate after the new value was applied; at the end OnComplete and
// then OnKill. A kill without completion calls OnKill only.
template <class Self>
class Animation {
public:
    // False once the animation completed or was killed.
    bool IsActive() const;
    // Active and not paused (an animation in a sequence plays with its sequence).
    bool IsPlaying() const;
    // Seconds of one loop, without the delay; 0 when not active.
    float Duration() const;

    Self& SetEase(Ease ease);
    Self& SetEase(const AnimationCurve& curve);
    Self& SetDelay(float seconds);
    // `loops` plays, or Endless; 0 counts as 1.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: driven by real time, unaffected by the time scale.
    Self& SetUpdate(bool independentOfTimeScale);
    // A name for KillId.
    Self& SetId(std::string id);
    // The object the animation belongs to: Kill(object) finds it, and it is
    // killed when the object is destroyed. Factories make the component they
    // animate (the transform, the renderer, ...) the target.
    Self& SetTarget(const engine::Ref<engine::Object>& target);

    Self& OnStart(std::function<void()> action);
    Self& OnUpdate(std::function<void()> action);
    Self& OnComplete(std::function<void()> action);
    Self& OnKill(std::function<void()> action);

    // Hold and go on; ignored for an animation in a sequence.
    Self& Pause();
    Self& Play();
    // Ends the animation; with `complete` it first jumps to its end (as
    // Complete). An animation in a sequence drops out of it (with `complete`
    // at its end value) and the sequence goes on.
    void Kill(bool complete = false);
    // Jumps to the end value, calls OnComplete and OnKill and ends. An endless
    // animation ends with the loop it is in. Ignored for an animation placed
    // in a sequence: the sequence drives it.
    void Complete();

    // co_await on a handle waits for the animation to end (see WaitForCompletion).
    WaitForCompletion operator co_await() const noexcept;

    detail::NodeHandle Handle() const noexcept { return _node; }
    friend bool operator==(const Animation&, const Animation&) = default;

protected:
    Animation() = default;
    explicit Animation(detail::NodeHandle node) : _node(node) {}
    Self& This() { return static_cast<Self&>(*this); }

    detail::NodeHandle _node;
};

// A handle to one tween. Default-constructed, it names none.
class Tween : public Animation<Tween> {
public:
    Tween() = default;
    explicit Tween(detail::NodeHandle node) : Animation(node) {}

    // Path tweens: called each time the current waypoint changes, with its
    // index: 0 is the point the path started from, the given waypoints count
    // from 1.
    Tween& OnWaypointChange(std::function<void(int)> action);
};

// A handle to a sequence: a timeline of tweens, nested sequences, callbacks and
// intervals, played as one animation. Sequences have no ease (linear) unless
// given one. Children are added before the sequence first plays, and each
// child must be a fresh animation that is not yet playing nor in another
// sequence; other additions are refused with a warning. A child's delay and
// loops count in its length on the timeline; an endless child plays once.
// A child takes its start value when the timeline reaches it.
class Sequence : public Animation<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(detail::NodeHandle node) : Animation(node) {}
    // A new, empty, playing sequence.
    static Sequence Create();

    // After everything added so far.
    template <class T>
    Sequence& Append(const Animation<T>& child) {
        return Add(child.Handle(), Placement::Append, 0.0f);
    }
    // At the start of the last thing appended, inserted or prepended.
    template <class T>
    Sequence& Join(const Animation<T>& child) {
        return Add(child.Handle(), Placement::Join, 0.0f);
    }
    // At `atSeconds` from the start of the sequence.
    template <class T>
    Sequence& Insert(float atSeconds, const Animation<T>& child) {
        return Add(child.Handle(), Placement::Insert, atSeconds);
    }
    // At the start, moving everything else later by the child's length.
    template <class T>
    Sequence& Prepend(const Animation<T>& child) {
        return Add(child.Handle(), Placement::Prepend, 0.0f);
    }

    Sequence& AppendCallback(std::function<void()> action);
    Sequence& InsertCallback(float atSeconds, std::function<void()> action);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);

private:
    enum class Placement : std::uint8_t { Append, Join, Insert, Prepend };
    Sequence& Add(detail::NodeHandle child, Placement placement, float atSeconds);
};

// Awaited from a routine: resumes when the animation completes or is killed,
// in the frame and at the moment it does; goes on at once when it has already
// ended. An animation inside a sequence counts as done once it reached its end.
class WaitForCompletion {
public:
    template <class Self>
    explicit WaitForCompletion(const Animation<Self>& animation) : _node(animation.Handle()) {}

    bool await_ready() const noexcept;
    bool await_suspend(engine::Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}

private:
    detail::NodeHandle _node;
};

template <class Self>
WaitForCompletion Animation<Self>::operator co_await() const noexcept {
    return WaitForCompletion(*this);
}

// --- Every animation at once ------------------------------------------------------

// Pre-allocates room for this many animations; more still fit, they are only
// slower to make the first time.
void SetCapacity(int tweens, int sequences);
// Ends every running animation, completing each first when asked; returns how many.
int KillAll(bool complete = false);
// Ends every animation whose target is `target`, also inside sequences (their
// sequences go on without them); returns how many.
int Kill(const engine::Object& target, bool complete = false);
// Ends every animation named `id` with SetId; returns how many.
int KillId(std::string_view id, bool complete = false);
// Animations alive that are not inside a sequence.
int ActiveCount();

}  // namespace tween
