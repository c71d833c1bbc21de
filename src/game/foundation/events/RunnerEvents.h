#pragma once
// Messages of the input and of the runners: the local runner's moves, punches, hits and pick-ups,
// and what the opponents report of theirs. Runners are named by their match index.
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/foundation/Notification.h"
#include "game/foundation/events/EventTypes.h"

namespace rampion {

class InputMoveEvent final : public Notification {
public:
    explicit InputMoveEvent(glm::vec2 position) : Position(position) {}
    glm::vec2 Position;  // x: steering, -1 left to +1 right
};

// Steering released.
class InputMoveEndEvent final : public Notification {};
class InputJumpEvent final : public Notification {};
class InputDuckEvent final : public Notification {};
class InputPunchEvent final : public Notification {};
// A touch or click began.
class InputTouchEvent final : public Notification {};
// The back key.
class InputCancelEvent final : public Notification {};

// Ground was found below the local runner this frame.
class PlayerPositionEvent final : public Notification {
public:
    PlayerPositionEvent(glm::vec3 position, engine::GameObject* currentPlayer,
                        engine::Transform* currentPlayerModel)
        : Position(position), CurrentPlayer(currentPlayer), CurrentPlayerModel(currentPlayerModel) {}
    glm::vec3 Position;
    engine::GameObject* CurrentPlayer;
    engine::Transform* CurrentPlayerModel;  // its visible model
};

class PlayerJumpEvent final : public Notification {
public:
    explicit PlayerJumpEvent(glm::vec3 position) : Position(position) {}
    glm::vec3 Position;
};

class PlayerDuckEvent final : public Notification {
public:
    PlayerDuckEvent(int32_t playerIndex, glm::vec3 position)
        : PlayerIndex(playerIndex), Position(position) {}
    int32_t PlayerIndex;
    glm::vec3 Position;
};

class PlayerStumbleEvent final : public Notification {
public:
    PlayerStumbleEvent(int32_t playerIndex, glm::vec3 position, int32_t obstacleId)
        : PlayerIndex(playerIndex), Position(position), ObstacleId(obstacleId) {}
    int32_t PlayerIndex;
    glm::vec3 Position;
    int32_t ObstacleId;  // -1 when no obstacle is known
};

// The local runner wants to punch.
class PlayerPunchEvent final : public Notification {};

class PlayerPunchDirectionEvent final : public Notification {
public:
    PlayerPunchDirectionEvent(glm::vec3 position, bool direction)
        : Position(position), Direction(direction) {}
    glm::vec3 Position;  // the puncher's position
    bool Direction;      // true: to the left
};

class PlayerHitEvent final : public Notification {
public:
    PlayerHitEvent(int32_t indexOfPlayer, int32_t indexOfPuncher)
        : IndexOfPlayer(indexOfPlayer), IndexOfPuncher(indexOfPuncher) {}
    int32_t IndexOfPlayer;  // the runner that was hit
    int32_t IndexOfPuncher;
};

class PlayerHitOtherPlayerEvent final : public Notification {
public:
    explicit PlayerHitOtherPlayerEvent(int32_t playerIndex) : PlayerIndex(playerIndex) {}
    int32_t PlayerIndex;  // the puncher
};

class OtherPlayerHitPlayerEvent final : public Notification {
public:
    explicit OtherPlayerHitPlayerEvent(int32_t playerIndex) : PlayerIndex(playerIndex) {}
    int32_t PlayerIndex;  // the runner that was hit
};

// An offline punch reached an opponent.
class OtherPlayerHitEvent final : public Notification {
public:
    OtherPlayerHitEvent(int32_t indexOfPlayer, int32_t indexOfPuncher)
        : IndexOfPlayer(indexOfPlayer), IndexOfPuncher(indexOfPuncher) {}
    int32_t IndexOfPlayer;
    int32_t IndexOfPuncher;
};

class PlayerCollectedCoinEvent final : public Notification {
public:
    explicit PlayerCollectedCoinEvent(int32_t coins) : Coins(coins) {}
    int32_t Coins;  // collected so far in this race
};

class PlayerCollectedSpeedBuffEvent final : public Notification {
public:
    PlayerCollectedSpeedBuffEvent(int32_t playerIndex, glm::vec3 position)
        : PlayerIndex(playerIndex), Position(position) {}
    int32_t PlayerIndex;
    glm::vec3 Position;
};

class PlayerCollectedMagnetBuffEvent final : public Notification {
public:
    explicit PlayerCollectedMagnetBuffEvent(int32_t playerIndex) : PlayerIndex(playerIndex) {}
    int32_t PlayerIndex;
};

class CoinMovedToPlayerEvent final : public Notification {
public:
    explicit CoinMovedToPlayerEvent(engine::GameObject* coin) : Coin(coin) {}
    engine::GameObject* Coin;  // the attracted coin
};

class OtherPlayerCollectedSpeedBuffEvent final : public Notification {
public:
    explicit OtherPlayerCollectedSpeedBuffEvent(int32_t playerIndex) : PlayerIndex(playerIndex) {}
    int32_t PlayerIndex;
};

class OtherPlayerCurrentMeterEvent final : public Notification {
public:
    OtherPlayerCurrentMeterEvent(int32_t index, float meter) : Index(index), Meter(meter) {}
    int32_t Index;
    float Meter;  // meters covered by that opponent
};

}  // namespace rampion
