#pragma once
// The scene components of one kind that the renderer draws, in the order they were enabled (so a
// run draws, and a test sees, the same order every time). Adding and removing are cheap, because
// tiles and coins come and go all race long: a removal leaves a hole that later compaction closes.
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

template <typename T>
class RenderRegistry {
public:
    void Add(T* item) {
        if (!item || index_.count(item)) return;
        index_.emplace(item, items_.size());
        items_.push_back(item);
    }

    void Remove(T* item) {
        const auto found = index_.find(item);
        if (found == index_.end()) return;
        items_[found->second] = nullptr;
        index_.erase(found);
        if (++holes_ > 64 && holes_ * 2 > items_.size()) Compact();
    }

    bool Contains(const T* item) const { return index_.count(const_cast<T*>(item)) != 0; }
    std::size_t size() const { return index_.size(); }

    template <typename F>
    void ForEach(F&& f) const {
        for (T* item : items_)
            if (item) f(*item);
    }

private:
    void Compact() {
        std::erase(items_, nullptr);
        for (std::size_t i = 0; i < items_.size(); ++i) index_[items_[i]] = i;
        holes_ = 0;
    }

    std::vector<T*> items_;
    std::unordered_map<T*, std::size_t> index_;
    std::size_t holes_ = 0;
};

}  // namespace engine
