/*
 * Builds whole themes from a handful of values, so tests need no asset files. A test takes the
 * default spec, derives variants through the With functions and hands them to the theme or library
 * builder. The list of costs drives the result: each entry yields one animation, one stage and one
 * task, tied together by a shared number counted from 1.
 */
#pragma once

// Themes made in code for tests: stages of a given length, tasks of given costs restoring stage
// 1, 2, ... in order, interaction sets and rewards as the test says.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/skeleton/SkeletonData.h"
#include "ui/themes/ThemeFormat.h"

namespace glimvale::testing {

struct ThemeSpec {
    std::string id = "theme_1";
    std::vector<int> costs{1, 1, 1, 1};  // one task and one stage each
    // Passed on unchecked: WithCosts leaves these as they are, so a test that changes the number
    // of costs has to decide about the sets too.
    std::vector<ThemeInteractionSet> sets{{2, {1, 2}}, {2, {3, 4}}};
    float stageSeconds = 2.0f;
    std::vector<int> loopingAfterStages;  // one looping decoration per entry
    std::vector<ThemeReward> rewards;

    ThemeSpec WithId(std::string value) const { return With(&ThemeSpec::id, std::move(value)); }
    ThemeSpec WithCosts(std::vector<int> value) const { return With(&ThemeSpec::costs, std::move(value)); }
    ThemeSpec WithSets(std::vector<ThemeInteractionSet> value) const { return With(&ThemeSpec::sets, std::move(value)); }
    ThemeSpec WithLoopingAfter(std::vector<int> value) const {
        return With(&ThemeSpec::loopingAfterStages, std::move(value));
    }
    ThemeSpec WithRewards(std::vector<ThemeReward> value) const { return With(&ThemeSpec::rewards, std::move(value)); }

private:
    // Takes a pointer to the member to change and works on a copy, so one spec can serve as the
    // base of several variants and the calls can be chained.
    template <class Field>
    ThemeSpec With(Field ThemeSpec::*field, Field value) const {
        ThemeSpec copy = *this;
        copy.*field = std::move(value);
        return copy;
    }
};

inline ThemeArt Art(std::string sprite, engine::Vector2 size) {
    ThemeArt art;
    art.sprite = std::move(sprite);
    art.size = size;
    return art;
}

inline ThemeFormat MakeTheme(const ThemeSpec& spec) {
    ThemeFormat theme;
    theme.themeID = spec.id;
    ThemeSceneTemplate& scene = theme.animationObjectPrefab;
    nlohmann::json animations = nlohmann::json::array();
    for (std::size_t i = 0; i < spec.costs.size(); ++i)
        animations.push_back({{"name", "stage_" + std::to_string(i + 1)}, {"duration", spec.stageSeconds}});
    // Added even when no decoration uses it, so the skeleton holds one animation more than there
    // are costs.
    animations.push_back({{"name", "loop"}, {"duration", 1.0}});
    scene.skeleton = std::make_shared<skeleton::SkeletonData>(
        skeleton::SkeletonData::FromAsset({{"animations", animations}}));
    scene.background = Art("Themes/theme_1/Backdrop", {1000.0f, 900.0f});
    scene.interactionProgressionOrder = spec.sets;
    for (std::size_t i = 0; i < spec.costs.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        ThemeSceneTemplate::Stage stage;
        stage.art = Art("Themes/Garden/Fountain", {100.0f, 100.0f});
        // Has to match a name put into the skeleton above, which is why both loops count from i +
        // 1.
        stage.animation = "stage_" + number;
        stage.placeholder = Art("Themes/Garden/Rubble", {80.0f, 60.0f});
        stage.particles = i == 0;
        scene.stages.push_back(std::move(stage));
        // Costs {3, 5} give task_1 at cost 3 for stage 1 and task_2 at cost 5 for stage 2.
        theme.themeTaskList.push_back({"task_" + number, spec.costs[i], static_cast<int>(i + 1)});
    }
    for (int stage : spec.loopingAfterStages) {
        ThemeSceneTemplate::LoopingDecoration decoration;
        decoration.activateAfterStage = stage;
        decoration.art = Art("Themes/Garden/Butterfly", {50.0f, 50.0f});
        decoration.animation = "loop";
        scene.loopingStageObjects.push_back(std::move(decoration));
    }
    theme.themeRewardList = spec.rewards;
    return theme;
}

// Ids are not made unique: two default specs give two themes that are both called theme_1.
inline ThemeLibrary MakeLibrary(std::vector<ThemeSpec> specs) {
    ThemeLibrary library;
    for (const ThemeSpec& spec : specs)
        library.themeFormats.push_back(MakeTheme(spec));
    return library;
}

// The amount goes to each prize and is not shared out: 3 prizes of 50 are three entries of 50.
// With 0 prizes the reward list stays empty.
inline ThemeReward GoldReward(int afterTasks, int prizes, int amount) {
    ThemeReward reward{afterTasks, {}};
    for (int i = 0; i < prizes; ++i) {
        PrizeData prize;
        prize.Prize = Constants::PrizeType::Gold;
        prize.Amount = amount;
        reward.rewards.push_back(prize);
    }
    return reward;
}

}  // namespace glimvale::testing
