#pragma once

#include <functional>
#include <string_view>

namespace glimvale {

// Work left for another scene, run once that scene has loaded (the main menu's coin flight
// after a win, the boosters chosen for the level scene). The application serves it; the level
// editor and test scenes may have none.
class ISceneMessageQueue {
public:
    using Message = std::function<void()>;

    // The main menu's name in the build list.
    static constexpr std::string_view MainMenuScene = "Main Menu";

    virtual void AddMessageToSceneQueue(std::string_view sceneName, Message message) = 0;

protected:
    ~ISceneMessageQueue() = default;
};

}  // namespace glimvale
