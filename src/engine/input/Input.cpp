/*
 * Forwards each static query to the input service of the current engine and answers with a resting
 * value (false, 0 or a default Touch) when no engine is running. It keeps no state of its own, so
 * calls may come in any order.
 */
#include "engine/input/Input.h"

#include "engine/input/InputService.h"

namespace engine {
namespace {
// Looked up on every call, so answers follow whichever engine is current. Of makes the service on
// first use, so a mere query can create it.
InputService* Service() {
    Engine* engine = Engine::Current();
    return engine ? &InputService::Of(*engine) : nullptr;
}
}  // namespace

bool Input::GetButtonDown(std::string_view button) {
    InputService* s = Service();
    return s && s->GetButtonDown(button);
}

bool Input::GetButton(std::string_view button) {
    InputService* s = Service();
    return s && s->GetButton(button);
}

bool Input::GetButtonUp(std::string_view button) {
    InputService* s = Service();
    return s && s->GetButtonUp(button);
}

float Input::GetAxis(std::string_view axis) {
    InputService* s = Service();
    return s ? s->GetAxis(axis) : 0.0f;
}

bool Input::GetMouseButtonDown(int button) {
    InputService* s = Service();
    return s && s->GetMouseButtonDown(button);
}

bool Input::GetMouseButton(int button) {
    InputService* s = Service();
    return s && s->GetMouseButton(button);
}

bool Input::GetMouseButtonUp(int button) {
    InputService* s = Service();
    return s && s->GetMouseButtonUp(button);
}

glm::vec2 Input::mousePosition() {
    InputService* s = Service();
    return s ? s->mousePosition() : glm::vec2(0.0f);
}

int Input::touchCount() {
    InputService* s = Service();
    return s ? s->touchCount() : 0;
}

// Without an engine the default Touch comes back silently; with one, a bad index is logged by the
// service.
Touch Input::GetTouch(int index) {
    InputService* s = Service();
    return s ? s->GetTouch(index) : Touch{};
}

}  // namespace engine
