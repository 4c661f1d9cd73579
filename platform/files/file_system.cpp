/*
 * Wraps file and folder access so that failures come back as false or an empty optional, not as
 * exceptions from the filesystem calls. Writes go to a temporary neighbour that is flushed and
 * then renamed over the target, so a failed write leaves the old content in place. Reads check the
 * opened descriptor itself for type and size before any buffer is allocated.
 */
#include "platform/files/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform::files {
namespace fs = std::filesystem;

namespace {

// Writes everything to an open descriptor, retrying short writes and interruptions.
bool WriteFully(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that makes no progress counts as failure, otherwise the loop could spin forever.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads a descriptor that must be a regular file of at most `maxBytes`.
std::optional<std::vector<std::uint8_t>> ReadOpenFile(int fd, std::size_t maxBytes,
                                                      std::string& error) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // The struct starts zeroed, so when fstat itself fails the mode is 0 and the second
        // message is chosen.
        error = S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::error_code(errno, std::generic_category()).message();
            return std::nullopt;
        }
        // The buffer is then cut to what arrived: a file measured at 100 bytes that ends after 60
        // returns 60. Growth after the measurement is not read.
        if (n == 0) break;  // the file shrank while we read it
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool CreateDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // whether the folder is there afterwards.
    return DirectoryExists(path);
}

bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (path.empty() || DirectoryExists(path)) return false;
    // The temporary sits beside the target because rename can't cross file systems.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteFully(fd, bytes) && ::fsync(fd) == 0;
    // Closing is a separate step so the descriptor is released even when writing failed, and its
    // own error still counts before the rename.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path) {
    std::string ignored;
    // Half the largest size_t serves as practically no limit, and the error text is dropped.
    return ReadRegularFile(path, static_cast<std::size_t>(-1) / 2, ignored);
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path,
                                                         std::size_t maxBytes, std::string& error) {
    // Non-blocking, so a pipe in place of a file is refused instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> result = ReadOpenFile(fd, maxBytes, error);
    ::close(fd);
    return result;
}

}  // namespace platform::files
