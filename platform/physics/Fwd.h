#pragma once

// The physics types, declared for headers that only name them. Code that uses a type
// includes the type's own header.

namespace engine {
class Collider2D;
class BoxCollider2D;
class CircleCollider2D;
class PolygonCollider2D;
class Physics2DWorld;
}  // namespace engine
