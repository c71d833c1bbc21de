// The cost of a publish on the event bus against the alternatives a component could use instead:
// calling each listener through a std::function directly, and Boost.Signals2 with the same
// listeners. Every benchmark also counts the heap allocations made while it ran (the global
// allocation functions of this binary count), and a summary at the end sets the figures side by
// side with the goals: no allocation, at most twice the direct call per listener, at least three
// times as fast as Signals2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/signals2.hpp>

#include "game/foundation/NotificationCenter.h"

namespace {
// Relaxed order is enough, since only the number matters and no other data is published through
// it.
std::atomic<long> allocations{0};
void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for a size of zero, which would look like a failure here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms must report failure as null. An exception leaving a noexcept function would
// end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
// The replaced operator new takes its memory from malloc, so every delete form below has to hand
// it to free. The sized forms ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace rampion;

namespace {

struct BenchEvent final : Notification {
    explicit BenchEvent(int32_t v) : value(v) {}
    int32_t value;
};
// Each N gives a class with a typeid of its own, so one template supplies PublishMixed with as
// many separate keys as it needs.
template <int N>
struct MixedEvent final : Notification {};
// Nothing in this benchmark subscribes to this class.
struct UnheardEvent final : Notification {};

// A listener doing the least a real handler does: read the message, change its own state.
struct Sink {
    int64_t sum = 0;
    void OnBench(const BenchEvent& e) { sum += e.value; }
    void OnAny(const Notification&) { ++sum; }
};

// Counts the allocations of the timed loop and reports them per iteration.
class AllocationCount {
public:
    // Takes the counter's value at construction, and the counter is never reset. Construct it
    // after the set-up and directly before the loop, or the set-up's allocations are charged to
    // the loop.
    AllocationCount() : start_(allocations.load()) {}
    void Report(benchmark::State& state) const {
        const double made = static_cast<double>(allocations.load() - start_);
        // The lower bound of 1 prevents a division by zero when no iteration ran. For example, 500
        // allocations in 1,000 iterations report 0.5.
        state.counters["allocs/op"] = made / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    }

private:
    long start_;
};

void BM_Publish(benchmark::State& state) {
    // Sized once and never grown: the bus is given the address of each sink, and a reallocation
    // would leave those addresses dangling.
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    for (Sink& s : sinks) NotificationCenter::Subscribe<&Sink::OnBench>(&s);
    const BenchEvent message(1);
    // One publish before the count starts, so that any one-time work for the first message of this
    // class is not charged to the loop.
    NotificationCenter::Publish(message);
    const AllocationCount count;
    for (auto _ : state) NotificationCenter::Publish(message);
    count.Report(state);
    // The bus is reached through static calls and does not end with this function, but the sinks
    // do. Without this step a later run would publish to dead sinks and to more listeners than its
    // argument says.
    for (Sink& s : sinks) NotificationCenter::Unsubscribe<&Sink::OnBench>(&s);
    benchmark::DoNotOptimize(sinks.front().sum);
}

void BM_DirectStdFunction(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    std::vector<std::function<void(const Notification&)>> calls;
    for (Sink& s : sinks) {
        // The parameter is the base class, as in the Signals2 variants, so each call pays for the
        // same cast. The cast is unchecked and holds because only a BenchEvent is ever passed.
        calls.emplace_back([&s](const Notification& n) { s.OnBench(static_cast<const BenchEvent&>(n)); });
    }
    const BenchEvent message(1);
    const Notification& untyped = message;
    const AllocationCount count;
    for (auto _ : state) {
        for (const auto& call : calls) call(untyped);
        // Makes the compiler treat the sums as visible after every round, so it cannot merge the
        // additions of several iterations.
        benchmark::ClobberMemory();
    }
    count.Report(state);
    benchmark::DoNotOptimize(sinks.front().sum);
}

void BM_Signals2(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    boost::signals2::signal<void(const Notification&)> signal;
    for (Sink& s : sinks) {
        // No disconnect is needed: the signal is declared after the sinks and so is destroyed
        // before them, along with its slots.
        signal.connect([&s](const Notification& n) { s.OnBench(static_cast<const BenchEvent&>(n)); });
    }
    const BenchEvent message(1);
    const AllocationCount count;
    for (auto _ : state) signal(message);
    count.Report(state);
    benchmark::DoNotOptimize(sinks.front().sum);
}

// Signals2 without its lock, the fairest form for a bus that is used from one thread.
void BM_Signals2NoLock(benchmark::State& state) {
    using Signal = boost::signals2::signal_type<
        void(const Notification&),
        boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    Signal signal;
    for (Sink& s : sinks) {
        signal.connect([&s](const Notification& n) { s.OnBench(static_cast<const BenchEvent&>(n)); });
    }
    const BenchEvent message(1);
    const AllocationCount count;
    for (auto _ : state) signal(message);
    count.Report(state);
    benchmark::DoNotOptimize(sinks.front().sum);
}

// Eight classes with one listener each, published in turn: the frame path publishes several.
template <std::size_t... I>
void PublishMixed(benchmark::State& state, std::index_sequence<I...>) {
    Sink sink;
    // A single listener serves all eight classes because OnAny takes the base class. For the same
    // reason the handler's type does not name the class, and each subscription passes its typeid
    // explicitly.
    const auto listener = NotificationListener::Of<&Sink::OnAny>(&sink);
    (NotificationCenter::Subscribe(listener, typeid(MixedEvent<static_cast<int>(I)>)), ...);
    // Built once, so the loop pays for publishing and not for making messages.
    const std::tuple<MixedEvent<static_cast<int>(I)>...> messages;
    (NotificationCenter::Publish(std::get<I>(messages)), ...);
    const AllocationCount count;
    // The fold expands to one Publish per class, in index order. An iteration is therefore eight
    // publishes, and both its time and its allocs/op cover all eight.
    for (auto _ : state) (NotificationCenter::Publish(std::get<I>(messages)), ...);
    count.Report(state);
    (NotificationCenter::Unsubscribe(listener, typeid(MixedEvent<static_cast<int>(I)>)), ...);
    // Counts single messages, so the items rate can be compared with one publish: 1,000 iterations
    // are 8,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sizeof...(I)));
    benchmark::DoNotOptimize(sink.sum);
}
void BM_PublishEightClasses(benchmark::State& state) { PublishMixed(state, std::make_index_sequence<8>()); }

void BM_PublishWithoutListeners(benchmark::State& state) {
    const UnheardEvent message;
    const AllocationCount count;
    for (auto _ : state) NotificationCenter::Publish(message);
    count.Report(state);
}

// What a look-up by class costs without the bus's pointer cache: std::hash<std::type_index>
// hashes the mangled class name.
void BM_TypeIndexMapFind(benchmark::State& state) {
    std::unordered_map<std::type_index, int> table;
    table.emplace(typeid(BenchEvent), 1);
    table.emplace(typeid(UnheardEvent), 2);
    const BenchEvent message(1);
    const Notification& untyped = message;
    for (auto _ : state) {
        auto found = table.find(typeid(untyped));
        benchmark::DoNotOptimize(found);
    }
}

// PrintSummary finds the results by names such as "BM_Publish/4". These arguments and its list
// must be changed together, or rows disappear from the summary.
BENCHMARK(BM_Publish)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_DirectStdFunction)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_Signals2)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_Signals2NoLock)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_PublishEightClasses);
BENCHMARK(BM_PublishWithoutListeners);
BENCHMARK(BM_TypeIndexMapFind);

