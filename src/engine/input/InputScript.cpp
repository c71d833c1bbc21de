/*
 * Turns a text of timed input lines into parsed events, and those events into SDL events as real
 * devices would send them. LoadInputScript reads a file and passes its text to ParseInputScript,
 * which gives each line that is neither blank nor a comment to a fresh LineReader and stops at the
 * first bad one, so a caller gets a complete script or an error. Later ScriptEventToSdl builds the
 * events for one script entry, and ReleaseEvents the matching release when the entry was a full
 * press. Script coordinates are window pixels from the top-left and are converted to SDL's units
 * only in that second stage, using the surface passed in.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>


namespace engine {
namespace {

using Kind = InputScriptEvent::Kind;
using Hand = InputScriptEvent::Hand;

// The newline is left out because ParseInputScript splits on it first. The carriage return counts
// as space, so files with CRLF line ends parse the same way.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's characters, so it is valid only as long as they are.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The first word of `rest`, which is left holding what follows it (without the spaces between).
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    // The word is empty only when nothing but spaces was left, which callers use to detect a
    // missing part.
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    rest = Trim(rest);
    return word;
}

// Splits all that is left. The trim in the loop condition guarantees that NextWord finds at least
// one character, so no empty word is stored and the loop ends.
std::vector<std::string_view> Words(std::string_view rest) {
    std::vector<std::string_view> words;
    while (!(rest = Trim(rest)).empty()) words.push_back(NextWord(rest));
    return words;
}

// A plain decimal number; std::from_chars takes neither "nan" nor a leading '+' as one would type.
std::optional<double> Number(std::string_view word) {
    if (word.empty()) return std::nullopt;
    if (word.front() == '+') {
        word.remove_prefix(1);
        // After the plus sign is dropped, "+-5" would otherwise read as -5.
        if (word.empty() || word.front() == '-') return std::nullopt;
    }
    // Letters other than the exponent's are refused here, since from_chars would accept words such
    // as "inf". The cast matters because isdigit is undefined for negative char values.
    for (char c : word)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e' || c == 'E'))
            return std::nullopt;
    double value = 0.0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be consumed: "1-2" passes the character test but parsing stops after the
    // 1, so it is refused. A value out of range, such as "1e999", fails through the status.
    if (status != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// SDL names the d-pad "dpup" and so on; "dpad_up" is what people write.
SDL_GameControllerButton PadButtonNamed(std::string_view name) {
    std::string lower = Lower(name);
    // "dpad_up" loses its five-character prefix and becomes "dpup"; names without the prefix go to
    // SDL in lower case as they are.
    if (lower.rfind("dpad_", 0) == 0) lower = "dp" + lower.substr(5);
    return SDL_GameControllerGetButtonFromString(lower.c_str());
}

constexpr double kFarthestPoint = 100000.0;

// Parses one trimmed line, "TIME VERB ARGUMENTS". Each step takes its words off the front of rest_
// and fills in event_, so a reader serves for one Read only. The text is held as a view and must
// outlive the reader; the event returned owns its own strings.
class LineReader {
public:
    LineReader(int line, std::string_view text) : line_(line), rest_(text) {}

    std::optional<InputScriptEvent> Read(std::string& why) {
        const std::string_view timeWord = NextWord(rest_);
        const std::optional<double> time = Number(timeWord);
        // An empty time word also ends here, because Number refuses it.
        if (!time || *time < 0.0) {
            why = "the time " + Quoted(timeWord) + " is not a number of seconds, 0 or more";
            return std::nullopt;
        }
        event_.time = *time;
        event_.line = line_;
        const std::string_view verb = NextWord(rest_);
        if (verb.empty()) return Fail(why, "an event is missing after the time");
        // Verbs are matched exactly, in lower case; each handler then reads the arguments still in
        // rest_.
        if (verb == "key") return Key(why);
        if (verb == "text") return Text(why);
        if (verb == "pad") return Pad(why);
        if (verb == "click") return Pointer(Kind::Click, why);
        if (verb == "move") return Pointer(Kind::Move, why);
        if (verb == "touch") return Touch(why);
        return Fail(why, "unknown event " + Quoted(verb) + " (key, text, pad, click, move, touch)");
    }

private:
    // The message is taken by value, so callers can build it from the old content of `why` before
    // it is overwritten, as Pointer and Touch do to put their verb in front.
    std::optional<InputScriptEvent> Fail(std::string& why, std::string message) {
        why = std::move(message);
        return std::nullopt;
    }

    // A trailing "down" or "up" of a key, button or click; a press without one.
    void TakeHand(std::vector<std::string_view>& words) {
        event_.hand = Hand::Press;
        // A lone word is kept as the name, so "key down" presses the Down arrow, while "key down
        // down" holds it. This also means the list is never emptied here.
        if (words.size() < 2) return;
        if (words.back() == "down") event_.hand = Hand::Down;
        else if (words.back() == "up") event_.hand = Hand::Up;
        else return;
        words.pop_back();
    }

    std::optional<InputScriptEvent> Key(std::string& why) {
        event_.kind = Kind::Key;
        std::vector<std::string_view> words = Words(rest_);
        TakeHand(words);
        if (words.empty()) return Fail(why, "key: a key name is missing");
        // SDL's names may hold spaces ("Left Shift", "Keypad Enter").
        std::string name;
        // Joining with single spaces makes the spacing in the script irrelevant: "Left   Shift" is
        // looked up as "Left Shift".
        for (std::string_view word : words) name += (name.empty() ? "" : " ") + std::string(word);
        event_.key = SDL_GetScancodeFromName(name.c_str());
        if (event_.key == SDL_SCANCODE_UNKNOWN) return Fail(why, "key: unknown key name " + Quoted(name));
        // The keyboard layout decides the key code where SDL knows one; without a window it does
        // not, and the name's own code serves.
        event_.keycode = SDL_GetKeyFromScancode(event_.key);
        if (event_.keycode == SDLK_UNKNOWN) event_.keycode = SDL_GetKeyFromName(name.c_str());
        return event_;
    }

    std::optional<InputScriptEvent> Text(std::string& why) {
        event_.kind = Kind::Text;
        // The rest of the line is taken unsplit, so spaces between words survive, while those at
        // either end were already trimmed.
        event_.text = std::string(rest_);
        if (event_.text.empty()) return Fail(why, "text: the text is missing");
        // SDL's text events end at a zero byte: what followed it would be lost.
        if (event_.text.find('\0') != std::string::npos) return Fail(why, "text: holds a zero byte");
        return event_;
    }

    std::optional<InputScriptEvent> Pad(std::string& why) {
        std::vector<std::string_view> words = Words(rest_);
        if (words.empty()) return Fail(why, "pad: a button or axis name is missing");
        const std::string name = Lower(words.front());
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
        // Axis names are tried first; anything SDL does not know as an axis is treated as a
        // button. An axis takes a value in place of "down" or "up".
        if (axis != SDL_CONTROLLER_AXIS_INVALID) {
            event_.kind = Kind::PadAxis;
            event_.axis = axis;
            if (words.size() != 2) return Fail(why, "pad: the axis " + Quoted(name) + " needs one value, -1 to 1");
            const std::optional<double> value = Number(words[1]);
            if (!value || *value < -1.0 || *value > 1.0)
                return Fail(why, "pad: the axis value " + Quoted(words[1]) + " is not a number from -1 to 1");
            event_.value = static_cast<float>(*value);
            return event_;
        }
        event_.kind = Kind::PadButton;
        TakeHand(words);
        event_.button = PadButtonNamed(name);
        if (event_.button == SDL_CONTROLLER_BUTTON_INVALID)
            return Fail(why, "pad: unknown button or axis " + Quoted(words.front()));
        // TakeHand has already removed a valid "down" or "up", so "pad a down" leaves one word
        // here, while "pad a hold" leaves two and is refused.
        if (words.size() != 1) return Fail(why, "pad: after the button only 'down' or 'up' may follow");
        return event_;
    }

    // Reads X and Y from words[at] and words[at + 1]. On failure `why` holds the bare reason, to
    // which the caller adds its verb. Surplus words are left for the caller to check.
    bool Point(const std::vector<std::string_view>& words, std::size_t at, std::string& why) {
        if (words.size() < at + 2) {
            why = "two coordinates are missing (X Y, window pixels from the top-left)";
            return false;
        }
        const std::optional<double> x = Number(words[at]), y = Number(words[at + 1]);
        if (!x || !y) {
            why = "the point " + Quoted(std::string(words[at]) + " " + std::string(words[at + 1])) +
                  " is not two numbers";
            return false;
        }
        // Far past any screen, and past what a float or SDL's whole-number points hold.
        if (std::fabs(*x) > kFarthestPoint || std::fabs(*y) > kFarthestPoint) {
            why = "the point " + Quoted(std::string(words[at]) + " " + std::string(words[at + 1])) +
                  " lies beyond " + std::to_string(static_cast<int>(kFarthestPoint)) + " pixels";
            return false;
        }
        event_.x = static_cast<float>(*x);
        event_.y = static_cast<float>(*y);
        return true;
    }

    std::optional<InputScriptEvent> Pointer(Kind kind, std::string& why) {
        event_.kind = kind;
        std::vector<std::string_view> words = Words(rest_);
        const char* verb = kind == Kind::Click ? "click" : "move";
        if (kind == Kind::Click) TakeHand(words);
        else event_.hand = Hand::Move;
        if (!Point(words, 0, why)) return Fail(why, std::string(verb) + ": " + why);
        // Point has made sure of two words, so a different count means at least three and words[2]
        // exists.
        if (words.size() != 2)
            return Fail(why, std::string(verb) + ": unexpected " + Quoted(words[2]) + " after the point");
        return event_;
    }

    // Unlike a click, a touch has no short form: its phase comes first and is required, as in
    // "touch down 100 200", so the point starts at index 1.
    std::optional<InputScriptEvent> Touch(std::string& why) {
        event_.kind = Kind::Touch;
        const std::vector<std::string_view> words = Words(rest_);
        if (words.empty()) return Fail(why, "touch: 'down', 'move' or 'up' is missing");
        if (words[0] == "down") event_.hand = Hand::Down;
        else if (words[0] == "move") event_.hand = Hand::Move;
        else if (words[0] == "up") event_.hand = Hand::Up;
        else return Fail(why, "touch: " + Quoted(words[0]) + " is not 'down', 'move' or 'up'");
        if (!Point(words, 1, why)) return Fail(why, "touch: " + why);
        if (words.size() != 3) return Fail(why, "touch: unexpected " + Quoted(words[3]) + " after the point");
        return event_;
    }

    int line_;
    std::string_view rest_;
    InputScriptEvent event_;
};

// SDL's text events hold at most this many bytes, the terminating zero included.
constexpr std::size_t kTextEventBytes = sizeof(SDL_TextInputEvent::text);

// Splits UTF-8 text into pieces that fit a text event, never inside a character.
std::vector<std::string> TextPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        // One byte is kept for the terminating zero. If the cut would fall on a UTF-8 continuation
        // byte (10xxxxxx), it moves back to the character's first byte: with a 32-byte buffer, a
        // two-byte character at offsets 30 and 31 moves the cut from 31 to 30. The `at + 1` bound
        // keeps every piece at least one byte long, so the loop advances even on malformed text.
        std::size_t end = std::min(text.size(), at + kTextEventBytes - 1);
        while (end < text.size() && end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

// Factor from script pixels to window points: at 2 pixels per point it is 0.5, so pixel 300
// becomes point 150.
float PointsPerPixel(const DrawingSurface& surface) { return 1.0f / surface.pixelsPerPoint(); }

// Modifier and repeat fields stay zero, so a key event does not itself say that Shift is held,
// even after a "key Left Shift down" line.
SDL_Event KeyEvent(const InputScriptEvent& e, bool down, uint32_t windowId) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = e.key;
    event.key.keysym.sym = e.keycode;
    return event;
}

SDL_Event PadButtonEvent(const InputScriptEvent& e, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = kScriptedControllerId;
    event.cbutton.button = static_cast<Uint8>(e.button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event MouseButtonEvent(const InputScriptEvent& e, bool down, const DrawingSurface& surface, uint32_t windowId) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // SDL's mouse events count window points, which a high-DPI screen has fewer of than pixels.
    event.button.x = static_cast<Sint32>(std::lround(e.x * PointsPerPixel(surface)));
    event.button.y = static_cast<Sint32>(std::lround(e.y * PointsPerPixel(surface)));
    return event;
}

// Only the position is set; relative motion and the held-button mask stay zero.
SDL_Event MotionEvent(const InputScriptEvent& e, const DrawingSurface& surface, uint32_t windowId) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.x = static_cast<Sint32>(std::lround(e.x * PointsPerPixel(surface)));
    event.motion.y = static_cast<Sint32>(std::lround(e.y * PointsPerPixel(surface)));
    return event;
}

SDL_Event FingerEvent(const InputScriptEvent& e, const DrawingSurface& surface, uint32_t windowId) {
    SDL_Event event{};
    event.type = e.hand == Hand::Down ? SDL_FINGERDOWN : e.hand == Hand::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
    // One finger of one touch screen: the script's.
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 1;
    event.tfinger.windowID = windowId;
    event.tfinger.pressure = e.hand == Hand::Up ? 0.0f : 1.0f;
    // SDL gives finger positions as fractions of the window, so pixels are divided by the surface
    // size: 960 on a width of 1920 becomes 0.5. The minimum of 1 avoids dividing by zero on an
    // empty surface. Points outside the surface are not clamped.
    const float width = static_cast<float>(std::max(1, surface.widthPixels));
    const float height = static_cast<float>(std::max(1, surface.heightPixels));
    event.tfinger.x = e.x / width;
    event.tfinger.y = e.y / height;
    return event;
}

}  // namespace

// Blank lines and lines starting with '#' are skipped but still counted, so reported line numbers
// match the text, starting at 1. A '#' later in a line is ordinary content. Empty input gives a
// script without events. `error` may be null.
std::optional<InputScript> ParseInputScript(std::string_view text, InputScriptError* error) {
    InputScript script;
    int line = 0;
    double lastTime = 0.0;
    while (!text.empty()) {
        ++line;
        const std::size_t end = text.find('\n');
        std::string_view content = Trim(text.substr(0, end));
        // Without a final newline the last line takes all that remains, which ends the loop.
        // `content` stays usable, as only the view is moved.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (content.empty() || content.front() == '#') continue;
        std::string why;
        std::optional<InputScriptEvent> event = LineReader(line, content).Read(why);
        // Equal times are allowed, so several events can share one moment in file order. A step
        // back drops the event and takes the same error path as a line that did not parse.
        if (event && event->time < lastTime) {
            why = "the time " + std::to_string(event->time) + " goes back (the line before is at " +
                  std::to_string(lastTime) + ")";
            event.reset();
        }
        if (!event) {
            if (error) *error = {line, why};
            return std::nullopt;
        }
        lastTime = event->time;
        script.events.push_back(std::move(*event));
    }
    return script;
}

std::optional<InputScript> LoadInputScript(const std::string& path, std::string* error) {
    // Binary mode leaves line ends untouched; the parser trims the carriage returns.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    InputScriptError why;
    // The temporary string lives until the call ends, which is enough because the parsed events
    // keep copies and no views into it.
    std::optional<InputScript> script = ParseInputScript(text.str(), &why);
    if (!script && error) *error = path + ":" + std::to_string(why.line) + ": " + why.message;
    return script;
}

// Gives the first half of an action: Press and Down both produce a down event here. For a Press
// the caller must also send what ReleaseEvents returns, or the key or button stays down.
std::vector<SDL_Event> ScriptEventToSdl(const InputScriptEvent& e, const DrawingSurface& surface, uint32_t windowId) {
    const bool down = e.hand != Hand::Up;
    switch (e.kind) {
        case Kind::Key: return {KeyEvent(e, down, windowId)};
        case Kind::Text: {
            std::vector<SDL_Event> events;
            for (const std::string& piece : TextPieces(e.text)) {
                SDL_Event event{};
                event.type = SDL_TEXTINPUT;
                event.text.windowID = windowId;
                // TextPieces leaves room for one more byte, and the event was zeroed above, so the
                // copied text is always terminated.
                std::memcpy(event.text.text, piece.data(), piece.size());
                events.push_back(event);
            }
            return events;
        }
        case Kind::PadButton: return {PadButtonEvent(e, down)};
        case Kind::PadAxis: {
            SDL_Event event{};
            event.type = SDL_CONTROLLERAXISMOTION;
            event.caxis.which = kScriptedControllerId;
            event.caxis.axis = static_cast<Uint8>(e.axis);
            // Scales to SDL's signed 16-bit range: 0.5 gives 16384 after rounding, and -1 gives
            // -32767, so both directions reach equally far.
            event.caxis.value = static_cast<Sint16>(std::lround(std::clamp(e.value, -1.0f, 1.0f) * 32767.0f));
            return {event};
        }
        // The pointer goes there first, as a hand moves the mouse before clicking.
        case Kind::Click: return {MotionEvent(e, surface, windowId), MouseButtonEvent(e, down, surface, windowId)};
        case Kind::Move: return {MotionEvent(e, surface, windowId)};
        case Kind::Touch: return {FingerEvent(e, surface, windowId)};
    }
    return {};
}

std::vector<SDL_Event> ReleaseEvents(const InputScriptEvent& e, const DrawingSurface& surface, uint32_t windowId) {
    // An explicit Down is held until the script has its own "up" line, so only Press is released
    // here.
    if (e.hand != Hand::Press) return {};
    switch (e.kind) {
        case Kind::Key: return {KeyEvent(e, false, windowId)};
        case Kind::PadButton: return {PadButtonEvent(e, false)};
        case Kind::Click: return {MouseButtonEvent(e, false, surface, windowId)};
        // Text and axis events have nothing to release, whatever their hand says. An axis is not
        // brought back to rest here; the script needs a line such as "pad leftx 0".
        default: return {};
    }
}

}  // namespace engine
