#pragma once

#include <functional>
#include <string_view>

#include "core/constants/Constants.h"

namespace engine {
class GameObject;
}

namespace glimvale {

// What the pointer tutorials need of the screens they point into, kept small so that a tutorial
// knows no screen: the level's HUD, the main menu and the power-up buttons each answer for
// their own elements.

// Finds a visible interface element by its stable name ("Task Area", "Move Count", "Area
// Button"); none when the screen has no such element now.
class IInterfaceElementFinder {
public:
    virtual ~IInterfaceElementFinder() = default;
    virtual engine::GameObject* FindElement(std::string_view name) = 0;
};

// The level's power-ups as the tutorials see them: the button of each kind, the player's stock,
// a free use granted for the lesson, and word of the button's press. A listener set with
// SetPressedListener replaces the one before; an empty function removes it. The listener may
// remove itself while it runs, so the source calls a copy of it.
class ITutorialPowerUps {
public:
    virtual ~ITutorialPowerUps() = default;
    virtual engine::GameObject* Button(Constants::PowerUpType type) = 0;
    virtual int Stock(Constants::PowerUpType type) const = 0;
    virtual void GrantFreeUse(Constants::PowerUpType type) = 0;
    virtual void SetPressedListener(Constants::PowerUpType type, std::function<void()> listener) = 0;
};

}  // namespace glimvale
