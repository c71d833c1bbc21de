#pragma once
// What one lobby session still has to write to its client. A client that asks and never reads
// would otherwise have the server keep every answer for it: the queue holds a bounded number of
// frames and bytes, and refuses the one that would pass either bound.
#include <cstddef>
#include <deque>
#include <string>
#include <utility>

namespace rampion::server {

class SendQueue {
public:
    // A lobby session is sent a handful of frames at a time (notices, an assignment), each a few
    // hundred bytes; a client that lets this many pile up is not reading.
    static constexpr size_t kDefaultMaxFrames = 256;
    static constexpr size_t kDefaultMaxBytes = 256 * 1024;

    explicit SendQueue(size_t maxFrames = kDefaultMaxFrames, size_t maxBytes = kDefaultMaxBytes)
        : maxFrames_(maxFrames), maxBytes_(maxBytes) {}

    // False, and nothing kept, when `text` would pass a bound.
    bool Push(std::string text) {
        if (frames_.size() + 1 > maxFrames_ || bytes_ + text.size() > maxBytes_) return false;
        bytes_ += text.size();
        frames_.push_back(std::move(text));
        return true;
    }
    const std::string& front() const { return frames_.front(); }
    void Pop() {
        bytes_ -= frames_.front().size();
        frames_.pop_front();
    }
    void Clear() {
        frames_.clear();
        bytes_ = 0;
    }

    bool empty() const { return frames_.empty(); }
    size_t frames() const { return frames_.size(); }
    size_t bytes() const { return bytes_; }

private:
    size_t maxFrames_;
    size_t maxBytes_;
    std::deque<std::string> frames_;
    size_t bytes_ = 0;
};

}  // namespace rampion::server
