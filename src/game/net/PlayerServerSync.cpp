#include "game/net/PlayerServerSync.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/match/LevelSceneSettings.h"
#include "shared/net/EventPayload.h"
#include "shared/net/LobbyMessages.h"
#include "game/match/GameController.h"

namespace rampion {
namespace {

Vector3 ToVector3(const glm::vec3& v) { return Vector3(v.x, v.y, v.z); }

}  // namespace

// --- receiving ---

std::optional<ServerDatagram> PlayerServerSync::ProtoReader::Read(ConnectedUdpSocket& udpClient, ByteView key) {
    const std::optional<size_t> length = udpClient.Receive(buffer_);
    if (!length) return std::nullopt;
    return ReadServerDatagram(ByteView(buffer_.data(), *length), key);
}

// --- copies and life cycle ---

PlayerServerSync::PlayerServerSync(const PlayerServerSync& other)
    : ComponentOf(other),
      sendIntervalInGame(other.sendIntervalInGame),
      sendIntervalGameFinished(other.sendIntervalGameFinished) {}

PlayerServerSync& PlayerServerSync::operator=(const PlayerServerSync& other) {
    if (this != &other) {
        sendIntervalInGame = other.sendIntervalInGame;
        sendIntervalGameFinished = other.sendIntervalGameFinished;
    }
    return *this;
}

// The engine destroys components through OnDestroy; this catches one that never woke or an
// engine torn down in the middle of a race, so that no receive thread outlives its component.
PlayerServerSync::~PlayerServerSync() { CloseLink(); }

void PlayerServerSync::Start() {
    Wire(true);
    const std::shared_ptr<JoinMatchMessage> assignment = LevelSceneSettingsFor(gameObject()).assignment;
    const float requested = assignment ? static_cast<float>(assignment->updateInterval) / 1000.0f : 0.0f;
    // However often the server asks for datagrams, the client never floods it.
    sendInterval = std::max(requested, sendIntervalInGame);
}

void PlayerServerSync::OnDestroy() {
    CloseLink();
    Wire(false);
}

void PlayerServerSync::OnApplicationPause(bool paused) {
    // The link is not kept alive in the background nor reopened on return: the race has moved on
    // without this runner.
    if (!paused || disconnected_ || !isActiveAndEnabled()) return;
    disconnected_ = true;
    engine::Destroy(this);
    NotificationCenter::Publish(PlayerDisconnectEvent());
}

void PlayerServerSync::Wire(bool subscribe) {
    if (subscribe == subscribed_) return;
    subscribed_ = subscribe;
    if (subscribe) {
        NotificationCenter::Subscribe<&PlayerServerSync::OnPlayerJump>(this);
        NotificationCenter::Subscribe<&PlayerServerSync::OnPlayerDuck>(this);
        NotificationCenter::Subscribe<&PlayerServerSync::OnPlayerStumble>(this);
        NotificationCenter::Subscribe<&PlayerServerSync::OnPlayerPunchDirection>(this);
        NotificationCenter::Subscribe<&PlayerServerSync::OnPlayerCollectedSpeedBuff>(this);
        NotificationCenter::Subscribe<&PlayerServerSync::OnCurrentMeter>(this);
        NotificationCenter::Subscribe<&PlayerServerSync::OnInputMove>(this);
        NotificationCenter::Subscribe<&PlayerServerSync::OnGameFinished>(this);
        NotificationCenter::Subscribe<&PlayerServerSync::OnSceneLoaded>(this);
        NotificationCenter::Subscribe<&PlayerServerSync::OnAllPlayersFinished>(this);
    } else {
        NotificationCenter::Unsubscribe<&PlayerServerSync::OnPlayerJump>(this);
        NotificationCenter::Unsubscribe<&PlayerServerSync::OnPlayerDuck>(this);
        NotificationCenter::Unsubscribe<&PlayerServerSync::OnPlayerStumble>(this);
        NotificationCenter::Unsubscribe<&PlayerServerSync::OnPlayerPunchDirection>(this);
        NotificationCenter::Unsubscribe<&PlayerServerSync::OnPlayerCollectedSpeedBuff>(this);
        NotificationCenter::Unsubscribe<&PlayerServerSync::OnCurrentMeter>(this);
        NotificationCenter::Unsubscribe<&PlayerServerSync::OnInputMove>(this);
        NotificationCenter::Unsubscribe<&PlayerServerSync::OnGameFinished>(this);
        NotificationCenter::Unsubscribe<&PlayerServerSync::OnSceneLoaded>(this);
        NotificationCenter::Unsubscribe<&PlayerServerSync::OnAllPlayersFinished>(this);
    }
}

// --- the link ---

void PlayerServerSync::OnSceneLoaded(const SceneLoadedEvent&) {
    // The component lives in the level scene only, so this is the level's report.
    OpenLink();
}

void PlayerServerSync::OpenLink() {
    if (_udpClient != nullptr || networkError.load()) return;
    const LevelSceneSettings settings = LevelSceneSettingsFor(gameObject());
    const std::shared_ptr<JoinMatchMessage> assignment = settings.assignment;
    if (assignment == nullptr) {
        engine::log::Error("PlayerServerSync: no match assignment to open the race link with");
        SetNetworkError("No match server assigned");
        return;
    }
    id = assignment->id;
    key_ = settings.key;
    try {
        _udpClient = ConnectedUdpSocket::Open(assignment->host, assignment->port);
    } catch (const std::exception& e) {
        // Reported like every other loss of the link, in the next frame, without a thread.
        engine::log::Error(std::string("PlayerServerSync: ") + e.what());
        SetNetworkError(e.what());
        return;
    }
    engine::log::Info("PlayerServerSync: race link to " + _udpClient->PeerText());
    _finished.store(false);
    _recvThread = std::thread([this, socket = _udpClient.get()] { DoRecv(*socket); });
    const float now = engine::Time::time();
    nextSendTime = now;  // the first datagram goes out in the next frame
    // The watchdog runs from here, so a server that never answers is noticed too.
    nextWorldUpdateTimeout = now + worldUpdateTimeout;
}

void PlayerServerSync::CloseLink() {
    _finished.store(true);
    if (_udpClient != nullptr) _udpClient->Shutdown();
    // Joined, never left behind: the thread reads this component until it returns.
    if (_recvThread.joinable()) _recvThread.join();
    _udpClient.reset();
}

void PlayerServerSync::DoRecv(ConnectedUdpSocket& udpClient) {
    while (!_finished.load()) {
        try {
            std::optional<ServerDatagram> datagram = _reader.Read(udpClient, key_);
            if (!datagram) return;  // shut down
            {
                std::lock_guard<std::mutex> guard(worldUpdatesLock_);
                _worldUpdates.push_back(std::move(datagram->update));
            }
            _sendData.Acknowledge(datagram->envelope.Ack, datagram->envelope.AckField);
        } catch (const std::exception& e) {
            if (_finished.load()) return;
            // The main thread reports it and removes the component; until then receiving goes on.
            SetNetworkError(e.what());
            // Counted after the error is in place: whoever sees the count sees the error.
            failedReceives_.fetch_add(1);
        }
    }
}

void PlayerServerSync::SetNetworkError(const std::string& message) {
    if (networkErrorClaimed_.exchange(true)) return;
    networkErrorMessage = message;
    networkError.store(true, std::memory_order_release);
}

// --- every frame ---

void PlayerServerSync::Update() {
    const float now = engine::Time::time();
    if (switchOffTime_ >= 0.0f && now >= switchOffTime_) {
        AllPlayersFinished();
        return;
    }
    if (nextWorldUpdateTimeout > 0.0f && now >= nextWorldUpdateTimeout) {
        nextWorldUpdateTimeout = -1.0f;
        engine::log::Warning("nextWorldUpdateTimeout");
        SetNetworkError(kServerTimeoutMessage);
    }
    if (!errorReported_ && networkError.load(std::memory_order_acquire)) {
        errorReported_ = true;
        NotificationCenter::Publish(NetworkErrorEvent(networkErrorMessage));
        engine::Destroy(this);  // at the end of the frame; the rest of this frame still runs
    }
    if (now >= nextSendTime && _udpClient != nullptr) {
        Send(_sequence);
        _sequence += 1;
        nextSendTime = now + sendInterval;
    }
    DeliverWorldUpdates();
}

void PlayerServerSync::DeliverWorldUpdates() {
    std::deque<WorldUpdate> arrived;
    {
        std::lock_guard<std::mutex> guard(worldUpdatesLock_);
        arrived.swap(_worldUpdates);
    }
    if (arrived.empty()) return;
    // Only what comes back from the server proves it is there; the datagrams going out do not.
    nextWorldUpdateTimeout = engine::Time::time() + worldUpdateTimeout;
    for (WorldUpdate& update : arrived) {
        duration = update.Duration;
        NotificationCenter::Publish(WorldUpdateEvent(std::make_shared<const WorldUpdate>(std::move(update))));
    }
}

void PlayerServerSync::Send(uint32_t sequence) {
    const glm::vec3 position = transform().position();
    std::vector<Event> pending;
    {
        std::lock_guard<std::mutex> guard(eventsLock_);
        if (!events.empty()) {
            // An event rides along for eventSendDuration of match time, then the server has had
            // enough chances to see it.
            std::erase_if(events, [this](const Event& event) {
                return static_cast<int64_t>(duration) >= static_cast<int64_t>(event.Duration) + eventSendDuration;
            });
            pending = events;
        }
    }
    const PlayerMessage message(static_cast<int32_t>(sequence), 0, Vector3(position.x, position.y, currentMeter),
                                Vector3(currentInputX, 0.0f, 0.0f), std::move(pending));
    try {
        _udpClient->Send(BuildClientDatagram(id, sequence, message, key_));
    } catch (const std::exception& e) {
        engine::log::Error(std::string("PlayerServerSync: send failed: ") + e.what());
        SetNetworkError(e.what());
    }
    _sendData.Add(sequence, SentDatagrams::NowTicks());
}

void PlayerServerSync::AllPlayersFinished() {
    switchOffTime_ = -1.0f;
    SetEnabled(false);
    // Nothing more is sent or delivered, so there is nothing left to receive for.
    CloseLink();
}

// --- the runner's messages ---

void PlayerServerSync::AddEvent(PlayerEventType type, const glm::vec3& position,
                                std::optional<std::vector<uint8_t>> payload) {
    Event event;
    event.Type = type;
    event.Position = ToVector3(position);
    event.Duration = duration;
    event.Payload = std::move(payload);
    std::lock_guard<std::mutex> guard(eventsLock_);
    events.push_back(std::move(event));
}

std::vector<Event> PlayerServerSync::PendingEvents() const {
    std::lock_guard<std::mutex> guard(eventsLock_);
    return events;
}

size_t PlayerServerSync::QueuedWorldUpdates() const {
    std::lock_guard<std::mutex> guard(worldUpdatesLock_);
    return _worldUpdates.size();
}

void PlayerServerSync::OnPlayerJump(const PlayerJumpEvent& message) {
    AddEvent(PlayerEventType::Jump, message.Position);
}

void PlayerServerSync::OnPlayerDuck(const PlayerDuckEvent& message) {
    AddEvent(PlayerEventType::Duck, message.Position);
}

void PlayerServerSync::OnPlayerStumble(const PlayerStumbleEvent& message) {
    AddEvent(PlayerEventType::Stumble, message.Position, Int32EventPayload(message.ObstacleId));
}

void PlayerServerSync::OnPlayerPunchDirection(const PlayerPunchDirectionEvent& message) {
    AddEvent(PlayerEventType::Punch, message.Position, std::vector<uint8_t>{message.Direction ? uint8_t{1} : uint8_t{0}});
}

void PlayerServerSync::OnPlayerCollectedSpeedBuff(const PlayerCollectedSpeedBuffEvent& message) {
    AddEvent(PlayerEventType::Speed, message.Position);
}

void PlayerServerSync::OnCurrentMeter(const CurrentMeterEvent& message) { currentMeter = message.Meter; }

void PlayerServerSync::OnInputMove(const InputMoveEvent& message) { currentInputX = message.Position.x; }

void PlayerServerSync::OnGameFinished(const GameFinishedEvent&) { sendInterval = sendIntervalGameFinished; }

void PlayerServerSync::OnAllPlayersFinished(const AllPlayersFinishedEvent&) {
    if (switchOffTime_ < 0.0f) switchOffTime_ = engine::Time::time() + kSwitchOffDelay;
}

}  // namespace rampion
