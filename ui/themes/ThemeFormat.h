#pragma once

// The themed areas the player restores with stardust: each theme's tasks, rewards and scene,
// the library that lists them in progression order, and the rule that derives the active theme
// and every theme's locked and completed flags from the player's progress.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "progress/records/ProgressData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace skeleton {
class SkeletonData;
}

namespace glimvale {

class Progress;
class ThemeAnimation;

// One task of a theme: what it is called, what it costs and which stage of the scene it
// restores. `animationIndex` is 1-based, unique within its theme, and is also the number kept
// in the player's list of completed interactions.
struct ThemeTask {
    std::string taskNameText;  // key in the theme's string table
    int cost = 0;              // stardust
    int animationIndex = 0;
};

// Prizes given once the theme's completed tasks reach `awardedAfterTaskIndex`.
struct ThemeReward {
    int awardedAfterTaskIndex = 0;
    std::vector<PrizeData> rewards;
};

// The order in which a theme offers its tasks: at most `maxInteractionsToShowAtOnce` buttons
// of the set at a time, and the next set only once every stage of this one is done.
struct ThemeInteractionSet {
    int maxInteractionsToShowAtOnce = 1;
    std::vector<int> interactionIndices;  // stage numbers, 1-based
};

// A picture of the scene: its sprite, centre and size in the scene's canvas units.
struct ThemeArt {
    std::string sprite;
    engine::Vector2 position;
    engine::Vector2 size;
};

// What a theme's animation object is made of: its backdrop, its stages (stage n is entry
// n - 1), the decorations that wake once their stage has played, the drifting clouds, and the
// skeleton whose named animations time every part.
struct ThemeSceneTemplate {
    struct Stage {
        ThemeArt art;
        std::string animation;              // played once when the stage is restored
        std::optional<ThemeArt> placeholder;  // what the stage replaces, shown until then
        bool particles = false;             // a burst when it is restored
    };
    struct LoopingDecoration {
        int activateAfterStage = 0;
        ThemeArt art;
        std::string animation;  // loops
    };
    struct Cloud {
        ThemeArt art;
        float speedInPixelsPerFrame = 1.0f;
    };

    ThemeArt background;
    std::shared_ptr<const skeleton::SkeletonData> skeleton;
    std::vector<ThemeInteractionSet> interactionProgressionOrder;
    std::vector<Stage> stages;
    std::vector<LoopingDecoration> loopingStageObjects;
    std::vector<Cloud> clouds;
};

// One theme. The two flags are not stored: the active-theme rule (ThemeLibrary) derives them
// from the progress record and they live on the shared asset for the rest of the run.
struct ThemeFormat {
    using ThemeTask = ::glimvale::ThemeTask;
    using ThemeReward = ::glimvale::ThemeReward;

    std::string themeID;
    int maxItems = 1;
    ThemeSceneTemplate animationObjectPrefab;
    std::vector<ThemeTask> themeTaskList;
    std::vector<ThemeReward> themeRewardList;

    void SetThemeLocked(bool locked) { _isLocked = locked; }
    void SetThemeCompleted(bool completed) { _isCompleted = completed; }
    bool IsThemeLocked() const { return _isLocked; }
    bool IsThemeCompleted() const { return _isCompleted; }

    // Makes a new animation object from the template under `parent` and keeps it (the one kept
    // before is forgotten, not destroyed); returns its ThemeAnimation.
    ThemeAnimation& InstantiateAnimation(engine::Transform& parent);
    void DestroyAnimation();
    void EnableAnimation();
    void DisableAnimation();
    engine::GameObject* AnimationObject() const { return _animationObject.Get(); }

    // The task at the 0-based index; std::out_of_range outside the list.
    const ThemeTask& GetThemeTaskListByIndex(int index) const;
    // The first task with that name key, or null.
    const ThemeTask* GetThemeTaskListByName(std::string_view name) const;
    // The task that restores the stage, or null.
    const ThemeTask* GetThemeTaskByAnimationIndex(int animationIndex) const;

private:
    bool _isLocked = true;
    bool _isCompleted = false;
    engine::Ref<engine::GameObject> _animationObject;
};

// The themes in progression order (resource "Theme Library"), shared by every user:
//
//     {"themeFormats": [{"themeID": "theme_1",
//                        "themeTaskList": [{"taskNameText": "task_fountain", "cost": 1,
//                                           "animationIndex": 1}, ...],
//                        "themeRewardList": [{"awardedAfterTaskIndex": 3,
//                                             "rewards": [{"Prize": 1, "Amount": 100}, ...]}],
//                        "scene": {"skeleton": {skeleton data},
//                                  "background": {art},
//                                  "interactionProgressionOrder": [{"maxInteractionsToShowAtOnce": 2,
//                                                                   "interactionIndices": [1, 2]}],
//                                  "stages": [{"art": {art}, "animation": "stage_1",
//                                              "placeholder": {art}, "particles": true}],
//                                  "loopingStageObjects": [{"activateAfterStage": 2, "art": {art},
//                                                           "animation": "loop_1"}],
//                                  "clouds": [{"art": {art}, "speedInPixelsPerFrame": 1}]}}]}
//
// where {art} is {"sprite": "Themes/Fountain", "position": [x, y], "size": [w, h]}. FromAsset
// throws std::invalid_argument naming the theme and the field for an unknown field, a missing
// one, an identifier without a string table, a stage number that is not one of the scene's
// stages or is used twice, a task list whose length is not the number of stages, a negative
// cost, or an animation the skeleton lacks.
class ThemeLibrary {
public:
    static constexpr std::string_view ResourceName = "Theme Library";

    std::vector<ThemeFormat> themeFormats;

    // Null when `index` is negative or not below the number of themes.
    ThemeFormat* GetThemeFormatByIndex(int index);
    ThemeFormat* GetThemeFormatByID(std::string_view themeID);
    // The theme's position, or -1.
    int GetThemeIndex(const ThemeFormat& theme) const;
    bool IsLastTheme(const ThemeFormat& theme) const;

    // The theme the player is restoring, with every theme's flags set from CurrentThemeId:
    // themes before it unlocked and completed, it unlocked, those after it locked. An empty or
    // absent identifier makes the first theme current and writes its identifier. One the
    // library does not know locks every theme and yields none (said once per identifier).
    ThemeFormat* ResolveActiveTheme(Progress& progress);

    static ThemeLibrary FromAsset(const nlohmann::json& asset);

private:
    std::set<std::string, std::less<>> _warnedUnknownThemeIds;
};

}  // namespace glimvale
