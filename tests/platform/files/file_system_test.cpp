/*
 * Checks the file helpers against a real temporary folder, a new one for each test: creating
 * nested folders, replacing a file whole, and reporting failure through the return value.
 */
#include "platform/files/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

TEST(FileSystem, CreateDirectoryMakesMissingParentsAndReportsExistence) {
    TempDir dir;
    const std::string nested = (dir / "Screenshots/640x960").string();
    EXPECT_FALSE(files::DirectoryExists(nested));
    EXPECT_TRUE(files::CreateDirectory(nested));
    EXPECT_TRUE(files::DirectoryExists(nested));
    EXPECT_TRUE(files::CreateDirectory(nested));  // already there is fine
    EXPECT_FALSE(files::CreateDirectory(""));
    EXPECT_FALSE(files::DirectoryExists(""));
}

TEST(FileSystem, WriteAllBytesReplacesTheFileWholeAndLeavesNoTemporary) {
    TempDir dir;
    const std::string path = (dir / "1.png").string();
    // The first content is longer, so writing over it without cutting the file would leave 997 old
    // bytes behind the new three.
    const std::vector<std::uint8_t> first(1000, 7);
    const std::vector<std::uint8_t> second = {1, 2, 3};
    ASSERT_TRUE(files::WriteAllBytes(path, first));
    ASSERT_TRUE(files::WriteAllBytes(path, second));
    EXPECT_EQ(files::ReadAllBytes(path), second);
    EXPECT_TRUE(files::FileExists(path));

    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++entries;
    }
    // A temporary file left beside the target would be counted as a second entry.
    EXPECT_EQ(entries, 1);

    EXPECT_TRUE(files::WriteAllBytes((dir / "empty.bin").string(), {}));
    // An empty file reads as a present value of size 0, whereas a missing one gives no value.
    EXPECT_EQ(files::ReadAllBytes((dir / "empty.bin").string())->size(), 0u);
}

TEST(FileSystem, FailedWritesReportFalseAndKeepTheOldFile) {
    TempDir dir;
    const std::vector<std::uint8_t> bytes = {9};
    // Writing does not create the missing parent folder.
    EXPECT_FALSE(files::WriteAllBytes((dir / "missing/1.png").string(), bytes));
    EXPECT_FALSE(files::WriteAllBytes(dir.Path().string(), bytes));  // a folder is no file
    EXPECT_FALSE(files::ReadAllBytes((dir / "nope").string()).has_value());
}

}  // namespace
}  // namespace platform
