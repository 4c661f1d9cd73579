#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// Holds the data folder for one game process: while it lives, a second game started on the same
/// folder cannot take it, so two games never save over each other's progress. The lock is an
/// advisory lock on "<folder>/.lock", released by the system when the process ends, however it
/// ends, so a crashed game never leaves the folder locked.
class DataDirLock {
public:
    /// Takes the folder's lock; nothing (with the reason in `error`) when another process holds
    /// it or the lock file cannot be made.
    static std::optional<DataDirLock> Acquire(const std::filesystem::path& folder,
                                              std::string& error);

    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    /// Releases the lock.
    ~DataDirLock();

private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace platform
