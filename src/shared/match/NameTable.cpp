/*
 * Implements an insertion-ordered dictionary and a two-way name table made of two of them. The
 * table is filled once in its constructor, and lookups that miss return its first entry.
 */
#include "shared/match/NameTable.h"

#include <stdexcept>

namespace rampion {

void NameDictionary::Add(std::string key, std::string value) {
    if (Find(key) != nullptr) return;
    entries_.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into entries_, so a later Add may invalidate it.
const std::string* NameDictionary::Find(std::string_view key) const {
    // Ten entries at most: a linear walk beats any hashing here.
    for (const Entry& entry : entries_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

TwoWayNameTable::TwoWayNameTable(std::vector<NameDictionary::Entry> serverToClient) {
    // The fallbacks below call front(), which is undefined on an empty vector.
    if (serverToClient.empty()) throw std::invalid_argument("TwoWayNameTable needs at least one entry");
    for (auto& [server, client] : serverToClient) serverToClient_.Add(std::move(server), std::move(client));
    // Walks the finished dictionary, since the argument's strings have been moved away. If two
    // server names share a client name, the inverse keeps the earlier one.
    for (const auto& [server, client] : serverToClient_.Entries()) clientToServer_.Add(client, server);
}

const std::string& TwoWayNameTable::GetClientType(std::string_view serverName) const {
    const std::string* client = serverToClient_.Find(serverName);
    return client != nullptr ? *client : serverToClient_.Entries().front().second;
}

const std::string& TwoWayNameTable::GetServerType(std::string_view clientName) const {
    const std::string* server = clientToServer_.Find(clientName);
    // The first inverse entry comes from the first row, so both directions fall back to the same
    // pair.
    return server != nullptr ? *server : clientToServer_.Entries().front().second;
}

const std::string& TwoWayNameTable::GetClientTypeByIndex(int index) const {
    const auto& entries = serverToClient_.Entries();
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return entries.front().second;
    return entries[static_cast<size_t>(index)].second;
}

// One value per server name in table order, so a client name shared by two rows appears twice.
std::vector<std::string> TwoWayNameTable::GetClientValues() const {
    std::vector<std::string> values;
    values.reserve(serverToClient_.Size());
    for (const auto& entry : serverToClient_.Entries()) values.push_back(entry.second);
    return values;
}

}  // namespace rampion
