#pragma once
// The names of everything the servers keep in Redis, in one place.
#include <string>
#include <string_view>

namespace rampion::server::redis_keys {

inline std::string Token(std::string_view token) { return "rampion:token:" + std::string(token); }
// Players looking for a match, oldest first, from every lobby.
inline constexpr const char* kQueue = "rampion:queue";
// Present while the lobby is alive; its players leave the queue when it is gone.
inline constexpr const char* kLobbyPrefix = "rampion:lobby:";
inline std::string Lobby(std::string_view lobby) { return kLobbyPrefix + std::string(lobby); }
// Frames other lobbies formed for this lobby's players.
inline std::string LobbyMail(std::string_view lobby) { return Lobby(lobby) + ":mail"; }
// The ids of the match servers, and each one's entry (host, port, load), which expires unless
// its heartbeat renews it.
inline constexpr const char* kMatchServers = "rampion:matchservers";
inline constexpr const char* kMatchServerPrefix = "rampion:matchserver:";
inline std::string MatchServer(std::string_view id) { return kMatchServerPrefix + std::string(id); }
// The setups of the matches placed on a match server, for it to take.
inline std::string MatchServerSetups(std::string_view id) { return MatchServer(id) + ":setups"; }

}  // namespace rampion::server::redis_keys
