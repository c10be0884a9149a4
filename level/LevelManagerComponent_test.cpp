/*
 * Drives a LevelManagerComponent without a board and checks how it takes a level record, counts
 * tasks, moves, gold and the generation budget, and decides that a level is over. The fixture
 * builds the engine, the container, the template library and the manager, then starts an event
 * log. A test hands a small level to SetLevel, raises game events through EventManager in place of
 * a running board, and compares the manager's counts with the logged events, their order included.
 * Clearing the log after SetLevel keeps the set-up's events out of a comparison. Where no frame is
 * stepped, the level-end routine can be seen as started but does not get past its first wait.
 */
#include "level/LevelManagerComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardEventLog.h"
#include "board/DynamicGenerationManager.h"
#include "board/testing/TestPrefabLibrary.h"
#include "core/constants/DebugModeManager.h"
#include "platform/engine/SceneManager.h"
#include "core/scenes/Scenes.h"
#include "core/events/EventManager.h"
#include "core/level/LevelFormat.h"
#include "items/Item.h"
#include "liveops/events/PrizeBarConfiguration.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "presentation/pool/SpriteLibrary.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::LevelDifficulty;
using ::testing::ElementsAre;

// The name is fixed because the remote move override is looked up under it: the override tests
// match their "Level 4" entry against it. The generation list stays at the record's default, and
// with that default the budget tests see their task kinds charged.
std::shared_ptr<LevelFormat> LevelWith(std::vector<LevelTask> tasks, int moves,
                                       LevelDifficulty difficulty = LevelDifficulty::Easy,
                                       bool bonus = false) {
    auto level = std::make_shared<LevelFormat>();
    level->name = "Level 4";
    level->levelTasks = std::move(tasks);
    level->moveCount = moves;
    level->levelDifficulty = difficulty;
    level->isBonusLevel = bonus;
    return level;
}

// Holds one manager that has no level yet and was not given a board through Configure, so nothing
// on a board can count towards a task's supply.
class LevelManagerTest : public ::testing::Test {
protected:
    // The bindings come first, because the container resolves the manager's dependencies from them
    // when it adds the component.
    LevelManagerTest() {
        container.Bind<Configurations>();
        container.Bind<DynamicGenerationManager>();
        container.Bind<Progress>().FromFactory([](di::Container&) {
            return std::make_unique<Progress>(ProgressData(Orvek::Extensions::Timestamp()));
        });
        // The library is bound while still empty and as the fixture's own instance, so templates
        // that MakeItem adds later are found by the manager.
        container.Bind<testing::TestPrefabLibrary>().AlsoAs<IPrefabLibrary>().FromInstance(
            templates);
        manager =
            &container.AddComponent<LevelManagerComponent>(engine::GameObject::Create("Board"));
        // The log starts after the manager has subscribed. The move tests expect the same order in
        // the list: MoveCountChanged stands before the MoveSpent that caused it.
        log.Start();
    }

    // The values of the non-item events raised, as "Name details".
    std::vector<std::string> Raised() const {
        std::vector<std::string> raised;
        // Item events are skipped, so raising ItemDestroyed or ItemEnteredBoard as a stimulus
        // leaves no entry in the expected lists.
        for (const auto& entry : log.Entries())
            if (!entry.itemEvent)
                raised.push_back(entry.details.empty() ? entry.name
                                                       : entry.name + " " + entry.details);
        return raised;
    }

    // An item of a kind, counted for `taskType` when one is given; a template of the kind
    // is made with it.
    Item& MakeItem(ItemType itemType, ItemType taskType = ItemType::None) {
        auto& item = engine::GameObject::Create(Constants::ToString(itemType)).AddComponent<Item>();
        item.itemType = itemType;
        item.taskType = taskType;
        // The first item of a kind stays its template, task kind included. A later item of that
        // kind with another task kind does not change what a budget charge finds.
        if (!templates.templates.contains(itemType))
            templates.templates[itemType] = &item.gameObject();
        return item;
    }
    // Raises the event `times` times for one and the same item and destroys no object. The manager
    // counts events, so three calls stand for three destroyed items.
    void Destroyed(ItemType itemType, ItemType taskType = ItemType::None, int times = 1) {
        Item& item = MakeItem(itemType, taskType);
        for (int i = 0; i < times; ++i)
            EventManager::ItemDestroyed(&item);
    }

