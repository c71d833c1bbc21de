#pragma once
// The server's log: one line per event on standard output (an operator's log collector reads it
// there), and the same line through the engine's log, whose captures let tests read it back.
#include <string_view>

namespace rampion::server::log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

// Standard output is on by default; tests turn it off.
void SetStdoutEnabled(bool enabled);

}  // namespace rampion::server::log
