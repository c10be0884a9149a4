#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenNode.h"

namespace tween {

using detail::Node;
using detail::NodeKind;
using detail::NodeState;
using detail::NoSlot;

namespace detail {

// Ties the manager's life to the engine's: the engine frees its persistent
// scene last when it ends, and this component, and the manager, with it. A
// plain component, so it needs no life-cycle calls (objects made while a scene
// is built get theirs late).
class ManagerHolder final : public engine::Component {
public:
    ManagerHolder() : _manager(new TweenManager()) {}
    ManagerHolder(const ManagerHolder&) = delete;
    ManagerHolder& operator=(const ManagerHolder&) = delete;

private:
    std::unique_ptr<TweenManager> _manager;
};

}  // namespace detail

namespace {

TweenManager* g_current = nullptr;
// Ids stay unique across managers, so a handle from an ended engine matches nothing.
std::uint64_t g_nextId = 1;
// Frame times are floats summed in double: a tween of 0.1 s ends on the fifth
// frame of 0.02 s although the float sum falls short by a few nanoseconds.
constexpr double TimeTolerance = 1e-5;

bool Alive(const Node& node, std::uint64_t id) {
    return node.id == id && id != 0;
}

// Calls one of the node's callbacks. It is moved out while it runs, so that it
// may replace itself or end its own animation safely; it goes back only when
// neither happened.
template <class Action, class... Args>
void Invoke(Node& node, Action Node::*member, Args... args) {
    if (!(node.*member))
        return;
    const std::uint64_t id = node.id;
    Action action = std::exchange(node.*member, nullptr);
    engine::detail::Guarded([&] { action(args...); });
    if (Alive(node, id) && !(node.*member))
        node.*member = std::move(action);
}

// Getters and setters of tweens made from functions may throw; such a tween
// is logged and ended rather than failing every frame.
template <class F>
bool Guard(F&& step) {
    try {
        step();
        return true;
    } catch (...) {
        engine::Debug::LogException(std::current_exception());
        return false;
    }
}

double Span(const Node& node) {
    return node.settings.duration * std::max(node.settings.loops, 1);
}

// Where `position` seconds fall in an animation's loops: the loop and the
// fraction of it played (reversed on a yoyo's way back). True when it is over.
bool Locate(const Node& node, double position, std::int64_t& loop, float& t) {
    const Node::Settings& settings = node.settings;
    const bool endless = settings.loops < 0;
    const int loops = std::max(settings.loops, 1);
    bool done = false;
    if (settings.duration <= 0.0 ||
        (!endless && position + TimeTolerance >= settings.duration * loops)) {
        loop = endless ? 0 : loops - 1;
        t = 1.0f;
        done = true;
    } else {
        // Positions are never negative, so truncation is the floor.
        const double played = position * node.progress.perSecond;
        loop = static_cast<std::int64_t>(played + TimeTolerance * node.progress.perSecond);
        t = static_cast<float>(std::clamp(played - static_cast<double>(loop), 0.0, 1.0));
    }
    if (settings.loopType == LoopType::Yoyo && loop % 2 == 1)
        t = 1.0f - t;
    return done;
}

// The timeline time of a sequence at the fraction `t` of a loop.
double HeadAt(const Node& sequence, float t) {
    if (t <= 0.0f)
        return 0.0;
    if (t >= 1.0f)
        return sequence.settings.duration;
    return detail::Eased(sequence, t) * sequence.settings.duration;
}

// Stable, and allocation-free unlike std::stable_sort; timelines are short.
void SortByStart(std::vector<detail::SequenceEntry>& entries) {
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (std::size_t j = i; j > 0 && entries[j].start < entries[j - 1].start; --j)
            std::swap(entries[j], entries[j - 1]);
}

}  // namespace

// --- Life ------------------------------------------------------------------------

TweenManager::TweenManager() {
    g_current = this;
    engine::Engine::Instance().AddSystem(*this);
}

TweenManager::~TweenManager() {
    // Animations still alive are killed while the manager can still serve
    // their callbacks; kills may start more, so until none is left.
    ++_updating;
    for (bool killed = true; killed;) {
        killed = false;
        for (std::uint32_t slot = 0; slot < _nodeCount; ++slot) {
            Node& node = NodeAt(slot);
            if (node.state == NodeState::Active && node.parent == NoSlot) {
                Terminate(node);
                killed = true;
            }
        }
    }
    // The targets outlive the manager: their lists of its animations go with it.
    for (std::uint32_t slot = 0; slot < _nodeCount; ++slot)
        SetTarget(NodeAt(slot), nullptr);
    if (engine::Engine::HasInstance())
        engine::Engine::Instance().RemoveSystem(*this);
    g_current = nullptr;
}

TweenManager& TweenManager::Get() {
    if (g_current)
        return *g_current;
    engine::Engine& running = engine::Engine::Instance();
    engine::GameObject::Create("Tween Manager", running.PersistentScene())
        .AddComponent<detail::ManagerHolder>();
    return *g_current;
}

TweenManager* TweenManager::Current() noexcept {
    return g_current;
}

void TweenManager::SetCapacity(int tweens, int sequences) {
    const std::size_t total =
        static_cast<std::size_t>(std::max(tweens, 0) + std::max(sequences, 0));
    _running.reserve(total);
    _pendingFree.reserve(total);
    _recycling.reserve(total);
    _free.reserve(total);
    while (_chunks.size() * ChunkSize < total)
        AddChunk();
}

void TweenManager::AddChunk() {
    const auto first = static_cast<std::uint32_t>(_chunks.size() * ChunkSize);
    _chunks.push_back(std::make_unique<Node[]>(ChunkSize));
    for (std::uint32_t i = 0; i < ChunkSize; ++i) {
        Node& node = _chunks.back()[i];
        node.slot = first + i;
        // Records are reused, and so is their room: most paths, shakes and sequences fit in
        // it from the start.
        node.points.reserve(PathRoom);
        node.lengths.reserve(PathRoom);
        node.entries.reserve(TimelineRoom);
    }
}

Node& TweenManager::NodeAt(std::uint32_t slot) const {
    return _chunks[slot / ChunkSize][slot % ChunkSize];
}

Node* TweenManager::Find(detail::NodeHandle handle) const noexcept {
    if (handle.id == 0 || handle.slot >= _nodeCount)
        return nullptr;
    Node& node = NodeAt(handle.slot);
    return node.id == handle.id ? &node : nullptr;
}

Node& TweenManager::Create(NodeKind kind) {
    std::uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        if (_nodeCount == _chunks.size() * ChunkSize)
            AddChunk();
        slot = _nodeCount++;
    }
    Node& node = NodeAt(slot);
    node.id = g_nextId++;
    node.state = NodeState::Active;
    node.kind = kind;
    node.parent = NoSlot;
    node.settings = {};
    if (kind == NodeKind::Sequence)
        node.settings.ease = Ease::Linear;
    node.progress = {};
    node.progress.createdFrame = engine::Time::frameCount();
    node.shape = {};
    _running.push_back(slot);
    return node;
}

