/*
 * Runs the leaderboard screen against a cloud backend given as the test parameter and checks what
 * it shows, stores and announces. A test writes entries to the backend, opens a menu with the
 * section and steps frames until the rows are built. It then reads the rows' texts, the stored own
 * entry or the positions collected from the update event. Entries have to be stored before the
 * opening that is to show them, and a snapshot meant for comparison has to be taken before it too.
 */
#pragma once

// What the leaderboard screen must do on every backend the game runs on: the embedded store
// here and in the menu's tests, the game's server in server/. Include this in exactly one
// test file of a test binary and instantiate it with the backends:
//
//     INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardContract,
//                              ::testing::Values(EmbeddedCloudBackend()), CloudBackendName);

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/EventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "progress/cloud/ClientManager.h"
#include "progress/records/Progress.h"
#include "progress/records/RecordJson.h"
#include "progress/testing/CloudBackend.h"
#include "ui/menu/LeaderboardUI.h"
#include "ui/menu/MainMenuShell.h"

namespace glimvale::testing {

class LeaderboardContract : public CloudBackendTest {
protected:
    static constexpr int OwnLevel = 30;

    // The local record carries the same name and level that OwnEntry stores, so the device and the
    // backend agree about the player. The bindings come before any screen is built, because the
    // container supplies the screen's dependencies from them.
    LeaderboardContract() {
        ProgressData record(Timestamp(1'700'000'000, 0));
        record.PlayerLevel = OwnLevel;
        record.Username = "Ada";
        progress = std::make_unique<Progress>(std::move(record));
        progress->SetCloudDependencies(authentication, [](std::string_view) {});
        container.Bind<IClientManager>().FromInstance(client);
        container.Bind<IAuthenticationManager>().FromInstance(authentication);
        container.Bind<Progress>().FromInstance(*progress);
        EventManager::OnLeaderboardUpdated.Subscribe(this, &LeaderboardContract::Updated);
    }
    ~LeaderboardContract() override {
        // The event outlives the fixture. A subscription left behind would let a later test's
        // event call into a destroyed object.
        EventManager::OnLeaderboardUpdated.Unsubscribe(this, &LeaderboardContract::Updated);
    }

    // Another player's entry, as their device wrote it.
    void OtherPlayer(const std::string& userId, std::string name, int level) {
        // The entry goes straight to the backend through the maintainer, past the game's own
        // client, so the name is stored here without being shortened or altered. Using the same
        // userId again addresses the same document.
        LeaderboardData entry;
        entry.UserID = userId;
        entry.Username = std::move(name);
        entry.PlayerLevel = level;
        Await(maintainer.SetAsync(docdb::DocumentReference("leaderboard", userId), WriteRecordDocument(entry)));
    }
    // The player's own entry with the position last stored with it.
    void OwnEntry(int lastPosition) {
        LeaderboardData entry;
        entry.UserID = player.userId;
        entry.Username = "Ada";
        entry.PlayerLevel = OwnLevel;
        // The tests pass 0 for an entry that has no position yet.
        entry.LastLeaderboardPosition = lastPosition;
        Await(maintainer.SetAsync(docdb::DocumentReference("leaderboard", player.userId),
                                  WriteRecordDocument(entry)));
    }
    docdb::DocumentSnapshot StoredOwnEntry() {
        return Await(maintainer.GetAsync(docdb::DocumentReference("leaderboard", player.userId)));
    }

    // A menu with its leaderboard section, started; its rows once built.
    LeaderboardUI& OpenLeaderboard() {
        engine::GameObject& root = engine::GameObject::Create("Menu");
        // The menu stays inactive while its components are added and wired; activating it
        // afterwards starts the screen with everything in place. Each call creates another menu
        // and leaves an earlier one standing.
        root.SetActive(false);
        auto& menu = container.AddComponent<MainMenuUIManager>(root);
        engine::GameObject& section = engine::GameObject::Create("Leaderboard Section");
        section.transform().SetParent(&root.transform(), false);
        LeaderboardUI& screen = BuildLeaderboardSection(container, section, menu);
        root.SetActive(true);
        // A Ref turns null when its object is destroyed, so the loop ends instead of touching a
        // screen that is gone.
        const engine::Ref<LeaderboardUI> shown(&screen);
        // Loading needs both posted work and frames, so each round pumps the dispatcher and then
        // steps the engine. The limit of 600 frames is 10 seconds of game time and makes a stuck
        // load fail the test rather than hang it.
        for (int frame = 0; frame < 600 && shown && !shown->IsBuilt(); ++frame) {
            harness.main.PumpUntil([] { return true; });
            harness.main.dispatcher.WaitForPosted(async::Milliseconds(5));
            harness.main.dispatcher.Pump();
            engine.Step(1.0f / 60.0f);
        }
        // An EXPECT is used because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(shown && shown->IsBuilt()) << "the leaderboard was not built";
        return screen;
    }
    struct Row {
        std::string position, name, level;
        bool richText;
    };
    // Child order is taken as display order, so index 0 is the top row. The texts are copied, so
    // the result stays valid after the screen changes. Each child of the content must carry a
    // LeaderboardRow, as the pointer is used unchecked.
    static std::vector<Row> Rows(const LeaderboardUI& screen) {
        std::vector<Row> rows;
        engine::Transform& content = *screen.content;
        for (int child = 0; child < content.childCount(); ++child) {
            const auto* row = content.GetChild(child).gameObject().GetComponent<LeaderboardRow>();
            rows.push_back({row->PositionText->text(), row->UsernameText->text(), row->LevelText->text(),
                            row->UsernameText->richText()});
        }
        return rows;
    }

    // Members are destroyed in reverse order, so the directory exists before the engine starts and
    // goes only after the engine and the container are gone.
    engine::TemporaryDataDirectory profile{"glimvale-leaderboard"};
    engine::Engine engine;
    di::Container container;
    ClientManager client{authentication};
    std::unique_ptr<Progress> progress;
    std::vector<int> updates;

private:
    void Updated(const LeaderboardUpdateEventArgs& args) { updates.push_back(args.NewLeaderboardPosition); }
};

// The others have levels 40 to 51 and the player has 30, which makes the player 13th of 13. The
// ten rows run from level 51 at index 0 down to 42 at index 9, so the others at 41 and 40 are left
// out as well.
TEST_P(LeaderboardContract, APlayerOutsideTheTenSeesTenRowsAndNothingIsWritten) {
    for (int other = 0; other < 12; ++other)
        OtherPlayer("other-" + std::to_string(other), "Player " + std::to_string(other), 40 + other);
    OwnEntry(0);
    const auto before = StoredOwnEntry().Data();
    const std::vector<Row> rows = Rows(OpenLeaderboard());
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].position, std::to_string(index + 1));
        EXPECT_EQ(rows[index].level, std::to_string(51 - static_cast<int>(index)));
    }
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(StoredOwnEntry().Data(), before);
}

