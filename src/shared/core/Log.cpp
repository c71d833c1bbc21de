/*
 * Sends each log line, under one mutex, to the console, to an optional file and to the captures
 * registered at that moment. The sinks and the list of captures live in one state object. A
 * capture joins the list when it is constructed and leaves it when destroyed, and guards its own
 * entries with a second mutex.
 */
#include "shared/core/Log.h"

#include <algorithm>
#include <memory>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleEnabled = true;
    std::vector<LogCapture*> captures;
};

// Created on first use, so a static object that logs from its constructor already finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

namespace log {

void Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.consoleEnabled) {
        if (!s.console) {
            s.console = spdlog::stderr_color_mt("rampion-console");
            s.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        }
        // The text is passed as an argument and not as the format, so braces in a message print as
        // they are.
        s.console->log(ToSpd(level), "{}", text);
    }
    if (s.file) {
        s.file->log(ToSpd(level), "{}", text);
        // Warnings and errors reach the file at once; an Info line may wait in the buffer for a
        // later flush.
        if (level != LogLevel::Info) s.file->flush();
    }
    // Append takes the capture's lock while the state's lock is held, so code holding a capture's
    // lock must not log, or the two can deadlock.
    for (LogCapture* capture : s.captures) capture->Append(level, text);
}

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleEnabled = enabled;
}

bool OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        s.file->flush();
        // spdlog's registry keeps the name as well; without the drop, opening the next file under
        // it would throw.
        spdlog::drop(s.file->name());
        s.file.reset();
    }
    if (path.empty()) return true;
    try {
        s.file = spdlog::basic_logger_mt("rampion-file", path);
        s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        return true;
    } catch (const spdlog::spdlog_ex&) {
        // The previous file is already closed here, so after a failure no line goes to a file
        // until an open succeeds.
        return false;
    }
}

void CloseFile() { OpenFile(""); }

}  // namespace log

LogCapture::LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Holding the state's lock means no Write is still appending to this capture, and later ones
    // won't find it.
    std::erase(s.captures, this);
}

void LogCapture::Append(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(text)});
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Takes no lock itself: CountContaining does, and the mutex is not recursive.
bool LogCapture::Contains(std::string_view text) const { return CountContaining(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(text) != std::string::npos;
    });
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const LogEntry& e) { return e.level == level; }));
}

size_t LogCapture::CountContaining(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.text.find(text) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
