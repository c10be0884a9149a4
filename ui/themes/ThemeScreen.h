#pragma once

#include "platform/di/Fwd.h"
#include "platform/engine/Fwd.h"

namespace glimvale {

class MainMenuThemeHandler;

// Where the active theme goes on the main menu: the page its buttons share, the popup that
// lists its tasks and the page's button that opens that popup.
struct MainMenuThemeParts {
    engine::GameObject& mainPage;
    engine::GameObject& areaPanel;
    engine::GameObject* areaButton = nullptr;
};

// Builds the theme's canvas under the menu (the backdrop, the scene and its skip button), the
// next-theme and coming-soon buttons and the theme's name on the main page, and the task row of
// the area popup. The handler comes only with a theme library in `container`; returns it or null.
MainMenuThemeHandler* BuildMainMenuTheme(di::Container& container, const MainMenuThemeParts& parts);

}  // namespace glimvale