    // The order of these members matters: the engine is built first and destroyed last, and the
    // templates outlive the container that was handed them. `manager` does not own the component
    // and dangles once its game object is destroyed.
    engine::Engine engine;
    testing::TestPrefabLibrary templates;
    di::Container container;
    LevelManagerComponent* manager = nullptr;
    BoardEventLog log;
};

TEST_F(LevelManagerTest, SetLevelTakesGoldTasksAndMovesInThisOrder) {
    auto level =
        LevelWith({{ItemType::RedPiece, 10}, {ItemType::BluePiece, 4}}, 20, LevelDifficulty::Hard);
    manager->SetLevel(level);

    // Red is listed first in the record but blue comes first in the event, since the tasks are
    // kept in a map ordered by kind. The count goes from -1 to 20, which is not a return from 0,
    // so no EnableTouch follows.
    EXPECT_THAT(Raised(),
                ElementsAre("LevelGoldRewardAmountChanged 20",
                            "LevelTasksSet 4 x BluePiece, 10 x RedPiece", "MoveCountChanged 20"))
        << "the first move count, from no level at all, opens no gate";
    EXPECT_EQ(manager->GetCurrentLevel(), level.get());
    // The manager shares the record it was given: this compares the pointers, not the contents.
    EXPECT_EQ(manager->CurrentLevel(), level);
    EXPECT_EQ(manager->MoveCount(), 20);
    EXPECT_EQ(manager->LevelWonGoldRewardAmount(), 20);
    EXPECT_EQ(manager->GetRemainingGenerationTaskWithType(ItemType::RedPiece), 10);
    EXPECT_EQ(manager->GetCurrentLevelTask().at(ItemType::BluePiece), 4);
}

struct GoldCase {
    LevelDifficulty difficulty;
    bool bonus;
    int gold;
};

// Combines the fixture with the parameter, so each gold case gets a fresh manager.
class LevelGoldTest : public LevelManagerTest, public ::testing::WithParamInterface<GoldCase> {};

TEST_P(LevelGoldTest, TheWinPaysByDifficultyAndABonusLevelPaysNothing) {
    manager->SetLevel(LevelWith({}, 5, GetParam().difficulty, GetParam().bonus));
    EXPECT_EQ(manager->LevelWonGoldRewardAmount(), GetParam().gold);
}

// The last two rows differ in the bonus flag alone, 30 against 0: the flag outweighs the
// difficulty.
INSTANTIATE_TEST_SUITE_P(Difficulties, LevelGoldTest,
                         ::testing::Values(GoldCase{LevelDifficulty::Easy, false, 10},
                                           GoldCase{LevelDifficulty::Medium, false, 10},
                                           GoldCase{LevelDifficulty::Hard, false, 20},
                                           GoldCase{LevelDifficulty::Nightmare, false, 30},
                                           GoldCase{LevelDifficulty::Nightmare, true, 0}));

TEST_F(LevelManagerTest, ALevelListingATaskTwiceIsRefusedBeforeAnythingChanges) {
    auto first = LevelWith({{ItemType::RedPiece, 3}}, 9);
    manager->SetLevel(first);
    // Without this the events of the first, accepted level would hide whether the refused one
    // raised something.
    log.Clear();

    EXPECT_THROW(
        manager->SetLevel(LevelWith({{ItemType::BluePiece, 1}, {ItemType::BluePiece, 2}}, 4)),
        std::invalid_argument);
    // Entries also holds the item events, so this is stricter than comparing Raised. Together with
    // the checks below it shows that level, moves and budget are still those of the first record.
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(manager->CurrentLevel(), first);
    EXPECT_EQ(manager->MoveCount(), 9);
    EXPECT_EQ(manager->GetRemainingGenerationTaskWithType(ItemType::RedPiece), 3);
}

