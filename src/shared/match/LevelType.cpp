/*
 * Holds the fixed table of level names and answers every LevelType lookup from that one shared
 * instance.
 */
#include "shared/match/LevelType.h"

namespace rampion {
namespace {
// Built on the first call and kept until the program ends, so the references handed out stay
// valid. Row order matters: the first row is the fallback, and positions count from 0, so index 3
// gives "Schloss".
const TwoWayNameTable& LevelTypeTable() {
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
    return LevelTypeTable().GetClientType(levelNameServer);
}

const std::string& LevelType::GetServerType(std::string_view levelNameClient) {
    return LevelTypeTable().GetServerType(levelNameClient);
}

const std::string& LevelType::GetClientTypeByIndex(int index) { return LevelTypeTable().GetClientTypeByIndex(index); }

const NameDictionary& LevelType::serverToClientDictionary() { return LevelTypeTable().serverToClientDictionary(); }

const NameDictionary& LevelType::clientToServerDictionary() { return LevelTypeTable().clientToServerDictionary(); }

}  // namespace rampion
