/*
 * Holds one applied pose per track and works out bone matrices and slot opacities from them on
 * demand. ApplyAnimation and SetPose only record a pose and mark the geometry stale; bones() and
 * slotAlpha() call Pose, which recomputes it if needed. Pose starts from the setup values, lays
 * the tracks over them in ascending order and then turns local values into matrices, parent by
 * parent. The buffers are sized once, from the data given to the constructor.
 */
#include "platform/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/engine/Format.h"

namespace skeleton {
namespace {

// Returned by reference for tracks without a record, so it has to outlive every skeleton's
// callers.
const AppliedPose SetupPose{};

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    if (!_data)
        return;
    _local.resize(_data->bones().size());
    _world.resize(_data->bones().size());
    _alpha.resize(_data->slots().size());
    _mixLocal.resize(_local.size());
    _mixAlpha.resize(_alpha.size());
}

void Skeleton::SetSkin(std::string_view name) {
    // Checked before any member changes, so a refused name leaves the current skin in place.
    if (!name.empty() && (!_data || !_data->HasSkin(name)))
        throw std::invalid_argument(engine::Format("Skin not found: {0}", name));
    _skinName = name;
    _skin = _data && !name.empty() ? _data->FindSkin(name) : -1;
}

void Skeleton::SetToSetupPose() {
    _poses.clear();
    // Makes the next request for geometry recompute it; otherwise the last animated pose would
    // still be returned.
    _posed = false;
}

bool Skeleton::IsInSetupPose() const {
    return std::none_of(_poses.begin(), _poses.end(),
                        [](const AppliedPose& pose) { return pose.animation != nullptr; });
}

void Skeleton::ApplyAnimation(const Animation& animation, float time, bool loop, int track) {
    // The pose keeps a plain pointer to the animation. Requiring it to be from _data, which this
    // skeleton shares ownership of, keeps that pointer valid.
    if (!_data || !_data->Owns(animation))
        throw std::invalid_argument(
            engine::Format("Animation {0} is not of this skeleton's data", animation.name()));
    float duration = animation.duration();
    float shown = std::isfinite(time) ? time : 0.0f;
    if (loop && duration > 0.0f)
        shown = std::fmod(std::max(shown, 0.0f), duration);
    else
        shown = std::clamp(shown, 0.0f, duration);
    // The mixing fields keep their defaults, so this also ends a mix the track was showing.
    SetPose(track, AppliedPose{&animation, shown});
}

const AppliedPose& Skeleton::pose(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= _poses.size())
        return SetupPose;
    return _poses[static_cast<std::size_t>(track)];
}

// The span looks into _world, so a later posing overwrites the values seen through it.
std::span<const BoneWorld> Skeleton::bones() const {
    Pose();
    return _world;
}

float Skeleton::slotAlpha(int slot) const {
    Pose();
    return _alpha.at(static_cast<std::size_t>(slot));
}

const std::string& Skeleton::attachment(int slot) const {
    return _data->Attachment(slot, _skin);
}

void Skeleton::ApplyTimelines(const Animation& animation, float time, std::span<BonePose> local,
                              std::span<float> alpha) const {
    for (const Timeline& timeline : animation.timelines()) {
        const Key key = timeline.Sample(time);
        const auto target = static_cast<std::size_t>(timeline.target);
        // The target of an alpha timeline is a slot, not a bone, and may lie beyond the bones.
        // Bone 0 just gives the two references something to bind to; the Alpha case uses neither.
        const BonePose& setup = _data->bones()[timeline.kind == TimelineKind::Alpha ? 0 : target].setup;
        BonePose& bone = local[timeline.kind == TimelineKind::Alpha ? 0 : target];
        switch (timeline.kind) {
        // Values start from the setup pose, not from what is in `bone`, so a higher track replaces
        // a lower one instead of adding to it. Scale multiplies: setup 2 with key 1.5 gives 3.
        case TimelineKind::Rotate: bone.rotation = setup.rotation + key.x; break;
        case TimelineKind::Translate:
            bone.x = setup.x + key.x;
            bone.y = setup.y + key.y;
            break;
        case TimelineKind::Scale:
            bone.scaleX = setup.scaleX * key.x;
            bone.scaleY = setup.scaleY * key.y;
            break;
        case TimelineKind::Alpha: alpha[target] = std::clamp(key.x, 0.0f, 1.0f); break;
        }
    }
}

