/*
 * Guards a data folder with an exclusive flock on a file inside it, held for as long as the object
 * owns the open descriptor. Moving hands the descriptor over, with -1 marking an object that owns
 * nothing. The file itself stays on disk; its presence alone does not mean the folder is locked.
 */
#include "platform/storage/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace platform {

std::optional<DataDirLock> DataDirLock::Acquire(const std::filesystem::path& folder,
                                                std::string& error) {
    const std::filesystem::path file = folder / ".lock";
    // Close-on-exec keeps a program started by the game from inheriting the descriptor and holding
    // the lock after the game has exited.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot make " + file.string() + ": " +
                std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    // Fails at once instead of waiting when another holder has the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "another game is already using " + folder.string()
                                   : "cannot lock " + file.string() + ": " +
                                         std::error_code(why, std::generic_category()).message();
        return std::nullopt;
    }
    return DataDirLock(fd);
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        // Releases the lock this object held before it takes over the other one.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DataDirLock::~DataDirLock() {
    // Closing the descriptor drops the lock.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