void TweenManager::Adopt(Node& sequence, Node& child) {
    child.parent = sequence.slot;
    _runningStale = true;
}

// --- The frame -----------------------------------------------------------------------

void TweenManager::Update() {
    const int frame = engine::Time::frameCount();
    const float scaled = engine::Time::deltaTime();
    const float unscaled = engine::Time::unscaledDeltaTime();
    ++_updating;
    // Animations started during the loop are appended and wait for the next frame.
    for (std::size_t i = 0; i < _running.size(); ++i) {
        Node& node = NodeAt(_running[i]);
        if (node.state != NodeState::Active || node.parent != NoSlot)
            continue;
        if (node.TargetDied()) {
            Terminate(node);
            continue;
        }
        if (node.settings.paused || node.progress.createdFrame == frame)
            continue;
        Advance(node, node.settings.unscaled ? unscaled : scaled);
    }
    --_updating;
    if (_updating == 0)
        Compact();
}

void TweenManager::Advance(Node& node, double seconds) {
    node.progress.elapsed += seconds;
    const double position = node.progress.elapsed - node.settings.delay;
    if (position + TimeTolerance < 0.0)
        return;
    Goto(node, std::max(position, 0.0));
}

void TweenManager::Goto(Node& node, double position) {
    if (node.kind == NodeKind::Tween)
        GotoTween(node, position);
    else
        GotoSequence(node, position);
}

