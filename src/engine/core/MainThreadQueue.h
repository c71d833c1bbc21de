#pragma once
// Work that other threads hand to the main thread. A thread calls Post() with a function; the
// engine runs everything posted once per frame, right after input, on the main thread, in the order
// it was posted. This is the only way a network reply or a worker's result reaches scene objects
// and the event bus, which are not guarded by locks.
//
// Post() may be called from any thread, also while the main thread runs the queue. Work posted
// while the queue runs waits for the next frame, so a function that posts again cannot keep the
// frame from ending. A function that throws is logged; the rest of the queue still runs.
//
// Threads that may outlive the engine keep the queue by shared_ptr (Engine::mainThreadQueue()):
// posting after the engine has ended is harmless, the work is dropped with the queue.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Work = std::function<void()>;

    // Any thread.
    void Post(Work work);
    // Main thread: runs the work posted so far; returns how many functions ran.
    std::size_t RunPosted();
    // Any thread: how many functions wait.
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Work> posted_;
};

}  // namespace engine
