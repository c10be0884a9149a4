#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Replaces a file's content in one step: the bytes go to a temporary file
// beside it, are flushed to the disk, and only then take the file's name, so
// a crash or a full disk mid-write leaves the previous content whole. Throws
// std::system_error naming the file and the step that failed; the previous
// content is then untouched.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace engine
