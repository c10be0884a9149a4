/*
 * Makes a unique directory, points the shared PlayerPrefs at it and undoes both on destruction, so
 * nested instances must end in reverse order.
 */
#include "platform/engine/TemporaryDataDirectory.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/engine/PlayerPrefs.h"

namespace engine {

TemporaryDataDirectory::TemporaryDataDirectory(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's in pattern. A throw here leaves PlayerPrefs
    // untouched.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("Cannot make a temporary data directory in " + pattern);
    _directory = pattern;
    _previous = PlayerPrefs::DataDirectory();
    PlayerPrefs::SetDataDirectory(_directory);
}

TemporaryDataDirectory::~TemporaryDataDirectory() {
    PlayerPrefs::SetDataDirectory(_previous);
    // With an error code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_directory, ignored);
}

}  // namespace engine
