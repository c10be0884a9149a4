/*
 * Drives the log through real hub raises across two frames and checks both the filtered names and
 * the exact text written.
 */
#include "board/BoardEventLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "core/events/EventManager.h"
#include "items/Item.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace glimvale {
namespace {

using ::testing::ElementsAre;

TEST(BoardEventLogTest, RecordsFromStartToStopAndFoldsRunsOfItemEventsOfOneFrame) {
    engine::Engine engine;
    auto& item = engine::GameObject::Create("Piece").AddComponent<Item>();
    BoardEventLog log;
    EventManager::BoardCreated();  // before the start: not recorded
    log.Start();
    EventManager::MoveCountChanged(7);
    for (int i = 0; i < 3; ++i) {
        EventManager::ItemCreated(&item);
        EventManager::ItemEnteredBoard(&item);
    }
    EventManager::StillStateStarted();
    // Same frame as the earlier item events, but StillStateStarted lies between, so it must start
    // a line of its own.
    EventManager::ItemCreated(&item);
    // Moves the frame count from 0 to 1, which has to split the next ItemCreated from the one
    // before.
    engine.StepFrames(1, 0.02f);
    EventManager::ItemCreated(&item);
    log.Stop();
    EventManager::EnableTouch();  // after the stop: not recorded

    EXPECT_THAT(log.Names(), ElementsAre("MoveCountChanged", "StillStateStarted"));
    // One move count, six item events from the loop, one still state and two single creations make
    // ten.
    EXPECT_EQ(log.Names(true).size(), 10u);
    std::ostringstream text;
    log.Write(text);
    EXPECT_EQ(text.str(),
              "  frame 0: MoveCountChanged 7\n"
              "  frame 0: ItemCreated x 3, ItemEnteredBoard x 3\n"
              "  frame 0: StillStateStarted\n"
              "  frame 0: ItemCreated x 1\n"
              "  frame 1: ItemCreated x 1\n");
}

}  // namespace
}  // namespace glimvale
