#pragma once
// The listener lists of the interface's controls: a button's click, a toggle's or slider's new
// value, an input field's text. Listeners run in the order they were added. A copy of a control
// (a template's instance) keeps the listeners of its original.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // Runs every listener; one added while it runs waits for the next time.
    void Invoke(Args... args) const {
        const std::vector<Listener> now = listeners_;
        for (const Listener& listener : now)
            if (listener) listener(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
