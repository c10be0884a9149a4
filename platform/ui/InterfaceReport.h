#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

// The interface as text, for runs without a screen: what a player could press, by path.
//
// A path is the scene's name, then the object names from its root down, joined by '/'
// ("Main Menu/Canvas/Play"); a path without a scene's name starts at a root object of any
// loaded scene.
std::string ObjectPath(const GameObject& object);
// The active object at a path, or nullptr.
GameObject* FindObjectByPath(std::string_view path);

// One line per visible, interactable element on the canvases that take input (EventSystem's
// ray casters), in hierarchy order: its path in quotes and what it is and holds
// ("button", "toggle on", "slider 0.5", "field \"Ann\""). An element is visible when it is
// active and no canvas group above it has faded it out. Nothing without an event system.
void WriteInterface(std::ostream& out);

}  // namespace engine
