#include "engine/core/MainThread.h"

#include <atomic>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Written by the main thread while no other thread of the engine runs yet; atomic all the same, so
// that a thread reading it (the check itself) never races with the write.
std::atomic<std::thread::id> g_mainThread{};
}  // namespace

void SetMainThread() { g_mainThread.store(std::this_thread::get_id(), std::memory_order_release); }

void ClearMainThread() { g_mainThread.store(std::thread::id{}, std::memory_order_release); }

bool IsMainThread() {
    const std::thread::id main = g_mainThread.load(std::memory_order_acquire);
    return main == std::thread::id{} || main == std::this_thread::get_id();
}

void ReportOffMainThread(const char* what) {
    std::ostringstream thread;
    thread << std::this_thread::get_id();
    log::Error(std::string(what) + " called on thread " + thread.str() +
               ", not on the main thread; scene objects and the event bus belong to the main thread "
               "(post the work to the main-thread queue)");
}

}  // namespace engine
