#pragma once

#include <string_view>

#include "platform/di/Fwd.h"

namespace glimvale {

class MainMenuPanelController;

// The names of the menu's objects that others find by path (tutorial pointers, scripts,
// tests): "Main Menu/Main Menu Canvas/<section>/<button>" and so on. Kept stable on purpose.
struct MainMenuObjects {
    static constexpr std::string_view Canvas = "Main Menu Canvas";
    static constexpr std::string_view MainPageSection = "Main Page Section";
    static constexpr std::string_view ThemeSection = "Theme Section";
    static constexpr std::string_view LeaderboardSection = "Leaderboard Section";
    static constexpr std::string_view TeamSection = "Team Section";
    static constexpr std::string_view ShopSection = "Shop Section";
    static constexpr std::string_view BottomBar = "Bottom Bar";
    static constexpr std::string_view LevelButton = "Level Button";
    static constexpr std::string_view AreaButton = "Area Button";
    static constexpr std::string_view DropUpMenu = "Drop Up Menu";
    static constexpr std::string_view PopUps = "Main Menu Pop Ups";
    static constexpr std::string_view PlayButton = "Play Button";
    static constexpr std::string_view LifeTimer = "Life Timer";
    static constexpr std::string_view PrizeBarTimer = "Prize Bar Timer";
    static constexpr std::string_view DovrasGiftChests = "Dovras Gift Chests";
    static constexpr std::string_view MegaSpinnerMeter = "Mega Spinner Meter";
};

// Builds the main menu in the scene being built: the canvas with its five sections, the
// bottom bar, the drop-up settings and the coming-soon buttons, and above it the router's
// popups. Its components get their dependencies from `container`.
MainMenuPanelController& BuildMainMenu(di::Container& container);

}  // namespace glimvale
