#pragma once

// The skeletal animation types, declared for headers that only name them. Code that uses a
// type includes the type's own header.

namespace skeleton {
class Skeleton;
class SkeletonData;
class SkeletonAnimation;
class AnimationState;
class TrackEntry;
}  // namespace skeleton
