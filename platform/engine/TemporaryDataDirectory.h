#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// A new, empty data directory for PlayerPrefs while it lives, so a run or a test never reads
// or changes what the player saved on this device. The directory set before comes back and
// the temporary one is removed when it ends. Throws std::runtime_error when no directory can
// be made.
class TemporaryDataDirectory {
public:
    // Made as "<system temporary directory>/<prefix>-XXXXXX".
    explicit TemporaryDataDirectory(std::string_view prefix = "glimvale");
    ~TemporaryDataDirectory();
    TemporaryDataDirectory(const TemporaryDataDirectory&) = delete;
    TemporaryDataDirectory& operator=(const TemporaryDataDirectory&) = delete;

    const std::filesystem::path& Path() const { return _directory; }

private:
    std::filesystem::path _directory;
    std::filesystem::path _previous;
};

}  // namespace engine
