#pragma once
// Server notices for the players, read from a JSON file: a list of records with "message",
// "sequence" and "timestamp". A player is sent the notices newer than the last one it has seen.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/net/LobbyMessages.h"

namespace rampion::server {

class Notices {
public:
    Notices() = default;
    explicit Notices(std::vector<ServerInfoMessage> notices);

    // Throws std::runtime_error naming the file and the fault.
    static Notices LoadFile(const std::filesystem::path& path);
    static Notices Parse(std::string_view jsonText, std::string_view source);

    // The notices whose sequence is above `infoSequence`, oldest (lowest sequence) first.
    std::vector<ServerInfoMessage> After(int32_t infoSequence) const;
    size_t size() const { return notices_.size(); }

private:
    std::vector<ServerInfoMessage> notices_;
};

}  // namespace rampion::server
