// How many four-runner matches one match-server core carries. The match server runs on one thread
// exactly as rampion-server runs it (its socket layer, its timer, default settings, updates every
// 50 ms); simulated clients on two other threads send each runner's datagram every 40 ms, as the
// game does, and read what comes back. The figure that matters is how late world updates leave
// against their schedule: p99 lateness under 5 ms means the server keeps up.
//
// Next to it, in the same run, a plain UDP echo on loopback: one thread echoing what clients send,
// the most datagrams one core moves through the kernel with nothing else to do.
//
// Matches count down for one second instead of six, so that every measurement is of racing
// matches, which cost the most (speeds, carried positions). They join over the first second
// rather than all at once, so that their updates fall due spread over the interval.
//
// BM_MatchServerRounds is the match server's own share of that core, without sockets or clients:
// a simulated second of its loop stepping every millisecond, the updates encoded and handed to a
// send that drops them, each runner's datagram taken in every 40 ms. `core_share` is the part of
// a core it needs (0.1: a tenth), the rest being left for the system's datagram handling.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <pthread.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/post.hpp>

#include "Lobby.h"
#include "MatchKey.h"
#include "MatchServer.h"
#include "MatchUdp.h"
#include "RejectLog.h"
#include "ServerLog.h"
#include "ServerMetrics.h"
#include "engine/core/Log.h"
#include "shared/net/ProtocolCodec.h"

namespace {

using namespace rampion;
using namespace rampion::server;
using Clock = std::chrono::steady_clock;

constexpr size_t kRunners = 4;
constexpr auto kClientInterval = std::chrono::milliseconds(40);
constexpr int kClientThreads = 2;
// Matches join over this many client send intervals (one second).
constexpr size_t kJoinRounds = 25;
// Until every match races (joined, counted down), then measured for this long.
constexpr auto kWarmUp = std::chrono::milliseconds(2500);
constexpr auto kMeasured = std::chrono::seconds(4);

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// A UDP socket on loopback, any port, non-blocking.
int LoopbackSocket() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind");
    return fd;
}

sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// The four runners of one match behind one socket: their datagrams come from one address, as
// from four players behind one router, well within the per-address rate the server allows.
struct SimulatedMatch {
    int fd = -1;
    std::vector<uint8_t> key;
    std::array<std::string, kRunners> ids;
    std::array<uint32_t, kRunners> sequence{};
    // When in the send interval this match's runners send.
    Clock::duration phase{};
    // How many send intervals after the clients start its runners first send.
    int joinRound = 0;
};

