#pragma once
// The client end of the UDP link to the match server during an online race.
//
// It sits on the local runner (the "Player" template); offline the spawner switches it off before
// it starts, so it never opens anything. When the level scene reports itself loaded it connects a
// UDP socket to the server of the match assignment and starts a receive thread. On the main
// thread it sends, paced by engine time, one datagram with the runner's position, steering and
// recent events; the receive thread decodes the server's world updates and queues them; the main
// thread publishes them in arrival order as WorldUpdateEvent.
//
// Events are never acknowledged one by one nor resent on request: each rides in every datagram for
// eventSendDuration milliseconds of match time, and receivers drop repetitions by its stamp.
//
// A lost link becomes one NetworkErrorEvent and the component's removal: a receive that fails or
// brings undecodable bytes, a send that fails, an assignment whose server cannot be reached, and a
// server that has sent no world update for worldUpdateTimeout seconds of engine time ("Server
// timeout!"). The watchdog runs from the moment the link opens, so a server that never answers
// times out too.
//
// Threads: the main thread does everything but the receiving. The two share the queue of world
// updates and the record of sent datagrams, each under its own lock, and hand over the network
// error and the end of the link as atomics. No lock is held while another is taken.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "game/foundation/Events.h"
#include "game/net/ConnectedUdpSocket.h"
#include "game/net/SendData.h"
#include "shared/net/ProtocolCodec.h"
#include "shared/net/ProtocolRecords.h"

namespace rampion {

class PlayerServerSync : public engine::ComponentOf<PlayerServerSync> {
public:
    // Milliseconds of match time an event is repeated.
    static constexpr int32_t eventSendDuration = 1000;
    // Seconds of engine time without a world update after which the server counts as gone.
    static constexpr float worldUpdateTimeout = 20.0f;
    static constexpr const char* kServerTimeoutMessage = "Server timeout!";
    // Seconds between AllPlayersFinishedEvent and the end of sending.
    static constexpr float kSwitchOffDelay = 1.0f;

    // Receives one datagram at a time and decodes it. The protocol model it uses keeps no state, so
    // the main thread encodes with the same one at the same time.
    class ProtoReader {
    public:
        // Blocks until a datagram arrives; none once the socket has been shut down. Throws
        // UdpIoError for a failed receive and ProtocolDecodeError for bytes that are no server
        // datagram.
        std::optional<ServerDatagram> Read(ConnectedUdpSocket& udpClient, ByteView key);

    private:
        std::vector<uint8_t> buffer_ = std::vector<uint8_t>(ConnectedUdpSocket::kMaxDatagram);
    };

    // ---- settings ----
    // Shortest send interval, seconds.
    float sendIntervalInGame = 0.04f;
    // Send interval once the local runner has finished, seconds.
    float sendIntervalGameFinished = 0.2f;

    // ---- state (main thread) ----
    // Meters covered by the local runner, and its latest horizontal steering value.
    float currentMeter = 0.0f;
    float currentInputX = 0.0f;
    // Match time (ms) of the latest world update handed to the game; events are stamped with it.
    int32_t duration = 0;
    float sendInterval = 0.04f;
    // Engine time of the next send.
    float nextSendTime = 0.0f;
    // The client's match identity.
    std::string id;
    // Engine time at which the watchdog fires; negative while it is not armed.
    float nextWorldUpdateTimeout = -1.0f;

    PlayerServerSync() = default;
    // A copy carries the settings; a link belongs to the component that opened it.
    PlayerServerSync(const PlayerServerSync& other);
    PlayerServerSync& operator=(const PlayerServerSync& other);
    ~PlayerServerSync() override;

    // A pending event of the local runner, stamped with the current match time.
    void AddEvent(PlayerEventType type, const glm::vec3& position,
                  std::optional<std::vector<uint8_t>> payload = std::nullopt);
    // Builds and sends the datagram of this sequence, and records it (the record keeps the last
    // 32 datagrams).
    void Send(uint32_t sequence);
    // Stops sending and delivering (the per-frame work ends) and closes the link: after the race
    // nothing the server says matters any more.
    void AllPlayersFinished();

    // ---- what the link has done, for the log and for tests ----
    bool LinkOpen() const { return _udpClient != nullptr; }
    bool Receiving() const { return _recvThread.joinable(); }
    uint32_t NextSequence() const { return _sequence; }
    // Sequences of the sent datagrams on record, oldest first.
    std::vector<uint32_t> SentSequences() const { return _sendData.Sequences(); }
    std::optional<bool> IsAcknowledged(uint32_t sequence) const { return _sendData.IsAcknowledged(sequence); }
    // The pending events, oldest first.
    std::vector<Event> PendingEvents() const;
    // World updates received and not yet handed to the game.
    size_t QueuedWorldUpdates() const;
    // Receives that failed so far; each is already set as the network error when counted.
    uint64_t FailedReceives() const { return failedReceives_.load(); }
    // The port the link sends from; 0 while it is closed.
    uint16_t LocalPort() const { return _udpClient ? _udpClient->LocalPort() : 0; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void OnPlayerJump(const PlayerJumpEvent& message);
    void OnPlayerDuck(const PlayerDuckEvent& message);
    void OnPlayerStumble(const PlayerStumbleEvent& message);
    void OnPlayerPunchDirection(const PlayerPunchDirectionEvent& message);
    void OnPlayerCollectedSpeedBuff(const PlayerCollectedSpeedBuffEvent& message);
    void OnCurrentMeter(const CurrentMeterEvent& message);
    void OnInputMove(const InputMoveEvent& message);
    void OnGameFinished(const GameFinishedEvent& message);
    void OnSceneLoaded(const SceneLoadedEvent& message);
    void OnAllPlayersFinished(const AllPlayersFinishedEvent& message);

private:
    void Wire(bool subscribe);
    void OpenLink();
    // Ends the receive thread (waking it) and closes the socket; nothing happens twice.
    void CloseLink();
    void DoRecv(ConnectedUdpSocket& udpClient);
    // Any thread: the first error of the link is the one reported; its text is in place before
    // the flag says so.
    void SetNetworkError(const std::string& message);
    void DeliverWorldUpdates();

    std::unique_ptr<ConnectedUdpSocket> _udpClient;
    std::thread _recvThread;
    ProtoReader _reader;
    // The per-match key, copied when the link opens and unchanged while it is open.
    std::vector<uint8_t> key_;
    SentDatagrams _sendData;

    mutable std::mutex worldUpdatesLock_;
    std::deque<WorldUpdate> _worldUpdates;

    mutable std::mutex eventsLock_;
    std::vector<Event> events;

    uint32_t _sequence = 0;
    std::atomic<bool> _finished{false};
    std::atomic<bool> networkError{false};
    std::atomic<bool> networkErrorClaimed_{false};
    std::string networkErrorMessage;
    std::atomic<uint64_t> failedReceives_{0};

    bool subscribed_ = false;
    bool errorReported_ = false;
    bool disconnected_ = false;
    // Engine time at which the component switches itself off; negative while none is due.
    float switchOffTime_ = -1.0f;
};

}  // namespace rampion
