#pragma once
// Routines: member coroutines of components that wait and go on.
//
//   engine::Routine Countdown() {
//       for (int i = 5; i >= 0; --i) { Show(i); co_await engine::Wait(1.0f); }
//   }
//   StartRoutine(Countdown());
//
// A routine runs at once up to its first wait. It ends when it returns, when its owner is
// disabled or destroyed, or when it is stopped by its handle. A wait of scaled seconds ends at
// the first frame at or after its end time; end-of-frame waits resume after every Update and
// LateUpdate of the frame. A routine may co_await another Routine, which then runs as its child.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

enum class WaitKind { None, Seconds, RealtimeSeconds, NextFrame, EndOfFrame, Until, Child };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;         // engine time (scaled or unscaled) at which the wait ends
    long setInFrame = 0;        // frame in which the wait began
    bool setAtEndOfFrame = false;
    std::function<bool()> condition;
    uint64_t child = 0;         // routine id of the awaited child
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    // co_await on a routine starts it as a child of the awaiting routine and resumes the parent
    // when the child has finished.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables.
struct Wait {
    explicit Wait(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    explicit WaitRealtime(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Checked once per frame in the routine phase.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Identifies a started routine, to stop it early.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
