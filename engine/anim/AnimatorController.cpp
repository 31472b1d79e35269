/*
 * Names the parameter types for messages and finds states and parameters by name. Both searches
 * run from the front and give the first match's index, or -1. AnimatorControllerBuilder leans on
 * that -1 to spot duplicates and unknown names, and stores the indices.
 */
#include "engine/anim/AnimatorController.h"

namespace engine {

const char* ParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
        case AnimatorParameterType::Int:
            return "int";
    }
    return "?";
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
