/*
 * Stores log messages as small entries that point into one shared text buffer, and prints them to
 * stderr when echo is on. Add is the single way in, and the readers rebuild strings from an
 * entry's offset and size. The entries, the buffer and the echo flag share one mutex, which the
 * public methods take and MessageAt expects to be held already.
 */
#include "platform/util/log.h"

#include <cstdio>

namespace platform {

// Initialisation of a local static is thread-safe, so simultaneous first calls still get one
// instance.
Log& Log::Default() {
    // Never destroyed: code running in static destructors may still report through it.
    static Log* const instance = new Log(true);
    return *instance;
}

namespace {

// Room the log takes at once: a level's messages fit, so play never grows the buffers.
constexpr std::size_t kReservedMessages = 256;
constexpr std::size_t kReservedTextBytes = 16 * 1024;

}  // namespace

Log::Log() : Log(false) {}

Log::Log(bool echo) : echo_(echo) {
    entries_.reserve(kReservedMessages);
    texts_.reserve(kReservedTextBytes);
}

LogMessage Log::MessageAt(std::size_t index) const {
    const Entry& e = entries_[index];
    return {e.level, texts_.substr(e.offset, e.size)};
}

std::vector<LogMessage> Log::Messages() const {
    // Takes no lock itself: MessagesFrom locks, and std::mutex must not be locked twice by one
    // thread.
    return MessagesFrom(0);
}

std::size_t Log::Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::vector<LogMessage> Log::MessagesFrom(std::size_t first) const {
    std::lock_guard lock(mutex_);
    std::vector<LogMessage> out;
    // A `first` at or past the end skips the loop and gives an empty list.
    for (std::size_t i = first; i < entries_.size(); ++i) out.push_back(MessageAt(i));
    return out;
}

std::vector<std::string> Log::Warnings() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].level == LogLevel::Warning) texts.push_back(MessageAt(i).text);
    }
    return texts;
}

bool Log::ContainsWarning(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const Entry& e : entries_) {
        // Looks at the text in place instead of copying it; the view holds only under the lock,
        // since an append may move the buffer.
        const std::string_view text(texts_.data() + e.offset, e.size);
        if (e.level == LogLevel::Warning && text.find(fragment) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    // Both are emptied together because the entries' offsets refer to texts_.
    entries_.clear();
    texts_.clear();
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

bool Log::Echo() const {
    std::lock_guard lock(mutex_);
    return echo_;
}

void Log::Add(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    // The buffer's size before the append is where the new text starts: after "abc" and "de" the
    // entries hold offsets 0 and 3, and the next one gets 5.
    entries_.push_back({level, texts_.size(), text.size()});
    texts_.append(text);
    // Printed under the lock so lines from different threads never interleave.
    if (echo_) fmt::print(stderr, "[{}] {}\n", LogLevelName(level), text);
}

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

}  // namespace platform
