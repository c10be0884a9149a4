#pragma once

// The presentation models, declared for headers that only name them. Code that uses a type
// includes the type's own header.

namespace engine {
class Animator;
class AudioSource;
class Camera;
class Canvas;
class Image;
class LineRenderer;
class Material;
class ParticleSystem;
class Renderer;
class SortingGroup;
class SpriteMask;
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine
