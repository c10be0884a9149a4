/*
 * Checks how a level is looked up by index and how play events turn into counters, log strings and
 * stored documents. The fixture builds a DataManager over a real SQLite document store in a
 * temporary folder, steps the engine once so that it subscribes, and then raises the static
 * EventManager events to drive it. Synchronous results are read straight from the manager, while
 * stored ones are read through a second database on the same file after the main loop has been
 * pumped. The manager's cloud calls pass through a client that forces one transaction conflict, so
 * a body that runs twice is exercised as well.
 */
#include "level/DataManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/events/EventManager.h"
#include "core/extensions/DateTime.h"
#include "core/extensions/Timestamp.h"
#include "platform/di/Container.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/services/Telemetry.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "platform/services/docdb/testing/DatabaseHarness.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "progress/auth/testing/StubAuthenticationManager.h"
#include "progress/cloud/ClientManager.h"
#include "progress/testing/PlayerServices.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemType;

// Only the name is set, since the tests tell levels apart by name and nothing else.
std::shared_ptr<const LevelFormat> Named(const std::string& name) {
    auto level = std::make_shared<LevelFormat>();
    level->name = name;
    return level;
}

// Keeps the order of the names, so a name's position in the argument is its index in the library.
LevelLibrary Library(std::vector<std::string> main, std::vector<std::string> variants = {}) {
    LevelLibrary library;
    for (const std::string& name : main)
        library.levelList.push_back(Named(name));
    for (const std::string& name : variants)
        library.variantLevels.push_back(Named(name));
    return library;
}

