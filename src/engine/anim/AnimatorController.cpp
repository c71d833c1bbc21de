/*
 * Turns names into the indices that the controller's states, transitions and conditions refer to
 * each other by. Each lookup walks its list in order and gives the first exact match, or -1.
 */
#include "engine/anim/AnimatorController.h"

namespace engine {

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "unknown";
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    // A layer index of -1, as FindLayer gives for an unknown name, is answered with -1 here rather
    // than used as a subscript.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
