#pragma once
// A one-line text field. It edits while it has the focus: typed text goes in at the caret
// (UTF-8), Backspace and Delete remove, the arrows, Home and End move the caret (with Shift they
// select), Ctrl+V pastes, Ctrl+A selects all; Enter ends editing. While it edits, the keyboard
// belongs to it: neither the runner's keys nor Cancel reach the game. A gamepad player edits with
// the on-screen keyboard.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class UiText;

class InputField final : public SelectableOf<InputField> {
public:
    // Shows the text (and the caret while editing).
    UiText* textComponent = nullptr;
    // Shown while the text is empty.
    GameObject* placeholder = nullptr;
    // Characters (code points) at most; 0: no limit.
    int characterLimit = 0;
    UiEvent<const std::string&> onValueChanged;
    // Editing ended (Enter, the focus moved away); with the text.
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit); the caret goes to its end. Listeners hear a change.
    void SetText(const std::string& text, bool notify = true);
    bool isFocused() const { return editing_; }

    // --- editing (the event system calls these while the field edits) ---
    void InsertText(const std::string& utf8);
    void Backspace();
    void Delete();
    void MoveCaret(int codePoints, bool extendSelection);
    void CaretToStart(bool extendSelection);
    void CaretToEnd(bool extendSelection);
    void SelectAll();
    // Code point positions; the selection runs from anchor to caret.
    int caretPosition() const { return caret_; }
    int selectionAnchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    std::string selectedText() const;
    // Code points of the text.
    int length() const;

    // The byte where code point `codePoint` of UTF-8 text starts (the size at or past its end).
    static std::size_t ByteOffset(const std::string& utf8, int codePoint);
    static int CodePointCount(const std::string& utf8);

    void OnSelect() override;
    void OnDeselect() override;
    void OnDisable() override;
    void OnSubmit() override;
    void OnPointerClick(glm::vec2 surfacePoint) override;
    void LateUpdate() override;
    void RemapReferences(const InstanceMap& map) override;

    void BeginEditing();
    void EndEditing();

private:
    // Removes the selection (nothing without one); true when there was one.
    bool DeleteSelection();
    void Changed();

    std::string text_;
    int caret_ = 0;
    int anchor_ = 0;
    bool editing_ = false;
};

}  // namespace engine
