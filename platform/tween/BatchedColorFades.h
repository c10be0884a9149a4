#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Fwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace tween {

// Colour fades of many sprites at once. The fades started in one frame towards one colour
// over one duration share a single tween that writes every sprite's colour: hundreds of
// sprites darkening together cost one tween, not hundreds.
//
// Each sprite fades exactly as its own tween::Color would: from the colour it has when the
// fade first plays (the next frame's tween step), with the default ease, in the tween
// manager's order of the frame the fade began. A fade stopped or a sprite destroyed is left
// where it is. The records are reused, so starting fades allocates nothing once warm.
// Main thread only.
class BatchedColorFades {
public:
    // Names one sprite's fade; stale once the fade ended or was stopped.
    struct Handle {
        std::uint32_t group = 0;
        std::uint32_t member = 0;
        std::uint64_t generation = 0;  // 0 names no fade
    };

    // The fades of the component's scene, made on first use; the scene keeps them past its
    // objects.
    static BatchedColorFades& Of(const engine::Component& component);

    BatchedColorFades() = default;
    ~BatchedColorFades();
    BatchedColorFades(const BatchedColorFades&) = delete;
    BatchedColorFades& operator=(const BatchedColorFades&) = delete;

    // Starts fading `sprite` to `to` over `duration` seconds. A fade of the sprite already
    // running goes on beside it, as two tweens would; Stop it first to replace it.
    Handle Start(engine::SpriteRenderer& sprite, const engine::Color& to, float duration);
    // Leaves the sprite at the colour it has; nothing for a stale handle.
    void Stop(Handle& handle);
    // Stops every fade of the sprite.
    void StopAll(const engine::SpriteRenderer& sprite);
    // Whether the handle names a fade that still runs.
    bool IsRunning(const Handle& handle) const;

private:
    struct Member {
        engine::Ref<engine::SpriteRenderer> sprite;
        engine::Color origin;
    };
    struct Group {
        std::uint64_t generation = 0;  // 0 while free
        int frame = 0;                 // the frame the fades were started in
        float duration = 0.0f;
        engine::Color to;
        Tween driver;
        std::vector<Member> members;
    };

    // The group fades to `to` started in this frame join, made when none is open.
    std::uint32_t OpenGroup(const engine::Color& to, float duration);
    static void TakeOrigins(Group& group);
    static void Write(Group& group, float eased);
    void Recycle(std::uint32_t index);
    Group* Running(const Handle& handle) const;

    std::vector<std::unique_ptr<Group>> _groups;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _active;
    std::uint64_t _nextGeneration = 1;
    std::size_t _largestGroup = 0;
};

}  // namespace tween
