#include "platform/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Format.h"

namespace skeleton {
namespace {

const AppliedPose SetupPose{};

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

void Skeleton::SetSkin(std::string_view name) {
    if (!name.empty() && (!_data || !_data->HasSkin(name)))
        throw std::invalid_argument(engine::Format("Skin not found: {0}", name));
    _skinName = name;
}

void Skeleton::SetToSetupPose() {
    _poses.clear();
}

bool Skeleton::IsInSetupPose() const {
    return std::none_of(_poses.begin(), _poses.end(),
                        [](const AppliedPose& pose) { return pose.animation != nullptr; });
}

void Skeleton::ApplyAnimation(const Animation& animation, float time, bool loop, int track) {
    if (!_data || !_data->Owns(animation))
        throw std::invalid_argument(
            engine::Format("Animation {0} is not of this skeleton's data", animation.name()));
    float duration = animation.duration();
    float shown = std::isfinite(time) ? time : 0.0f;
    if (loop && duration > 0.0f)
        shown = std::fmod(std::max(shown, 0.0f), duration);
    else
        shown = std::clamp(shown, 0.0f, duration);
    SetPose(track, AppliedPose{&animation, shown});
}

const AppliedPose& Skeleton::pose(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= _poses.size())
        return SetupPose;
    return _poses[static_cast<std::size_t>(track)];
}

void Skeleton::SetPose(int track, const AppliedPose& pose) {
    if (track < 0 || track >= MaxTrackCount)
        throw std::out_of_range(
            engine::Format("Track {0} is outside 0 to {1}", track, MaxTrackCount - 1));
    auto index = static_cast<std::size_t>(track);
    if (index >= _poses.size())
        _poses.resize(index + 1);
    _poses[index] = pose;
}

}  // namespace skeleton
