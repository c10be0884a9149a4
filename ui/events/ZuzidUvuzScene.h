#pragma once

#include <string_view>

#include "platform/di/Fwd.h"

namespace engine {
class GameObject;
}

namespace glimvale {

class Panel;
class ZuzidUvuzEventUI;

// The names of the prize bar's objects that others find by path. Kept stable on purpose.
struct ZuzidUvuzObjects {
    static constexpr std::string_view Widget = "Zuzid Uvuz Widget";
    static constexpr std::string_view ProgressBar = "Zuzid Uvuz Progress Bar";
    static constexpr std::string_view UnlockedState = "Unlocked State";
    static constexpr std::string_view LockedState = "Locked State";
    static constexpr std::string_view Background = "Zuzid Uvuz Dimming";
    static constexpr std::string_view Templates = "Templates";
    static constexpr std::string_view RewardScreen = "Zuzid Uvuz Reward Screen";
    static constexpr std::string_view PackageRewardScreen = "Prize Bar Package Reward Screen";
    static constexpr std::string_view SendButton = "Send Rewards Button";
    static constexpr std::string_view CollectButton = "Collect Button";
    static constexpr std::string_view EventPanel = "Zuzid Uvuz Event Panel";
    static constexpr std::string_view IntroPage = "Intro Page";
    static constexpr std::string_view MainPage = "Main Page";
    static constexpr std::string_view InfoPage = "Info Page";
    static constexpr std::string_view Slots = "Prize Slots";
};

// The widget inside `parent` (the main page's prize bar), with its reward screens as hidden
// templates. Its components get their dependencies from `container`; the page's canvas must
// still be inactive.
ZuzidUvuzEventUI& BuildZuzidUvuzWidget(di::Container& container, engine::GameObject& parent);
// The widget built inside `prizeBar`, or none.
ZuzidUvuzEventUI* FindZuzidUvuzWidget(engine::GameObject& prizeBar);

// The event's popup, hidden, under the router's popup container.
Panel& BuildZuzidUvuzEventPanel(di::Container& container, engine::GameObject& popUps);

}  // namespace glimvale
