// The data folder lock: one holder at a time, across processes, and free again once released.
#include "platform/storage/data_dir_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_dir.h"

namespace platform {
namespace {

// Whether a child process can take the folder's lock right now.
bool OtherProcessCanLock(const std::filesystem::path& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::string error;
        ::_exit(DataDirLock::Acquire(folder, error) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DataDirLock, OneGameAtATimeAndFreeAfterRelease) {
    testing_support::TempDir dir;
    std::string error;
    {
        std::optional<DataDirLock> lock = DataDirLock::Acquire(dir.Path(), error);
        ASSERT_TRUE(lock) << error;
        EXPECT_FALSE(OtherProcessCanLock(dir.Path()));
        DataDirLock moved = std::move(*lock);
        lock.reset();
        EXPECT_FALSE(OtherProcessCanLock(dir.Path())) << "a move must keep the lock";
    }
    EXPECT_TRUE(OtherProcessCanLock(dir.Path()));
}

TEST(DataDirLock, AFolderThatCannotHoldTheLockFileSaysWhy) {
    std::string error;
    EXPECT_FALSE(DataDirLock::Acquire("/proc/no-such-folder", error));
    EXPECT_NE(error.find("/proc/no-such-folder/.lock"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
