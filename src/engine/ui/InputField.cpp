/*
 * Edits a line of UTF-8 text in which caret and anchor count code points while the string itself
 * is cut by bytes; ByteOffset translates between the two just before an edit. New text passes
 * through Clean, replaces the selection if there is one, and is then announced by onValueChanged.
 * BeginEditing and EndEditing switch the editing state and report it to the event system, which
 * sends the keys here meanwhile. LateUpdate copies the result to the component that shows it.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/render/overlay/Utf8.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/OnScreenKeyboard.h"
#include "engine/ui/UiText.h"

namespace engine {
namespace {

// The first byte tells the length and each further byte carries six bits, lowest last. U+00E9
// takes two: 0xC0 | 3 gives 0xC3, then 0x80 | 0x29 gives 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// What a one-line field accepts of some text: whole code points (broken bytes as the replacement
// character), without line breaks, tabs and other control characters, at most `limit` (< 0: all).
std::string Clean(const std::string& utf8, int limit) {
    std::string out;
    int count = 0;
    for (const char32_t c : DecodeUtf8(utf8)) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        // Checked after the control characters are skipped, so those use up no room.
        if (limit >= 0 && count >= limit) break;
        AppendUtf8(out, c);
        ++count;
    }
    return out;
}

}  // namespace

// Steps over one first byte and then its continuation bytes (10xxxxxx) per code point. In "aéb",
// code point 2 starts at byte 3, because é takes two bytes. A negative position gives 0.
std::size_t InputField::ByteOffset(const std::string& utf8, int codePoint) {
    std::size_t i = 0;
    for (int n = 0; n < codePoint && i < utf8.size(); ++n) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int InputField::CodePointCount(const std::string& utf8) {
    int count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

int InputField::length() const { return CodePointCount(text_); }

std::string InputField::selectedText() const {
    const std::size_t from = ByteOffset(text_, std::min(caret_, anchor_));
    const std::size_t to = ByteOffset(text_, std::max(caret_, anchor_));
    return text_.substr(from, to - from);
}

void InputField::SetText(const std::string& text, bool notify) {
    const std::string cleaned = Clean(text, characterLimit > 0 ? characterLimit : -1);
    // The caret goes to the end even when the text turns out unchanged and no listener is called.
    caret_ = anchor_ = CodePointCount(cleaned);
    if (cleaned == text_) return;
    text_ = cleaned;
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::Changed() { onValueChanged.Invoke(text_); }

bool InputField::DeleteSelection() {
    if (caret_ == anchor_) return false;
    const int from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    const std::size_t a = ByteOffset(text_, from), b = ByteOffset(text_, to);
    text_.erase(a, b - a);
    // Both ends meet at the start of the gap; the old caret or anchor could lie past the end of
    // the shortened text.
    caret_ = anchor_ = from;
    return true;
}

void InputField::InsertText(const std::string& utf8) {
    const int selected = std::abs(caret_ - anchor_);
    // Selected characters count as free because the new text replaces them: limit 10, length 10
    // and 3 selected leave room for 3. The floor of 0 matters when the limit was lowered below the
    // current length, since Clean reads a negative number as no limit.
    const int room = characterLimit > 0 ? std::max(characterLimit - (length() - selected), 0) : -1;
    const std::string typed = Clean(utf8, room);
    // Nothing fits (or nothing printable came): the selection stays as it is.
    if (typed.empty()) return;
    DeleteSelection();
    text_.insert(ByteOffset(text_, caret_), typed);
    // Advances by what was really inserted, which may be less than what was typed.
    caret_ = anchor_ = caret_ + CodePointCount(typed);
    Changed();
}

void InputField::Backspace() {
    if (DeleteSelection()) {
        Changed();
        return;
    }
    if (caret_ == 0) return;
    // Takes out the whole code point before the caret, however many bytes it has.
    const std::size_t a = ByteOffset(text_, caret_ - 1), b = ByteOffset(text_, caret_);
    text_.erase(a, b - a);
    caret_ = anchor_ = caret_ - 1;
    Changed();
}

void InputField::Delete() {
    if (DeleteSelection()) {
        Changed();
        return;
    }
    if (caret_ >= length()) return;
    const std::size_t a = ByteOffset(text_, caret_), b = ByteOffset(text_, caret_ + 1);
    text_.erase(a, b - a);
    // The caret stays put: what followed the removed character moves up to it.
    Changed();
}

// With anchor 2 and caret 5, a step left without Shift lands on 2 and a step right on 5; the step
// itself is not taken. With Shift the anchor stays and the caret alone moves, so the selection
// grows or shrinks.
void InputField::MoveCaret(int codePoints, bool extendSelection) {
    if (!extendSelection && caret_ != anchor_ && codePoints != 0) {
        // An arrow without Shift leaves a selection at its end on that side.
        caret_ = anchor_ = codePoints < 0 ? std::min(caret_, anchor_) : std::max(caret_, anchor_);
        return;
    }
    caret_ = std::clamp(caret_ + codePoints, 0, length());
    if (!extendSelection) anchor_ = caret_;
}

void InputField::CaretToStart(bool extendSelection) {
    caret_ = 0;
    if (!extendSelection) anchor_ = caret_;
}

void InputField::CaretToEnd(bool extendSelection) {
    caret_ = length();
    if (!extendSelection) anchor_ = caret_;
}

void InputField::SelectAll() {
    anchor_ = 0;
    caret_ = length();
}

void InputField::OnSelect() {
    const EventSystem* events = EventSystem::Find();
    // A gamepad player moving across the field is only passing: A begins editing (with the
    // on-screen keyboard). Focus coming back from that keyboard does not edit again either.
    if (events && (events->restoringFocus() || events->lastInputFromGamepad())) return;
    BeginEditing();
}

void InputField::OnDeselect() {
    // The on-screen keyboard's keys take the focus while the field edits on.
    if (const EventSystem* events = EventSystem::Find()) {
        const OnScreenKeyboard* keyboard = events->onScreenKeyboard();
        const GameObject* now = events->currentSelected();
        if (keyboard && keyboard->field() == this && now && keyboard->gameObject()->IsAncestorOf(now)) return;
    }
    EndEditing();
}

// Ends editing first, so a field switched off while typing still reports its text through
// onEndEdit and gives the keyboard back.
void InputField::OnDisable() {
    EndEditing();
    Selectable::OnDisable();
}

void InputField::OnSubmit() {
    if (!IsInteractable()) return;
    // Submitting toggles: it ends a running edit, and it begins one for a gamepad player, whose
    // focus alone did not.
    if (editing_)
        EndEditing();
    else
        BeginEditing();
}

void InputField::OnPointerClick(glm::vec2) {
    if (IsInteractable()) BeginEditing();
}

void InputField::BeginEditing() {
    // A click into a field already being edited stops here, so caret and selection survive it and
    // the event system is told once per edit.
    if (editing_ || !IsInteractable()) return;
    editing_ = true;
    caret_ = anchor_ = length();
    if (Engine* engine = Engine::Current()) EventSystem::Of(*engine).NoteEditing(this, true);
}

void InputField::EndEditing() {
    if (!editing_) return;
    // Cleared before anyone is told, so a listener that ends editing again returns at once and
    // onEndEdit is not repeated.
    editing_ = false;
    anchor_ = caret_;
    if (EventSystem* events = EventSystem::Find()) events->NoteEditing(this, false);
    onEndEdit.Invoke(text_);
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Copied on every late update, so text set directly on the component is overwritten; change it
    // through SetText.
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->SetActive(text_.empty());
}

void InputField::RemapReferences(const InstanceMap& map) {
    Selectable::RemapReferences(map);
    textComponent = map.RemapAs(textComponent);
    placeholder = map.Remap(placeholder);
}

}  // namespace engine