TEST_F(LevelManagerTest, AKindThatIsNoTaskHasNoGenerationBudget) {
    manager->SetLevel(LevelWith({{ItemType::RedPiece, 3}}, 9));
    EXPECT_THROW(manager->GetRemainingGenerationTaskWithType(ItemType::Honey),
                 std::out_of_range);
    // The second level lists honey alone. Had SetLevel merged the budgets instead of replacing
    // them, the red lookup would still return 3 and not throw.
    manager->SetLevel(LevelWith({{ItemType::Honey, 2}}, 9));
    EXPECT_THROW(manager->GetRemainingGenerationTaskWithType(ItemType::RedPiece),
                 std::out_of_range)
        << "the budget of the previous level is gone";
}

TEST_F(LevelManagerTest, TheRemoteMoveOverrideUnderTheLevelsNameReplacesItsMoves) {
    // The entry for "Level 5" is there to show that the lookup goes by name: its 2 must not be
    // applied.
    container.Resolve<Configurations>().SetLevelMoveCountOverride(
        LevelMoveCountOverrideMap{{"Level 4", 33}, {"Level 5", 2}});
    manager->SetLevel(LevelWith({}, 20));
    EXPECT_EQ(manager->MoveCount(), 33);
    // MoveCountChanged comes twice because the record's 20 moves are set first and the override's
    // 33 replace them afterwards. LevelTasksSet is raised even for an empty task list.
    EXPECT_THAT(log.Names(), ElementsAre("LevelGoldRewardAmountChanged", "LevelTasksSet",
                                         "MoveCountChanged", "MoveCountChanged"));
}

TEST_F(LevelManagerTest, InsideTheLevelEditorTheRecordKeepsItsOwnMoves) {
    engine::SceneManager::AddToBuild(std::string(Scenes::LevelEditorScene), [](engine::Scene&) {});
    // The editor scene is loaded next to the current one, so the manager's scene stays. An empty
    // scene is enough, as its being loaded is what counts.
    engine::AsyncOperation editor =
        engine::SceneManager::LoadSceneAsync(Scenes::LevelEditorScene, engine::LoadSceneMode::Additive);
    // The load finishes over stepped frames and has to be done before SetLevel, which would
    // otherwise apply the override of 33.
    engine.StepUntil([&] { return editor.isDone(); }, 5, 0.02f);
    container.Resolve<Configurations>().SetLevelMoveCountOverride(
        LevelMoveCountOverrideMap{{"Level 4", 33}});
    manager->SetLevel(LevelWith({}, 20));
    EXPECT_EQ(manager->MoveCount(), 20);
}

TEST_F(LevelManagerTest, OnlyRunningOutOfMovesAndComingBackTouchTheGate) {
    manager->SetLevel(LevelWith({}, 3));
    log.Clear();
    // Going from 1 to 0 closes the gate and from 0 to 5 opens it. The later rise from 2 to 5
    // leaves it alone, because the count did not come from 0.
    for (int moves : {2, 1, 0, 5, 2, 5})
        manager->SetMoveCount(moves);
    EXPECT_THAT(Raised(), ElementsAre("MoveCountChanged 2", "MoveCountChanged 1",
                                      "MoveCountChanged 0", "DisableTouch", "MoveCountChanged 5",
                                      "EnableTouch", "MoveCountChanged 2", "MoveCountChanged 5"));
}

TEST_F(LevelManagerTest, SpentMovesCloseTheGateOnceAtZeroAndExtraMovesReopenItOnce) {
    manager->SetLevel(LevelWith({{ItemType::RedPiece, 9}}, 3));
    log.Clear();
    for (int move = 0; move < 3; ++move)
        EventManager::MoveSpent(false);
    // Blue is no task here. Its destruction is needed because the end of a level is decided when
    // an item is destroyed, not when the last move is spent.
    Destroyed(ItemType::BluePiece);
    EXPECT_TRUE(manager->IsLevelEndRoutineStarted()) << "no move left ends the level";
    // Sets the moves to 5 whatever was left and drops the started level end, so a later
    // destruction can decide the end afresh.
    EventManager::ReturnedToLevel("Level 4", 1);
    EXPECT_EQ(manager->MoveCount(), LevelManagerComponent::ExtraMoveCount);
    EXPECT_FALSE(manager->IsLevelEndRoutineStarted()) << "the level end may run again";
    // DisableTouch appears once, from the count reaching 0. The level-end routine closes the gate
    // too, but only after a wait, and no frame passes here.
    EXPECT_THAT(Raised(),
                ElementsAre("MoveCountChanged 2", "MoveSpent", "MoveCountChanged 1", "MoveSpent",
                            "MoveCountChanged 0", "DisableTouch", "MoveSpent",
                            "MoveCountChanged 5", "EnableTouch"));
}

