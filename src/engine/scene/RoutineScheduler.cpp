/*
 * Drives coroutines through a list of heap-allocated entries, each holding a coroutine handle, its
 * owner and the id of the routine awaiting it. An awaitable writes a WaitState into the promise;
 * RunDue and RunEndOfFrame test it and resume what is due, while a finished child resumes its
 * parent directly. Resumed code may start or stop routines in the middle of a pass, so ended
 * entries are first marked, and Compact erases them only when depth_ is back at zero.
 */
#include "engine/scene/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (auto& entry : entries_) {
        if (entry->handle && !entry->running) entry->handle.destroy();
        entry->handle = {};
    }
    entries_.clear();
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint64_t id) const {
    for (auto& entry : entries_)
        if (entry->id == id) return entry.get();
    return nullptr;
}

uint64_t RoutineScheduler::Start(Component* owner, Routine::Handle handle, uint64_t parent) {
    if (!handle) return 0;
    auto entry = std::make_unique<Entry>();
    // Ids count up from 1, which leaves 0 free to mean "no routine" in return values and "no
    // parent" in entries.
    entry->id = nextId_++;
    entry->owner = owner;
    entry->handle = handle;
    entry->parent = parent;
    Entry* raw = entry.get();
    entries_.push_back(std::move(entry));
    const uint64_t id = raw->id;
    Resume(*raw);
    // The entry may have been compacted away if it finished; look it up by id again.
    Entry* after = FindEntry(id);
    return (after && !after->finished && !after->stopped) ? id : 0;
}

void RoutineScheduler::Resume(Entry& entry) {
    if (entry.finished || entry.stopped || !entry.handle) return;
    // Drops the condition and child id of the wait that just ended. Finish relies on the child id
    // being 0 until a new child has been stored.
    entry.handle.promise().wait = {};
    entry.running = true;
    // Resumes nest: when routine 1 awaits routine 2, the stack holds 1, 2 during the first step of
    // 2, and currentId() gives 2.
    runningStack_.push_back(&entry);
    ++depth_;
    entry.handle.resume();
    --depth_;
    runningStack_.pop_back();
    entry.running = false;
    if (entry.handle.done()) {
        // The error stops here: it is logged, and a waiting parent then goes on as if the child
        // had returned normally.
        if (auto error = entry.handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log::Error(std::string("Routine ended by an error: ") + e.what());
            } catch (...) {
                log::Error("Routine ended by an unknown error");
            }
        }
        Finish(entry);
    } else if (entry.stopped) {
        // Stopped from inside its own step: now that it is suspended it can go.
        entry.handle.destroy();
        entry.handle = {};
    }
    if (depth_ == 0) Compact();
}

// Destroys the child's frame, and with it the child's locals, before the parent goes on. A child
// that finishes during its first step finds the parent's wait.child still 0, so the parent is not
// resumed from here; Routine::await_suspend lets it continue instead.
void RoutineScheduler::Finish(Entry& entry) {
    entry.finished = true;
    if (entry.handle) entry.handle.destroy();
    entry.handle = {};
    if (entry.parent != 0) {
        Entry* parent = FindEntry(entry.parent);
        if (parent && !parent->stopped && !parent->finished && parent->handle &&
            parent->handle.promise().wait.kind == WaitKind::Child &&
            parent->handle.promise().wait.child == entry.id) {
            Resume(*parent);
        }
    }
}

void RoutineScheduler::Stop(uint64_t id) {
    Entry* entry = FindEntry(id);
    if (!entry || entry->finished || entry->stopped) return;
    // Marked before the recursion, which follows parent ids down: stopping 1 also stops 2 started
    // by 1, and 3 started by 2. Entries stay in the list, so the loops here and in StopAll keep
    // their place.
    entry->stopped = true;
    // Children of a stopped routine go with it.
    for (auto& other : entries_)
        if (other->parent == id) Stop(other->id);
    // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
    // only marked; it goes on to its next suspension, where Resume destroys it.
    if (!entry->running && entry->handle) {
        entry->handle.destroy();
        entry->handle = {};
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->owner == owner) Stop(entries_[i]->id);
    if (depth_ == 0) Compact();
}

