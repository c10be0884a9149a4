// Both bots on every shipped level, with its tutorial, through the touch as a finger plays, on
// fixed seeds: after every move the board at rest must be in order and the level's counts must
// agree with what the bot did; a board that stays busy, or a still one with no move and no end,
// fails.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "board/Board.h"
#include "board/BoardInvariants.h"
#include "board/testing/BoardScene.h"
#include "bot/BotPlayer.h"
#include "core/level/LevelLibrary.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/level/TutorialFlow.h"
#include "level/GameContext.h"
#include "level/hud/LevelHud.h"
#include "level/hud/MagicBallPanelController.h"
#include "level/tutorial/TutorialOverlay.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "progress/records/Progress.h"
#include "tools/powerups/PowerUp.h"

namespace glimvale {
namespace {

using testing::BoardScene;

constexpr int MaxFramesToLoad = 600;

struct SoakPlay {
    BotKind kind;
    int moveLimit;  // 0: to the level's end
};

// The level's board: a level with a tutorial is played through the level scene's root with its
// tutorial (the bots make the taught moves and skip the steps that take none), any other is
// loaded straight.
Board* LoadLevel(BoardScene& scene, std::shared_ptr<const LevelFormat> level) {
    const auto tutorials = engine::Resources::Load<TutorialLibrary>(TutorialLibrary::ResourceName);
    const int index = scene.container.Resolve<const LevelLibrary>().FindIndex(*level);
    if (!tutorials->GetTutorialFlow(index))
        return &scene.LoadBoard(std::move(level));
    scene.container.Bind<TutorialLibrary>().FromResource(std::string(TutorialLibrary::ResourceName));
    engine::GameObject& root = engine::GameObject::Create("Game Context");
    root.SetActive(false);
    GameContext& context = scene.container.AddComponent<GameContext>(root);
    context.sceneCamera = scene.camera;
    context.boardPrefab = scene.boardTemplate;
    context.level = std::move(level);
    engine::GameObject& hud = BuildLevelHud(scene.container);
    BuildLevelTutorial(scene.container, context, hud, hud.GetComponentInChildren<MagicBallPanelController>());
    root.SetActive(true);
    scene.engine.StepFrames(1, BoardScene::FrameSeconds);
    return context.GetBoard();
}

// Plays the level with the bot; the result, or a failure naming what went wrong.
BotPlayResult PlayLevel(std::shared_ptr<const LevelFormat> level, BotKind kind, int seed,
                        int moveLimit, float frameSeconds = BoardScene::FrameSeconds) {
    BoardScene scene(BoardScene::ShippedTemplates(), seed);
    scene.AddLevelPopUps();
    BoardInvariants invariants;
    Board* loaded = LoadLevel(scene, std::move(level));
    if (!loaded) {
        BotPlayResult result;
        result.outcome = BotPlayOutcome::Failed;
        result.failure = "the level scene's root made no board";
        return result;
    }
    Board& board = *loaded;
    if (!BoardScene::IsStill(board) && !scene.StepUntilStill(board, MaxFramesToLoad)) {
        BotPlayResult result;
        result.outcome = BotPlayOutcome::Failed;
        result.failure = "the loaded board never came to rest";
        return result;
    }
    BotPlayOptions options;
    options.kind = kind;
    options.seed = static_cast<std::uint32_t>(seed);
    options.frameSeconds = frameSeconds;
    options.moveLimit = moveLimit;
    BotPlayer bot(board, scene.engine, options, &invariants);
    return bot.Play();
}

// The soak covers library entries 0 to this less one, a case each, so ctest runs them side by
// side; a library that grows past it fails below until the range follows.
constexpr int SoakedLevelCount = 21;

class BotSoakTest : public ::testing::TestWithParam<int> {};

TEST(BotSoakCoverageTest, TheSoakReachesEveryShippedLevel) {
    const auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    EXPECT_EQ(static_cast<int>(library->levelList.size()), SoakedLevelCount);
}

TEST_P(BotSoakTest, BothBotsPlayTheLevelWithTheBoardAndTheCountsInOrder) {
    // A few moves on every level keeps the soak short; the first level is played to its end.
    constexpr int MovesPerLevel = 3;
    const auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    const int index = GetParam();
    if (index >= static_cast<int>(library->levelList.size()))
        GTEST_SKIP() << "the library holds no entry " << index;
    const auto& level = library->levelList[static_cast<std::size_t>(index)];
    for (const BotKind kind : {BotKind::Random, BotKind::Greedy}) {
        const int seed = 1000 + index;
        const int limit = index == 0 ? 0 : MovesPerLevel;
        const BotPlayResult result = PlayLevel(level, kind, seed, limit);
        SCOPED_TRACE(level->name + ", " + std::string(ToString(kind)) + " bot, seed " +
                     std::to_string(seed));
        ASSERT_NE(result.outcome, BotPlayOutcome::Failed) << result.failure;
        const bool ended =
            result.outcome == BotPlayOutcome::Won || result.outcome == BotPlayOutcome::Lost;
        EXPECT_TRUE(limit == 0 ? ended
                               : ended || result.outcome == BotPlayOutcome::MoveLimitReached)
            << ToString(result.outcome);
        EXPECT_GT(result.movesMade, 0);
    }
}

// The window's frames are as long as its clock says, up to a tenth of a second after a stall:
// everything that eases a piece must still leave it on its own cell.
TEST(BotSoakLongFramesTest, PiecesComeToRestOnTheirCellsWhenFramesAreLong) {
    constexpr float WindowsLongestFrame = 0.1f;
    const auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    for (const BotKind kind : {BotKind::Random, BotKind::Greedy}) {
        SCOPED_TRACE(std::string(ToString(kind)) + " bot");
        const BotPlayResult result = PlayLevel(library->levelList.front(), kind, 1000, 0, WindowsLongestFrame);
        EXPECT_NE(result.outcome, BotPlayOutcome::Failed) << result.failure;
    }
}

// Every power-up on every shipped level, through its button and a tap on its tile: each use
// charged once, no level move charged for it, and the board at rest in order with no tile left
// locked. A full stock of each kind, taken before any link.
class BotPowerUpSoakTest : public ::testing::TestWithParam<int> {};

TEST_P(BotPowerUpSoakTest, EveryPowerUpIsChargedOnceAndLeavesTheBoardInOrder) {
    constexpr int UsesOfEachKind = Constants::MaxPowerUpCount;
    constexpr int PowerUpKinds = 3;
    const auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    const int index = GetParam();
    if (index >= static_cast<int>(library->levelList.size()))
        GTEST_SKIP() << "the library holds no entry " << index;
    const int seed = 2000 + index;
    BoardScene scene(BoardScene::ShippedTemplates(), seed);
    scene.AddLevelPopUps();
    // Every power-up unlocked; the gift chest not yet.
    scene.container.Resolve<Progress>().SetPlayerLevel(Constants::DovrasGiftUnlockLevel - 1);
    Progress& progress = scene.container.Resolve<Progress>();
    progress.SetHammerPowerUp(UsesOfEachKind);
    progress.SetWreckingBallPowerUp(UsesOfEachKind);
    progress.SetMagicBrushPowerUp(UsesOfEachKind);
    BoardInvariants invariants;
    Board& board = scene.LoadBoard(library->levelList[static_cast<std::size_t>(index)]);
    engine::GameObject& hud = BuildLevelHud(scene.container);
    ASSERT_TRUE(BoardScene::IsStill(board) || scene.StepUntilStill(board, MaxFramesToLoad));
    BotPlayOptions options;
    options.seed = static_cast<std::uint32_t>(seed);
    options.frameSeconds = BoardScene::FrameSeconds;
    options.moveLimit = UsesOfEachKind * PowerUpKinds + 1;
    options.preferPowerUps = true;
    BotPlayer bot(board, scene.engine, options, &invariants);
    std::vector<PowerUp*> powerUps;
    for (PowerUp* powerUp : hud.GetComponentsInChildren<PowerUp>(true))
        powerUps.push_back(powerUp);
    ASSERT_EQ(powerUps.size(), 3u);
    bot.UsePowerUps(powerUps);
    const BotPlayResult result = bot.Play();
    SCOPED_TRACE(library->levelList[static_cast<std::size_t>(index)]->name + ", seed " + std::to_string(seed));
    ASSERT_NE(result.outcome, BotPlayOutcome::Failed) << result.failure;
    const bool ended = result.outcome == BotPlayOutcome::Won || result.outcome == BotPlayOutcome::Lost;
    if (!ended) {
        EXPECT_EQ(result.powerUpsUsed, UsesOfEachKind * PowerUpKinds);
    }
    for (const Tile* tile : board.TileMatrix()->TileIterate())
        EXPECT_FALSE(tile->IsLocked()) << tile->name();
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, BotPowerUpSoakTest, ::testing::Range(0, SoakedLevelCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(ShippedLevels, BotSoakTest, ::testing::Range(0, SoakedLevelCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace glimvale
