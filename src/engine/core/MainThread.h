#pragma once
// Which thread is the main (frame) thread, and a check for code that must only run there.
//
// Scene objects and the event bus have no locks: they belong to the thread that runs the frames.
// Other threads hand their results over through the main-thread queue (MainThreadQueue.h). The
// check below catches a violation where it happens instead of as a rare corruption later: in Debug
// and sanitizer builds, AssertMainThread logs an error naming the operation when it is called on
// another thread. In release builds it compiles to nothing.
#include <thread>

namespace engine {

// Records the calling thread as the main thread (the engine does this when it starts).
void SetMainThread();
// Forgets the main thread (the engine does this when it ends); every thread passes the check then.
void ClearMainThread();
// True on the main thread, and on every thread while no main thread is recorded (tools and tests
// that use the bus without an engine).
bool IsMainThread();

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kMainThreadChecks = true;
#else
inline constexpr bool kMainThreadChecks = false;
#endif

// Logs an error when called off the main thread. `what` names the operation ("Publish").
void ReportOffMainThread(const char* what);
inline void AssertMainThread(const char* what) {
    if constexpr (kMainThreadChecks) {
        if (!IsMainThread()) ReportOffMainThread(what);
    }
}

}  // namespace engine