template <typename IsDue>
void RoutineScheduler::ResumeWhere(IsDue isDue) {
    // Only the routines that exist now: one started by a resumed routine waits for the next pass.
    const size_t count = entries_.size();
    // Holds off Compact for the whole pass. Otherwise, if entry 0 finished and was erased, entry 1
    // would move to index 0 and the loop would skip it.
    ++depth_;
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (entry.finished || entry.stopped || !entry.handle) continue;
        if (isDue(entry.handle.promise().wait)) Resume(entry);
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::RunDue(const TimeState& time) {
    ResumeWhere([&time](const WaitState& wait) {
        // A wait lasts at least until the next frame, even Wait(0). Wait(0.5f) begun in frame 10
        // at time 2.0 ends in the first pass from frame 11 on where time is 2.5 or more.
        const bool laterFrame = time.frameCount > wait.setInFrame;
        switch (wait.kind) {
            case WaitKind::Seconds: return laterFrame && time.time >= wait.until;
            case WaitKind::RealtimeSeconds: return laterFrame && time.unscaledTime >= wait.until;
            case WaitKind::NextFrame: return laterFrame;
            case WaitKind::Until: return laterFrame && wait.condition && wait.condition();
            // Child waits are ended by Finish and end-of-frame waits by RunEndOfFrame.
            default: return false;
        }
    });
}

void RoutineScheduler::RunEndOfFrame(const TimeState& time) {
    ResumeWhere([&time](const WaitState& wait) {
        // A wait begun during this frame's end-of-frame step belongs to the next frame's end.
        return wait.kind == WaitKind::EndOfFrame && !(wait.setAtEndOfFrame && wait.setInFrame == time.frameCount);
    });
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    const Entry* entry = FindEntry(id);
    return entry && !entry->finished && !entry->stopped;
}

size_t RoutineScheduler::activeCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return !e->finished && !e->stopped;
    }));
}

uint64_t RoutineScheduler::currentId() const { return runningStack_.empty() ? 0 : runningStack_.back()->id; }

Component* RoutineScheduler::currentOwner() const {
    return runningStack_.empty() ? nullptr : runningStack_.back()->owner;
}

// A stopped routine still inside its own step keeps its entry, because Resume uses it after the
// step returns.
void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        return (e->finished || e->stopped) && !e->running && !e->handle;
    });
}

// --- awaitables ---

namespace {
void SetWait(Routine::Handle h, WaitKind kind, double until = 0.0) {
    const Engine& engine = Engine::Get();
    WaitState& wait = h.promise().wait;
    wait.kind = kind;
    wait.until = until;
    wait.setInFrame = engine.time().frameCount;
    wait.setAtEndOfFrame = engine.atEndOfFrame();
}
}  // namespace

void Wait::await_suspend(Routine::Handle h) const {
    SetWait(h, WaitKind::Seconds, Engine::Get().time().time + static_cast<double>(seconds));
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
    SetWait(h, WaitKind::RealtimeSeconds, Engine::Get().time().unscaledTime + static_cast<double>(seconds));
}

void NextFrame::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::NextFrame); }

void EndOfFrame::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::EndOfFrame); }

void WaitUntil::await_suspend(Routine::Handle h) const {
    SetWait(h, WaitKind::Until);
    h.promise().wait.condition = condition;
}

bool Routine::await_suspend(Handle parent) {
    RoutineScheduler& scheduler = Engine::Get().routines();
    const uint64_t parentId = scheduler.currentId();
    SetWait(parent, WaitKind::Child);
    // Release passes the frame to the scheduler, so the awaited Routine's destructor no longer
    // destroys it. The child takes the parent's owner, so StopAll for that component ends both.
    const uint64_t child = scheduler.Start(scheduler.currentOwner(), Release(), parentId);
    if (child == 0) {
        // Finished at once (or could not run): the parent goes straight on.
        parent.promise().wait = {};
        return false;
    }
    // Stored only once the child is known to be waiting; Finish compares it with the child's id
    // before resuming the parent.
    parent.promise().wait.child = child;
    return true;
}

}  // namespace engine
