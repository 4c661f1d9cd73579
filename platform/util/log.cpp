#include "platform/util/log.h"

#include <cstdio>

namespace platform {

Log& Log::Default() {
    // Never destroyed: code running in static destructors may still report through it.
    static Log* const instance = new Log(true);
    return *instance;
}

std::vector<LogMessage> Log::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::size_t Log::Count() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

std::vector<LogMessage> Log::MessagesFrom(std::size_t first) const {
    std::lock_guard lock(mutex_);
    if (first >= messages_.size()) return {};
    return {messages_.begin() + static_cast<std::ptrdiff_t>(first), messages_.end()};
}

std::vector<std::string> Log::Warnings() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const LogMessage& m : messages_) {
        if (m.level == LogLevel::Warning) texts.push_back(m.text);
    }
    return texts;
}

bool Log::ContainsWarning(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const LogMessage& m : messages_) {
        if (m.level == LogLevel::Warning && m.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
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
    messages_.push_back({level, std::string(text)});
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
    return "unknown";
}

}  // namespace platform
