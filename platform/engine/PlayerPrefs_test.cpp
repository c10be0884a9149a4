/*
 * Checks the preferences store against real files on disk: what survives a restart, what is
 * refused, and what becomes of damaged files, failed saves and abandoned temporary files. The
 * store is static state shared by the whole process, so the fixture points it at a directory of
 * its own before a test and back to the default afterwards. Setting the same directory again
 * stands for a restart and drops values that were not saved. Two parameterised suites run one test
 * body over a table of damaged files and over a table of things left at a temporary file's name.
 */
#include "platform/engine/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"

namespace engine {
namespace {

// A directory of this test's own; parameterised test names hold '/'.
std::filesystem::path UniqueDirectory() {
    // The process id keeps runs at the same time apart, and the test's name keeps the tests of one
    // run apart. current_test_info() is null while no test runs, so call this from a fixture or a
    // test body.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return std::filesystem::temp_directory_path() /
           ("glimvale-prefs-" + std::to_string(getpid()) + "-" + name);
}

// Building the fixture works out both paths but creates nothing on disk. A test that plants files
// needs WriteFile() or an earlier Save() to make the directory.
class PlayerPrefsTest : public ::testing::Test {
protected:
    std::filesystem::path directory = UniqueDirectory();
    std::filesystem::path file = directory / "PlayerPrefs.json";

    void SetUp() override {
        // A killed run with the same process id may have left files here, which the store would
        // read as saved preferences.
        std::filesystem::remove_all(directory);
        PlayerPrefs::SetDataDirectory(directory);
    }
    void TearDown() override {
        // The store is turned away from the directory before the directory is deleted.
        PlayerPrefs::SetDataDirectory({});
        std::filesystem::remove_all(directory);
    }

    // What the next run of the program sees.
    void Restart() { PlayerPrefs::SetDataDirectory(directory); }

