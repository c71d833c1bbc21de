#pragma once
// The analytics service: custom events with named integer parameters. Here each event becomes one
// JSON line in "analytics.jsonl" in the data directory, which a collector can ship later.
#include <functional>
#include <map>
#include <string>

namespace engine {

struct AnalyticsEvent {
    std::string name;
    std::map<std::string, long long> parameters;
};

class Analytics {
public:
    // Records the event; false (with an error in the log) when it could not be written.
    static bool CustomEvent(const std::string& name, const std::map<std::string, long long>& parameters);
    // Receives every event as well (tests watch the events through this).
    static void SetObserver(std::function<void(const AnalyticsEvent&)> observer);
    static std::string FilePath();
};

}  // namespace engine
