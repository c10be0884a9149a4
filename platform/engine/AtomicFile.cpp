#include "platform/engine/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

namespace engine {
namespace {

// Enough names for every file moved aside within one second.
constexpr int MaxAsideAttempts = 10000;

// What follows a file's name in its temporary files' names; mkostemp fills the X's with
// letters and digits.
constexpr std::string_view TemporarySuffix = ".tmp-";
constexpr std::string_view TemporaryPattern = "XXXXXX";

bool IsTemporaryName(std::string_view name) {
    const std::size_t suffix = name.rfind(TemporarySuffix);
    if (suffix == std::string_view::npos || suffix == 0)
        return false;
    const std::string_view unique = name.substr(suffix + TemporarySuffix.size());
    return unique.size() == TemporaryPattern.size() &&
           std::all_of(unique.begin(), unique.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

[[noreturn]] void Fail(int error, const std::filesystem::path& path, std::string_view step) {
    throw std::system_error(error, std::generic_category(),
                            "cannot write " + path.string() + ": " + std::string(step));
}

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The rename is only durable once the directory entry is on the disk too. A
// failure here leaves the new content in place, so it is not reported.
void SyncDirectory(const std::filesystem::path& directory) {
    int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Renames without replacing: fails with EEXIST when `to` exists. File systems without the
// no-replace rename get a hard link and an unlink, which refuse an existing name as well.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

std::string UtcTimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

namespace {

// Writes `contents` to a fresh temporary file beside `path`, flushed, and gives it the name:
// replacing what is there, or only when nothing is. Answers false, writing nothing, when
// `replace` is false and the name is taken.
bool WriteThroughTemporary(const std::filesystem::path& path, std::string_view contents, bool replace) {
    std::filesystem::path pattern = path;
    pattern += TemporarySuffix;
    pattern += TemporaryPattern;
    std::string temporary = pattern.string();
    // mkostemp creates with O_CREAT | O_EXCL and mode 0600: a name that exists in any form,
    // a link included, is never opened but skipped.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        Fail(errno, path, "cannot create a temporary file beside it");

    auto abandon = [&](std::string_view step, int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        Fail(error, path, step);
    };
    if (!WriteAll(fd, contents))
        abandon("writing failed", errno);
    if (::fsync(fd) != 0)
        abandon("flushing to disk failed", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        abandon("closing failed", errno);
    if (replace) {
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            abandon("renaming the temporary file failed", errno);
    } else if (const int error = RenameNoReplace(temporary, path); error == EEXIST) {
        ::unlink(temporary.c_str());
        return false;
    } else if (error != 0) {
        abandon("renaming the temporary file failed", error);
    }
    SyncDirectory(path.parent_path());
    return true;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    WriteThroughTemporary(path, contents, true);
}

bool WriteNewFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    return WriteThroughTemporary(path, contents, false);
}

std::filesystem::path MoveFileAside(const std::filesystem::path& path, std::string_view label) {
    std::filesystem::path stem = path;
    // Appended piece by piece: adding to a temporary string trips a false GCC 12 -Wrestrict
    // alarm in optimised builds.
    std::string suffix(".");
    suffix += label;
    suffix += '-';
    suffix += UtcTimeStamp();
    suffix += '-';
    stem += suffix;
    for (int attempt = 1; attempt <= MaxAsideAttempts; ++attempt) {
        std::filesystem::path aside = stem;
        aside += std::to_string(attempt);
        const int error = RenameNoReplace(path, aside);
        if (error == 0) {
            SyncDirectory(path.parent_path());
            return aside;
        }
        if (error != EEXIST)
            throw std::system_error(error, std::generic_category(),
                                    "cannot move " + path.string() + " aside");
    }
    throw std::system_error(EEXIST, std::generic_category(),
                            "cannot move " + path.string() + " aside: no free name left");
}

std::size_t RemoveLeftoverTemporaryFiles(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error)
        return 0;
    const auto settled = std::filesystem::file_time_type::clock::now() - LeftoverTemporaryFileAge;
    std::size_t removed = 0;
    for (const std::filesystem::directory_entry& entry : entries) {
        if (!IsTemporaryName(entry.path().filename().string()))
            continue;
        // The entry's own type: a link is never followed, let alone removed.
        if (!entry.is_regular_file(error) || entry.is_symlink(error) ||
            entry.last_write_time(error) > settled || error)
            continue;
        if (::unlink(entry.path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace engine