    static std::string Read(const std::filesystem::path& path) {
        // Binary mode keeps the bytes as they are for exact comparison. A file that cannot be
        // opened reads as an empty string, not as an error.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Replaces the preferences file behind the store's back; callers restart afterwards so that
    // the store reads it. The directory is made here because SetUp() removes it.
    void WriteFile(const std::string& text) {
        std::filesystem::create_directories(directory);
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(PlayerPrefsTest, EveryTypeSurvivesARestartExactly) {
    PlayerPrefs::SetString("Progress", R"({"level": 3, "name": "Zoë 🌟"})");
    PlayerPrefs::SetString("", "empty key");
    PlayerPrefs::SetString("Blank", "");
    PlayerPrefs::SetInt("Low", INT_MIN);
    PlayerPrefs::SetInt("High", INT_MAX);
    // The checks below compare floats without tolerance, so the file must hold enough digits to
    // give back the very same float.
    PlayerPrefs::SetFloat("Tenth", 0.1f);
    PlayerPrefs::SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
    PlayerPrefs::SetFloat("Huge", -std::numeric_limits<float>::max());
    // JSON has no number for infinity or NaN, so these two need a form of their own in the file.
    PlayerPrefs::SetFloat("Infinite", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("Unknown", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::Save();
    Restart();

    EXPECT_EQ(PlayerPrefs::GetString("Progress"), R"({"level": 3, "name": "Zoë 🌟"})");
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    EXPECT_TRUE(PlayerPrefs::HasKey("Blank"));
    // The default differs from the stored blank, so a getter that took a blank value for a missing
    // one would be caught.
    EXPECT_EQ(PlayerPrefs::GetString("Blank", "default"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("Low"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("High"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("Tenth"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(PlayerPrefs::GetFloat("Huge"), -std::numeric_limits<float>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("Infinite"), std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so EXPECT_EQ would fail here even for the right answer.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("Unknown")));
}

TEST_F(PlayerPrefsTest, GettersGiveTheirDefaultForMissingKeysAndOtherTypes) {
    PlayerPrefs::SetInt("Count", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Missing", 7), 7);
    // The key exists as an int, and the other getters must not convert it: the float getter gives
    // 1.5, not 4.0.
    EXPECT_EQ(PlayerPrefs::GetString("Count", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetFloat("Count", 1.5f), 1.5f);

    // Setting another type replaces the value and its type.
    PlayerPrefs::SetString("Count", "four");
    EXPECT_EQ(PlayerPrefs::GetInt("Count", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Count"), "four");
}

TEST_F(PlayerPrefsTest, DeletedKeysStayDeletedAfterARestart) {
    PlayerPrefs::SetInt("GDPR_device", 2);
    PlayerPrefs::SetInt("Keep", 1);
    // Saving before the delete puts the key on disk, so the second save has to take it out of the
    // file and not just out of memory.
    PlayerPrefs::Save();
    EXPECT_TRUE(PlayerPrefs::HasKey("GDPR_device"));
    PlayerPrefs::DeleteKey("GDPR_device");
    PlayerPrefs::DeleteKey("NeverThere");
    EXPECT_FALSE(PlayerPrefs::HasKey("GDPR_device"));
    PlayerPrefs::Save();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("GDPR_device"));
    EXPECT_EQ(PlayerPrefs::GetInt("Keep"), 1);
}

TEST_F(PlayerPrefsTest, ValuesReachTheDiskOnlyOnSave) {
    PlayerPrefs::SetInt("Unsaved", 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Nothing was saved, so the restart must lose the value.
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("Unsaved"));
}

TEST_F(PlayerPrefsTest, InvalidTextIsRefusedAndChangesNothing) {
    PlayerPrefs::SetString("Name", "kept");
    // \xC3 opens a two-byte UTF-8 sequence whose second byte never comes.
    EXPECT_THROW(PlayerPrefs::SetString("Name", "bad \xC3"), std::invalid_argument);
    // The byte 0xFF occurs nowhere in UTF-8; keys are held to the same rule as values.
    EXPECT_THROW(PlayerPrefs::SetInt("bad \xFF key", 1), std::invalid_argument);
    // These three bytes spell the surrogate U+D800, which has the shape of UTF-8 but is forbidden
    // in it.
    EXPECT_THROW(PlayerPrefs::SetString("Name", "surrogate \xED\xA0\x80"), std::invalid_argument);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "kept");
    EXPECT_FALSE(PlayerPrefs::HasKey("bad \xFF key"));
    // An exception here fails the test, so this shows that no refused text stayed behind to spoil
    // the write.
    PlayerPrefs::Save();
}

TEST_F(PlayerPrefsTest, DefaultDirectoryFollowsXdgDataHomeThenHome) {
    // Copies the value, since a later setenv() may invalidate the pointer from getenv(). An unset
    // variable gives nullopt, which keeps it apart from one that is set but blank.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    auto xdg = saved("XDG_DATA_HOME");
    auto home = saved("HOME");
    // The fixture's directory takes precedence over the environment, so it is dropped before the
    // lookups.
    PlayerPrefs::SetDataDirectory({});

    setenv("XDG_DATA_HOME", "/data/player", 1);
    EXPECT_EQ(PlayerPrefs::DataDirectory(), std::filesystem::path("/data/player/glimvale"));
    setenv("HOME", "/home/player", 1);
    // A relative XDG_DATA_HOME is passed over, and the lookup goes on to HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(PlayerPrefs::DataDirectory(),
              std::filesystem::path("/home/player/.local/share/glimvale"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PlayerPrefs::FilePath(),
              std::filesystem::path("/home/player/.local/share/glimvale/PlayerPrefs.json"));

    // The environment belongs to the whole process. The checks above are EXPECT and not ASSERT, so
    // a failed one still reaches these lines.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

// Each of these files is unreadable as preferences.
struct CorruptCase {
    std::string name;
    std::string text;
    // A case that leaves this out passes the message check, because find() of an empty string
    // succeeds at position 0.
    std::string said{};  // what the message says of the problem, when the case names it
};

// GoogleTest finds this by argument type and prints the name in its reports in place of the text,
// which can be over a megabyte long. It has to stay in the namespace of CorruptCase.
void PrintTo(const CorruptCase& value, std::ostream* out) {
    *out << value.name;
}

// Nested(2) gives "[[]]". At a depth of 100000, a parser that recurses without a limit could run
// out of stack.
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The unreadable copies moved aside in the directory, by name.
std::vector<std::filesystem::path> CorruptCopies(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().filename().string().starts_with("PlayerPrefs.json.corrupt-"))
            copies.push_back(entry.path());
    // directory_iterator promises no order, so the names are sorted to give the same result each
    // time.
    std::sort(copies.begin(), copies.end());
    return copies;
}

class CorruptPlayerPrefsTest : public PlayerPrefsTest,
                               public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPlayerPrefsTest, IsMovedAsideAtOnceAndReportedBriefly) {
    const std::string corrupt = GetParam().text;
    WriteFile(corrupt);
    Restart();
    // Capture starts after the restart, so the one error counted below must come from HasKey():
    // the file is read at the first use, not when the directory is set.
    LogCapture log;

    EXPECT_FALSE(PlayerPrefs::HasKey("Music"));
    // ASSERT and not EXPECT, because the next line takes element 0.
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    const std::string message = log.Messages(LogType::Error)[0];
    EXPECT_TRUE(log.Contains(file.string()));
    // Some cases hold a key of 1,048,576 letters, so quoting the file in full would go far past
    // this limit.
    EXPECT_LT(message.size(), 600u) << "the message echoes the file";
    EXPECT_NE(message.find(GetParam().said), std::string::npos) << message;

    // Kept before anything else happens, and not replaced by the next save.
    std::vector<std::filesystem::path> copies = CorruptCopies(directory);
    ASSERT_EQ(copies.size(), 1u);
    // The copy must match byte for byte, so that whatever was still readable in it can be
    // recovered by hand.
    EXPECT_EQ(Read(copies[0]), corrupt);
    EXPECT_NE(message.find(copies[0].string()), std::string::npos);
    PlayerPrefs::SetInt("Music", 1);
    PlayerPrefs::Save();
    EXPECT_EQ(Read(copies[0]), corrupt);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1);
    // Still the one error from before: the file written by the save was read back without
    // complaint.
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

const std::string HugeKey(1 << 20, 'k');

// The cases fall into broken JSON, sound JSON of the wrong shape, and input that is very large or
// deep. KeyTwice names one key in two sections, which a check within a single section would miss.
// IntOutOfRange uses 3000000000, above the int maximum of 2147483647. The last argument makes the
// case name part of the test name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptPlayerPrefsTest,
    ::testing::Values(CorruptCase{"Truncated", R"({"int": {"Music": 1)"}, CorruptCase{"Empty", ""},
                      CorruptCase{"NotAnObject", "[1, 2]"},
                      CorruptCase{"UnknownSection", R"({"bool": {"Music": true}})"},
                      CorruptCase{"WrongType", R"({"int": {"Music": "loud"}})"},
                      CorruptCase{"IntOutOfRange", R"({"int": {"Music": 3000000000}})"},
                      CorruptCase{"FloatAsInt", R"({"int": {"Music": 1.5}})"},
                      CorruptCase{"KeyTwice", R"({"int": {"Music": 1}, "string": {"Music": "x"}})"},
                      // Neither copy of a section or key named twice may silently win.
                      CorruptCase{"SectionTwice",
                                  R"({"int": {"GDPR_device": 2}, "string": {}, "int": {"Music": 1}})",
                                  "the key \"int\" twice"},
                      CorruptCase{"KeyTwiceInASection", R"({"int": {"Music": 1, "Music": 2}})",
                                  "the key \"Music\" twice"},
                      CorruptCase{"TornHugeText", R"({"string": {"Music": ")" + HugeKey,
                                  "missing closing quote"},
                      CorruptCase{"InvalidUtf8", "{\"string\": {\"Music\": \"\xC3\"}}"},
                      CorruptCase{"DeeplyNested", Nested(100000)},
                      CorruptCase{"DeeplyNestedValue",
                                  R"({"string": {"Music": )" + Nested(100000) + "}}"},
                      CorruptCase{"ShallowNestedValue", R"({"float": {"Music": [[1]]}})"},
                      CorruptCase{"HugeKeyOfTheWrongType",
                                  R"({"int": {")" + HugeKey + R"(": ")" + HugeKey + R"("}})"},
                      CorruptCase{"HugeSection", R"({")" + HugeKey + R"(": {}})"}),
    [](const auto& info) { return info.param.name; });

// Two damaged files appear in turn at the same path. The second must not overwrite the copy kept
// of the first.
TEST_F(PlayerPrefsTest, EveryUnreadableFileIsKeptUnderANameOfItsOwn) {
    const std::string older = R"({"int": {"Level": )";
    const std::string newer = "[]";
    for (const std::string& corrupt : {older, newer}) {
        WriteFile(corrupt);
        LogCapture log;
        Restart();
        // This first use moves the file aside, which has to happen before the next round writes
        // over it.
        EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    }
    std::vector<std::string> kept;
    for (const auto& copy : CorruptCopies(directory))
        kept.push_back(Read(copy));
    std::vector<std::string> expected{older, newer};
    // Both lists are sorted because the names of the copies need not follow the order in which
    // they were made.
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

// A kill in the middle of a save leaves the atomic writer's temporary file behind. The
// profile's first use removes those of every file in it, and nothing else: not a write
// another process may have under way, not a link, a directory or another name.
TEST_F(PlayerPrefsTest, LeftoversOfWritesThatNeverFinishedAreRemovedAtTheFirstUse) {
    // The save also creates the directory, which plant() needs.
    PlayerPrefs::SetInt("Level", 12);
    PlayerPrefs::Save();
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const auto plant = [&](const char* name, bool stale) {
        const std::filesystem::path path = directory / name;
        std::ofstream(path, std::ios::binary) << R"({"int": {"Lev)";
        // The age tells a dead write from a live one: a file stamped an hour ago counts as
        // abandoned, a fresh one may still be in use.
        if (stale)
            std::filesystem::last_write_time(path, longAgo);
        return path;
    };
    // The cleanup goes by the ending, ".tmp-" and six letters or digits, so files the store does
    // not own are covered too.
    const std::vector<std::filesystem::path> leftovers = {
        plant("PlayerPrefs.json.tmp-a1B2c3", true), plant("documents.db.tmp-ZZ9zz9", true),
        plant("CloudSession.tmp-000000", true)};
    // Each of these misses one condition: the first is fresh, the second has no suffix, the next
    // two have three and seven characters in place of six, and the last has no file name before
    // ".tmp-".
    std::vector<std::filesystem::path> kept = {
        plant("PlayerPrefs.json.tmp-b2C3d4", false), plant("PlayerPrefs.json.tmp", true),
        plant("notes.tmp-abc", true), plant("PlayerPrefs.json.tmp-a1B2c3d", true),
        plant(".tmp-a1B2c3", true)};
    // The victim is an old regular file, so a cleanup that judged the link by its target would
    // take the link for a leftover.
    const std::filesystem::path victim = plant("victim.txt", true);
    kept.push_back(directory / "Progress.tmp-Lnk123");
    std::filesystem::create_symlink(victim, kept.back());
    kept.push_back(directory / "Progress.tmp-Dir123");
    std::filesystem::create_directory(kept.back());
    // Made old on purpose, so that its age cannot be the reason it is kept.
    std::filesystem::last_write_time(kept.back(), longAgo);

    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 12);
    for (const auto& leftover : leftovers)
        EXPECT_FALSE(std::filesystem::exists(leftover)) << leftover;
    for (const auto& path : kept)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << path;
    EXPECT_TRUE(std::filesystem::exists(victim));
}

// Limits the size of any file this process writes, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error that the store can report.
        _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_previous);
        rlimit limited = _previous;
        // Only the soft limit is lowered, so the destructor may raise it again without privileges.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // The limit goes back first, while the signal is still ignored.
        setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _previousHandler);
    }

private:
    rlimit _previous{};
    void (*_previousHandler)(int);
};

TEST_F(PlayerPrefsTest, AFailedSaveKeepsThePreviousFileAndTheValues) {
    PlayerPrefs::SetString("Progress", "saved");
    PlayerPrefs::Save();
    const std::string before = Read(file);

    PlayerPrefs::SetString("Progress", std::string(4096, 'x'));
    {
        // The value alone has 4096 bytes, so the write breaks off at 256. The inner block ends the
        // limit before the checks and the second save.
        FileSizeLimit limit(256);
        EXPECT_THROW(PlayerPrefs::Save(), PlayerPrefsException);
    }
    EXPECT_EQ(Read(file), before);
    // Exactly one entry may remain, the preferences file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                            std::filesystem::directory_iterator()),
              1)
        << "the temporary file was left behind";

    // The value is not set again: the failed save must have kept it in memory, ready for another
    // try.
    PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("Progress"), std::string(4096, 'x'));
}

// What another program or a crash may leave under the name a temporary file once had.
struct Leftover {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. All
    // take the victim, though only the link case uses it.
    void (*plant)(const std::filesystem::path& temporary, const std::filesystem::path& victim);
};

void PrintTo(const Leftover& value, std::ostream* out) {
    *out << value.name;
}

class LeftoverTemporaryTest : public PlayerPrefsTest,
                              public ::testing::WithParamInterface<Leftover> {};

TEST_P(LeftoverTemporaryTest, NeitherRedirectsNorBlocksASave) {
    PlayerPrefs::SetInt("Level", 12);
    PlayerPrefs::Save();
    const std::filesystem::path temporary = directory / "PlayerPrefs.json.tmp";
    const std::filesystem::path victim = directory / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "not yours";
    GetParam().plant(temporary, victim);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 12);

