#pragma once

// The engine's types, declared for headers that only name them. Code that uses a type
// includes the type's own header.

namespace engine {
class Object;
class Component;
class Behaviour;
class MonoBehaviour;
class GameObject;
class Transform;
class Scene;
class Routine;
template <class T>
class Ref;
}  // namespace engine
