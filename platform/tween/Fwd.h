#pragma once

// The animation types, declared for headers that only name them. Code that uses a type
// includes the type's own header.

namespace tween {
class Tween;
class Sequence;
class TweenManager;
}  // namespace tween
