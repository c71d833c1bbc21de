#pragma once
// The two-way name tables behind LevelType and PlayerType. The match server and the client spell
// levels and characters differently; each table keeps both directions, in the order the entries
// were given, because callers also pick names by position.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rampion {

// A small dictionary that keeps its insertion order. Keys are compared exactly (case-sensitive).
class NameDictionary {
public:
    using Entry = std::pair<std::string, std::string>;

    // Adds key -> value at the end; a key that is already present keeps its first value.
    void Add(std::string key, std::string value);
    // The value for key, or null when the key is not present.
    const std::string* Find(std::string_view key) const;
    const std::vector<Entry>& Entries() const { return entries_; }
    size_t Size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

// One fixed table of server name -> client name, with its inverse built by walking it in order.
// Unknown names never fail: they map to the table's first entry.
class TwoWayNameTable {
public:
    // pairs of (server name, client name) in table order; must not be empty.
    explicit TwoWayNameTable(std::vector<NameDictionary::Entry> serverToClient);

    const std::string& GetClientType(std::string_view serverName) const;
    const std::string& GetServerType(std::string_view clientName) const;
    // The client name at that position, or the first client name when index is out of range.
    const std::string& GetClientTypeByIndex(int index) const;
    std::vector<std::string> GetClientValues() const;

    const NameDictionary& serverToClientDictionary() const { return serverToClient_; }
    const NameDictionary& clientToServerDictionary() const { return clientToServer_; }

private:
    NameDictionary serverToClient_;
    NameDictionary clientToServer_;
};

}  // namespace rampion
