#pragma once
// Words the game server sends for the player to read (errors, lock-downs, notices) go on screen as
// plain text: whatever the lobby sends, the message box shows letters and line breaks only, and no
// more than fits it.
#include <cstddef>
#include <string>
#include <string_view>

namespace rampion {

// `text` as shown: invalid UTF-8 left out, control characters left out (a tab becomes a space, a
// line break stays), then cut after `limit` characters (code points, never inside one).
std::string PlainServerText(std::string_view text, size_t limit);

}  // namespace rampion