    // Two rounds, so that a save which works once but trips over its own result is noticed.
    for (int level : {13, 14}) {
        PlayerPrefs::SetInt("Level", level);
        ASSERT_NO_THROW(PlayerPrefs::Save());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), level);
    }
    EXPECT_EQ(Read(victim), "not yours");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(temporary)))
        << "a file this process did not make was removed";
    // Renaming a planted link onto the preferences file would leave a link here.
    EXPECT_FALSE(std::filesystem::is_symlink(file));
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, LeftoverTemporaryTest,
    ::testing::Values(
        Leftover{"HalfWrittenFile",
                 [](const std::filesystem::path& temporary, const std::filesystem::path&) {
                     std::ofstream(temporary, std::ios::binary) << R"({"int": {"Lev)";
                 }},
        Leftover{"LinkToAnotherFile",
                 [](const std::filesystem::path& temporary, const std::filesystem::path& victim) {
                     // A save that opened this name for writing would go through the link and
                     // overwrite the victim.
                     std::filesystem::create_symlink(victim, temporary);
                 }},
        Leftover{"Directory",
                 [](const std::filesystem::path& temporary, const std::filesystem::path&) {
                     // A directory cannot be opened for writing as a file, so a save that relied
                     // on this name would fail.
                     std::filesystem::create_directory(temporary);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
