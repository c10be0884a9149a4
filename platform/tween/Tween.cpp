/*
 * Turns calls on small handles into work on nodes owned by the tween manager. Each handle method
 * looks its node up again, so a call on an ended animation finds nothing and does nothing, and
 * setters still return the handle for chaining. Timing setters need a node that has not started
 * and has no parent, while callbacks, ease, name and target need only a live one. Sequences are
 * built by placing entries on a timeline held in the sequence's node, whose duration grows with
 * them; that has to happen before the sequence plays or joins another.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenNode.h"

namespace tween {

using detail::Node;
using detail::NodeHandle;
using detail::NoSlot;

namespace {

Node* Find(NodeHandle handle) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->Find(handle) : nullptr;
}

// A root animation that has not played yet: its timing may still change.
Node* Unstarted(NodeHandle handle) {
    Node* node = Find(handle);
    // A child is refused as well as a started node: its delay and loops were already counted into
    // its parent's timeline when it was added.
    return node && !node->progress.started && node->parent == NoSlot ? node : nullptr;
}

// A sequence that still takes children.
Node* OpenSequence(NodeHandle handle) {
    Node* node = Find(handle);
    if (!node)
        return nullptr;
    // A sequence inside another is closed because the outer timeline took its length when it was
    // added; growing it later would run past the room reserved. It also keeps a sequence from
    // being added to one of its own descendants.
    if (node->progress.started || node->parent != NoSlot) {
        engine::Debug::LogWarning(
            "A sequence takes additions only before it plays and while it is in no other sequence");
        return nullptr;
    }
    return node;
}

// Moves everything on the timeline `seconds` later.
void ShiftTimeline(Node& sequence, double seconds) {
    // Leaves lastStart as it was, so callers set it afterwards.
    for (detail::SequenceEntry& entry : sequence.entries)
        entry.start += seconds;
    sequence.settings.duration += seconds;
}

}  // namespace

namespace detail {

// Keeps the accessor by address, so it must outlive the node. A negative duration becomes 0.
Node& NewTween(const Accessor& accessor, void* subject, const engine::Ref<engine::Object>& target,
               Motion motion, float duration) {
    Node& node = TweenManager::Get().Create(NodeKind::Tween);
    node.accessor = &accessor;
    node.subject = subject;
    TweenManager::Get().SetTarget(node, target);
    node.shape.motion = motion;
    node.settings.duration = std::max(duration, 0.0f);
    return node;
}

}  // namespace detail

// --- Animation ------------------------------------------------------------------

template <class Self>
bool Animation<Self>::IsActive() const {
    return Find(_node) != nullptr;
}

// Climbs to the outermost sequence and reads the pause flag there, since Pause and Play leave
// children alone.
template <class Self>
bool Animation<Self>::IsPlaying() const {
    const Node* node = Find(_node);
    if (!node)
        return false;
    while (node->parent != NoSlot)
        node = &TweenManager::Current()->NodeAt(node->parent);
    return !node->settings.paused;
}

template <class Self>
float Animation<Self>::Duration() const {
    // For a sequence this is the timeline length built so far.
    const Node* node = Find(_node);
    return node ? static_cast<float>(node->settings.duration) : 0.0f;
}

template <class Self>
Self& Animation<Self>::SetEase(Ease ease) {
    if (Node* node = Find(_node)) {
        node->settings.ease = ease;
        // The two overloads share this flag, so whichever was called last decides the ease.
        node->settings.useCurve = false;
    }
    return This();
}

template <class Self>
Self& Animation<Self>::SetEase(const AnimationCurve& curve) {
    if (Node* node = Find(_node)) {
        node->curve = curve;
        node->settings.useCurve = true;
    }
    return This();
}

template <class Self>
Self& Animation<Self>::SetDelay(float seconds) {
    if (Node* node = Unstarted(_node))
        node->settings.delay = std::max(seconds, 0.0f);
    return This();
}

template <class Self>
Self& Animation<Self>::SetLoops(int loops, LoopType type) {
    if (Node* node = Unstarted(_node)) {
        // Any negative count becomes Endless and 0 becomes 1: -3 gives -1, 0 gives 1, 4 stays 4.
        node->settings.loops = loops < 0 ? Endless : std::max(loops, 1);
        node->settings.loopType = type;
    }
    return This();
}

template <class Self>
Self& Animation<Self>::SetUpdate(bool independentOfTimeScale) {
    if (Node* node = Unstarted(_node))
        node->settings.unscaled = independentOfTimeScale;
    return This();
}

template <class Self>
Self& Animation<Self>::SetId(std::string id) {
    if (Node* node = Find(_node))
        node->name = std::move(id);
    return This();
}

template <class Self>
Self& Animation<Self>::SetTarget(const engine::Ref<engine::Object>& target) {
    if (Node* node = Find(_node))
        TweenManager::Get().SetTarget(*node, target);
    return This();
}

// Needs no unstarted node, so it also works on a playing animation or a sequence's child. On an
// ended one the action is dropped.
template <class Self>
Self& Animation<Self>::OnStart(std::function<void()> action) {
    if (Node* node = Find(_node))
        node->onStart = std::move(action);
    return This();
}

template <class Self>
Self& Animation<Self>::OnUpdate(std::function<void()> action) {
    if (Node* node = Find(_node))
        node->onUpdate = std::move(action);
    return This();
}

template <class Self>
Self& Animation<Self>::OnComplete(std::function<void()> action) {
    if (Node* node = Find(_node))
        node->onComplete = std::move(action);
    return This();
}

template <class Self>
Self& Animation<Self>::OnKill(std::function<void()> action) {
    if (Node* node = Find(_node))
        node->onKill = std::move(action);
    return This();
}

template <class Self>
Self& Animation<Self>::Pause() {
    if (Node* node = Find(_node); node && node->parent == NoSlot)
        node->settings.paused = true;
    return This();
}

template <class Self>
Self& Animation<Self>::Play() {
    if (Node* node = Find(_node); node && node->parent == NoSlot)
        node->settings.paused = false;
    return This();
}

// Unlike Complete, this accepts an animation inside a sequence. Current needs no null check here,
// because Find returns a node only when there is a manager.
template <class Self>
void Animation<Self>::Kill(bool complete) {
    if (Node* node = Find(_node))
        TweenManager::Current()->Kill(*node, complete);
}

template <class Self>
void Animation<Self>::Complete() {
    if (Node* node = Find(_node); node && node->parent == NoSlot)
        TweenManager::Current()->Kill(*node, true);
}

// The member bodies are in this source file, so every handle type deriving from Animation needs
// its instantiation here to link.
template class Animation<Tween>;
template class Animation<Sequence>;

Tween& Tween::OnWaypointChange(std::function<void(int)> action) {
    if (Node* node = Find(_node))
        node->onWaypointChange = std::move(action);
    return *this;
}

// --- Sequence -------------------------------------------------------------------

Sequence Sequence::Create() {
    return Sequence(detail::HandleOf(TweenManager::Get().Create(detail::NodeKind::Sequence)));
}

// Checks both nodes before changing either, so a refused addition leaves the timeline and the
// child as they were.
Sequence& Sequence::Add(NodeHandle childHandle, Placement placement, float atSeconds) {
    Node* sequence = OpenSequence(_node);
    if (!sequence)
        return *this;
    Node* child = Find(childHandle);
    if (!child || child == sequence || child->parent != NoSlot || child->progress.started) {
        engine::Debug::LogWarning(
            "Only an animation that has not played and is in no sequence can join one");
        return *this;
    }
    // Must come before the span is computed: a loop count of -1 would make the length negative.
    if (child->settings.loops < 0)
        child->settings.loops = 1;
    // The delay counts once, the duration once per loop: delay 0.5, duration 2 and 3 loops take
    // 6.5 seconds.
    const double span = child->settings.delay + child->settings.duration * child->settings.loops;
    double start = 0.0;
    switch (placement) {
        case Placement::Append:
            start = sequence->settings.duration;
            break;
        // After appending a 0.2 second tween and then a callback, lastStart is 0.2, so a joined
        // 0.3 second tween runs from 0.2 to 0.5.
        case Placement::Join:
            start = sequence->lastStart;
            break;
        case Placement::Insert:
            start = std::max(atSeconds, 0.0f);
            break;
        // Start stays 0. With entries at 0 and 1, length 3 and a span of 2, the entries move to 2
        // and 3 and the length becomes 5.
        case Placement::Prepend:
            ShiftTimeline(*sequence, span);
            break;
    }
    sequence->lastStart = start;
    // Entries stand in the order they were added, not sorted by start time.
    sequence->entries.push_back({start, childHandle, nullptr});
    // A child that ends within the timeline leaves the length alone; one inserted past the end
    // leaves a gap before it.
    sequence->settings.duration = std::max(sequence->settings.duration, start + span);
    TweenManager::Current()->Adopt(*sequence, *child);
    return *this;
}

// A callback takes no time, so the next Append starts at the same moment.
Sequence& Sequence::AppendCallback(std::function<void()> action) {
    if (Node* sequence = OpenSequence(_node)) {
        sequence->lastStart = sequence->settings.duration;
        sequence->entries.push_back({sequence->settings.duration, {}, std::move(action)});
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> action) {
    if (Node* sequence = OpenSequence(_node)) {
        const double at = std::max(atSeconds, 0.0f);
        sequence->lastStart = at;
        sequence->entries.push_back({at, {}, std::move(action)});
        // A callback past the end stretches the timeline: at 3 seconds in a 2 second sequence, the
        // length becomes 3.
        sequence->settings.duration = std::max(sequence->settings.duration, at);
    }
    return *this;
}

// Adds length but no entry. With length 1 and an interval of 0.5, a following Join starts at 1,
// alongside the pause, and an Append at 1.5.
Sequence& Sequence::AppendInterval(float seconds) {
    if (Node* sequence = OpenSequence(_node)) {
        sequence->lastStart = sequence->settings.duration;
        sequence->settings.duration += std::max(seconds, 0.0f);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (Node* sequence = OpenSequence(_node)) {
        ShiftTimeline(*sequence, std::max(seconds, 0.0f));
        sequence->lastStart = 0.0;
    }
    return *this;
}

// --- Waiting --------------------------------------------------------------------

bool WaitForCompletion::await_ready() const noexcept {
    const Node* node = Find(_node);
    // A node can still exist with its end reached, as a finished child in a sequence does, so both
    // cases count as done.
    return !node || node->progress.atEnd;
}

// Returning false resumes the routine at once; otherwise the result of parking it on the node
// decides.
bool WaitForCompletion::await_suspend(engine::Routine::Handle routine) const noexcept {
    Node* node = Find(_node);
    if (!node || node->progress.atEnd)
        return false;
    return node->waiters.Park(routine);
}

// --- Every animation at once ------------------------------------------------------

void SetCapacity(int tweens, int sequences) {
    TweenManager::Get().SetCapacity(tweens, sequences);
}

// Without a manager nothing can be running, so this and the calls below answer 0.
int KillAll(bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillAll(complete) : 0;
}

int Kill(const engine::Object& target, bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->Kill(target, complete) : 0;
}

int KillId(std::string_view id, bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillId(id, complete) : 0;
}

int ActiveCount() {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->ActiveCount() : 0;
}

}  // namespace tween
