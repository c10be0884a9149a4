#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace engine {

// Replaces a file's content in one step: the bytes go to a new temporary file beside it, are
// flushed to the disk, and only then take the file's name, so a crash or a full disk
// mid-write leaves the previous content whole. Throws std::system_error naming the file and
// the step that failed; the previous content is then untouched.
//
// The temporary file is always one this call creates afresh under a name of its own
// ("<name>.tmp-XXXXXX", owner-only, never through a link), so a link or a directory planted
// under a temporary name, a leftover of a crash or another writer of the same file cannot
// redirect or block the write. Only that file is ever removed. The result is owner-only.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);
// The same, but only when no file has the name yet: answers false, writing nothing, when one
// has (another process may have made it first).
bool WriteNewFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Renames a file that must not be lost (an unreadable save) to a name of its own beside it,
// "<name>.<label>-<UTC time>-<n>", counting n up until the name is free: it never replaces
// an existing file. Returns the new path; throws std::system_error when the file cannot be
// moved, and then it stays where it was.
std::filesystem::path MoveFileAside(const std::filesystem::path& path, std::string_view label);

// Removes what writes that never finished (a crash or a kill mid-write) left in `directory`:
// regular files named as WriteFileAtomically names its temporary files, last changed more than
// LeftoverTemporaryFileAge ago, since a younger one may be another process's write under way.
// Links, directories and every other name are left alone, and a file that cannot be removed
// is left for the next start. Returns how many were removed.
std::size_t RemoveLeftoverTemporaryFiles(const std::filesystem::path& directory);
inline constexpr std::chrono::minutes LeftoverTemporaryFileAge{1};

}  // namespace engine
