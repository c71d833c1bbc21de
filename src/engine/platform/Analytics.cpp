/*
 * Appends each custom event to a local file as one JSON object per line, after showing it to an
 * optional observer.
 */
#include "engine/platform/Analytics.h"

#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {
// Built on first use, so callers don't depend on the initialisation order of globals.
std::mutex& FileMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<void(const AnalyticsEvent&)>& Observer() {
    static std::function<void(const AnalyticsEvent&)> observer;
    return observer;
}
}  // namespace

std::string Analytics::FilePath() { return Platform::DataDirectory() + "/analytics.jsonl"; }

void Analytics::SetObserver(std::function<void(const AnalyticsEvent&)> observer) { Observer() = std::move(observer); }

bool Analytics::CustomEvent(const std::string& name, const std::map<std::string, long long>& parameters) {
    // Called before the lock is taken and the file opened, so the observer hears of events whose
    // write then fails.
    if (Observer()) Observer()({name, parameters});
    nlohmann::ordered_json line;
    // The ordered variant keeps insertion order, putting the name before the parameters.
    line["event"] = name;
    line["parameters"] = parameters;
    std::lock_guard lock(FileMutex());
    std::ofstream out(FilePath(), std::ios::app);
    if (!out) {
        log::Error("Analytics: could not write " + FilePath());
        return false;
    }
    out << line.dump() << '\n';
    return static_cast<bool>(out);
}

}  // namespace engine
