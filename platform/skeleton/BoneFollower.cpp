/*
 * Copies one bone's matrix into its object's local transform in LateUpdate, split into position,
 * angle and scale. BoneIndex keeps the result of the search by name, including -1 for a bone not
 * found.
 */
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
    const int index = BoneIndex(followed->skeletonData());
    if (index < 0)
        return;
    const BoneWorld& bone = followed->skeleton().bones()[static_cast<std::size_t>(index)];
    engine::Transform& own = transform();
    own.SetLocalPosition({bone.worldX, bone.worldY, own.localPosition().z});
    // The bone's x axis lands on (a, c), so a = 0 and c = 1 give 90 degrees. The scales are the
    // lengths of the two matrix columns and so are never negative; z keeps its own values.
    own.SetLocalEulerAngles({0.0f, 0.0f, std::atan2(bone.c, bone.a) * 180.0f / std::numbers::pi_v<float>});
    own.SetLocalScale({std::hypot(bone.a, bone.c), std::hypot(bone.b, bone.d), own.localScale().z});
}

int BoneFollower::BoneIndex(const std::shared_ptr<const SkeletonData>& data) {
    // Data alive at the address kept is the data indexed; a renamed bone or new data is
    // followed at once.
    if (_indexedData.expired() || _indexedDataAddress != data.get() || _indexedName != boneName) {
        _indexedData = data;
        _indexedDataAddress = data.get();
        _indexedName = boneName;
        _index = data->FindBone(boneName);
    }
    return _index;
}

void BoneFollower::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(skeleton);
}

}  // namespace skeleton
