/*
 * Raises the game's global events and checks what a recording analytics service gets from the
 * attribution manager: the event names, their order and their text values. The fixture binds
 * progress and the recorder, adds the manager as a component and steps one frame so that it
 * subscribes. From then on control runs from EventManager through the manager's handlers to the
 * recorder. The tests read the recorded events straight after raising them, with no further frame.
 */
#include "ops/analytics/AppsflyerAnalyticsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using services::AnalyticsEvent;

class AppsflyerAnalyticsManagerTest : public ::testing::Test {
protected:
    // The user ID is set before the component is added, because the manager takes the player's
    // name when its services arrive. Setting it later would leave the name out of the events
    // checked below.
    AppsflyerAnalyticsManagerTest() {
        player.progress.SetUserID("player-2");
        container.Bind<Progress>().FromInstance(player.progress);
        container.Bind<services::RecordingAnalytics>().AlsoAs<services::IAnalytics>().FromInstance(
            analytics);
        container.Initialize();
        manager = &container.AddComponent<AppsflyerAnalyticsManager>(
            engine::GameObject::Create("Attribution"));
        engine.Step(0.02f);  // subscribes at its start
    }

    // The event's values as the attribution service gets them, the player's name left out.
    static std::vector<std::pair<std::string, std::string>> Values(const AnalyticsEvent& event) {
        std::vector<std::pair<std::string, std::string>> values;
        // std::get throws when a parameter holds anything but a string, so each comparison made
        // through this helper also checks that the values are texts.
        for (const services::AnalyticsParameter& parameter : event.parameters)
            if (parameter.name != "customer_user_id")
                values.emplace_back(parameter.name, std::get<std::string>(parameter.value));
        return values;
    }
    void EndLevel(bool success) {
        // A win leaves both tasks at 0 with 5 moves in hand; a loss leaves 2 red pieces and no
        // moves. The numbers 120, 4 and 30 come back as gold, life and stardust.
        EventManager::LevelEnded(
            "level-4", success,
            std::make_shared<const TaskDictionary>(TaskDictionary{
                {ItemType::BluePiece, 0}, {ItemType::RedPiece, success ? 0 : 2}}),
            success ? 5 : 0, 120, 4, 30, 0, 0);
    }

    engine::Engine engine;
    testing::PlayerServices player;
    services::RecordingAnalytics analytics;
    di::Container container;
    AppsflyerAnalyticsManager* manager = nullptr;
};

TEST_F(AppsflyerAnalyticsManagerTest, AWinIsAchievedThenEndedAndALossOnlyEnded) {
    EndLevel(true);
    EndLevel(false);
    ASSERT_EQ(analytics.EventNames(),
              (std::vector<std::string>{"af_level_achieved", "af_level_ended", "af_level_ended"}));
    using Values = std::vector<std::pair<std::string, std::string>>;
    // The local alias Values hides the fixture's function of the same name, hence the this->.
    EXPECT_EQ(this->Values(analytics.events[0]),
              (Values{{"af_level", "level-4"}, {"af_score", "5"}}));
    // The value of tasks_left counts kinds still open, not pieces: blue is at 0 and red at 2,
    // which gives "1".
    EXPECT_EQ(this->Values(analytics.events[2]),
              (Values{{"level_id", "level-4"}, {"Success", "False"}, {"moves_left", "0"},
                      {"current_gold", "120"}, {"current_stardust", "30"},
                      {"current_player_life", "4"}, {"tasks_left", "1"}}));
    for (const AnalyticsEvent& event : analytics.events)
        EXPECT_EQ(*event.Find("customer_user_id"), services::AnalyticsValue(std::string("player-2")));
}

TEST_F(AppsflyerAnalyticsManagerTest, TasksGiftsAndBoostersAreReportedAsTexts) {
    EventManager::LevelStarted("level-4", 22,
                               std::make_shared<const TaskDictionary>(TaskDictionary{
                                   {ItemType::BluePiece, 30}, {ItemType::RedPiece, 1},
                                   {ItemType::GreenPiece, 12}}),
                               100, 5, 10, 7, 9, false);
    EventManager::GiftActivated(
        std::make_shared<const ItemTypeList>(ItemTypeList{ItemType::Bomb, ItemType::Rocket}));
    // No booster is switched on here, so no event may follow: five calls are raised and four names
    // are expected.
    EventManager::BoostersUsed(std::make_shared<const BoosterDictionary>(
        BoosterDictionary{{ItemType::Bomb, false}, {ItemType::Spinner, false}}));
    EventManager::BoostersUsed(std::make_shared<const BoosterDictionary>(
        BoosterDictionary{{ItemType::Rocket, true}}));
    EventManager::LevelQuit();

    ASSERT_EQ(analytics.EventNames(), (std::vector<std::string>{"af_level_started", "af_gift_activated",
                                                                "af_booster_used", "af_level_quit"}));
    // Three kinds of task give "3", whatever their piece counts of 30, 1 and 12.
    EXPECT_EQ(*analytics.events[0].Find("task_count"), services::AnalyticsValue(std::string("3")));
    EXPECT_EQ(*analytics.events[1].Find("tool_list"), services::AnalyticsValue(std::string("BombRocket")));
    EXPECT_EQ(*analytics.events[2].Find("rocket"), services::AnalyticsValue(std::string("True")));
    // The map held only the rocket; a kind missing from it is reported as "False".
    EXPECT_EQ(*analytics.events[2].Find("bomb"), services::AnalyticsValue(std::string("False")));
    EXPECT_EQ(analytics.events[3].parameters.size(), 1u);  // the player's name alone
}

}  // namespace
}  // namespace glimvale
