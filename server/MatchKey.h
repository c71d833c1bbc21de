#pragma once
// The per-match scrambling key and the secret it follows from. A client reads the 9-byte secret
// as two little-endian 32-bit seeds and a key length, seeds Random1 with them and draws the key
// byte by byte; the server must draw the very same bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "MatchSetup.h"

namespace rampion::server {

MatchSecret MakeSecret(int32_t seed1, int32_t seed2, uint8_t keyLength);
std::vector<uint8_t> DeriveMatchKey(const MatchSecret& secret);
std::string EncodeBase64(std::span<const uint8_t> bytes);

}  // namespace rampion::server