TEST_F(LevelManagerTest, AnItemCountsByItsOwnKindFirstAndByItsTaskKindSecond) {
    manager->SetLevel(LevelWith({{ItemType::RedPiece, 2}, {ItemType::Honey, 5}}, 10));
    log.Clear();
    // This item matches both tasks and counts for red alone: red goes from 2 to 1 and honey keeps
    // its 5. The bunny, which is no task itself, then takes honey to 4.
    Destroyed(ItemType::RedPiece, ItemType::Honey);
    Destroyed(ItemType::GrassBunny, ItemType::Honey);
    Destroyed(ItemType::BluePiece);
    EXPECT_EQ(manager->GetCurrentLevelTask().at(ItemType::RedPiece), 1);
    EXPECT_EQ(manager->GetCurrentLevelTask().at(ItemType::Honey), 4);
    // Progress that completes no task raises no event of its own.
    EXPECT_TRUE(log.Names().empty());
}

TEST_F(LevelManagerTest, ATaskCountedBelowZeroCompletesOnceAndTheLastTaskEndsTheLevel) {
    manager->SetLevel(LevelWith({{ItemType::RedPiece, 2}, {ItemType::BluePiece, 1}}, 10));
    log.Clear();
    // Three reds against a task of two: the task leaves the map, and the surplus one must not
    // raise a second TaskCompleted.
    Destroyed(ItemType::RedPiece, ItemType::None, 3);
    EXPECT_FALSE(manager->GetCurrentLevelTask().contains(ItemType::RedPiece));
    EXPECT_FALSE(manager->IsLevelEndRoutineStarted()) << "a task is still open";
    Destroyed(ItemType::BluePiece);
    EXPECT_TRUE(manager->IsLevelEndRoutineStarted()) << "with moves left";
    EXPECT_THAT(Raised(), ElementsAre("TaskCompleted RedPiece", "TaskCompleted BluePiece"));
}

TEST_F(LevelManagerTest, ABonusLevelCountsNoTaskAndEndsOnlyWithItsMoves) {
    manager->SetLevel(LevelWith({{ItemType::RedPiece, 1}}, 2, LevelDifficulty::Hard, true));
    // Two reds would meet the task of one in an ordinary level. In a bonus level the count stays
    // at 1 and no end is decided.
    Destroyed(ItemType::RedPiece, ItemType::None, 2);
    EXPECT_EQ(manager->GetCurrentLevelTask().at(ItemType::RedPiece), 1);
    EventManager::MoveSpent(false);
    // One of the two moves is still left at this point, so this destruction decides nothing. The
    // same one after the second move ends the level.
    Destroyed(ItemType::BluePiece);
    EXPECT_FALSE(manager->IsLevelEndRoutineStarted());
    EventManager::MoveSpent(false);
    Destroyed(ItemType::BluePiece);
    EXPECT_TRUE(manager->IsLevelEndRoutineStarted());
}

TEST_F(LevelManagerTest, GoldCoinsAddToTheRewardAsTheyAreCollected) {
    manager->SetLevel(LevelWith({}, 3, LevelDifficulty::Hard));
    // A hard level starts at 20 and each coin adds one, which gives 23. The coin needs no task for
    // this.
    Destroyed(ItemType::GoldCoin, ItemType::None, 3);
    EXPECT_EQ(manager->LevelWonGoldRewardAmount(), 23);
}