// Sends every runner's datagram at its interval and reads every update that comes back, for the
// matches it is given, until told to stop.
void RunClients(std::vector<SimulatedMatch>& matches, size_t first, size_t end, uint16_t serverPort,
                const std::atomic<bool>& stop, std::atomic<uint64_t>& sent, std::atomic<uint64_t>& received) {
    const sockaddr_in server = LoopbackAddress(serverPort);
    const int poll = epoll_create1(0);
    for (size_t m = first; m < end; ++m) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = m;
        epoll_ctl(poll, EPOLL_CTL_ADD, matches[m].fd, &event);
    }
    const Clock::time_point start = Clock::now();
    std::vector<Clock::time_point> next(end - first);
    for (size_t m = first; m < end; ++m)
        next[m - first] = start + matches[m].phase + kClientInterval * matches[m].joinRound;
    // What comes back is counted, not read: one buffer serves every slot.
    constexpr unsigned kReceiveBatch = 16;
    std::array<uint8_t, 2048> buffer{};
    iovec bufferVector{buffer.data(), buffer.size()};
    std::array<mmsghdr, kReceiveBatch> receive{};
    for (auto& header : receive) {
        header.msg_hdr.msg_iov = &bufferVector;
        header.msg_hdr.msg_iovlen = 1;
    }
    std::vector<epoll_event> ready(256);
    uint64_t got = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        const Clock::time_point now = Clock::now();
        const float seconds = std::chrono::duration<float>(now - start).count();
        Clock::time_point soonest = now + std::chrono::milliseconds(5);
        for (size_t m = first; m < end; ++m) {
            Clock::time_point& due = next[m - first];
            if (due <= now) {
                SimulatedMatch& match = matches[m];
                std::array<Bytes, kRunners> datagrams;
                std::array<iovec, kRunners> vectors{};
                std::array<mmsghdr, kRunners> headers{};
                for (size_t r = 0; r < kRunners; ++r) {
                    // Running at the level speed, in a lane of its own.
                    const PlayerMessage message(static_cast<int32_t>(match.sequence[r]), 0,
                                                Vector3(static_cast<float>(r) - 1.5f, 0.0f, 8.0f * seconds),
                                                Vector3(0.0f, 0.0f, 0.0f), {});
                    datagrams[r] = BuildClientDatagram(match.ids[r], match.sequence[r]++, message, match.key);
                    vectors[r] = iovec{datagrams[r].data(), datagrams[r].size()};
                    headers[r].msg_hdr.msg_name = const_cast<sockaddr_in*>(&server);
                    headers[r].msg_hdr.msg_namelen = sizeof server;
                    headers[r].msg_hdr.msg_iov = &vectors[r];
                    headers[r].msg_hdr.msg_iovlen = 1;
                }
                // The four players' sends in one call: the clients' own cost is not what is measured.
                const int out = sendmmsg(match.fd, headers.data(), kRunners, 0);
                if (out > 0) sent.fetch_add(static_cast<uint64_t>(out), std::memory_order_relaxed);
                due += kClientInterval;
            }
            soonest = std::min(soonest, due);
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - Clock::now()).count();
        const int count = epoll_wait(poll, ready.data(), static_cast<int>(ready.size()),
                                     static_cast<int>(std::max<int64_t>(wait, 0)));
        for (int i = 0; i < count; ++i) {
            const int fd = matches[ready[static_cast<size_t>(i)].data.u64].fd;
            int n;
            while ((n = recvmmsg(fd, receive.data(), kReceiveBatch, MSG_DONTWAIT, nullptr)) > 0) got += static_cast<uint64_t>(n);
        }
    }
    close(poll);
    received.fetch_add(got);
}

double Percentile(std::vector<int64_t>& values, double fraction) {
    if (values.empty()) return 0.0;
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return static_cast<double>(values[at]);
}

MatchSetup SetupOf(size_t number) {
    MatchSetup setup;
    for (size_t i = 0; i < kSecretSize; ++i) setup.secret[i] = static_cast<uint8_t>(number * 31 + i * 7 + 1);
    // Key length 32 to 128 as the lobby draws it.
    setup.secret[8] = static_cast<uint8_t>(32 + number % 97);
    setup.level.type = "PLANET";
    setup.level.seed1 = static_cast<int32_t>(number);
    setup.level.seed2 = 7;
    setup.level.tileCount = 80;
    setup.updateIntervalMs = 50;
    for (size_t r = 0; r < kRunners; ++r) {
        MatchRunner runner;
        runner.id = "m" + std::to_string(number) + "r" + std::to_string(r);
        runner.player.type = "PINN";
        runner.player.outfit = "Outfit 1";
        runner.player.nickname = "R" + std::to_string(r);
        runner.player.index = static_cast<int32_t>(r);
        setup.runners.push_back(runner);
    }
    return setup;
}

