#include "level/hud/TaskPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/testing/TestPrefabLibrary.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "level/LevelManagerComponent.h"
#include "level/hud/LevelHud.h"
#include "level/hud/LevelInfoDisplay.h"
#include "level/hud/LevelTopPanel.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SortingLayers.h"
#include "platform/text/Text.h"

namespace glimvale {
namespace {

using Constants::ItemType;

// The level interface as the level scene builds it, fed the level manager's events.
class LevelHudTest : public ::testing::Test {
protected:
    LevelHudTest() {
        engine::SortingLayers::Set(Constants::GameSortingLayers());
        container.Bind<testing::TestPrefabLibrary>().AlsoAs<IPrefabLibrary>().FromInstance(templates);
        hud = &BuildLevelHud(container);
        panel = hud->GetComponentInChildren<TaskPanel>();
    }
    ~LevelHudTest() override { engine::SortingLayers::Reset(); }

    Item& MakeItem(ItemType itemType, ItemType taskType = ItemType::None) {
        auto& item = engine::GameObject::Create(Constants::ToString(itemType)).AddComponent<Item>();
        item.itemType = itemType;
        item.taskType = taskType;
        item.taskSprite = "Tasks/" + std::string(Constants::ToString(itemType));
        if (!templates.templates.contains(itemType))
            templates.templates[itemType] = &item.gameObject();
        return item;
    }

    void SetTasks(std::map<ItemType, int> tasks, bool reward = false) {
        for (const auto& [kind, count] : tasks)
            MakeItem(kind);
        EventManager::LevelTasksSet(std::make_shared<const LevelManagerComponent::TaskDictionary>(tasks), reward);
    }

    // The shown counters, in the order they were made: kind, number shown (empty when
    // hidden), tick shown.
    struct Shown {
        ItemType kind;
        std::string number;
        bool ticked;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> Counters() const {
        std::vector<Shown> shown;
        for (const auto& reference : panel->GetTaskUIElements()) {
            const TaskUIElement* counter = reference.Get();
            if (!counter || !counter->gameObject().activeInHierarchy())
                continue;
            const auto* text = counter->gameObject().GetComponentInChildren<engine::Text>(true);
            shown.push_back({counter->itemType,
                             text->gameObject().activeSelf() ? text->text() : std::string(),
                             counter->complete->activeSelf()});
        }
        return shown;
    }

    engine::Engine engine;
    testing::TestPrefabLibrary templates;
    di::Container container;
    engine::GameObject* hud = nullptr;
    TaskPanel* panel = nullptr;
};

TEST_F(LevelHudTest, CountersCountDownByKindOrTaskKindAndTickAtZero) {
    SetTasks({{ItemType::RedPiece, 2}, {ItemType::Honey, 1}});
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::RedPiece, "2", false}, {ItemType::Honey, "1", false}}));
    const auto* picture = panel->GetTaskUIElements()[0]->gameObject().GetComponentInChildren<engine::Image>(true);
    EXPECT_EQ(picture->sprite(), "Tasks/RedPiece");

    Item& red = MakeItem(ItemType::RedPiece);
    EventManager::ItemDestroyed(&red);
    EventManager::ItemDestroyed(&MakeItem(ItemType::Grass, ItemType::Honey));
    EventManager::ItemDestroyed(&MakeItem(ItemType::BluePiece));
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::RedPiece, "1", false}, {ItemType::Honey, "", true}}));
    const auto* particles =
        panel->GetTaskUIElements()[1]->gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    EXPECT_TRUE(particles->isPlaying()) << "a completed task plays its particles";

    // More items than asked keep the counter ticked.
    EventManager::ItemDestroyed(&red);
    EventManager::ItemDestroyed(&red);
    EXPECT_EQ(Counters()[0], (Shown{ItemType::RedPiece, "", true}));
    EXPECT_EQ(panel->GetTaskUIElements()[0]->taskCount, -1);
}

TEST_F(LevelHudTest, AThirdTaskGoesToTheSecondRowAndTheFirstRowShrinks) {
    SetTasks({{ItemType::BluePiece, 5}, {ItemType::GreenPiece, 5}, {ItemType::RedPiece, 5}});
    const auto& counters = panel->GetTaskUIElements();
    ASSERT_EQ(counters.size(), 3u);
    EXPECT_EQ(counters[0]->transform().parent(), &panel->theFisrt2Tasks->transform());
    EXPECT_EQ(counters[1]->transform().parent(), &panel->theFisrt2Tasks->transform());
    EXPECT_EQ(counters[2]->transform().parent(), &panel->theLast2Tasks->transform());
    EXPECT_TRUE(panel->theLast2Tasks->activeSelf());
    EXPECT_FLOAT_EQ(panel->transform().localPosition().y, TaskPanel::MoreTasksY);
    EXPECT_FLOAT_EQ(panel->theFisrt2Tasks->GetComponent<TaskRow>()->height, TaskPanel::More2TasksHeight);
}

TEST_F(LevelHudTest, ATaskItemOfACountedKindRaisesItsCounterAndANewKindAddsOne) {
    SetTasks({{ItemType::RedPiece, 2}});
    EventManager::TaskItemCreated(ItemType::RedPiece, 3);
    MakeItem(ItemType::Mail);
    EventManager::TaskItemCreated(ItemType::Mail, 1);
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::RedPiece, "5", false}, {ItemType::Mail, "1", false}}));
}

TEST_F(LevelHudTest, RewardCountersNeverCountDownAndTheWinShowsOnlyTheRisingGold) {
    SetTasks({{ItemType::RedPiece, 4}}, true);
    EventManager::ItemDestroyed(&MakeItem(ItemType::RedPiece));
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::RedPiece, "4", false}}));

    SetTasks({{ItemType::BluePiece, 3}});
    SetTasks({{ItemType::GoldCoin, 20}}, true);
    EXPECT_FALSE(panel->theFisrt2Tasks->activeSelf());
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::GoldCoin, "20", false}}));
    EventManager::LevelGoldRewardAmountChanged(23);
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::GoldCoin, "23", false}}));
    EXPECT_EQ(panel->GetTaskUIElements().size(), 3u) << "hidden counters stay for items on their way";
}

TEST_F(LevelHudTest, TheTopBarShowsMovesAndLevelAndRisesAboveTheWinOverlay) {
    EventManager::LevelStarted("7", 20, nullptr, 0, 5, 0, 9, 9, false);
    EventManager::MoveCountChanged(19);
    std::vector<std::string> texts;
    for (const auto* text : hud->GetComponentsInChildren<engine::Text>())
        texts.push_back(text->text());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "19"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Level 7"), texts.end());

    auto* top = hud->GetComponentInChildren<LevelTopPanel>();
    auto* canvas = top->GetComponent<engine::Canvas>();
    EventManager::LevelEndGame(false);
    EXPECT_FALSE(canvas->overrideSorting());
    EventManager::LevelEndGame(true);
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingLayerName(), "UI");
    EXPECT_EQ(canvas->sortingOrder(), LevelTopPanel::RaisedSortingOrder);
    EventManager::LevelEndAnimationsComplete();
    EXPECT_FALSE(canvas->overrideSorting());
}

}  // namespace
}  // namespace glimvale