TEST_F(LevelManagerTest, TouchClosesOnceTheLastItemsOfEveryOpenTaskAreInFlight) {
    manager->SetLevel(LevelWith({{ItemType::RedPiece, 2}, {ItemType::Honey, 1}}, 10));
    log.Clear();
    EventManager::ItemStartedFlyingToTask(ItemType::RedPiece);
    // Both reds are now in flight, but honey has 0 in flight against 1 open. The gate closes only
    // when the flights cover the whole of every open task.
    EventManager::ItemStartedFlyingToTask(ItemType::RedPiece);
    EXPECT_TRUE(log.Names().empty()) << "honey has yet to go";
    EventManager::ItemStartedFlyingToTask(ItemType::Honey);
    EXPECT_THAT(log.Names(), ElementsAre("DisableTouch"));

    // Landing counts the arrival off both the task and the flight.
    log.Clear();
    Destroyed(ItemType::RedPiece);
    // After the landing one red is open and one in flight, and honey stands at one each. Had the
    // landing come off the flight alone, one flying red would face two open ones and the gate
    // would stay open.
    EventManager::ItemStartedFlyingToTask(ItemType::BluePiece);
    EXPECT_THAT(log.Names(), ElementsAre("DisableTouch")) << "still all in flight";
}

TEST_F(LevelManagerTest, TheGenerationBudgetRunsOutOnceAndThenGoesNegativeSilently) {
    // Both templates must exist before the charges, since a kind without one throws, as Statue
    // does at the end. The bunny's template carries honey as its task kind.
    MakeItem(ItemType::RedPiece);
    MakeItem(ItemType::GrassBunny, ItemType::Honey);
    manager->SetLevel(LevelWith({{ItemType::RedPiece, 2}, {ItemType::Honey, 1}}, 10));
    log.Clear();
    // The budget of 2 runs 1, 0, -1. TaskCountReached comes at 0, and the charge to -1 raises
    // nothing further.
    for (int i = 0; i < 3; ++i)
        manager->DecreaseRemainingGenerationTask(ItemType::RedPiece);
    manager->DecreaseRemainingGenerationTask(ItemType::GrassBunny);
    EXPECT_EQ(manager->GetRemainingGenerationTaskWithType(ItemType::RedPiece), -1);
    EXPECT_EQ(manager->GetRemainingGenerationTaskWithType(ItemType::Honey), 0)
        << "charged to its template's task kind";
    EXPECT_THAT(Raised(), ElementsAre("TaskCountReached RedPiece", "TaskCountReached Honey"));
    EXPECT_THROW(manager->DecreaseRemainingGenerationTask(ItemType::Statue), std::out_of_range);
}

// Without a board a used-up budget stops its kind at once, and nothing holds its items but
// the flights to the task.
TEST_F(LevelManagerTest, ATaskIsLeftShortOnlyOnceItsKindIsStoppedWithFewerItemsThanItAsks) {
    MakeItem(ItemType::RedPiece);
    manager->SetLevel(LevelWith({{ItemType::RedPiece, 2}, {ItemType::BluePiece, 3}}, 10));
    // Nothing is held for either task yet, but a kind that generation still makes is not counted
    // as short.
    EXPECT_EQ(manager->FindTaskLeftShort(), ItemType::None) << "generation makes both kinds";
    manager->DecreaseRemainingGenerationTask(ItemType::RedPiece);
    manager->DecreaseRemainingGenerationTask(ItemType::RedPiece);
    ASSERT_TRUE(manager->IsGenerationStopped(ItemType::RedPiece));
    // Red asks for 2, holds 0 and is no longer made. Blue holds nothing either but is not
    // reported, because it has not been stopped.
    EXPECT_EQ(manager->FindTaskLeftShort(), ItemType::RedPiece);
    EventManager::ItemStartedFlyingToTask(ItemType::RedPiece);
    EventManager::ItemStartedFlyingToTask(ItemType::RedPiece);
    EXPECT_EQ(manager->FindTaskLeftShort(), ItemType::None) << "both reds are on their way";
}

