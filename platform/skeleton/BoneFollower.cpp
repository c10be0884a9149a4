#include "platform/skeleton/BoneFollower.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Transform.h"
#include "platform/skeleton/SkeletonComponent.h"

namespace skeleton {

void BoneFollower::LateUpdate() {
    const SkeletonComponent* followed = skeleton.Get();
    if (!followed || !followed->skeletonData())
        return;
    // A few bones: looked up each frame, so a renamed bone or new data is followed at once.
    const int index = followed->skeletonData()->FindBone(boneName);
    if (index < 0)
        return;
    const BoneWorld& bone = followed->skeleton().bones()[static_cast<std::size_t>(index)];
    engine::Transform& own = transform();
    own.SetLocalPosition({bone.worldX, bone.worldY, own.localPosition().z});
    own.SetLocalEulerAngles({0.0f, 0.0f, std::atan2(bone.c, bone.a) * 180.0f / std::numbers::pi_v<float>});
    own.SetLocalScale({std::hypot(bone.a, bone.c), std::hypot(bone.b, bone.d), own.localScale().z});
}

void BoneFollower::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(skeleton);
}

}  // namespace skeleton
