#pragma once

#include <functional>
#include <string_view>

namespace glimvale {

// What the game's scenes ask of the scene service (GameSceneManager, which lives with the
// application above them): moving to another scene through the loading scene, reloading the
// level in place, and knowing whether the level editor is open beside it.
class IGameSceneManager {
public:
    virtual ~IGameSceneManager() = default;

    // Moves to the scene (a name of Scenes) through the loading scene.
    virtual void LoadSceneThroughLoadingSceneAsync(std::string_view sceneName) = 0;
    // Unloads the active scene behind the loading scene and loads it anew.
    virtual void ReloadActiveSceneThroughLoadingSceneAsync() = 0;
    // Reloads the active scene in place, without the loading scene.
    virtual void ReloadActiveSceneAsync() = 0;
    virtual bool IsLevelEditorLoaded() const = 0;
    // Loads the level scene beside the scenes that are open, in place of the level scene
    // there is: that one is unloaded first. `afterLoaded` runs once the new scene's board
    // exists. While a level scene is on its way the call is ignored and answers false.
    virtual bool ReplaceLevelSceneAsync(std::function<void()> afterLoaded) = 0;
};

}  // namespace glimvale
