#include "engine/ui/InputField.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/ui/UiText.h"

namespace engine {

void InputField::SetText(const std::string& text, bool notify) {
    if (text == text_) return;
    text_ = text;
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::InsertText(const std::string& utf8) { SetText(text_ + utf8); }
void InputField::Backspace() {}
void InputField::Delete() {}
void InputField::MoveCaret(int, bool) {}
void InputField::CaretToStart(bool) {}
void InputField::CaretToEnd(bool) {}
void InputField::SelectAll() {}
void InputField::OnSelect() { BeginEditing(); }
void InputField::OnDeselect() { EndEditing(); }
void InputField::OnSubmit() { EndEditing(); }
void InputField::OnPointerClick(glm::vec2) { BeginEditing(); }
void InputField::BeginEditing() { editing_ = true; }
void InputField::EndEditing() {
    if (!editing_) return;
    editing_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::LateUpdate() {
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->SetActive(text_.empty());
}

void InputField::RemapReferences(const InstanceMap& map) {
    Selectable::RemapReferences(map);
    textComponent = map.RemapAs(textComponent);
    placeholder = map.Remap(placeholder);
}

}  // namespace engine
