/*
 * Exercises WriteFileAtomically and MoveFileAside on real files. A fixture gives each test its own
 * empty directory, and the tests judge a call by what is left there: the content of the files and
 * the complete list of names. That list is what exposes a temporary file left behind, so a test
 * may put nothing in the directory that it does not also expect in the list.
 */
#include "platform/engine/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    // The process id and the test's name keep test processes that run side by side out of each
    // other's directories.
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() /
        ("glimvale-atomic-" + std::to_string(getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path file = directory / "Save.json";

    void SetUp() override {
        // An earlier run that was cut short may have left files under the same name, and they
        // would show up in Names().
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Returns a sorted set, because directory_iterator gives entries in no particular order.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(AtomicFileTest, WritersOfOneFileNeverMeetOnATemporaryName) {
    // Each writer's content is long enough that two writes sharing a temporary file would
    // interleave or cut each other short.
    constexpr int Writers = 4;
    constexpr int WritesEach = 50;
    std::vector<std::string> contents;
    for (int writer = 0; writer < Writers; ++writer)
        contents.push_back(std::string(64 * 1024, static_cast<char>('a' + writer)));
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < Writers; ++writer)
        threads.emplace_back([&, writer] {
            for (int i = 0; i < WritesEach; ++i) {
                // An exception that left the thread's function would end the whole process, so a
                // failed write is counted here and judged after the join.
                try {
                    WriteFileAtomically(file, contents[static_cast<std::size_t>(writer)]);
                } catch (const std::system_error&) {
                    ++failures;
                }
            }
        });
    // The file and the count are looked at only once all 200 writes are over.
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures, 0);
    const std::string result = Read(file);
    // Which writer comes last is open, so any of the four contents will do, but it must be whole:
    // 65536 times the same letter.
    EXPECT_NE(std::find(contents.begin(), contents.end(), result), contents.end())
        << "the file holds a mix of writes";
    EXPECT_EQ(Names(), std::set<std::string>{"Save.json"});
}

TEST_F(AtomicFileTest, TheFileIsTheOwnersOnly) {
    WriteFileAtomically(file, "secret");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(Read(file), "secret");
}

TEST_F(AtomicFileTest, AFailedWriteRemovesOnlyItsOwnTemporaryFile) {
    // The target is a directory: the final rename fails.
    std::filesystem::create_directory(file);
    // A plausible temporary name, already taken by a file that the failing write must leave alone.
    std::ofstream(directory / "Save.json.tmp", std::ios::binary) << "someone else's";
    EXPECT_THROW(WriteFileAtomically(file, "new"), std::system_error);
    EXPECT_EQ(Names(), (std::set<std::string>{"Save.json", "Save.json.tmp"}));
    EXPECT_EQ(Read(directory / "Save.json.tmp"), "someone else's");
}

TEST_F(AtomicFileTest, FilesMovedAsideNeverReplaceOneAnother) {
    std::vector<std::filesystem::path> moved;
    for (const char* content : {"first", "second", "third"}) {
        std::ofstream(file, std::ios::binary) << content;
        moved.push_back(MoveFileAside(file, "corrupt"));
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // Three different paths in the set mean that no move reused an earlier name.
    ASSERT_EQ(std::set<std::filesystem::path>(moved.begin(), moved.end()).size(), 3u);
    EXPECT_EQ(Read(moved[0]), "first");
    EXPECT_EQ(Read(moved[1]), "second");
    EXPECT_EQ(Read(moved[2]), "third");
    for (const auto& path : moved) {
        EXPECT_EQ(path.parent_path(), directory);
        EXPECT_TRUE(path.filename().string().starts_with("Save.json.corrupt-"));
    }
}

TEST_F(AtomicFileTest, AFileThatIsNotThereCannotBeMovedAside) {
    EXPECT_THROW(MoveFileAside(file, "corrupt"), std::system_error);
    EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace engine
