#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

// Tracks are numbered from 0; a skeleton and its animation state have at most this many.
inline constexpr int MaxTrackCount = 64;

// What one track of a skeleton shows. Without bone geometry the model records
// which animation is applied at which time, and during a mix the animation it
// fades from (`mix` is the weight of `animation` over `mixingFrom`).
struct AppliedPose {
    const Animation* animation = nullptr;  // none: this track shows the setup pose
    float time = 0.0f;
    const Animation* mixingFrom = nullptr;
    float mixingFromTime = 0.0f;
    float mix = 1.0f;
};

// One instance of skeleton data: its skin and its pose. A track keeps the pose
// last applied to it until another is applied or the setup pose is restored.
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

private:
    friend class AnimationState;
    void SetPose(int track, const AppliedPose& pose);

    std::shared_ptr<const SkeletonData> _data;
    std::string _skinName;
    std::vector<AppliedPose> _poses;  // by track
};

}  // namespace skeleton
