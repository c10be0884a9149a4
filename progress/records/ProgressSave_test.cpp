#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <latch>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/async/ThreadPool.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "progress/records/Progress.h"
#include "progress/records/RecordJson.h"
#include "progress/records/SaveUtility.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using engine::PlayerPrefs;

const Timestamp FirstStart(1'700'000'000, 0);
// "Progress.corrupt-<UTC time>-<n>".
constexpr const char* KeptCopyName = R"(Progress\.corrupt-[0-9TZ:.-]+-[0-9]+)";
const Timestamp SecondStart(1'700'086'400, 0);  // a day later

// A device of its own: the saves of one test land in a profile directory of its own.
class ProgressSaveTest : public ::testing::Test {
protected:
    // What the next start of the program reads: the store as it is on the disk.
    static ProgressData Restart(Timestamp now = SecondStart) {
        PlayerPrefs::SetDataDirectory(PlayerPrefs::DataDirectory());
        return Progress::ReadLocalSave(now);
    }
    std::vector<std::filesystem::path> CorruptCopies() const {
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(profile.Path())) {
            if (entry.path().filename().string().starts_with("Progress.corrupt-"))
                copies.push_back(entry.path().filename());
        }
        std::sort(copies.begin(), copies.end());
        return copies;
    }
    std::string FileText(const std::filesystem::path& name) const {
        std::ifstream in(profile.Path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Stores `text` under "Progress" as an older or damaged program would have left it.
    static void StoreText(const std::string& text) {
        PlayerPrefs::SetString(Progress::ProgressPlayerPrefsKey, text);
        PlayerPrefs::Save();
    }

    engine::TemporaryDataDirectory profile{"glimvale-progress-save"};
};

TEST_F(ProgressSaveTest, WithNothingSavedTheServiceStartsWithANewPlayer) {
    const ProgressData record = Progress::ReadLocalSave(FirstStart);

    EXPECT_EQ(WriteRecordJson(record), WriteRecordJson(ProgressData(FirstStart)));
    EXPECT_TRUE(CorruptCopies().empty());
}

TEST_F(ProgressSaveTest, ASavedPlayerComesBackAtTheNextStartWithoutTheDeviceIdentifier) {
    Progress progress(Progress::ReadLocalSave(FirstStart));
    progress.SetGold(1234);
    progress.SetLife(2);
    progress.SetMusicOff(true);
    progress.SetDeviceID("device-1");
    progress.SetInfiniteLifeBonus(BonusData(FirstStart, SecondStart));
    progress.CurrentThemeCompletedInteractions()->push_back(6);

    progress.SaveProgressDataLocally();

    // The save clears the record's own flag; the nested records keep theirs.
    EXPECT_TRUE(progress.progressData().IsDirty());
    EXPECT_TRUE(progress.progressData().Preferences.IsDirty());
    const ProgressData restored = Restart();
    nlohmann::json expected = WriteRecordJson(progress.progressData());
    expected["DeviceID"] = nullptr;
    EXPECT_EQ(WriteRecordJson(restored), expected);
    EXPECT_EQ(restored.LifeCountdownStartTimestamp, FirstStart);
    EXPECT_FALSE(restored.IsDirty());
}

TEST_F(ProgressSaveTest, TheSaveIsOneCompactJsonText) {
    Progress progress(ProgressData{FirstStart});
    progress.SaveProgressDataLocally();

    const std::string text = SaveUtility::GetText(Progress::ProgressPlayerPrefsKey);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(text), WriteRecordJson(progress.progressData()));
}

TEST_F(ProgressSaveTest, AnUnreadableSaveIsKeptBesideTheStoreAndANewPlayerStarts) {
    const struct {
        const char* name;
        std::string text;
        const char* logged;
    } cases[] = {
        {"torn text", R"({"Gold": 120, "Life": 3, "Pla)", "parse error"},
        {"not an object", "[1, 2, 3]", "expected an object of ProgressData"},
        {"a member of the wrong kind", R"({"Gold": "many"})", "'Gold' holds \"many\""},
        {"negative gold", R"({"Gold": -5})", "Invalid Gold value '-5'"},
        {"negative player level", R"({"PlayerLevel": -1})", "Player level cannot be less than zero"},
        {"negative lives", R"({"Life": -2})", "Life cannot be less than zero"},
        {"negative stardust", R"({"StarDust": -2})", "Invalid Stardust value '-2'"},
        {"negative theme index", R"({"CurrentThemeData": {"ThemeIndex": -1}})",
         "ThemeIndex cannot be less than zero"},
        // Refused before anything walks them: a message about them would recurse over them.
        {"a value nested 100,000 levels deep",
         R"({"Gold": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
         "the JSON nests deeper than 128 levels"},
        {"a record nested 100,000 levels deep",
         std::string(100'000, '[') + std::string(100'000, ']'),
         "the JSON nests deeper than 128 levels"},
        {"a torn text 200,000 letters long", R"({"Username": ")" + std::string(200'000, 'x'),
         "missing closing quote"},
    };
    for (const auto& damaged : cases) {
        std::filesystem::remove_all(profile.Path());
        PlayerPrefs::SetDataDirectory(profile.Path());
        StoreText(damaged.text);
        engine::LogCapture log;

        const ProgressData record = Restart(FirstStart);

        EXPECT_EQ(WriteRecordJson(record), WriteRecordJson(ProgressData(FirstStart)))
            << damaged.name;
        const auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u) << damaged.name;
        EXPECT_THAT(copies[0].string(), ::testing::MatchesRegex(KeptCopyName)) << damaged.name;
        EXPECT_EQ(FileText(copies[0]), damaged.text) << damaged.name;
        ASSERT_EQ(log.Count(engine::LogType::Error), 1u) << damaged.name;
        const std::string message = log.Messages(engine::LogType::Error)[0];
        EXPECT_THAT(message, ::testing::HasSubstr(damaged.logged)) << damaged.name;
        EXPECT_THAT(message, ::testing::HasSubstr(copies[0].string())) << damaged.name;
        EXPECT_LT(message.size(), 1000u) << damaged.name << ": the message echoes the save";
    }
}

// Purses and counters stop at the most a count holds: a save that holds more (an older
// version's, or one edited by hand) reads as that, with a warning, and the win that follows
// still books.
TEST_F(ProgressSaveTest, ACountPastItsMaximumIsReadAsTheMaximumAndAWinStillBooks) {
    constexpr int Max = ProgressData::MaxCounterValue;
    constexpr int IntMax = std::numeric_limits<int>::max();
    const struct {
        const char* name;
        int stored;
    } counts[] = {{"Gold", Max}, {"Gold", Max + 1}, {"Gold", 2'147'483'600},
                  {"StarDust", IntMax}, {"ConsecutiveWinsCount", IntMax},
                  {"BombBooster", IntMax}};
    for (const auto& count : counts) {
        SCOPED_TRACE(std::string(count.name) + " " + std::to_string(count.stored));
        StoreText(nlohmann::json{{count.name, count.stored}}.dump());
        engine::LogCapture log;

        testing::PlayerServices player(Restart(FirstStart));
        const nlohmann::json read = WriteRecordJson(player.progress.progressData());
        EXPECT_EQ(read[count.name], Max);
        EXPECT_EQ(log.Count(engine::LogType::Warning), count.stored > Max ? 1u : 0u);
        if (count.stored > Max) {
            EXPECT_THAT(log.Messages(engine::LogType::Warning)[0],
                        ::testing::HasSubstr(std::string(count.name) + " " +
                                             std::to_string(count.stored)));
        }
        EXPECT_TRUE(CorruptCopies().empty()) << "the player is not started anew";

        // The win's booking, as the level's end makes it.
        player.utilities.IncreaseConsecutiveWinsCount();
        player.utilities.IncreasePlayerLevel();
        player.utilities.AddGoldToPlayer(28);
        player.utilities.AddStardustToPlayer(1);
        player.utilities.GiveBoosterToPlayer(Constants::ItemType::Bomb, 1);
        const nlohmann::json won = WriteRecordJson(player.progress.progressData());
        EXPECT_EQ(won[count.name], Max);
        EXPECT_EQ(won["PlayerLevel"], 1);
    }
}

TEST_F(ProgressSaveTest, TheNewPlayersSaveLeavesTheKeptCopiesAndEachCopyHasItsOwnName) {
    engine::LogCapture log;
    StoreText("first damage");
    Progress progress(Restart(FirstStart));
    progress.SaveProgressDataLocally();
    // A second damaged save, within the same second or not, gets a copy of its own.
    StoreText("second damage");
    Restart(FirstStart);

    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> texts{FileText(copies[0]), FileText(copies[1])};
    std::sort(texts.begin(), texts.end());
    EXPECT_THAT(texts, ::testing::ElementsAre("first damage", "second damage"));
    EXPECT_FALSE(std::filesystem::exists(profile.Path() / "Progress"));
}

// Reads what a child process reports through its pipe: the gold of each save it finished.
class SaveReports {
public:
    explicit SaveReports(int fd) : _fd(fd) {}
    // Blocks until one more report came; false once the writer is gone.
    bool Next() {
        int gold = 0;
        std::size_t got = 0;
        while (got < sizeof gold) {
            const ssize_t n = ::read(_fd, reinterpret_cast<char*>(&gold) + got, sizeof gold - got);
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        lastGold = gold;
        return true;
    }

    int lastGold = -1;

private:
    int _fd;
};

// A child process keeps raising the gold and saving; it is killed at seeded points, from just
// after a save to deep inside the next one. After every kill the store holds either the last
// save the child reported or the one it was writing, each whole.
TEST_F(ProgressSaveTest, AKillAtAnyPointLeavesTheOldRecordOrTheNewOneNeverATornOne) {
    constexpr int Kills = 40;
    std::mt19937 killPoints(15);
    Progress(ProgressData{FirstStart}).SaveProgressDataLocally();
    int storedGold = ProgressData(FirstStart).Gold;

    for (int kill = 0; kill < Kills; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            Progress progress(Progress::ReadLocalSave(FirstStart));
            for (int save = 0; save < 100'000; ++save) {
                progress.SetGold(progress.Gold() + 1);
                progress.SaveProgressDataLocally();
                const int gold = progress.Gold();
                if (::write(pipeEnds[1], &gold, sizeof gold) != sizeof gold)
                    break;
            }
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        SaveReports reports(pipeEnds[0]);
        const int savesFirst = std::uniform_int_distribution<int>(0, 3)(killPoints);
        for (int save = 0; save < savesFirst; ++save)
            ASSERT_TRUE(reports.Next());
        // A seeded amount of work moves the kill somewhere into the save under way.
        const int spins = std::uniform_int_distribution<int>(0, 200'000)(killPoints);
        volatile int spun = 0;
        for (int spin = 0; spin < spins; ++spin)
            spun = spin;
        (void)spun;
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        while (reports.Next()) {
        }
        ::close(pipeEnds[0]);

        const int confirmed = reports.lastGold < 0 ? storedGold : reports.lastGold;
        engine::LogCapture log;
        const ProgressData restored = Restart(FirstStart);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << "kill " << kill;
        ASSERT_TRUE(CorruptCopies().empty()) << "kill " << kill;
        EXPECT_TRUE(restored.Gold == confirmed || restored.Gold == confirmed + 1)
            << "kill " << kill << ": gold " << restored.Gold << ", last reported " << confirmed;
        ProgressData expected(FirstStart);
        expected.Gold = restored.Gold;
        EXPECT_EQ(WriteRecordJson(restored), WriteRecordJson(expected)) << "kill " << kill;
        storedGold = restored.Gold;
    }
}

// The saves of the synchronisations write the file on workers; the file only moves forward.
class ProgressBackgroundSaveTest : public ProgressSaveTest {
protected:
    // The gold the preference file on the disk holds, -1 while none is there.
    int GoldOnTheDisk() const {
        const std::string text = FileText(PlayerPrefs::FilePath().filename());
        if (text.empty())
            return -1;
        const auto stored = nlohmann::json::parse(text);
        return nlohmann::json::parse(
                   stored.at("string").at(Progress::ProgressPlayerPrefsKey).get<std::string>())
            .at("Gold")
            .get<int>();
    }
    // Runs the save a level's end makes (signed out: the local save alone).
    void SaveWithGold(Progress& progress, int gold) {
        progress.SetGold(gold);
        progress.SendProgressDataToFirestoreFireAndForget();
    }

    // Returns once every job queued on `workers` so far has ended, and resumes on the main
    // thread what they finished.
    void Drain(async::ThreadPool& workers, std::ptrdiff_t threads) {
        auto everyWorker = std::make_shared<std::latch>(threads + 1);
        for (std::ptrdiff_t worker = 0; worker < threads; ++worker)
            workers.Enqueue([everyWorker] { everyWorker->arrive_and_wait(); });
        everyWorker->arrive_and_wait();
        main.dispatcher.Pump();
    }

    async::testing::MainThread main;
};

TEST_F(ProgressBackgroundSaveTest, SavesInARowLandInTheirOrderAndTheLastOneStays) {
    constexpr int Saves = 20;
    async::ThreadPool workers(2);  // two writes may run at once
    Progress progress(ProgressData{FirstStart});
    progress.SetSaveWorkers(workers);

    for (int save = 1; save <= Saves; ++save)
        SaveWithGold(progress, save * 10);

    Drain(workers, 2);
    EXPECT_EQ(GoldOnTheDisk(), Saves * 10);
    EXPECT_EQ(Restart().Gold, Saves * 10);
}

TEST_F(ProgressBackgroundSaveTest, ASaveStillWaitingForAWorkerIsWrittenAtDispose) {
    async::ThreadPool workers(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    workers.Enqueue([released] { released.wait(); });  // the one worker is busy
    Progress progress(ProgressData{FirstStart});
    progress.SetSaveWorkers(workers);
    SaveWithGold(progress, 70);
    main.dispatcher.Pump();
    EXPECT_EQ(GoldOnTheDisk(), -1);  // the frame did not wait for the disk

    progress.Dispose();
    EXPECT_EQ(GoldOnTheDisk(), 70);

    // The queued write then finds nothing left to write.
    release.set_value();
    Drain(workers, 1);
    EXPECT_EQ(GoldOnTheDisk(), 70);
    EXPECT_EQ(Restart().Gold, 70);
}

}  // namespace
}  // namespace glimvale
