#pragma once
// The three-level log of the engine, the game, the server and the tools. Every subsystem logs
// through here; sinks decide where it goes (console, a file in the data directory, or an in-memory
// capture that tests read back).
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

namespace log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Console output is on by default; headless test runs usually turn it off.
void SetConsoleEnabled(bool enabled);
// Appends every line to this file (created if missing). An empty path closes the file sink.
bool OpenFile(const std::string& path);
void CloseFile();
}  // namespace log

// Records every log line written while it lives. Captures nest; each sees all lines.
// Safe to write to from any thread.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    // True when some line contains `text` (at `level`, when given).
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    size_t CountContaining(std::string_view text) const;
    void Clear();

    void Append(LogLevel level, std::string_view text);

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
