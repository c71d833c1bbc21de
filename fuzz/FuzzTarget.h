#pragma once
// One fuzz target is one function from bytes to nothing, written once and built two ways:
//
//   - with RR_FUZZ_LIBFUZZER (the clang build of RR_FUZZ=ON), as the LLVMFuzzerTestOneInput of its
//     own executable, so libFuzzer drives it;
//   - otherwise as an entry of a table that the ordinary test suite walks, feeding it every file
//     kept for it (its seed corpus and the inputs of faults already mended).
//
//   RR_FUZZ_TARGET(save_file) {   // `data` and `size` are the input
//       ...
//   }
//
// A target lets through only the errors its decoder promises for bad input; anything else (another
// exception, a sanitizer report) is a fault. What must hold after a successful decode is checked
// with FUZZ_CHECK, which stops libFuzzer with the input saved and fails the replaying test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rr_fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    Entry entry;
};

// Every target linked into this program, for the replay test.
std::vector<Target>& Targets();

struct Registration {
    Registration(const char* name, Entry entry) { Targets().push_back({name, entry}); }
};

// A broken promise after a successful decode. Deliberately not a std::exception, so that no
// target's handling of the decoders' own errors can swallow it.
struct CheckFailure {
    std::string what;
};

[[noreturn]] inline void Fail(const char* file, int line, const std::string& what) {
    const std::string text = std::string(file) + ":" + std::to_string(line) + ": " + what;
#ifdef RR_FUZZ_LIBFUZZER
    std::fprintf(stderr, "fuzz check failed: %s\n", text.c_str());
    std::abort();
#else
    throw CheckFailure{text};
#endif
}

}  // namespace rr_fuzz

#define FUZZ_CHECK(condition, what)                                                        \
    do {                                                                                    \
        if (!(condition)) ::rr_fuzz::Fail(__FILE__, __LINE__, std::string(#condition ": ") + (what)); \
    } while (false)

#ifdef RR_FUZZ_LIBFUZZER
#define RR_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define RR_FUZZ_TARGET(name)                                                         \
    static int rr_fuzz_entry_##name(const uint8_t* data, size_t size);               \
    static const ::rr_fuzz::Registration rr_fuzz_registration_##name(#name, rr_fuzz_entry_##name); \
    static int rr_fuzz_entry_##name(const uint8_t* data, size_t size)
#endif