// Keeps, per benchmark, the median of its repetitions (or the fastest run when it is not
// repeated) and the allocation count.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double nanoseconds = 0;
        double allocations = 0;
        // Once set, single runs no longer change the time.
        bool fromMedian = false;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class still prints the usual table; this override only collects figures on top
        // of it.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Lets through single runs and the median, and drops the other aggregates, such as
            // mean and standard deviation.
            if (run.run_type != Run::RT_Iteration && !median) continue;
            // The adjusted time is per iteration in the run's own unit, so dividing by the unit's
            // multiplier gives seconds. For example, 2.5 us becomes 2.5 * 1e9 / 1e6 = 2,500 ns.
            const double ns =
                run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The run name does not contain the aggregate's name, so the repetitions and their
            // median share one entry. An entry that already exists is left as it is, and the lines
            // below update it.
            auto [entry, fresh] = figures_.try_emplace(run.run_name.str(), Figure{ns, 0, median});
            Figure& figure = entry->second;
            // The median replaces the fastest time but keeps the allocation count. Runs of 12, 10
            // and 11 ns leave 10 at first, then 11 once the median arrives.
            if (median && !figure.fromMedian) figure = Figure{ns, figure.allocations, true};
            if (!median && !figure.fromMedian) figure.nanoseconds = std::min(figure.nanoseconds, ns);
            const auto allocs = run.counters.find("allocs/op");
            if (allocs != run.counters.end()) {
                // The largest count wins, so a single repetition that allocates is enough to show
                // in the summary.
                figure.allocations = std::max(figure.allocations, allocs->second.value);
            }
        }
    }

    void PrintSummary() const {
        std::printf("\nlisteners  publish ns  per listener  direct ns  publish/direct  signals2 ns  signals2/publish"
                    "  signals2(no lock)/publish  publish allocs/op\n");
        // Kept as text because each entry is both the end of a benchmark name and, through atof,
        // the divisor for the time per listener.
        for (const char* n : {"1", "4", "16"}) {
            const Figure* publish = Find(std::string("BM_Publish/") + n);
            const Figure* direct = Find(std::string("BM_DirectStdFunction/") + n);
            const Figure* signals = Find(std::string("BM_Signals2/") + n);
            const Figure* signalsNoLock = Find(std::string("BM_Signals2NoLock/") + n);
            // A filter on the command line can leave some benchmarks out. A row needs all four
            // figures, so an incomplete one is skipped.
            if (!publish || !direct || !signals || !signalsNoLock) continue;
            std::printf("%9s  %10.2f  %12.2f  %9.2f  %14.2f  %11.2f  %16.2f  %25.2f  %17.3f\n", n,
                        publish->nanoseconds, publish->nanoseconds / std::atof(n), direct->nanoseconds,
                        publish->nanoseconds / direct->nanoseconds, signals->nanoseconds,
                        signals->nanoseconds / publish->nanoseconds,
                        signalsNoLock->nanoseconds / publish->nanoseconds, publish->allocations);
        }
        std::printf("goals: publish/direct <= 2, signals2/publish >= 3, publish allocs/op = 0\n");
    }

private:
    // Returns null for a benchmark without a kept run. Otherwise the pointer leads into the map
    // and the caller does not own it.
    const Figure* Find(const std::string& name) const {
        const auto found = figures_.find(name);
        return found == figures_.end() ? nullptr : &found->second;
    }

    std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    // Initialize removes the flags it knows from argv, so the check for unrecognized arguments has
    // to come after it.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Only now are all figures collected; the ratios combine results of different benchmarks.
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
