#pragma once
// Messages of the frame tick, the match life cycle and the race's progress.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/foundation/Notification.h"
#include "game/foundation/events/EventTypes.h"

namespace rampion {

// Once every frame.
class UpdateEvent final : public Notification {
public:
    UpdateEvent(float time, float deltaTime) : Time(time), DeltaTime(deltaTime) {}
    float Time;       // engine time, seconds since start
    float DeltaTime;  // seconds since the last frame
};

// Look for a race.
class StartGameEvent final : public Notification {};

class FindMatchEvent final : public Notification {
public:
    FindMatchEvent(std::string level, std::string playerType, std::string playerOutfit)
        : Level(std::move(level)),
          PlayerType(std::move(playerType)),
          PlayerOutfit(std::move(playerOutfit)) {}
    std::string Level;         // server name of the level
    std::string PlayerType;    // server name of the character
    std::string PlayerOutfit;  // outfit name
};

// The player closed the search.
class FindMatchCancelEvent final : public Notification {};

// A lobby message to send.
class SendMessageEvent final : public Notification {
public:
    explicit SendMessageEvent(std::shared_ptr<const LobbyMessage> message)
        : Message(std::move(message)) {}
    std::shared_ptr<const LobbyMessage> Message;
};

// The match assignment.
class JoinMatchEvent final : public Notification {
public:
    explicit JoinMatchEvent(std::shared_ptr<const JoinMatchMessage> message)
        : Message(std::move(message)) {}
    std::shared_ptr<const JoinMatchMessage> Message;
};

class NoMatchFoundEvent final : public Notification {};

// Continue offline.
class SwitchToSinglePlayerEvent final : public Notification {};

// Show the loading panel.
class ShowLevelLoadingEvent final : public Notification {};

class WorldUpdateEvent final : public Notification {
public:
    explicit WorldUpdateEvent(std::shared_ptr<const WorldUpdate> update) : Update(std::move(update)) {}
    std::shared_ptr<const WorldUpdate> Update;
};

// One runner's state from a world update.
class PlayerUpdateEvent final : public Notification {
public:
    explicit PlayerUpdateEvent(std::shared_ptr<const PlayerUpdate> update)
        : Update(std::move(update)) {}
    std::shared_ptr<const PlayerUpdate> Update;
};

// The server's view of the local runner.
class UpdateTilePositionEvent final : public Notification {
public:
    UpdateTilePositionEvent(float position, float speed) : Position(position), Speed(speed) {}
    float Position;  // meters covered
    float Speed;     // meters per second
};

class CountDownStartedEvent final : public Notification {};

class CountDownEvent final : public Notification {
public:
    explicit CountDownEvent(int32_t count) : Count(count) {}
    int32_t Count;  // seconds left: 5 down to 0
};

// The race runs.
class GameStartedEvent final : public Notification {};

class CurrentTimeEvent final : public Notification {
public:
    explicit CurrentTimeEvent(std::string time) : Time(std::move(time)) {}
    std::string Time;  // elapsed race time, "mm:ss"
};

class TotalDistanceEvent final : public Notification {
public:
    TotalDistanceEvent(int32_t meter, int32_t seconds) : Meter(meter), Seconds(seconds) {}
    int32_t Meter;    // length of the track
    int32_t Seconds;  // reference time for the track at default speed
};

class CurrentDistanceEvent final : public Notification {
public:
    explicit CurrentDistanceEvent(int32_t meter) : Meter(meter) {}
    int32_t Meter;  // meters still to run
};

class CurrentMeterEvent final : public Notification {
public:
    explicit CurrentMeterEvent(float meter) : Meter(meter) {}
    float Meter;  // meters covered by the local runner
};

// The local runner reached the finish tile.
class GameFinishedEvent final : public Notification {};

class TileDefaultEvent final : public Notification {
public:
    TileDefaultEvent(float maxHeightLevel, float defaultSpeed, float speedServerTimeOut,
                     float speedCorrectionFactor)
        : MaxHeightLevel(maxHeightLevel),
          DefaultSpeed(defaultSpeed),
          SpeedServerTimeOut(speedServerTimeOut),
          SpeedCorrectionFactor(speedCorrectionFactor) {}
    float MaxHeightLevel;
    float DefaultSpeed;
    float SpeedServerTimeOut;  // seconds
    float SpeedCorrectionFactor;
};

class DestroyObstacleEvent final : public Notification {
public:
    explicit DestroyObstacleEvent(int32_t obstacleId) : ObstacleId(obstacleId) {}
    int32_t ObstacleId;  // track-wide obstacle number
};

class PlayerLeftEvent final : public Notification {
public:
    explicit PlayerLeftEvent(int32_t playerIndex) : PlayerIndex(playerIndex) {}
    int32_t PlayerIndex;
};

class PlayerReachedFinishEvent final : public Notification {
public:
    PlayerReachedFinishEvent(int32_t index, int32_t count) : Index(index), Count(count) {}
    int32_t Index;  // the local runner's place, from 1
    int32_t Count;  // runners in the match
};

class OtherPlayerReachedFinishEvent final : public Notification {
public:
    explicit OtherPlayerReachedFinishEvent(int32_t index) : Index(index) {}
    int32_t Index;  // runner index
};

class AllPlayersFinishedEvent final : public Notification {};

class UpdateFinishedScreenEvent final : public Notification {
public:
    UpdateFinishedScreenEvent(int32_t playerIndex, PlayerPropertiesList finishedPlayers)
        : PlayerIndex(playerIndex), FinishedPlayers(std::move(finishedPlayers)) {}
    int32_t PlayerIndex;                   // the local runner
    PlayerPropertiesList FinishedPlayers;  // in finishing order
};

class ShowFinishedScreenEvent final : public Notification {
public:
    ShowFinishedScreenEvent(int32_t seconds, int32_t pointsPerSecond, int32_t coins,
                            int32_t pointsPerCoin, int32_t diamonds, int32_t diamondPerPoints,
                            int32_t oldPointCount, int32_t newPointCount, int32_t oldDiamondCount,
                            int32_t playerIndex, PlayerPropertiesList finishedPlayers)
        : Seconds(seconds),
          PointsPerSecond(pointsPerSecond),
          Coins(coins),
          PointsPerCoin(pointsPerCoin),
          Diamonds(diamonds),
          DiamondPerPoints(diamondPerPoints),
          OldPointCount(oldPointCount),
          NewPointCount(newPointCount),
          OldDiamondCount(oldDiamondCount),
          PlayerIndex(playerIndex),
          FinishedPlayers(std::move(finishedPlayers)) {}
    int32_t Seconds;
    int32_t PointsPerSecond;
    int32_t Coins;
    int32_t PointsPerCoin;
    int32_t Diamonds;  // place bonus
    int32_t DiamondPerPoints;
    int32_t OldPointCount;
    int32_t NewPointCount;
    int32_t OldDiamondCount;
    int32_t PlayerIndex;
    PlayerPropertiesList FinishedPlayers;  // in finishing order
};

}  // namespace rampion
