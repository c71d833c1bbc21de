#pragma once
// Character names in the match server's form ("BIG_TUMBLEWEED") and the client's form
// ("Big Tumbleweed"; also part of template paths and of the saved outfit names). A name that is
// not in the table is never an error: it maps to the first character, "Tamarek" / "TAMAREK".
#include <string>
#include <string_view>
#include <vector>

#include "shared/match/NameTable.h"

namespace rampion {

class PlayerType {
public:
    PlayerType() = delete;

    static const std::string& GetClientType(std::string_view playerTypeServer);
    static const std::string& GetServerType(std::string_view playerTypeClient);
    // 0-based position in the table; "Tamarek" when index is negative or not below the size.
    static const std::string& GetClientTypeByIndex(int index);
    // A new list of every client name, in table order.
    static std::vector<std::string> GetClientValues();

    static const NameDictionary& serverToClientDictionary();
    static const NameDictionary& clientToServerDictionary();
};

}  // namespace rampion
