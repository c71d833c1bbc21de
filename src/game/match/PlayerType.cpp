/*
 * Translates runner names between the server's spelling and the client's, such as "BIG_TUMBLEWEED"
 * and "Big Tumbleweed", by passing each lookup on to one shared table, which is built on the first
 * call.
 */
#include "game/match/PlayerType.h"

namespace rampion {
namespace {
const TwoWayNameTable& Table() {
    // The server's name comes first in each pair, the client's second.
    static const TwoWayNameTable table({
        {"TAMAREK", "Tamarek"},
        {"BIG_TUMBLEWEED", "Big Tumbleweed"},
        {"HAEBERLE", "Haeberle"},
        {"ANSGAR", "Ansgar"},
        {"PINN", "Pinn"},
        {"ZWACKY", "Zwacky"},
        {"MALTE", "Malte"},
        {"GOESTA", "Goesta"},
        {"LISETTE", "Lisette"},
        {"SEPPERL", "Sepperl"},
    });
    return table;
}
}  // namespace

const std::string& PlayerType::GetClientType(std::string_view playerTypeServer) {
    return Table().GetClientType(playerTypeServer);
}

const std::string& PlayerType::GetServerType(std::string_view playerTypeClient) {
    return Table().GetServerType(playerTypeClient);
}

const std::string& PlayerType::GetClientTypeByIndex(int index) { return Table().GetClientTypeByIndex(index); }

// Returned by value, so a caller may sort or trim its list without touching the shared table.
std::vector<std::string> PlayerType::GetClientValues() { return Table().GetClientValues(); }

const NameDictionary& PlayerType::serverToClientDictionary() { return Table().serverToClientDictionary(); }

const NameDictionary& PlayerType::clientToServerDictionary() { return Table().clientToServerDictionary(); }

}  // namespace rampion