TEST_F(LevelManagerTest, ALevelsGenerationListDecidesWhichBudgetsApply) {
    MakeItem(ItemType::RedPiece);
    MakeItem(ItemType::Mail);
    auto level = LevelWith({{ItemType::RedPiece, 5}, {ItemType::Mail, 5}}, 10);
    // Once the list names a kind, tasks missing from it are not charged: red stays at 5. Mail is
    // missing as well and still drops to 4.
    level->removeFromGenerationList = {ItemType::Honey};
    manager->SetLevel(level);
    manager->DecreaseRemainingGenerationTask(ItemType::RedPiece);
    manager->DecreaseRemainingGenerationTask(ItemType::Mail);
    EXPECT_EQ(manager->GetRemainingGenerationTaskWithType(ItemType::RedPiece), 5);
    EXPECT_EQ(manager->GetRemainingGenerationTaskWithType(ItemType::Mail), 4)
        << "mail is always budgeted";
}

TEST_F(LevelManagerTest, ItemsEnteringTheBoardAreChargedUnlessTheyCameFromAQueueOrTheLoad) {
    manager->SetLevel(LevelWith({{ItemType::RedPiece, 5}}, 10));
    Item& placed = MakeItem(ItemType::RedPiece);
    EventManager::ItemEnteredBoard(&placed);
    EXPECT_EQ(manager->GetRemainingGenerationTaskWithType(ItemType::RedPiece), 5)
        << "the level's own pieces, placed before it starts, are not generated";
    // From this event on, items entering the board count as generated. The same red piece entering
    // before it left the budget at 5.
    EventManager::LevelStarted("4", 10, nullptr, 0, 5, 0, 9, 9, false);
    log.Clear();
    Item& generated = MakeItem(ItemType::RedPiece);
    Item& queued = MakeItem(ItemType::RedPiece);
    queued.generatedByQueue = true;
    EventManager::ItemEnteredBoard(&generated);
    EventManager::ItemEnteredBoard(&queued);
    EventManager::ItemEnteredBoard(&MakeItem(ItemType::BluePiece));
    const auto names = log.Names(true);
    // Both reds are reported as generated, the queued one included, while blue is no task and adds
    // nothing. Names(true) is needed because TaskItemGenerated is an item event.
    EXPECT_EQ(std::count(names.begin(), names.end(), "TaskItemGenerated"), 2);
    // Two reds entered but only one was charged, 5 to 4: entering the board does not charge an
    // item that came from a queue.
    EXPECT_EQ(manager->GetRemainingGenerationTaskWithType(ItemType::RedPiece), 4);
}

TEST_F(LevelManagerTest, ATaskItemMadeOnTheBoardAddsToItsTask) {
    manager->SetLevel(LevelWith({{ItemType::Honey, 2}}, 10));
    // Honey was a task and grows from 2 to 3. The bunny was none, so its event opens a new task
    // with a count of 1.
    EventManager::TaskItemCreated(ItemType::Honey, 0);
    EventManager::TaskItemCreated(ItemType::GrassBunny, 0);
    EXPECT_EQ(manager->GetCurrentLevelTask().at(ItemType::Honey), 3);
    EXPECT_EQ(manager->GetCurrentLevelTask().at(ItemType::GrassBunny), 1);
}

