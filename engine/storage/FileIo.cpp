// POSIX file reads and atomic replacement for the storage layer.
#include "engine/storage/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::fileio {
namespace {

// Reads a whole file into a string, or replaces one by filling a temporary file and renaming it
// over the target. Failures are turned into text from errno, so that text has to be built before a
// cleanup call such as close or unlink can overwrite errno. Reads and writes interrupted by a
// signal are retried.
std::string ErrnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " '" + path.string() + "': " + std::strerror(errno);
}

bool WriteFully(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        // One write may take only part of the data: if 4 of 10 bytes go out, the next pass starts
        // at offset 4 and asks for 6.
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadAll(const std::filesystem::path& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? std::string() : ErrnoText("cannot open", path);
        return std::nullopt;
    }
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        // Only a zero count ends the loop, since a short read can come before the end; an empty
        // file gives an empty string, not nullopt.
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

bool ReplaceAtomically(const std::filesystem::path& path, const std::filesystem::path& temp,
                       std::string_view content, std::string& error) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = ErrnoText("cannot create", temp);
        return false;
    }
    bool ok = WriteFully(fd, content);
    if (!ok) error = ErrnoText("cannot write", temp);
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    if (ok && ::fsync(fd) != 0) {
        error = ErrnoText("cannot flush", temp);
        ok = false;
    }
    // The descriptor is closed even after a failure, but an earlier error text is kept.
    if (::close(fd) != 0 && ok) {
        error = ErrnoText("cannot close", temp);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot rename over", path);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable only once the folder itself is on the disk.
    std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine::fileio
