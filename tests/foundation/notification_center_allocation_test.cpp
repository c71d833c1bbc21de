// Publishing sits on the per-frame path and must not allocate. This file replaces the global
// allocation functions of the test_foundation binary with counting ones (they forward to malloc),
// so no other file of this binary may replace them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/foundation/NotificationCenter.h"

namespace {
// Counts the calls of the replaced operator new from any thread. Relaxed order is enough, because
// only the number matters and no other data is published through it.
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a usable pointer even for size 0.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(alignment);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc may require: 40
    // bytes at alignment 32 become (40 + 31) / 32 * 32 = 64.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// The nothrow forms report failure as null. An exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
// Memory from malloc and from aligned_alloc is both released with free, so the delete forms can
// all do the same.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace rampion;

namespace {

struct Tick final : Notification {
    explicit Tick(int v) : value(v) {}
    int value;
};
struct Echo final : Notification {};
struct Silent final : Notification {};

struct Counter {
    long sum = 0;
    void OnTick(const Tick& tick) {
        sum += tick.value;
        // Publishing from inside a handler makes the measurement cover nested deliveries too.
        NotificationCenter::Publish(Echo());
    }
    void OnEcho(const Notification&) { ++sum; }
};

TEST(NotificationCenterAllocation, PublishAllocatesNothing) {
    Counter counters[4];
    for (Counter& c : counters) {
        NotificationCenter::Subscribe<&Counter::OnTick>(&c);
        NotificationCenter::Subscribe<Echo>(NotificationListener::Of<&Counter::OnEcho>(&c));
    }
    NotificationCenter::Publish(Tick(0));  // first look-ups out of the way

    const long before = allocations.load();
    for (int i = 1; i <= 100; ++i) {
        NotificationCenter::Publish(Tick(i));
        NotificationCenter::Publish(Silent());  // a class without a list
    }
    // Read before the clean-up and the checks, so that anything they allocate is not counted.
    const long during = allocations.load() - before;

    for (Counter& c : counters) {
        NotificationCenter::Unsubscribe<&Counter::OnTick>(&c);
        NotificationCenter::Unsubscribe<Echo>(NotificationListener::Of<&Counter::OnEcho>(&c));
    }
    EXPECT_EQ(during, 0);
    // 5050 is 1 + 2 + ... + 100. With the first Tick(0) there are 101 ticks, and for each one four
    // counters publish an Echo that adds 1 to each counter, so every sum also grows by 4 * 101 =
    // 404, to 5454.
    EXPECT_EQ(counters[0].sum, 5050 + 4 * 101);  // the publishes did run
}

}  // namespace
