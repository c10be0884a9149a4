#pragma once

#include <memory>
#include <string>

#include "platform/engine/MonoBehaviour.h"
#include "platform/presentation/Sortable.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

// A skeleton on a game object: its data, the skeleton instance and the
// animation state that plays it. Each frame's Update advances the state by
// Time::deltaTime() times the time scale and applies it to the skeleton, so
// its notifications arrive during the components' Update; a disabled
// component keeps its last pose and is not animated. The window draws its
// slots' pictures where its bones stand, sorted by its layer and order like a
// sprite. The scene and interface variants below differ only in where a
// backend draws them.
class SkeletonComponent : public engine::MonoBehaviour, public engine::Sortable {
public:
    const std::shared_ptr<const SkeletonData>& skeletonData() const { return _data; }
    // Re-initialises with the new data.
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    // The skin a (re-)initialised skeleton wears; empty for none.
    const std::string& initialSkinName() const { return _initialSkinName; }
    void SetInitialSkinName(std::string name) { _initialSkinName = std::move(name); }

    float timeScale() const { return _timeScale; }
    // Negative and non-finite scales count as 0.
    void SetTimeScale(float scale);

    Skeleton& skeleton() { return _skeleton; }
    const Skeleton& skeleton() const { return _skeleton; }
    AnimationState& animationState() { return _state; }
    const AnimationState& animationState() const { return _state; }

    // Builds the skeleton afresh (setup pose, initial skin) and clears every
    // track with its notifications; without `overwrite` only the first time.
    // The state's listeners and mixes stay.
    void Initialize(bool overwrite);

    void Awake() override;
    void Update() override;

    // What every skeleton makes room for when it is made, so a pooled one plays without
    // allocating from its first use: the tracks its controllers use and the entries they keep
    // playing or queued at once.
    static constexpr int ReservedTracks = 8;
    static constexpr int ReservedEntries = 8;

protected:
    SkeletonComponent();
    // A copy has the same data, skin and time scale, and a fresh state.
    SkeletonComponent(const SkeletonComponent& other);

private:
    std::shared_ptr<const SkeletonData> _data;
    std::string _initialSkinName;
    float _timeScale = 1.0f;
    bool _initialized = false;
    Skeleton _skeleton;
    AnimationState _state;
};

// A skeleton in the scene.
class SkeletonAnimation final : public SkeletonComponent {
public:
    SkeletonAnimation() = default;
    SkeletonAnimation(const SkeletonAnimation&) = default;
};

// A skeleton in an interface canvas, one of its units this many canvas units.
class SkeletonGraphic final : public SkeletonComponent {
public:
    static constexpr float CanvasUnitsPerUnit = 100.0f;

    SkeletonGraphic() = default;
    SkeletonGraphic(const SkeletonGraphic&) = default;
};

}  // namespace skeleton
