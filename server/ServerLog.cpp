/*
 * Sends each message to two places: a spdlog logger on standard output, which a flag can switch
 * off, and the engine's log, which gets it regardless of that flag.
 */
#include "ServerLog.h"

#include <atomic>
#include <memory>
#include <mutex>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "shared/core/Log.h"

namespace rampion::server::log {
namespace {

std::atomic<bool> stdoutEnabled{true};

spdlog::logger& Stdout() {
    // Made on first use: a logger registered twice under one name would throw.
    static const std::shared_ptr<spdlog::logger> logger = [] {
        auto made = std::make_shared<spdlog::logger>("rampion-server",
                                                     std::make_shared<spdlog::sinks::stdout_sink_mt>());
        made->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        // Flushing from info up covers the three levels used here, so a piped reader gets each
        // line at once, not when a buffer fills.
        made->flush_on(spdlog::level::info);
        return made;
    }();
    return *logger;
}

void Write(engine::LogLevel level, spdlog::level::level_enum spdLevel, std::string_view text) {
    // The text goes in as an argument, not as the format, so braces in a message print as they
    // are.
    if (stdoutEnabled.load()) Stdout().log(spdLevel, "{}", text);
    engine::log::Write(level, text);
}

}  // namespace

void Info(std::string_view text) { Write(engine::LogLevel::Info, spdlog::level::info, text); }
void Warning(std::string_view text) { Write(engine::LogLevel::Warning, spdlog::level::warn, text); }
void Error(std::string_view text) { Write(engine::LogLevel::Error, spdlog::level::err, text); }

void SetStdoutEnabled(bool enabled) { stdoutEnabled.store(enabled); }

}  // namespace rampion::server::log
