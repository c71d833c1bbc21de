/*
 * Keeps the character names in one table of server and client forms and passes each lookup on to
 * it.
 */
#include "shared/match/PlayerType.h"

namespace rampion {
namespace {
// Built on the first call and shared by all later ones. Row order matters: the first row is the
// fallback for unknown names, and GetClientTypeByIndex counts rows from 0, so 1 gives "Big
// Tumbleweed"; a row inserted in the middle shifts the later indices.
const TwoWayNameTable& PlayerTypeTable() {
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
    return PlayerTypeTable().GetClientType(playerTypeServer);
}

const std::string& PlayerType::GetServerType(std::string_view playerTypeClient) {
    return PlayerTypeTable().GetServerType(playerTypeClient);
}

const std::string& PlayerType::GetClientTypeByIndex(int index) { return PlayerTypeTable().GetClientTypeByIndex(index); }

std::vector<std::string> PlayerType::GetClientValues() { return PlayerTypeTable().GetClientValues(); }

const NameDictionary& PlayerType::serverToClientDictionary() { return PlayerTypeTable().serverToClientDictionary(); }

const NameDictionary& PlayerType::clientToServerDictionary() { return PlayerTypeTable().clientToServerDictionary(); }

}  // namespace rampion
