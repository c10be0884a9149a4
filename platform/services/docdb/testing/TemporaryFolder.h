/*
 * Builds a scratch directory path from the process id and the running test's suite and name, so
 * test processes running side by side stay apart.
 */
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace docdb::testing {

// A folder of the running test's own, empty at the start and removed at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // Null unless a test is running, so construct this inside a test or its fixture.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        // Parameterized names such as "Suite/0" would otherwise nest directories.
        std::replace(name.begin(), name.end(), '/', '-');
        _path = std::filesystem::temp_directory_path() /
                ("glimvale-docdb-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TemporaryFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const noexcept { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

}  // namespace docdb::testing
