#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::files {

/// True when the path names an existing directory.
bool DirectoryExists(const std::string& path);
/// True when the path names an existing regular file.
bool FileExists(const std::string& path);
/// Creates the directory and any missing parents; true when it exists afterwards.
bool CreateDirectory(const std::string& path);
/// Writes the bytes to the file, replacing it atomically: the data goes to a temporary file in
/// the same folder, is flushed to disk and renamed over the target, so readers see either the
/// old or the new file, never a part. The folder must exist. True on success.
bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);
/// The whole file, or nothing when it cannot be read. Never throws.
std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path);

/// The whole of a regular file of at most `maxBytes`, or nothing with the reason in `error`:
/// a missing or unreadable path, a folder, a pipe, a device (also behind a link) or a file that
/// is too big. Opening never blocks on a pipe, and nothing is read past `maxBytes` even when
/// the file grows while it is read.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path,
                                                         std::size_t maxBytes, std::string& error);

}  // namespace platform::files