TEST_F(LevelManagerTest, DeveloperKeysEndTheLevelAsItStandsOrWonOnlyInADeveloperRun) {
    using engine::Input;
    using engine::KeyCode;
    struct Keys {
        KeyCode key;
        bool tasksCleared;
    };
    for (const bool developerRun : {false, true}) {
        const DebugModeManager debugMode(developerRun);
        // The manager keeps the switch's answer as a flag, not the pointer, so `debugMode` may end
        // with this pass of the loop.
        manager->InjectDependencies(&debugMode, nullptr, nullptr, nullptr);
        for (const Keys keys : {Keys{KeyCode::F, false}, Keys{KeyCode::W, true}}) {
            SCOPED_TRACE(developerRun ? "a developer run" : "a player's run");
            manager->SetLevel(LevelWith({{ItemType::RedPiece, 4}}, 10));
            // Without this the level end started by F would still count as started when W is
            // tried, and the check of the key alone would fail.
            EventManager::ReturnedToLevel("Level 4", 0);  // forgets an earlier level end
            Input::FeedKey(keys.key, true);
            engine.StepFrames(1, 0.02f);
            EXPECT_FALSE(manager->IsLevelEndRoutineStarted()) << "the key alone does nothing";
            // The letter key is still held from the frame before, so both keys are down in the
            // next Update.
            Input::FeedKey(KeyCode::LeftControl, true);
            engine.StepFrames(1, 0.02f);
            EXPECT_EQ(manager->IsLevelEndRoutineStarted(), developerRun);
            // W empties the tasks, so the end becomes a win. F leaves the task of 4 reds open, and
            // in a player's run neither key touches it.
            EXPECT_EQ(manager->GetCurrentLevelTask().empty(), developerRun && keys.tasksCleared);
            // Input state outlives the pass: both keys are released and a frame is stepped, so
            // that the next pass does not begin with Left Control held.
            Input::FeedKey(KeyCode::LeftControl, false);
            Input::FeedKey(keys.key, false);
            engine.StepFrames(1, 0.02f);
        }
    }
}

// The running prize-bar event's kind, taken when the level starts, counts whether an item is
// of that kind or counted for it.
TEST_F(LevelManagerTest, ItemsOfTheRunningPrizeBarKindAreCounted) {
    ProgressData record(testing::PlayerServicesStart);
    record.PlayerLevel = 24;
    testing::PlayerServices player(record);
    const auto configuration = [](const char* name) {
        return engine::Resources::Load<PrizeBarConfiguration>(std::string("Events/PrizeBar/") + name);
    };
    const auto sprites = engine::Resources::Load<SpriteLibrary>(SpriteLibrary::ResourceName);
    ZuzidUvuzEventManager events(*configuration("ZuzidUvuzBlue"), *configuration("ZuzidUvuzGreen"),
                                 *configuration("ZuzidUvuzRed"), *configuration("ZuzidUvuzYellow"),
                                 *sprites, player.progress, player.utilities, player.timeManager);
    // The event must be active and injected before the first frame, since the manager reads its
    // kind in Start.
    events.ActivatePrizeBarEvent();
    const ItemType kind = events.ActiveEventTaskType();
    // Without a running event the kind would be None and the counts below would say nothing about
    // matching.
    ASSERT_NE(kind, ItemType::None);
    manager->InjectDependencies(nullptr, nullptr, nullptr, &events);
    manager->SetLevel(LevelWith({{ItemType::Honey, 9}}, 10));
    // Start runs in this frame and takes the prize kind. Items destroyed before it would be
    // compared with None.
    engine.StepFrames(1, 0.02f);

    Destroyed(kind, ItemType::None, 2);
    Destroyed(ItemType::ColoredBalloonTask, kind);
    Destroyed(ItemType::Honey);
    // Two items of the kind itself and one balloon through its task kind make 3. The honey piece
    // is a level task but not of the prize kind, so the two counts are independent.
    EXPECT_EQ(manager->PrizeTaskDestroyedCount(), 3);
}

TEST_F(LevelManagerTest, WithoutALevelSourceThereIsNoNextLevel) {
    try {
        // The fixture binds no play-record service, which is the case the manager refuses. The
        // call is caught by hand because the message is checked as well as the type.
        manager->GetNextLevel(false);
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No way to get level");
    }
}

TEST_F(LevelManagerTest, DestroyingTheManagerTakesItsLevelOutOfTheScene) {
    manager->SetLevel(LevelWith({}, 4));
    ASSERT_EQ(LevelManagerComponent::In(manager->gameObject().scene()), manager);
    // The scene is taken beforehand because `manager` may not be used once its object is
    // destroyed.
    engine::Scene& scene = manager->gameObject().scene();
    // Destroys at once, without waiting for a frame, so the lookup below already runs after
    // OnDestroy.
    engine::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(LevelManagerComponent::In(scene), nullptr);
}

}  // namespace
}  // namespace glimvale