bool TweenManager::Begin(Node& node) {
    if (node.progress.started)
        return true;
    node.progress.started = true;
    const double duration = node.settings.duration;
    node.progress.perSecond = duration > 0.0 ? 1.0 / duration : 0.0;
    if (node.kind == NodeKind::Tween) {
        if (!Guard([&] { detail::CaptureStart(node); })) {
            Terminate(node);
            return false;
        }
    } else {
        SortByStart(node.entries);
    }
    const std::uint64_t id = node.id;
    Invoke(node, &Node::onStart);
    return Alive(node, id);
}

void TweenManager::GotoTween(Node& node, double position) {
    const std::uint64_t id = node.id;
    if (!Begin(node))
        return;
    std::int64_t loop = 0;
    float t = 1.0f;
    const bool done = Locate(node, position, loop, t);
    node.progress.position = position;
    node.progress.loop = loop;
    if (!Guard([&] { node.accessor->set(node.subject, detail::ValueAt(node, loop, t)); })) {
        Terminate(node);
        return;
    }
    if (!Alive(node, id))
        return;
    if (node.shape.motion == detail::Motion::Path) {
        const int reached = detail::WaypointAt(node, t);
        while (node.progress.waypoint != reached && Alive(node, id)) {
            node.progress.waypoint += node.progress.waypoint < reached ? 1 : -1;
            Invoke(node, &Node::onWaypointChange, node.progress.waypoint);
        }
        if (!Alive(node, id))
            return;
    }
    Invoke(node, &Node::onUpdate);
    if (Alive(node, id))
        Finish(node, done);
}

void TweenManager::GotoSequence(Node& sequence, double position) {
    const std::uint64_t id = sequence.id;
    if (!Begin(sequence))
        return;
    std::int64_t loop = 0;
    float t = 1.0f;
    const bool done = Locate(sequence, position, loop, t);
    const bool yoyo = sequence.settings.loopType == LoopType::Yoyo;
    if (loop < sequence.progress.loop)
        Rewind(sequence);
    // Each loop passed is played out to its end, so that its callbacks run.
    while (sequence.progress.loop < loop) {
        const bool backwards = yoyo && sequence.progress.loop % 2 == 1;
        PlayTo(sequence, backwards ? 0.0 : sequence.settings.duration);
        if (!Alive(sequence, id))
            return;
        ++sequence.progress.loop;
        if (sequence.settings.loopType == LoopType::Restart)
            RewindTimeline(sequence);
        else if (sequence.settings.loopType == LoopType::Incremental)
            AddPass(sequence);
    }
    sequence.progress.position = position;
    PlayTo(sequence, HeadAt(sequence, t));
    if (!Alive(sequence, id))
        return;
    Invoke(sequence, &Node::onUpdate);
    if (Alive(sequence, id))
        Finish(sequence, done);
}

void TweenManager::PlayTo(Node& sequence, double head) {
    const std::uint64_t id = sequence.id;
    const double from = sequence.progress.playhead;
    sequence.progress.playhead = head;
    const std::size_t count = sequence.entries.size();
    const bool forward = head >= from;
    for (std::size_t k = 0; k < count && Alive(sequence, id); ++k) {
        const std::size_t i = forward ? k : count - 1 - k;
        detail::SequenceEntry& entry = sequence.entries[i];
        if (entry.child.id != 0) {
            Visit(entry.child, head - entry.start);
            continue;
        }
        // A callback runs when the playhead crosses its time, either way.
        const bool crossed =
            forward ? entry.start > from + TimeTolerance && entry.start <= head + TimeTolerance
                    : entry.start < from - TimeTolerance && entry.start >= head - TimeTolerance;
        if (!crossed)
            continue;
        std::function<void()> action = std::exchange(entry.action, nullptr);
        engine::detail::Guarded([&] { action(); });
        if (Alive(sequence, id))
            sequence.entries[i].action = std::move(action);
    }
}