// The position shown is written with the entry, so the next opening at the same place writes
// nothing and announces nothing.
TEST_P(LeaderboardContract, TheOwnPositionIsWrittenOnceAndTheSamePositionWritesNothing) {
    OtherPlayer("other-1", "Bea", 50);
    OtherPlayer("other-2", "Cy", 45);
    OtherPlayer("other-3", "Dot", 10);
    OwnEntry(0);
    OpenLeaderboard();
    // Levels 50 and 45 stand above the player's 30 and level 10 below, so the position is 3. The
    // list must hold it exactly once, now and after the second opening.
    EXPECT_EQ(updates, std::vector<int>{3});
    LeaderboardData stored;
    ReadRecordDocument(StoredOwnEntry().Data(), stored, "leaderboard");
    EXPECT_EQ(stored.LastLeaderboardPosition, 3);

    const auto before = StoredOwnEntry().Data();
    OpenLeaderboard();
    EXPECT_EQ(updates, std::vector<int>{3}) << "the same position again: nothing raised";
    EXPECT_EQ(StoredOwnEntry().Data(), before) << "and nothing written";

    // An ordinary upload of progress keeps the stored position.
    Await(progress->SyncLeaderboardDataWithFirestoreAsync());
    ReadRecordDocument(StoredOwnEntry().Data(), stored, "leaderboard");
    EXPECT_EQ(stored.LastLeaderboardPosition, 3);
}

TEST_P(LeaderboardContract, AnotherPlayersNameIsShownAsWrittenNeverAsMarkupAndCut) {
    OtherPlayer("other-1", "<b>Boss</b>", 50);
    OtherPlayer("other-2", std::string(40, 'x'), 45);
    const std::vector<Row> rows = Rows(OpenLeaderboard());
    // Guards the indexing below: with fewer rows the test stops here. Levels 50 and 45 fix which
    // name comes first.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "<b>Boss</b>");
    EXPECT_FALSE(rows[0].richText);
    // The 40-character name shows a cut only while MaxUsernameLength is below 40.
    EXPECT_EQ(rows[1].name, std::string(Progress::MaxUsernameLength, 'x'));
}

// Destroyed, the section takes its rows along, though each destruction waits for the frame's end.
TEST_P(LeaderboardContract, TheRowsGoWithTheSection) {
    OtherPlayer("other-1", "Bea", 50);
    OtherPlayer("other-2", "Cy", 45);
    LeaderboardUI& screen = OpenLeaderboard();
    const engine::Ref<engine::Transform> content = screen.content;
    ASSERT_EQ(content->childCount(), 2);
    engine::Transform& row = content->GetChild(0);
    // The Ref is what can be asked after the destruction; the plain reference to the row must not
    // be used any more by then.
    const engine::Ref<engine::Transform> first(&row);
    engine::Destroy(screen);
    // One step completes the frame, and with it the pending destructions.
    engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(first) << "the rows are destroyed with it";
}

}  // namespace glimvale::testing
