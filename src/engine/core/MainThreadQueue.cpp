#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::Post(Work work) {
    if (!work) return;
    std::lock_guard guard(mutex_);
    posted_.push_back(std::move(work));
}

std::size_t MainThreadQueue::RunPosted() {
    // Taken out under the lock and run outside it: the work may post again (next frame) and
    // posting threads never wait for the main thread's work.
    std::vector<Work> batch;
    {
        std::lock_guard guard(mutex_);
        batch.swap(posted_);
    }
    for (Work& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            log::Error(std::string("Work posted to the main thread failed: ") + e.what());
        } catch (...) {
            log::Error("Work posted to the main thread failed: unknown error");
        }
    }
    return batch.size();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard guard(mutex_);
    return posted_.size();
}

}  // namespace engine
