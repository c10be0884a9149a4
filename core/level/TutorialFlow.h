#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/constants/Constants.h"

namespace glimvale {

// One step of a tutorial: its kind picks the strategy that plays it; the rest says what that
// strategy shows and which tiles of the board stay open meanwhile.
struct TutorialStep {
    Constants::TutorialType tutorialType = Constants::TutorialType::Link;
    Constants::PowerUpType powerUpType = Constants::PowerUpType::Hammer;
    Constants::ItemType blockerType = Constants::ItemType::None;
    Constants::MenuType menuType = Constants::MenuType::Task;
    // The shortest link played during the step; below 3 the normal minimum.
    int minLinkCount = 0;
    bool toggleBlackout = true;
    bool tapEnabled = true;
    bool swipeEnabled = true;
    // Only the first open tile is opened.
    bool forceStart = true;
    bool skippable = false;
    // Opened in the overlay and unlocked on the board; the cursor starts at the first.
    std::vector<Constants::TilePosition> openTiles;
    std::optional<Constants::TextPosition> text;
    bool highlightMagicBall = false;
};

// A tutorial: its steps in order. The name is the first part of each step's text key.
struct TutorialFlow {
    std::string tutorialName;
    int levelIndex = 0;
    std::vector<TutorialStep> steps;
};

// Which tutorial runs at which level: the fixed flows, matched in their order by level index,
// then the table of levels that introduce a blocker, whose flow is made on demand (one
// skippable Blocker step named after the blocker).
//
// Flows are checked when the asset loads, so a level never meets a step it cannot play: a
// Booster step (it belongs to the level-start panel), a Blocker step whose kind is no blocker,
// a Menu step that cannot be skipped (it locks the whole board and waits for no move), a tile
// outside the largest board, an unknown field or enumeration name, all refuse the asset
// with a LevelFormatException naming the flow, the field path and the problem.
class TutorialLibrary {
public:
    static constexpr std::string_view ResourceName = "Tutorial Library";

    struct BlockerIntroduction {
        int levelIndex;
        Constants::ItemType blockerType;
    };
    static constexpr std::array<BlockerIntroduction, 17> LevelIndex2BlockerType{{
        {4, Constants::ItemType::NeutralBalloon},
        {10, Constants::ItemType::Hedgehog},
        {16, Constants::ItemType::Cabinet},
        {21, Constants::ItemType::MailBox},
        {26, Constants::ItemType::Honey},
        {31, Constants::ItemType::Leaves},
        {41, Constants::ItemType::Lantern},
        {51, Constants::ItemType::Apple},
        {61, Constants::ItemType::ColoredBalloonTask},
        {71, Constants::ItemType::Statue},
        {81, Constants::ItemType::HedgehogNest},
        {91, Constants::ItemType::BottleShelf},
        {101, Constants::ItemType::LogTask},
        {121, Constants::ItemType::ColoredWoodCrateTask},
        {141, Constants::ItemType::CurtainRed},
        {161, Constants::ItemType::FlowerPot},
        {181, Constants::ItemType::Resin},
    }};

    // The fixed flows in the order they are matched; an absent one matches no level.
    std::optional<TutorialFlow> introductionTutorialFlow;
    std::optional<TutorialFlow> magicBallTutorialFlow;
    std::optional<TutorialFlow> longLinkTutorialFlow;
    std::optional<TutorialFlow> hammerPowerUpTutorialFlow;
    std::optional<TutorialFlow> wreckingBallPowerUpTutorialFlow;
    std::optional<TutorialFlow> magicBrushPowerUpTutorialFlow;
    std::optional<TutorialFlow> bonusLevelTutorialFlow;

    // The flow of the level, or none.
    std::optional<TutorialFlow> GetTutorialFlow(int levelIndex) const;
    // The made flow of a level that introduces a blocker, or none.
    static std::optional<TutorialFlow> GetBlockerTutorialFlow(int levelIndex);

    // {"introductionTutorialFlow": {"tutorialName", "levelIndex", "steps": [...]}, ...}; a
    // step names its enumerations and may leave out fields at their defaults.
    static TutorialLibrary FromAsset(const nlohmann::json& asset);
    // One flow in the asset's form; `name` is shown in messages.
    static TutorialFlow ReadFlow(const nlohmann::json& flow, std::string_view name);
};

}  // namespace glimvale
