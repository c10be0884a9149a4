#pragma once

// The library's inside: the pooled record behind every tween and sequence, and
// the motions that turn a tween's progress into a value. Not for game code.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Value4.h"

namespace tween::detail {

// Reads and writes the animated property of a tween's subject.
struct Accessor {
    Value4 (*get)(void* subject);
    void (*set)(void* subject, const Value4& value);
};

enum class NodeKind : std::uint8_t { Tween, Sequence };
enum class NodeState : std::uint8_t { Free, Active, Dead };

// How a tween turns its eased progress into a value.
enum class Motion : std::uint8_t {
    Lerp,   // from the start value to `to`, component-wise
    Euler,  // Euler angles from the start rotation to `to`, written as a rotation
    Slerp,  // rotation from the start to the quaternion `to`
    Path,   // along straight lines through `points`
    Shake,  // through the random offsets in `points`, back to the start
    Punch,  // a dying oscillation away from the start along `amount`
    Jump,   // to `to`, hopping `jumps` times `power` high along y
};

inline constexpr std::uint32_t NoSlot = std::numeric_limits<std::uint32_t>::max();

// One place on a sequence's timeline: a child animation, or a callback when
// `child` names none.
struct SequenceEntry {
    double start = 0.0;
    NodeHandle child;
    std::function<void()> action;
};

struct Node {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Settings, reset for every new animation.
    struct Settings {
        double duration = 0.0;  // one loop; for a sequence, its timeline
        float delay = 0.0f;
        int loops = 1;  // Endless for ever
        LoopType loopType = LoopType::Restart;
        Ease ease = DefaultEase;
        bool useCurve = false;
        bool unscaled = false;
        bool paused = false;
    };

    // Where the animation stands, reset for every new animation.
    struct Progress {
        int createdFrame = 0;
        bool started = false;    // OnStart ran and the start value is taken
        bool atEnd = false;      // reached its end (a child may be replayed by its sequence)
        double elapsed = 0.0;    // root only: seconds played, delay included
        double position = -1.0;  // last position applied, after the delay; -1 before any
        double perSecond = 0.0;  // loops a second, taken from the duration when it starts
        std::int64_t loop = 0;
        std::int64_t passes = 0;  // full plays added by incremental loops of enclosing sequences
        double playhead = -1.0;   // sequence: timeline time last played to; -1 before the start
        int waypoint = -1;        // path: index of the waypoint last reported
    };

    // A tween's shape: the values its motion needs.
    struct Shape {
        Motion motion = Motion::Lerp;
        Value4 origin;           // the subject's value when the tween first played
        Value4 from;             // start of the motion, in its own terms (Euler: angles)
        Value4 to;               // end value of the first loop
        Value4 change;           // to - from
        engine::Vector3 amount;  // shake strength, punch, or the Euler angles asked for
        int vibrato = 10;
        float randomness = 90.0f;  // shake: degrees a swing may turn off the straight way back
        float elasticity = 1.0f;   // punch: how far swings past the start go, relative
        float power = 0.0f;        // jump height
        int jumps = 1;
        bool fadeOut = true;
        bool rotational = false;    // offsets are Euler angles on a rotation
        bool fullRotation = false;  // Euler: turn by the literal difference, not the shortest way
    };

    // Identity.
    std::uint64_t id = 0;  // 0 when not active
    std::uint32_t slot = 0;
    std::uint32_t parent = NoSlot;  // the sequence holding it
    // The other animations aimed at the same target, unordered (TweenManager::SetTarget).
    std::uint32_t targetPrevious = NoSlot;
    std::uint32_t targetNext = NoSlot;
    NodeState state = NodeState::Free;
    NodeKind kind = NodeKind::Tween;

    // What every frame reads comes first, to keep it on few cache lines.
    Settings settings;
    Progress progress;
    engine::Ref<engine::Object> target;

    // Tween: the property and how it moves.
    const Accessor* accessor = nullptr;
    void* subject = nullptr;
    Shape shape;
    std::function<void()> onUpdate;

    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::function<void()> onKill;
    std::function<void(int)> onWaypointChange;
    engine::RoutineParking waiters;
    AnimationCurve curve;
    std::string name;

    std::function<Value4()> getter;  // for tweens through a getter and setter
    std::function<void(const Value4&)> setter;
    std::vector<engine::Vector3> points;  // path: start and waypoints; shake: offsets
    std::vector<float> lengths;           // path: distance from the start to each point

    // Sequence: the timeline.
    std::vector<SequenceEntry> entries;  // sorted by start once it plays
    double lastStart = 0.0;

    bool HasTarget() const noexcept { return target.Identity() != nullptr; }
    bool TargetDied() const noexcept { return HasTarget() && !target; }
};

inline NodeHandle HandleOf(const Node& node) noexcept {
    return {node.slot, node.id};
}

// The fraction of the way covered after the fraction `t` of the time.
inline float Eased(const Node& node, float t) {
    return node.settings.useCurve ? node.curve.Evaluate(t) : Evaluate(node.settings.ease, t);
}

// The accessor of property P: static Get(T&) and Set(T&, const Value4&).
template <class T, class P>
inline constexpr Accessor PropertyAccessor{
    [](void* subject) { return P::Get(*static_cast<T*>(subject)); },
    [](void* subject, const Value4& value) { P::Set(*static_cast<T*>(subject), value); }};

// Starts a tween of `accessor` on `subject`, alive while `target` lives, on the
// running engine's manager.
Node& NewTween(const Accessor& accessor, void* subject, const engine::Ref<engine::Object>& target,
               Motion motion, float duration);
template <class T>
Node& NewTween(T& subject, const Accessor& accessor, Motion motion, float duration) {
    return NewTween(accessor, &subject, engine::Ref<engine::Object>(&subject), motion, duration);
}
// A tween from the subject's value to `to`.
template <class T>
Tween LerpTween(T& subject, const Accessor& accessor, const Value4& to, float duration) {
    Node& node = NewTween(subject, accessor, Motion::Lerp, duration);
    node.shape.to = to;
    return Tween(HandleOf(node));
}

// Takes the tween's start value from its subject and prepares its motion.
void CaptureStart(Node& node);
// The value after the fraction `t` of loop `loop` (t already reversed for a
// yoyo's way back); t of exactly 0 or 1 gives exact end values.
Value4 ValueAt(const Node& node, std::int64_t loop, float t);
// The index of the waypoint a path tween has reached at the fraction `t`.
int WaypointAt(const Node& node, float t);

}  // namespace tween::detail
