#pragma once
// Bounds on what the save engine and its tools agree to parse. The game's record is a few hundred
// bytes, three levels deep; a file far beyond that is damaged or crafted, and the recursive CBOR
// reader would run out of stack on a deep one before it could report anything. So sizes are
// checked before a file is read, and nesting is checked by a flat scan before the parser runs.
// Anything over a bound is treated as a damaged file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rampion {

// Far above any real save file (the record and its digest fit in a kilobyte).
inline constexpr uint64_t kMaxSaveFileBytes = 1u << 20;
// Arrays and maps inside each other, the record itself counting as one level.
inline constexpr int kMaxSaveNesting = 64;

// Throws InvalidOperationError when CBOR items in `bytes` nest deeper than `maxDepth`. Malformed
// or cut-off data is left for the parser to report; the scan only stops reading there.
void CheckCborNesting(std::span<const uint8_t> bytes, int maxDepth = kMaxSaveNesting);

// The same for JSON text: throws InvalidOperationError when arrays and objects nest deeper than
// `maxDepth`. Brackets inside strings do not count.
void CheckJsonNesting(std::string_view text, int maxDepth = kMaxSaveNesting);

// Throws InvalidOperationError when `size` is beyond kMaxSaveFileBytes; `what` names the data.
void CheckSaveFileSize(uint64_t size, std::string_view what);

}  // namespace rampion
