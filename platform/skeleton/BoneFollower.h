#pragma once

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace skeleton {

class SkeletonComponent;
class SkeletonData;

// Keeps its object on a bone of a skeleton: after each frame's animation its local place,
// turn and scale become the bone's in the skeleton's space, so a picture of its own (an
// item's sprite, say) moves as the bone does. The follower's object and the skeleton's share
// a parent and the skeleton's stands at that parent's origin. A missing skeleton or bone
// leaves the object where it is.
class BoneFollower final : public engine::MonoBehaviour {
public:
    engine::Ref<SkeletonComponent> skeleton;
    std::string boneName;

    void LateUpdate() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    // The bone's index, found again only when the skeleton's data or the name changes: a
    // search by name per follower per frame costs more than the follow.
    int BoneIndex(const std::shared_ptr<const SkeletonData>& data);

    std::weak_ptr<const SkeletonData> _indexedData;
    const SkeletonData* _indexedDataAddress = nullptr;
    std::string _indexedName;
    int _index = -1;
};

}  // namespace skeleton
