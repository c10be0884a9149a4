#pragma once

namespace glimvale {

// What the level scene asks of the scene service (GameSceneManager, which lives with the
// application above the level): reloading the level in place and knowing whether the level
// editor is open beside it.
class IGameSceneManager {
public:
    virtual ~IGameSceneManager() = default;

    // Reloads the active scene in place, without the loading scene.
    virtual void ReloadActiveSceneAsync() = 0;
    virtual bool IsLevelEditorLoaded() const = 0;
};

}  // namespace glimvale