void BM_MatchServerLoad(benchmark::State& state) {
    log::SetStdoutEnabled(false);
    engine::log::SetConsoleEnabled(false);
    const auto matchCount = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        boost::asio::io_context io;
        ServerMetrics metrics;
        RejectLog rejects(metrics);
        MatchServerConfig config;
        config.rules.countdown = 1000;
        MatchServer server(config, nullptr, metrics, rejects);
        MatchUdp udp(io, "127.0.0.1", 0, server);

        std::vector<SimulatedMatch> matches(matchCount);
        const Millis created = SteadyNowMs();
        for (size_t m = 0; m < matchCount; ++m) {
            MatchSetup setup = SetupOf(m);
            matches[m].fd = LoopbackSocket();
            matches[m].key = DeriveMatchKey(setup.secret);
            for (size_t r = 0; r < kRunners; ++r) matches[m].ids[r] = setup.runners[r].id;
            // Matches are made one after another, not all at once: their updates fall due spread
            // over the interval, as on a server that has been running for a while.
            const auto spread = static_cast<int64_t>(m) * 50 / static_cast<int64_t>(matchCount);
            matches[m].phase = kClientInterval * static_cast<int64_t>(m) / static_cast<int64_t>(matchCount);
            // A match's countdown starts at the server's first step after its last runner is
            // heard, and its updates keep that moment's place in the interval for good. Were every
            // match to join in the same 40 ms, the server, taking in every runner's first datagram
            // at once, steps only every few milliseconds, and a quarter of the matches or more come
            // to fall due in one millisecond: the figures would be of that burst, not of a server
            // that has been running for a while. So they join over the first second, a
            // twenty-fifth of them in each send interval.
            matches[m].joinRound = static_cast<int>((m * 7) % kJoinRounds);
            server.CreateMatch(std::move(setup), created + spread);
        }

        // Lateness of each update that leaves inside the measured window, in microseconds.
        std::vector<int64_t> lateness;
        lateness.reserve(matchCount * 20 * 6);
        std::atomic<int64_t> measureFrom{INT64_MAX};
        std::atomic<int64_t> measureUntil{INT64_MAX};
        // An update leaves when the socket layer hands its batch to the system.
        std::vector<Millis> queuedDues;
        server.SetUpdateObserver([&](Millis due) { queuedDues.push_back(due); });
        udp.SetFlushObserver([&] {
            const int64_t now = NowMicros();
            if (now >= measureFrom.load(std::memory_order_relaxed) && now < measureUntil.load(std::memory_order_relaxed))
                for (const Millis due : queuedDues) lateness.push_back(now - due * 1000);
            queuedDues.clear();
        });

        udp.Start();
        std::thread serving([&io] {
            pthread_setname_np(pthread_self(), "match-server");
            io.run();
        });
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> sent{0};
        std::atomic<uint64_t> received{0};
        std::vector<std::thread> clients;
        for (int t = 0; t < kClientThreads; ++t) {
            const size_t first = matchCount * static_cast<size_t>(t) / kClientThreads;
            const size_t end = matchCount * static_cast<size_t>(t + 1) / kClientThreads;
            clients.emplace_back(
                [&, first, end] { RunClients(matches, first, end, udp.port(), stop, sent, received); });
        }
        const int64_t start = NowMicros();
        measureFrom.store(start + std::chrono::duration_cast<std::chrono::microseconds>(kWarmUp).count());
        const int64_t until =
            measureFrom.load() + std::chrono::duration_cast<std::chrono::microseconds>(kMeasured).count();
        measureUntil.store(until);
        std::this_thread::sleep_until(Clock::time_point(std::chrono::microseconds(measureFrom.load())));
        const uint64_t inAtStart = metrics.datagramsIn.load();
        const uint64_t sentAtStart = sent.load();
        const uint64_t outAtStart = metrics.datagramsOut.load();
        std::this_thread::sleep_until(Clock::time_point(std::chrono::microseconds(until)));
        const uint64_t inAtEnd = metrics.datagramsIn.load();
        const uint64_t sentAtEnd = sent.load();
        const uint64_t outAtEnd = metrics.datagramsOut.load();
        stop.store(true);
        for (auto& client : clients) client.join();
        // The server thread alone touches the match server; it is stopped from its own thread.
        boost::asio::post(io, [&] { udp.Stop(); });
        serving.join();
        for (auto& match : matches) close(match.fd);

        const double seconds = std::chrono::duration<double>(kMeasured).count();
        const double p99 = Percentile(lateness, 0.99) / 1000.0;
        const double p50 = Percentile(lateness, 0.50) / 1000.0;
        state.counters["matches"] = static_cast<double>(matchCount);
        state.counters["p50_late_ms"] = p50;
        state.counters["p99_late_ms"] = p99;
        state.counters["keeps_up"] = p99 < 5.0 ? 1.0 : 0.0;
        state.counters["updates_per_s"] = static_cast<double>(lateness.size()) / seconds;
        // What the clients sent, against what the server read: the difference was lost on the way.
        state.counters["client_sent_per_s"] = static_cast<double>(sentAtEnd - sentAtStart) / seconds;
        state.counters["dgrams_in_per_s"] = static_cast<double>(inAtEnd - inAtStart) / seconds;
        state.counters["dgrams_out_per_s"] = static_cast<double>(outAtEnd - outAtStart) / seconds;
        state.counters["racing"] = static_cast<double>(metrics.racing.load());
    }
}
BENCHMARK(BM_MatchServerLoad)
    ->ArgName("matches")
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(1500)
    ->Arg(2000)
    ->Arg(3000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Simulated seconds measured.
constexpr int kRoundsSeconds = 3;

void BM_MatchServerRounds(benchmark::State& state) {
    log::SetStdoutEnabled(false);
    engine::log::SetConsoleEnabled(false);
    const auto matchCount = static_cast<size_t>(state.range(0));
    ServerMetrics metrics;
    RejectLog rejects(metrics);
    MatchServerConfig config;
    config.rules.countdown = 1000;
    MatchServer server(config, nullptr, metrics, rejects);
    uint64_t updates = 0;
    server.SetSend([&updates](const UdpEndpoint&, const Bytes&) { ++updates; });

    // Each match's four runners behind one address, as in the load benchmark. Their datagrams are
    // built a round of 40 ms ahead with the clock stopped: the clients' cost is not what is measured.
    constexpr Millis kSimulated = 1000;
    constexpr Millis kWarmUpMs = 2000;
    std::vector<MatchSetup> setups;
    std::vector<std::vector<uint8_t>> keys;
    std::vector<UdpEndpoint> addresses;
    // The matches whose runners send at each millisecond of the 40.
    std::array<std::vector<size_t>, 40> sendersAt;
    for (size_t m = 0; m < matchCount; ++m) {
        setups.push_back(SetupOf(m));
        keys.push_back(DeriveMatchKey(setups.back().secret));
        addresses.emplace_back(boost::asio::ip::address_v4(0x0a000000u + static_cast<uint32_t>(m)), 4000);
        sendersAt[m * 40 / matchCount].push_back(m);
        server.CreateMatch(setups.back(), static_cast<Millis>(m) * 50 / static_cast<Millis>(matchCount));
    }
    std::vector<std::array<Bytes, kRunners>> round(matchCount);
    uint32_t sequence = 0;
    const auto build = [&] {
        const float meters = 8.0f * static_cast<float>(sequence) * 0.04f;
        for (size_t m = 0; m < matchCount; ++m)
            for (size_t r = 0; r < kRunners; ++r) {
                const PlayerMessage message(static_cast<int32_t>(sequence), 0,
                                            Vector3(static_cast<float>(r) - 1.5f, 0.0f, meters),
                                            Vector3(0.0f, 0.0f, 0.0f), {});
                round[m][r] = BuildClientDatagram(setups[m].runners[r].id, sequence, message, keys[m]);
            }
        ++sequence;
    };
    Millis now = 0;
    // Every 40 ms each match's runners send, at the match's own moment in those 40 ms.
    const auto run = [&](Millis until, bool timed) {
        for (; now < until; ++now) {
            const auto slot = static_cast<size_t>(now % 40);
            if (slot == 0) {
                if (timed) state.PauseTiming();
                build();
                if (timed) state.ResumeTiming();
            }
            for (const size_t m : sendersAt[slot])
                for (size_t r = 0; r < kRunners; ++r) server.OnDatagram(round[m][r], addresses[m], now);
            server.Step(now);
        }
    };
    // Joined, counted down and racing.
    run(kWarmUpMs, false);
    updates = 0;
    for (auto _ : state) run(now + kSimulated, true);
    state.counters["matches"] = static_cast<double>(matchCount);
    state.counters["racing"] = static_cast<double>(metrics.racing.load());
    state.counters["dgrams_out_per_sim_s"] = static_cast<double>(updates) / static_cast<double>(state.iterations());
    state.counters["core_share"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                          static_cast<double>(kSimulated) / 1000.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MatchServerRounds)
    ->ArgName("matches")
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(3000)
    ->Iterations(kRoundsSeconds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One thread echoing every datagram back where it came from; clients keep a window of datagrams
// in flight each. Datagrams the size of a match server's four-runner update.
void BM_UdpEcho(benchmark::State& state) {
    constexpr size_t kDatagram = 160;
    constexpr int kSockets = 64;
    constexpr int kWindow = 8;
    for (auto _ : state) {
        const int echo = LoopbackSocket();
        sockaddr_in echoAddress{};
        socklen_t length = sizeof echoAddress;
        getsockname(echo, reinterpret_cast<sockaddr*>(&echoAddress), &length);
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> echoed{0};
        std::thread server([&] {
            std::array<uint8_t, 2048> buffer{};
            const int poll = epoll_create1(0);
            epoll_event event{};
            event.events = EPOLLIN;
            epoll_ctl(poll, EPOLL_CTL_ADD, echo, &event);
            while (!stop.load(std::memory_order_relaxed)) {
                if (epoll_wait(poll, &event, 1, 5) <= 0) continue;
                sockaddr_in from{};
                socklen_t fromLength = sizeof from;
                ssize_t size;
                while ((size = recvfrom(echo, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                        &fromLength)) > 0) {
                    sendto(echo, buffer.data(), static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&from),
                           fromLength);
                    echoed.fetch_add(1, std::memory_order_relaxed);
                    fromLength = sizeof from;
                }
            }
            close(poll);
        });
        std::vector<std::thread> clients;
        for (int t = 0; t < kClientThreads; ++t)
            clients.emplace_back([&] {
                std::vector<int> sockets;
                const int poll = epoll_create1(0);
                const std::vector<uint8_t> payload(kDatagram, 0x5a);
                for (int s = 0; s < kSockets / kClientThreads; ++s) {
                    const int fd = LoopbackSocket();
                    sockets.push_back(fd);
                    epoll_event event{};
                    event.events = EPOLLIN;
                    event.data.fd = fd;
                    epoll_ctl(poll, EPOLL_CTL_ADD, fd, &event);
                    for (int w = 0; w < kWindow; ++w)
                        sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&echoAddress),
                               sizeof echoAddress);
                }
                std::array<uint8_t, 2048> buffer{};
                std::vector<epoll_event> ready(64);
                Clock::time_point refill = Clock::now();
                while (!stop.load(std::memory_order_relaxed)) {
                    const int count = epoll_wait(poll, ready.data(), static_cast<int>(ready.size()), 5);
                    for (int i = 0; i < count; ++i) {
                        const int fd = ready[static_cast<size_t>(i)].data.fd;
                        while (recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0)
                            sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&echoAddress),
                                   sizeof echoAddress);
                    }
                    // Datagrams lost to a full buffer are replaced, so the window stays full.
                    if (Clock::now() - refill > std::chrono::milliseconds(100)) {
                        refill = Clock::now();
                        for (int fd : sockets)
                            sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&echoAddress),
                                   sizeof echoAddress);
                    }
                }
                for (int fd : sockets) close(fd);
                close(poll);
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto from = Clock::now();
        const uint64_t before = echoed.load();
        std::this_thread::sleep_for(kMeasured);
        const uint64_t after = echoed.load();
        const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
        stop.store(true);
        for (auto& client : clients) client.join();
        server.join();
        close(echo);
        const double perSecond = static_cast<double>(after - before) / seconds;
        state.counters["echoes_per_s"] = perSecond;
        // Each echo is one datagram in and one out; a racing match takes in 4 x 25 and sends 4 x 20
        // a second.
        state.counters["dgrams_per_s"] = 2.0 * perSecond;
        state.counters["matches_equiv"] = 2.0 * perSecond / 180.0;
    }
}
BENCHMARK(BM_UdpEcho)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

