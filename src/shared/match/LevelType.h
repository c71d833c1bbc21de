#pragma once
// Level names in the match server's form ("WILD_WEST") and the client's form ("Wildwest"; also the
// name of the level's scene). A name that is not in the table is never an error: it maps to the
// first level, "Wildwest" / "WILD_WEST".
#include <string>
#include <string_view>

#include "shared/match/NameTable.h"

namespace rampion {

class LevelType {
public:
    LevelType() = delete;

    static const std::string& GetClientType(std::string_view levelNameServer);
    static const std::string& GetServerType(std::string_view levelNameClient);
    // 0-based position in the table; "Wildwest" when index is negative or not below the size.
    static const std::string& GetClientTypeByIndex(int index);

    static const NameDictionary& serverToClientDictionary();
    static const NameDictionary& clientToServerDictionary();
};

}  // namespace rampion
