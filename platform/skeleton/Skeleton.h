#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

// Tracks are numbered from 0; a skeleton and its animation state have at most this many.
inline constexpr int MaxTrackCount = 64;

// What one track of a skeleton shows: which animation is applied at which time, and during a
// mix the animation it fades from (`mix` is the weight of `animation` over `mixingFrom`).
struct AppliedPose {
    const Animation* animation = nullptr;  // none: this track shows the setup pose
    float time = 0.0f;
    const Animation* mixingFrom = nullptr;
    float mixingFromTime = 0.0f;
    float mix = 1.0f;
};

// A bone's place in the skeleton's space, y up: a point (x, y) of the bone's own space lands
// at (a x + b y + worldX, c x + d y + worldY).
struct BoneWorld {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float worldX = 0.0f;
    float worldY = 0.0f;
};

// One instance of skeleton data: its skin and its pose. A track keeps the pose
// last applied to it until another is applied or the setup pose is restored.
// The bones are posed from the tracks in order, a higher track replacing what a lower one
// keyed (faded in over a mix), each keyed value relative to the setup pose; posing happens
// when the geometry is asked for after a change, into room the skeleton keeps.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data = nullptr);

    const std::shared_ptr<const SkeletonData>& data() const { return _data; }

    // Empty while the skeleton wears no skin of its own.
    const std::string& skinName() const { return _skinName; }
    // Throws std::invalid_argument for a name the data has no skin of; an
    // empty name takes the skin off.
    void SetSkin(std::string_view name);

    void SetToSetupPose();
    bool IsInSetupPose() const;

    // Shows the animation at the given time: wrapped into one cycle when
    // looping, else held between its start and end (a late time shows the end
    // pose). Throws std::invalid_argument for an animation of other data and
    // std::out_of_range for a track outside 0 to MaxTrackCount - 1.
    void ApplyAnimation(const Animation& animation, float time, bool loop, int track = 0);
    // The setup pose's empty record for a track nothing was applied to.
    const AppliedPose& pose(int track = 0) const;

    // Room made ahead for the poses of tracks 0 to tracks - 1.
    void ReserveTracks(int tracks) { _poses.reserve(static_cast<std::size_t>(tracks)); }

    // Every bone of the data, posed, in the data's order.
    std::span<const BoneWorld> bones() const;
    // How opaque the slot's picture is, 0 to 1.
    float slotAlpha(int slot) const;
    // The sprite the slot shows in this skeleton's skin; empty for none.
    const std::string& attachment(int slot) const;

private:
    friend class AnimationState;
    void SetPose(int track, const AppliedPose& pose);
    void Pose() const;
    // Sets what the animation keys to its values at `time`.
    void ApplyTimelines(const Animation& animation, float time, std::span<BonePose> local,
                        std::span<float> alpha) const;

    std::shared_ptr<const SkeletonData> _data;
    std::string _skinName;
    int _skin = -1;
    std::vector<AppliedPose> _poses;  // by track
    // The pose as last worked out, kept so posing allocates nothing.
    mutable bool _posed = false;
    mutable std::vector<BonePose> _local;
    mutable std::vector<BoneWorld> _world;
    mutable std::vector<float> _alpha;
    // The pose a mix fades to, worked out beside the one it fades from.
    mutable std::vector<BonePose> _mixLocal;
    mutable std::vector<float> _mixAlpha;
};

}  // namespace skeleton