class NoMatchHost final : public rampion::server::MatchHost {
public:
    void CreateMatch(rampion::server::MatchSetup, rampion::server::Millis) override {}
};

// Anonymous logins at the lobby with this many tokens alive: the cost of one must not grow with
// the tokens issued before it (each login's time moves on a little, so tokens also expire as
// they would in a lobby that has run for a while).
void BM_LobbyLogins(benchmark::State& state) {
    using namespace rampion::server;
    const auto live = static_cast<size_t>(state.range(0));
    ServerMetrics metrics;
    RejectLog rejects(metrics, [] { return Millis{0}; });
    auto random = MakeSeededRandom(77);
    NoMatchHost host;
    LobbyConfig config;
    // Every token lives as long as `live` logins take, so the store holds about `live` of them.
    config.tokenLifetime = static_cast<Millis>(live);
    Lobby lobby(config, *random, host, metrics, rejects);
    Millis now = 0;
    for (size_t i = 0; i < live; ++i) lobby.Login(R"({"nickname":"Warm"})", "10.0.0.1", now++);
    for (auto _ : state) {
        const LoginReply reply = lobby.Login(R"({"nickname":"Ringo"})", "10.0.0.1", now++);
        benchmark::DoNotOptimize(reply.body.data());
    }
    state.counters["logins_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LobbyLogins)->ArgName("live_tokens")->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
