#pragma once
// Keeps the routines that components started and resumes each when its wait is over.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait. Returns its id, or 0 when it already finished.
    uint64_t Start(Component* owner, Routine::Handle handle, uint64_t parent = 0);
    void Stop(uint64_t id);
    void StopAll(const Component* owner);
    // Due waits of seconds, next-frame waits and conditions.
    void RunDue(const TimeState& time);
    void RunEndOfFrame(const TimeState& time);
    bool IsRunning(uint64_t id) const;
    size_t activeCount() const;
    // The routine being resumed right now, if any.
    uint64_t currentId() const;
    Component* currentOwner() const;
    void Clear();

private:
    struct Entry {
        uint64_t id = 0;
        Component* owner = nullptr;
        Routine::Handle handle;
        uint64_t parent = 0;
        bool stopped = false;
        bool finished = false;
        bool running = false;
    };

    Entry* FindEntry(uint64_t id) const;
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    void Compact();
    // Resumes, in order, every live routine whose wait `isDue` accepts.
    template <typename IsDue>
    void ResumeWhere(IsDue isDue);

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    std::vector<Entry*> runningStack_;
    int depth_ = 0;
};

}  // namespace engine
