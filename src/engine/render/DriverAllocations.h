#pragma once
// Mesa (the video and GL driver, and the shader compiler of its software renderer) keeps a few
// allocations of its start-up until the process ends and never frees them; the leak checker of
// sanitizer builds would blame every run with a window for them. Allocations made while a
// DriverAllocations lives are not reported. Hold one only around calls into the driver that set
// it up (context creation, shader building), never around allocations of our own.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    // Not trivial, so that holding one is not an unused variable.
    DriverAllocations() {}
    ~DriverAllocations() {}
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace engine