// The index is first held within the main list, then a variant may take over, then a replacement
// by name. Index 7 of three levels becomes 2 and gives L2; index -1 with variants becomes 0 and
// gives V0; index 1 gives L1, which the map turns into the backup's L1 Easy.
TEST(LookUpLevelTest, ClampsTheIndexTakesVariantsAndAppliesTheRemoteReplacements) {
    const LevelLibrary main = Library({"L0", "L1", "L2"}, {"V0", "V1"});
    const LevelLibrary backup = Library({"L1 Easy"});
    const ReplaceLevelMap replacements = {{"L1", "L1 Easy"}, {"L2", "Not Shipped"}};
    struct Case {
        int index;
        bool variant;
        const ReplaceLevelMap* replace;
        const char* expected;
    };
    const Case cases[] = {
        {-3, false, nullptr, "L0"},       {0, false, nullptr, "L0"},
        {2, false, nullptr, "L2"},        {7, false, nullptr, "L2"},
        {1, true, nullptr, "V1"},         {-1, true, nullptr, "V0"},
        // The variant list is shorter than the main one: the main entry stands.
        {2, true, nullptr, "L2"},         {9, true, nullptr, "L2"},
        {1, false, &replacements, "L1 Easy"},
        // A name the backup library lacks leaves the level as it is.
        {2, false, &replacements, "L2"},  {0, false, &replacements, "L0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << c.index << " variant " << c.variant);
        // The name is a std::string, so the comparison with the expected literal is by content and
        // not by pointer.
        EXPECT_EQ(LookUpLevel(main, &backup, c.replace, c.index, c.variant)->name, c.expected);
    }
    // An empty main list has no entry to hold the index to, so the lookup throws even though the
    // backup library has a level.
    EXPECT_THROW(LookUpLevel(LevelLibrary(), &backup, nullptr, 0, false), std::invalid_argument);
}

// A cloud client whose transactions read the player's progress and, on the first attempt,
// let another device change it after the body ran, so the database runs the body again.
class ConflictingClient final : public IClientManager {
public:
    // Keeps references to both the inner client and the other device's database, so the two must
    // outlive this object.
    ConflictingClient(IClientManager& inner, docdb::DocumentDatabase& otherDevice,
                      std::string userId)
        : _inner(inner), _otherDevice(otherDevice), _userId(std::move(userId)) {}

    async::Task<std::vector<LeaderboardData>> RetrieveTopPlayersAsync(int limit) override {
        return _inner.RetrieveTopPlayersAsync(limit);
    }
    async::Task<void> RunInTransactionAsync(TransactionBody callback) override {
        // The body is captured by copy because it may be run more than once, and possibly after
        // this call has returned its task.
        return _inner.RunInTransactionAsync(
            [this, callback](docdb::Transaction& transaction) -> async::Task<void> {
                // A read of the transaction's own that the other device's write invalidates.
                co_await transaction.GetAsync(docdb::DocumentReference("progress", _userId));
                co_await callback(transaction);
                // The write comes after the body and only on the first attempt. The counter goes
                // from 0 to 1 and the conflict is caused; on the second run it goes from 1 to 2
                // without a write, so the transaction can commit instead of conflicting forever.
                if (attempts++ == 0)
                    co_await _otherDevice.SetAsync(docdb::DocumentReference("progress", _userId),
                                                   OtherDevicesProgress());
            });
    }
    async::Task<void> SendPlayDataToFirestoreAsync(LevelAttemptData attempt,
                                                   docdb::Transaction* transaction) override {
        return _inner.SendPlayDataToFirestoreAsync(std::move(attempt), transaction);
    }
    async::Task<void> SendSessionDataToFirestoreAsync(SessionData session,
                                                      docdb::Transaction* transaction) override {
        return _inner.SendSessionDataToFirestoreAsync(std::move(session), transaction);
    }
    async::Task<void> SavePurchaseDetailsToFirestoreAsync(PurchaseDetails purchase,
                                                          docdb::Transaction* t) override {
        return _inner.SavePurchaseDetailsToFirestoreAsync(std::move(purchase), t);
    }
    async::Task<std::optional<PurchaseDetails>> RetrievePurchaseDetailsFromFirestoreAsync(
        std::string id, docdb::Transaction* t) override {
        return _inner.RetrievePurchaseDetailsFromFirestoreAsync(std::move(id), t);
    }
    // Analytics and level uploads are dropped here rather than forwarded, so these tests can't
    // observe them.
    void SendLevelEndAnalyticsEvents(const AnalyticsParameters&) override {}
    void UploadLevelAsset(const LevelFormat&, std::string, std::string) override {}

    int attempts = 0;

private:
    static nlohmann::json OtherDevicesProgress() { return nlohmann::json{{"Gold", 1}}; }

    IClientManager& _inner;
    docdb::DocumentDatabase& _otherDevice;
    std::string _userId;
};

// The play records of one player on the embedded store, with the service made as the
// loading scene makes it and the hub's events raised as play raises them.
class DataManagerTest : public ::testing::Test {
protected:
    DataManagerTest() {
        // The identifier is global state, set before the manager exists and cleared again in the
        // destructor. The tests expect it back as the attempt's PlayerID and as the progress's
        // DeviceID.
        engine::SystemInfo::SetDeviceUniqueIdentifier("device-1");
        // Both views make the store's tables one after the other, not racing.
        harness.Await(database.GetAsync(docdb::DocumentReference("progress", "player-1")));
        harness.Await(otherDevice.GetAsync(docdb::DocumentReference("progress", "player-1")));
        authentication.database = &database;
        authentication.user = std::make_shared<const CloudUser>("player-1", "Ada");
        player.progress.SetCloudDependencies(authentication, [](std::string_view) {});
        player.levelLibrary = Library({"L0", "L1", "L2", "L3"});
        container.Bind<Progress>().FromInstance(player.progress);
        container.Bind<ProgressUtilities>().FromInstance(player.utilities);
        container.Bind<TimeManager>().FromInstance(player.timeManager);
        container.Bind<LevelLibrary>().FromInstance(player.levelLibrary);
        container.Bind<Configurations>();
        // The manager gets the conflicting client and not the plain one, so each transaction it
        // starts through IClientManager meets the forced conflict.
        container.Bind<IClientManager>().FromInstance(conflicting);
        container.Bind<IAuthenticationManager>().FromInstance(authentication);
        container.Bind<services::RecordingCrashReporter>().AlsoAs<services::ICrashReporter>();
        container.Initialize();
        manager = &container.AddComponent<DataManager>(engine::GameObject::Create("Data Manager"));
        engine.Step(Frame);  // subscribes at its start
        EventManager::OnBoardValuePointDecreased.Subscribe(this, &DataManagerTest::OnDecreased);
    }
    ~DataManagerTest() override {
        // The event is static and outlives the fixture, so the handler has to go before
        // `decreases` is destroyed.
        EventManager::OnBoardValuePointDecreased.Unsubscribe(this, &DataManagerTest::OnDecreased);
        engine::SystemInfo::SetDeviceUniqueIdentifier("");
    }

    // Runs while the fixture's members are still being initialised, so it takes what it needs as
    // arguments. The harness and the folder must therefore be declared above `database`.
    static docdb::DocumentDatabase& OpenOn(docdb::testing::DatabaseHarness& harness,
                                           const std::filesystem::path& file) {
        return harness.Open(std::make_unique<docdb::SqliteDocumentStore>(file));
    }
    // A tool as play makes it, asleep: only its kind and its maker matter here.
    Tool& MakeTool(ItemType kind, bool byUser = true) {
        engine::GameObject& object = engine::GameObject::Create(ToString(kind));
        object.SetActive(false);
        // Any kind but Spinner gets a Bomb component, and the kind is then set by hand. A
        // MegaSpinner made here is thus a Bomb by class, which shows whether the counting goes by
        // itemType.
        Tool& tool = kind == ItemType::Spinner ? static_cast<Tool&>(object.AddComponent<Spinner>())
                                               : static_cast<Tool&>(object.AddComponent<Bomb>());
        tool.itemType = kind;
        tool.isCreatedByUser = byUser;
        return tool;
    }
    // Starts level-7 with a task of 12 blue pieces on a board 7 wide and 9 high; the tests look
    // for these numbers in the attempt.
    void StartLevel() {
        EventManager::LevelStarted("level-7", 20, std::make_shared<const TaskDictionary>(
                                                      TaskDictionary{{ItemType::BluePiece, 12}}),
                                   0, 5, 0, 7, 9, false);
    }
    // A loss leaves 3 blue pieces of the task, a win leaves 0. The same level id as in StartLevel
    // is used, so the end belongs to the level that was started.
    void EndLevel(bool success) {
        EventManager::LevelEnded("level-7", success,
                                 std::make_shared<const TaskDictionary>(
                                     TaskDictionary{{ItemType::BluePiece, success ? 0 : 3}}),
                                 success ? 6 : 0, 0, 5, 0, 0, 0);
    }
    // Counts through the other device's view, so a record is seen only once it has reached the
    // shared file.
    int PlayRecords() {
        return int(harness.Await(otherDevice.GetAsync(docdb::Query("plays_from_desktop"))).size());
    }
    // Waits for the expected number of records and then keeps pumping a little, so that a surplus
    // record has a chance to arrive before the caller counts.
    void RunUntilRecorded(int records) {
        EXPECT_TRUE(harness.main.PumpUntil([&] { return PlayRecords() >= records; }));
        // The condition is never met, so this runs for the full 50 milliseconds and its false
        // result is ignored on purpose.
        harness.main.PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    // Keeps the new value and the amount in the order raised, so a test can check each step and
    // not just the final value.
    void OnDecreased(const BoardValuePointDecreasedEventArgs& args) {
        decreases.emplace_back(args.NewValuePoint, args.DecreaseAmount);
    }

    static constexpr float Frame = 0.02f;
    engine::Engine engine;
    // Members are destroyed in reverse order, so the folder outlives the harness and the second
    // database, both of which have stores open on a file inside it. For the same reason the
    // container comes after the objects it is bound to.
    docdb::testing::TemporaryFolder folder;
    docdb::testing::DatabaseHarness harness;
    docdb::DocumentDatabase& database = OpenOn(harness, folder.Path() / "documents.db");
    // A separate store on the same file stands for another device: what it writes can conflict
    // with the main database, and what it reads comes from the file.
    docdb::DocumentDatabase otherDevice{
        std::make_unique<docdb::SqliteDocumentStore>(folder.Path() / "documents.db")};
    testing::StubAuthenticationManager authentication;
    testing::PlayerServices player;
    ClientManager client{authentication};
    ConflictingClient conflicting{client, otherDevice, "player-1"};
    di::Container container;
    DataManager* manager = nullptr;
    std::vector<std::pair<int, int>> decreases;
};

// With four levels, player level 0 gives entry 1 and player level 2 gives entry 3. Player level 3
// would give entry 4, so it stays at the last one, L3.
TEST_F(DataManagerTest, TheNextLevelIsTheEntryAfterThePlayerLevelUpToTheLast) {
    EXPECT_EQ(DataManager::Instance.Get(), manager);
    EXPECT_EQ(container.TryResolve<DataManager>(), manager);
    for (const auto& [playerLevel, expected] :
         std::vector<std::pair<int, std::string>>{{0, "L1"}, {1, "L2"}, {2, "L3"}, {3, "L3"}}) {
        player.progress.SetPlayerLevel(playerLevel);
        EXPECT_EQ(manager->GetNextLevel()->name, expected) << "player level " << playerLevel;
    }
    EXPECT_EQ(manager->GetMaxLevelIndex(), 3);
}

// The value starts at 2000: each link takes 10, whether 4 or 6 long, and the power-up takes 50, so
// 2000 goes to 1990, 1980 and 1930. Each length is logged with a comma in front, which is why the
// string begins with one.
TEST_F(DataManagerTest, LinksAndPowerUpsAreLoggedAndLowerTheBoardValue) {
    StartLevel();
    for (std::size_t length : {4u, 6u})
        EventManager::LinkCreated(std::make_shared<const TileList>(length), Constants::ItemColor::Blue);
    EventManager::PowerUpCreated(nullptr, 3, 4);

    EXPECT_EQ(manager->LevelAttempt().tilePathLengthsString, ",4,6");
    EXPECT_EQ(manager->BoardValuePoint(), 1930);
    EXPECT_EQ(decreases, (std::vector<std::pair<int, int>>{{1990, 10}, {1980, 10}, {1930, 50}}));
    // rfind from position 0 is a test of the prefix alone, as the rest of the entry is a time that
    // varies. The name between the two underscores is empty because the power-up was raised with a
    // null item. The links raised earlier left no entry in this sequence.
    EXPECT_EQ(manager->LevelAttempt().ItemInformationSequence.rfind(",PowerUp__Destroy_", 0), 0u);
    const LevelAttemptData& attempt = manager->LevelAttempt();
    EXPECT_EQ(attempt.LevelID, "level-7");
    EXPECT_EQ(attempt.PlayerID, "device-1");
    EXPECT_EQ(attempt.BoardWidth, 7);
    EXPECT_EQ(attempt.BoardHeight, 9);
    // The event carries tasks keyed by ItemType, while the level data keys them by the kind's
    // name.
    EXPECT_EQ(manager->CurrentLevelData().Tasks.at("BluePiece"), 12);
    EXPECT_EQ(manager->Session().LevelsPlayed, 1);
}

// A pair counts the same in either order, so bomb with spinner and spinner with bomb make 2. The
// mega spinner pair adds to no counter, although that tool is a Bomb by class, and the three
// combos with a bomb don't add to BombDetonated.
TEST_F(DataManagerTest, ToolsAndCombosAreCountedByKindWhicheverToolWasSwiped) {
    StartLevel();
    Tool& bomb = MakeTool(ItemType::Bomb);
    Tool& spinner = MakeTool(ItemType::Spinner);
    Tool& fallen = MakeTool(ItemType::Bomb, false);
    Tool& mega = MakeTool(ItemType::MegaSpinner);
    for (Tool* tool : {&bomb, &spinner, &fallen})
        EventManager::ItemCreated(tool);
    EventManager::ComboCreated(&bomb, &spinner, 1, 1);
    EventManager::ComboCreated(&spinner, &bomb, 1, 1);
    EventManager::ComboCreated(&mega, &bomb, 1, 1);
    EventManager::ItemDestroyed(&bomb);

    const LevelAttemptData& attempt = manager->LevelAttempt();
    EXPECT_EQ(attempt.BombCreated, 1) << "a tool the board dropped is not the player's";
    EXPECT_EQ(attempt.SpinnerCreated, 1);
    EXPECT_EQ(attempt.BombSpinnerCombo, 2);
    EXPECT_EQ(attempt.SpinnerSpinnerCombo + attempt.BombBombCombo, 0) << "mega spinner counts none";
    EXPECT_EQ(attempt.BombDetonated, 1);
    EXPECT_EQ(manager->CurrentLevelData().ToolsGiven, 3);
    EXPECT_NE(attempt.ItemInformationSequence.find(",Item_Bomb (Bomb)_Create_"), std::string::npos);
    EXPECT_NE(attempt.ItemInformationSequence.find(",Combo_Bomb (Bomb)Spinner (Spinner)_Destroy_"),
              std::string::npos);

    EndLevel(true);
    // Must be a copy: `attempt` refers to the manager's live data, and a reference would compare
    // the string with itself.
    const std::string logged = attempt.ItemInformationSequence;
    EventManager::ItemDestroyed(&spinner);
    EXPECT_EQ(attempt.SpinnerDetonated, 0) << "a tool that goes off after the win";
    EXPECT_EQ(attempt.ItemInformationSequence, logged);
    // Lets the win's record be written before the fixture and its database are torn down.
    RunUntilRecorded(1);
}

// Each logged item carries the local time of its own second: the items of one second share
// it, the next second's item shows the clock gone on.
TEST_F(DataManagerTest, ALoggedItemCarriesTheLocalTimeOfItsSecond) {
    using Orvek::Extensions::LocalTimeZone;
    using Orvek::Extensions::Timestamp;
    // Two hours ahead of UTC puts the chosen moments just after local midnight, so the date, the
    // year and the 12-hour clock all have to be converted.
    LocalTimeZone::SetFixedOffset(std::chrono::hours(2));
    StartLevel();
    Tool& bomb = MakeTool(ItemType::Bomb);
    // A reference, so it grows as items are logged. The length taken next marks where this test's
    // own entries begin.
    const std::string& sequence = manager->LevelAttempt().ItemInformationSequence;
    const std::size_t before = sequence.size();
    constexpr std::int64_t LastSecondOf2026 = 1798761599;  // 23:59:59 UTC
    // One hour before the year's last second is 22:59:59 UTC, or 12:59:59 AM on 1/1/2027 locally.
    // The second moment lies almost a whole second later yet still prints the same time; the third
    // starts the next second and prints 1:00:00 AM.
    for (const Timestamp now : {Timestamp(LastSecondOf2026 - 3600, 100),
                                Timestamp(LastSecondOf2026 - 3600, 999'999'900),
                                Timestamp(LastSecondOf2026 - 3599, 0)}) {
        player.deviceNow = now;
        EventManager::ItemCreated(&bomb);
    }
    // The offset is static and would otherwise carry over into later tests.
    LocalTimeZone::SetFixedOffset(std::nullopt);
    EXPECT_EQ(sequence.substr(before),
              ",Item_Bomb (Bomb)_Create_1/1/2027 12:59:59 AM"
              ",Item_Bomb (Bomb)_Create_1/1/2027 12:59:59 AM"
              ",Item_Bomb (Bomb)_Create_1/1/2027 1:00:00 AM");
}

// The expected modifier isn't written as a number, because its steps draw on Random. A second
// Progress takes the same steps from the same seed instead: three decreases for the three fails,
// then one increase for the win.
TEST_F(DataManagerTest, AWinAfterLossesLowersTheModifierOncePerFailCountedThenRaisesIt) {
    player.progress.SetConsecutiveFailCount(3);
    player.progress.SetCurrentDifficultyModifier(0.6f);
    Progress expected(ProgressData(testing::PlayerServicesStart));
    expected.SetCurrentDifficultyModifier(0.6f);
    engine::Random::InitState(11);
    for (int i = 0; i < 3; ++i)
        expected.DecreaseDifficultyModifier();
    expected.IncreaseDifficultyModifier();

    // Seeding again restarts the sequence, so the win gets the same draws as the expected run. A
    // further draw, or the steps in another order, would change the result.
    engine::Random::InitState(11);
    StartLevel();
    EndLevel(true);
    EXPECT_FLOAT_EQ(player.progress.CurrentDifficultyModifier(),
                    expected.CurrentDifficultyModifier());
    EXPECT_EQ(manager->Session().LevelsPassed, 1);
    EXPECT_EQ(player.progress.DeviceID(), "device-1");
    RunUntilRecorded(1);
}

// The body runs, the other device changes the progress, and the body runs again. Even so there
// must be one play record, and the session must count one level played, not two.
TEST_F(DataManagerTest, ALevelEndWritesOnePlayRecordEvenWhenItsTransactionRunsAgain) {
    StartLevel();
    EventManager::LinkCreated(std::make_shared<const TileList>(5), Constants::ItemColor::Red);
    EndLevel(false);
    RunUntilRecorded(1);
    EXPECT_EQ(conflicting.attempts, 2) << "the other device's write made the body run again";
    EXPECT_EQ(PlayRecords(), 1);

    const docdb::QuerySnapshot plays =
        harness.Await(otherDevice.GetAsync(docdb::Query("plays_from_desktop")));
    const nlohmann::json& record = plays.documents.at(0).Data();
    EXPECT_EQ(record["LevelID"], "level-7");
    EXPECT_EQ(record["tilePathLengthsString"], ",5");
    EXPECT_EQ(record["IsSuccessful"], false);
    EXPECT_EQ(record["TasksLeft"]["BluePiece"], 3);
    // The session is a single document under the player's id, so it is fetched directly, whereas
    // play records are found by a query.
    const docdb::DocumentSnapshot session = harness.Await(
        otherDevice.GetAsync(docdb::DocumentReference("sessions", "player-1")));
    ASSERT_TRUE(session.Exists());
    EXPECT_EQ(session.Data()["LevelsPlayed"], 1);
    EXPECT_EQ(container.Resolve<services::RecordingCrashReporter>().customKeys.at("MethodName"),
              "LogTaskStatusToFirebase");
}

// The user is removed before the level starts. The play record must still reach the store without
// a transaction, while the session, stored under a user's id, is left out and no error is logged.
TEST_F(DataManagerTest, SignedOutALevelEndKeepsItsPlayRecordAndWritesNoSession) {
    authentication.user = nullptr;
    engine::LogCapture logged(false);
    StartLevel();
    EndLevel(false);
    RunUntilRecorded(1);
    EXPECT_EQ(PlayRecords(), 1);
    EXPECT_FALSE(harness.Await(otherDevice.GetAsync(docdb::DocumentReference("sessions", "player-1")))
                     .Exists());
    EXPECT_EQ(conflicting.attempts, 0) << "no transaction without a player";
    EXPECT_TRUE(logged.Messages(engine::LogType::Error).empty());
}

// Focus after 30 seconds sets the elapsed time to 30. Another 60 seconds pass before a level is
// played; had the level's end moved the session's end too, the last check would see 90.
TEST_F(DataManagerTest, OnlyAFocusChangeMovesTheSessionsEnd) {
    player.Advance(30);
    manager->OnApplicationFocus(true);
    // The elapsed time may change only after the main loop has run, so the test pumps until it
    // does. A timeout isn't checked here but shows in the next expectation.
    harness.main.PumpUntil([&] { return manager->Session().TimeElapsed > 0; });
    EXPECT_DOUBLE_EQ(manager->Session().TimeElapsed, 30.0);

    player.Advance(60);
    StartLevel();
    EndLevel(true);
    RunUntilRecorded(1);
    EXPECT_DOUBLE_EQ(manager->Session().TimeElapsed, 30.0);
}

}  // namespace
}  // namespace glimvale
