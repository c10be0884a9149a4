#include "platform/engine/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace engine {
namespace {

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

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail(errno, path, "cannot create " + temporary.string());

    auto abandon = [&](std::string_view step) {
        int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        Fail(error, path, step);
    };
    if (!WriteAll(fd, contents))
        abandon("writing failed");
    if (::fsync(fd) != 0)
        abandon("flushing to disk failed");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        abandon("closing failed");
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        abandon("renaming the temporary file failed");
    SyncDirectory(path.parent_path());
}

}  // namespace engine