void Skeleton::Pose() const {
    if (_posed || !_data)
        return;
    _posed = true;
    const std::span<const BoneData> bones = _data->bones();
    for (std::size_t i = 0; i < bones.size(); ++i)
        _local[i] = bones[i].setup;
    std::fill(_alpha.begin(), _alpha.end(), 1.0f);
    for (const AppliedPose& pose : _poses) {
        if (!pose.animation)
            continue;
        if (!pose.mixingFrom || pose.mix >= 1.0f) {
            ApplyTimelines(*pose.animation, pose.time, _local, _alpha);
            continue;
        }
        // A mix fades from the pose with the earlier animation to the pose with the new one.
        std::copy(_local.begin(), _local.end(), _mixLocal.begin());
        std::copy(_alpha.begin(), _alpha.end(), _mixAlpha.begin());
        ApplyTimelines(*pose.mixingFrom, pose.mixingFromTime, _local, _alpha);
        ApplyTimelines(*pose.animation, pose.time, _mixLocal, _mixAlpha);
        const float weight = std::max(pose.mix, 0.0f);
        // From 10 to 30 at weight 0.25 gives 15. Angles are mixed as plain numbers, so 350 to 10
        // passes through 180.
        auto mixed = [weight](float from, float to) { return from + (to - from) * weight; };
        for (std::size_t i = 0; i < _local.size(); ++i) {
            BonePose& from = _local[i];
            const BonePose& to = _mixLocal[i];
            from = {mixed(from.x, to.x), mixed(from.y, to.y), mixed(from.rotation, to.rotation),
                    mixed(from.scaleX, to.scaleX), mixed(from.scaleY, to.scaleY)};
        }
        for (std::size_t i = 0; i < _alpha.size(); ++i)
            _alpha[i] = mixed(_alpha[i], _mixAlpha[i]);
    }
    constexpr float Radians = std::numbers::pi_v<float> / 180.0f;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BonePose& local = _local[i];
        // Most bones of a pose turn no way: they skip the two calls, which are most of it.
        const bool turned = local.rotation != 0.0f;
        const float cosine = turned ? std::cos(local.rotation * Radians) : 1.0f;
        const float sine = turned ? std::sin(local.rotation * Radians) : 0.0f;
        const float la = cosine * local.scaleX;
        const float lb = -sine * local.scaleY;
        const float lc = sine * local.scaleX;
        const float ld = cosine * local.scaleY;
        // Reads a matrix written earlier in this same loop, so a parent has to come before its
        // children in the data. A root uses the identity.
        const BoneWorld parent = bones[i].parent >= 0 ? _world[static_cast<std::size_t>(bones[i].parent)] : BoneWorld{};
        _world[i] = {parent.a * la + parent.b * lc,
                     parent.a * lb + parent.b * ld,
                     parent.c * la + parent.d * lc,
                     parent.c * lb + parent.d * ld,
                     parent.a * local.x + parent.b * local.y + parent.worldX,
                     parent.c * local.x + parent.d * local.y + parent.worldY};
    }
}

void Skeleton::SetPose(int track, const AppliedPose& pose) {
    if (track < 0 || track >= MaxTrackCount)
        throw std::out_of_range(
            engine::Format("Track {0} is outside 0 to {1}", track, MaxTrackCount - 1));
    auto index = static_cast<std::size_t>(track);
    if (index >= _poses.size())
        _poses.resize(index + 1);
    _poses[index] = pose;
    _posed = false;
}

}  // namespace skeleton
