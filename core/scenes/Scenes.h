#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace glimvale {

// The scenes the code names, by their names in the build list.
struct Scenes {
    static constexpr std::string_view MainMenuScene = "Main Menu";
    static constexpr std::string_view LevelScene = "Level Scene";
    static constexpr std::string_view LoadingScene = "Loading Scene";
    static constexpr std::string_view LevelEditorScene = "Level Editor";
    // The known scenes: the ones the scene service agrees to load.
    static constexpr std::array<std::string_view, 4> AllScenes = {MainMenuScene, LevelScene,
                                                                  LoadingScene, LevelEditorScene};

    static constexpr bool IsKnown(std::string_view name) {
        return std::find(AllScenes.begin(), AllScenes.end(), name) != AllScenes.end();
    }
};

}  // namespace glimvale
