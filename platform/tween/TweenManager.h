#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace tween {

namespace detail {
struct Node;
enum class NodeKind : std::uint8_t;
class ManagerHolder;
}  // namespace detail

// Steps every tween and sequence once per frame, in the engine's Update phase
// (after the components' Update, before routines resume).
//
// One manager serves the running engine. It is made on first use (the first
// tween started, or Get) and is owned by a hidden component on an object of
// the engine's persistent scene, "Tween Manager", so it ends with the engine:
// then every animation still alive is killed (OnKill runs, awaiting routines
// resume), and the next engine gets a new manager. Tests need nothing but the
// engine.
//
// Animations live in pooled records; a frame's update allocates nothing.
class TweenManager final : public engine::IFrameSystem {
public:
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The running engine's manager, made on first use. Throws std::logic_error
    // without a running engine.
    static TweenManager& Get();
    // The manager, or nullptr while none exists.
    static TweenManager* Current() noexcept;

    void Update() override;

    void SetCapacity(int tweens, int sequences);
    int KillAll(bool complete);
    int Kill(const engine::Object& target, bool complete);
    int KillId(std::string_view id, bool complete);
    int ActiveCount() const;

    // --- The library's own entry points, for handles and factories ------------
    detail::Node* Find(detail::NodeHandle handle) const noexcept;
    detail::Node& NodeAt(std::uint32_t slot) const;
    detail::Node& Create(detail::NodeKind kind);
    // Places `child` in `sequence`; the sequence drives it from then on.
    void Adopt(detail::Node& sequence, detail::Node& child);
    // Ends an animation, completing it first when asked; see Animation::Kill.
    void Kill(detail::Node& node, bool complete);
    // Aims the animation at `target` (none for nullptr), in the target's list of animations.
    void SetTarget(detail::Node& node, const engine::Ref<engine::Object>& target);

private:
    friend class detail::ManagerHolder;
    TweenManager();

    void Advance(detail::Node& node, double seconds);
    // Moves an animation to `position` seconds after its start (delay excluded).
    void Goto(detail::Node& node, double position);
    void GotoTween(detail::Node& tween, double position);
    void GotoSequence(detail::Node& sequence, double position);
    // Plays a sequence's timeline from where it stands to `head`, in that direction.
    void PlayTo(detail::Node& sequence, double head);
    // Brings a child to `local` seconds into its place on the timeline.
    void Visit(detail::NodeHandle child, double local);
    // Back to the start values, without callbacks.
    void Rewind(detail::Node& node);
    // A sequence's children back to their start values, for its next loop.
    void RewindTimeline(detail::Node& sequence);
    // Moves every tween of an incremental sequence one full play further.
    void AddPass(detail::Node& sequence);
    bool Begin(detail::Node& node);
    void Finish(detail::Node& node, bool done);
    void CompleteRoot(detail::Node& node);
    void Terminate(detail::Node& node);
    void Compact();
    void Recycle(detail::Node& node);

    void AddChunk();

    // Records live in chunks, so that a frame walks memory that lies together.
    static constexpr std::uint32_t ChunkSize = 64;
    // The points of a path or shake and the places of a sequence's timeline each record has
    // room for before it grows.
    static constexpr std::size_t PathRoom = 24;
    static constexpr std::size_t TimelineRoom = 8;
    std::vector<std::unique_ptr<detail::Node[]>> _chunks;
    std::uint32_t _nodeCount = 0;             // slots handed out so far
    std::vector<std::uint32_t> _free;         // slots ready for reuse
    std::vector<std::uint32_t> _running;      // root animations, in start order
    std::vector<std::uint32_t> _pendingFree;  // ended, recycled after the frame's update
    std::vector<std::uint32_t> _recycling;
    bool _runningStale = false;  // _running holds animations that ended or joined a sequence
    int _updating = 0;
};

}  // namespace tween