void TweenManager::Visit(detail::NodeHandle handle, double local) {
    Node* child = Find(handle);
    if (!child)
        return;
    if (child->TargetDied()) {
        Terminate(*child);
        return;
    }
    double position = local - child->settings.delay;
    if (position + TimeTolerance < 0.0) {
        if (!child->progress.started)
            return;
        position = 0.0;
    }
    const double span = Span(*child);
    position = position + TimeTolerance >= span ? span : std::max(position, 0.0);
    if (position == child->progress.position)
        return;
    Goto(*child, position);
}

void TweenManager::Rewind(Node& node) {
    if (!node.progress.started)
        return;
    if (node.kind == NodeKind::Tween) {
        if (node.progress.position != 0.0 && !node.TargetDied()) {
            const std::uint64_t id = node.id;
            if (!Guard([&] { node.accessor->set(node.subject, detail::ValueAt(node, 0, 0.0f)); })) {
                Terminate(node);
                return;
            }
            if (!Alive(node, id))
                return;
        }
    } else {
        RewindTimeline(node);
    }
    node.progress.position = 0.0;
    node.progress.loop = 0;
    node.progress.waypoint = -1;
    node.progress.atEnd = false;
}

void TweenManager::RewindTimeline(Node& sequence) {
    for (std::size_t i = sequence.entries.size(); i-- > 0;)
        if (Node* child = Find(sequence.entries[i].child))
            Rewind(*child);
    sequence.progress.playhead = -1.0;
}

void TweenManager::AddPass(Node& sequence) {
    for (const detail::SequenceEntry& entry : sequence.entries) {
        Node* child = Find(entry.child);
        if (!child)
            continue;
        if (child->kind == NodeKind::Tween) {
            ++child->progress.passes;
        } else {
            AddPass(*child);
            child->progress.playhead = -1.0;
        }
        // Played again from its start, which is where it ended.
        child->progress.position = 0.0;
        child->progress.loop = 0;
        child->progress.waypoint = -1;
        child->progress.atEnd = false;
    }
    sequence.progress.playhead = -1.0;
}

void TweenManager::Finish(Node& node, bool done) {
    if (!done) {
        node.progress.atEnd = false;
        return;
    }
    if (node.progress.atEnd)
        return;
    node.progress.atEnd = true;
    const std::uint64_t id = node.id;
    Invoke(node, &Node::onComplete);
    if (!Alive(node, id))
        return;
    if (node.parent == NoSlot)
        Terminate(node);
    else
        node.waiters.ResumeAll();
}

// --- Ending ------------------------------------------------------------------------

void TweenManager::Kill(Node& node, bool complete) {
    if (node.state != NodeState::Active)
        return;
    const std::uint64_t id = node.id;
    if (complete) {
        if (node.parent == NoSlot)
            CompleteRoot(node);
        else if (!node.TargetDied())
            Goto(node, Span(node));
    }
    if (Alive(node, id))
        Terminate(node);
}

void TweenManager::CompleteRoot(Node& node) {
    if (node.TargetDied()) {
        Terminate(node);
        return;
    }
    // An endless animation ends with the loop it is in.
    if (node.settings.loops < 0)
        node.settings.loops =
            static_cast<int>(std::min<std::int64_t>(node.progress.loop + 1, INT_MAX));
    Goto(node, Span(node));
}

