#pragma once

#include <functional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "core/scenes/IGameSceneManager.h"

namespace glimvale::testing {

// The scene service as the game's scenes see it, recording what was asked of it and moving
// nowhere.
class RecordingSceneService final : public IGameSceneManager {
public:
    void LoadSceneThroughLoadingSceneAsync(std::string_view sceneName) override {
        loads.emplace_back(sceneName);
    }
    void ReloadActiveSceneThroughLoadingSceneAsync() override { ++reloadsThroughLoadingScene; }
    void ReloadActiveSceneAsync() override { ++reloads; }
    bool IsLevelEditorLoaded() const override { return levelEditorLoaded; }
    bool ReplaceLevelSceneAsync(std::function<void()> afterLoaded) override {
        levelSceneReplacements.push_back(std::move(afterLoaded));
        return true;
    }

    std::vector<std::string> loads;
    int reloadsThroughLoadingScene = 0;
    int reloads = 0;
    bool levelEditorLoaded = false;
    // What each replacement would run once its scene is up.
    std::vector<std::function<void()>> levelSceneReplacements;
};

}  // namespace glimvale::testing
