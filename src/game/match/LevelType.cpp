/*
 * Translates level names between the server's spelling and the client's, such as "WILD_WEST" and
 * "Wildwest", by passing each lookup on to one shared table, which is built on the first call.
 */
#include "game/match/LevelType.h"

namespace rampion {
namespace {
const TwoWayNameTable& Table() {
    // In each pair the server's name comes first; swapped, it would be missed in both directions.
    static const TwoWayNameTable table({
        {"WILD_WEST", "Wildwest"},
        {"NEW_YORK", "Wallstreet"},
        {"PLANET", "Planet"},
        {"CASTLE", "Schloss"},
        {"ZONE", "Zone"},
    });
    return table;
}
}  // namespace

const std::string& LevelType::GetClientType(std::string_view levelNameServer) {
    return Table().GetClientType(levelNameServer);
}

const std::string& LevelType::GetServerType(std::string_view levelNameClient) {
    return Table().GetServerType(levelNameClient);
}

const std::string& LevelType::GetClientTypeByIndex(int index) { return Table().GetClientTypeByIndex(index); }

const NameDictionary& LevelType::serverToClientDictionary() { return Table().serverToClientDictionary(); }

const NameDictionary& LevelType::clientToServerDictionary() { return Table().clientToServerDictionary(); }

}  // namespace rampion
