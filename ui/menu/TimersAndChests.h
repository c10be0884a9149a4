#pragma once

#include "platform/di/Fwd.h"

namespace engine {
class GameObject;
}

namespace glimvale {

// Adds to the main page the live countdowns and the meters: the clock hand of the lives
// counter, the prize bar's countdown, the DovrasGift chests over their three-step bar and the
// mega-spinner meter (MainMenuObjects names them). Their components get their dependencies
// from `container`; the page's canvas must still be inactive, as the menu's builder keeps it.
void AddTimersAndChests(di::Container& container, engine::GameObject& mainPage);

}  // namespace glimvale
