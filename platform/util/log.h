#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// How serious a log message is.
enum class LogLevel { Info, Warning, Error };

/// One recorded log message.
struct LogMessage {
    LogLevel level = LogLevel::Info;
    std::string text;

    friend bool operator==(const LogMessage&, const LogMessage&) = default;
};

/// Message sink that keeps every message in memory (so tests can check what was reported)
/// and can echo each one to stderr as it arrives. Safe to use from several threads.
///
/// The texts are kept end to end in one buffer with room for a level's worth of messages, and
/// formatting happens on the stack, so a message logged in play takes no heap memory.
///
/// Engine code that has no log handed to it reports through Log::Default(); code that tests
/// want to observe takes a Log& so a test can pass its own instance.
class Log {
public:
    /// A fresh log with nothing recorded; echo is off, as tests want.
    Log();
    /// A fresh log that echoes to stderr when `echo` is true.
    explicit Log(bool echo);
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    /// The process-wide log, created on first use with echo on so the game's messages reach
    /// the terminal without any setup.
    static Log& Default();

    /// Records an informational message.
    void Info(std::string_view text) { Add(LogLevel::Info, text); }
    /// Records something that went wrong but was handled.
    void Warning(std::string_view text) { Add(LogLevel::Warning, text); }
    /// Records a failure the program could not work around.
    void Error(std::string_view text) { Add(LogLevel::Error, text); }

    /// Formats with fmt and records an informational message.
    template <class... Args>
    requires(sizeof...(Args) > 0) void Info(fmt::format_string<Args...> format, Args&&... args) {
        AddFormatted(LogLevel::Info, format, std::forward<Args>(args)...);
    }
    /// Formats with fmt and records a warning.
    template <class... Args>
    requires(sizeof...(Args) > 0) void Warning(fmt::format_string<Args...> format, Args&&... args) {
        AddFormatted(LogLevel::Warning, format, std::forward<Args>(args)...);
    }
    /// Formats with fmt and records an error.
    template <class... Args>
    requires(sizeof...(Args) > 0) void Error(fmt::format_string<Args...> format, Args&&... args) {
        AddFormatted(LogLevel::Error, format, std::forward<Args>(args)...);
    }

    /// Every message recorded since construction or the last Clear, oldest first.
    std::vector<LogMessage> Messages() const;
    /// How many messages are recorded, so a caller can later ask only for the newer ones.
    std::size_t Count() const;
    /// The messages recorded from position `first` on (none when `first` is past the end).
    std::vector<LogMessage> MessagesFrom(std::size_t first) const;
    /// The texts of the recorded warnings, oldest first.
    std::vector<std::string> Warnings() const;
    /// True when some recorded warning contains `fragment`.
    bool ContainsWarning(std::string_view fragment) const;
    /// Forgets every recorded message.
    void Clear();

    /// Turns echoing of new messages to stderr on or off.
    void SetEcho(bool echo);
    /// Whether new messages are echoed to stderr.
    bool Echo() const;

private:
    // Where one message's text lies in texts_.
    struct Entry {
        LogLevel level;
        std::size_t offset;
        std::size_t size;
    };
    void Add(LogLevel level, std::string_view text);
    // Formats on the stack (long texts only spill to the heap) and records the result.
    template <class... Args>
    void AddFormatted(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        fmt::memory_buffer text;
        fmt::format_to(std::back_inserter(text), format, std::forward<Args>(args)...);
        Add(level, std::string_view(text.data(), text.size()));
    }
    LogMessage MessageAt(std::size_t index) const;  // the caller holds the lock

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::string texts_;
    bool echo_ = false;
};

/// Lower-case name of a level, as used in echoed lines.
std::string_view LogLevelName(LogLevel level);

}  // namespace platform
