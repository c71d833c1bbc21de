#include "shared/persistence/SaveDataLimits.h"

#include <limits>
#include <string>
#include <vector>

#include "shared/persistence/SaveErrors.h"

namespace rampion {
namespace {

[[noreturn]] void TooDeep(std::string_view what, int maxDepth) {
    throw InvalidOperationError(std::string(what) + " nests deeper than " + std::to_string(maxDepth) +
                                " levels: not a save record");
}

// The open CBOR containers, each with the number of items it still expects. Maps count keys and
// values as separate items; a tag counts as a container of one item.
class CborScan {
public:
    CborScan(std::span<const uint8_t> bytes, int maxDepth) : bytes_(bytes), maxDepth_(maxDepth) {}

    void Run() {
        while (pos_ < bytes_.size()) {
            if (!Item()) return;
        }
    }

private:
    static constexpr uint64_t kIndefinite = std::numeric_limits<uint64_t>::max();

    // One item head (and the bytes of a definite string); false where the data is malformed or
    // ends early, which the parser reports better than a scan could.
    bool Item() {
        const uint8_t head = bytes_[pos_++];
        const int major = head >> 5;
        const int info = head & 0x1f;
        if (head == 0xff) {  // "break": ends the innermost indefinite container
            if (open_.empty() || open_.back() != kIndefinite) return false;
            open_.pop_back();
            Done();
            return true;
        }
        uint64_t argument = 0;
        const bool indefinite = info == 31;
        if (info < 24) {
            argument = static_cast<uint64_t>(info);
        } else if (info <= 27) {
            const size_t width = size_t{1} << (info - 24);
            if (bytes_.size() - pos_ < width) return false;
            for (size_t i = 0; i < width; ++i) argument = (argument << 8) | bytes_[pos_++];
        } else if (!indefinite) {
            return false;  // reserved additional information
        }
        switch (major) {
            case 0:
            case 1:
                if (indefinite) return false;
                Done();
                return true;
            case 2:
            case 3:  // byte and text strings; an indefinite one is a run of definite chunks
                if (indefinite) return Open(kIndefinite);
                if (argument > bytes_.size() - pos_) return false;
                pos_ += static_cast<size_t>(argument);
                Done();
                return true;
            case 4:
            case 5: {
                if (indefinite) return Open(kIndefinite);
                uint64_t items = argument;
                if (major == 5) items = argument > (kIndefinite - 1) / 2 ? kIndefinite - 1 : argument * 2;
                return Open(items);
            }
            case 6:
                if (indefinite) return false;
                return Open(1);
            default:  // simple values and floats (their bytes were read as the argument)
                if (indefinite) return false;
                Done();
                return true;
        }
    }

    // A container is a level even when it is empty.
    bool Open(uint64_t items) {
        if (open_.size() >= static_cast<size_t>(maxDepth_)) TooDeep("The stored record", maxDepth_);
        if (items == 0) {
            Done();
        } else {
            open_.push_back(items);
        }
        return true;
    }

    // An item is complete: it counts towards its container, which may be complete in turn.
    void Done() {
        while (!open_.empty() && open_.back() != kIndefinite) {
            if (--open_.back() != 0) return;
            open_.pop_back();
        }
    }

    std::span<const uint8_t> bytes_;
    int maxDepth_;
    size_t pos_ = 0;
    std::vector<uint64_t> open_;
};

}  // namespace

void CheckCborNesting(std::span<const uint8_t> bytes, int maxDepth) { CborScan(bytes, maxDepth).Run(); }

void CheckJsonNesting(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) TooDeep("The JSON", maxDepth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

void CheckSaveFileSize(uint64_t size, std::string_view what) {
    if (size > kMaxSaveFileBytes) {
        throw InvalidOperationError(std::string(what) + " is " + std::to_string(size) + " bytes, more than the " +
                                    std::to_string(kMaxSaveFileBytes) + " a save file can have");
    }
}

}  // namespace rampion