void TweenManager::Terminate(Node& node) {
    if (node.state != NodeState::Active)
        return;
    node.state = NodeState::Dead;
    node.id = 0;
    _pendingFree.push_back(node.slot);
    _runningStale = true;
    if (node.kind == NodeKind::Sequence)
        for (std::size_t i = 0; i < node.entries.size(); ++i)
            if (Node* child = Find(node.entries[i].child))
                Terminate(*child);
    Invoke(node, &Node::onKill);
    node.waiters.ResumeAll();
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    // Animations that the kills start are left playing.
    const std::size_t running = _running.size();
    for (std::size_t i = 0; i < running; ++i) {
        Node& node = NodeAt(_running[i]);
        if (node.state != NodeState::Active || node.parent != NoSlot)
            continue;
        ++count;
        Kill(node, complete);
    }
    return count;
}

// In slot order, as a walk over every slot would meet them: the next one is looked up in the
// target's list after each kill, whose callbacks may start or end animations.
int TweenManager::Kill(const engine::Object& target, bool complete) {
    const engine::detail::ObjectLife& life = *target.Life();
    int count = 0;
    const std::uint32_t nodes = _nodeCount;
    for (std::uint32_t after = 0;;) {
        std::uint32_t next = NoSlot;
        for (std::uint32_t slot = life.firstAnimation; slot != NoSlot;) {
            const Node& node = NodeAt(slot);
            if (slot >= after && slot < nodes && slot < next && node.state == NodeState::Active)
                next = slot;
            slot = node.targetNext;
        }
        if (next == NoSlot)
            return count;
        ++count;
        Kill(NodeAt(next), complete);
        after = next + 1;
    }
}

void TweenManager::SetTarget(Node& node, const engine::Ref<engine::Object>& target) {
    if (engine::detail::ObjectLife* old = node.target.Life()) {
        if (node.targetPrevious != NoSlot)
            NodeAt(node.targetPrevious).targetNext = node.targetNext;
        else
            old->firstAnimation = node.targetNext;
        if (node.targetNext != NoSlot)
            NodeAt(node.targetNext).targetPrevious = node.targetPrevious;
    }
    node.targetPrevious = node.targetNext = NoSlot;
    node.target = target;
    if (engine::detail::ObjectLife* life = node.target.Life()) {
        node.targetNext = life->firstAnimation;
        if (node.targetNext != NoSlot)
            NodeAt(node.targetNext).targetPrevious = node.slot;
        life->firstAnimation = node.slot;
    }
}

int TweenManager::KillId(std::string_view id, bool complete) {
    int count = 0;
    const std::uint32_t nodes = _nodeCount;
    for (std::uint32_t slot = 0; slot < nodes; ++slot) {
        Node& node = NodeAt(slot);
        if (node.state != NodeState::Active || node.name != id)
            continue;
        ++count;
        Kill(node, complete);
    }
    return count;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (std::uint32_t slot : _running) {
        const Node& node = NodeAt(slot);
        if (node.state == NodeState::Active && node.parent == NoSlot)
            ++count;
    }
    return count;
}

// --- Recycling -----------------------------------------------------------------------

// Ended records are reused only here, after the update, when no loop or
// callback still refers to them; clearing them may end more, hence the loop.
void TweenManager::Compact() {
    while (_runningStale) {
        _runningStale = false;
        std::erase_if(_running, [this](std::uint32_t slot) {
            const Node& node = NodeAt(slot);
            return node.state != NodeState::Active || node.parent != NoSlot;
        });
        _recycling.swap(_pendingFree);
        for (std::size_t i = 0; i < _recycling.size(); ++i)
            Recycle(NodeAt(_recycling[i]));
        _recycling.clear();
    }
}

void TweenManager::Recycle(Node& node) {
    node.curve.Clear();
    node.name.clear();
    SetTarget(node, nullptr);
    node.onStart = nullptr;
    node.onUpdate = nullptr;
    node.onComplete = nullptr;
    node.onKill = nullptr;
    node.onWaypointChange = nullptr;
    node.accessor = nullptr;
    node.subject = nullptr;
    node.getter = nullptr;
    node.setter = nullptr;
    node.points.clear();
    node.lengths.clear();
    node.entries.clear();
    node.lastStart = 0.0;
    node.parent = NoSlot;
    node.state = NodeState::Free;
    _free.push_back(node.slot);
}

}  // namespace tween
