// Scope frames: the frame chain, variable and parameter look-ups, and the
// release of function records.
#include "core/dts.h"

#include "core/parameter.h"

DTS* DTS::root(DTS* frame) {
    while (frame != nullptr && frame->parent != nullptr) {
        frame = frame->parent;
    }
    return frame;
}

const DTS* DTS::root(const DTS* frame) {
    while (frame != nullptr && frame->parent != nullptr) {
        frame = frame->parent;
    }
    return frame;
}

std::int32_t DTS::depth(const DTS* frame) {
    std::int32_t links = 0;
    while (frame != nullptr && frame->parent != nullptr) {
        frame = frame->parent;
        ++links;
    }
    return links;
}

Variable* DTS::lookup_variable(DTS* frame, std::string_view name) {
    for (DTS* f = frame; f != nullptr; f = f->parent) {
        for (Variable& variable : f->variables) {
            if (variable.name == name) {
                return &variable;
            }
        }
    }
    return nullptr;
}

bool DTS::is_parameter_name(const DTS* frame, std::string_view name) {
    const DTS* top = root(frame);
    if (top == nullptr || top->parameters == nullptr) {
        return false;
    }
    for (const Parameter& parameter : top->parameters->parameters) {
        if (parameter.name == name) {
            return true;
        }
    }
    return false;
}

void Function::destroy(Function& function) {
    function.body.clear();
    function.body.shrink_to_fit();
    function.statements.clear();
    function.statements.shrink_to_fit();
    function.name.clear();
    function.name.shrink_to_fit();
    function.bounds.clear();
    function.bounds.shrink_to_fit();
    function.bound_flags.clear();
    function.bound_flags.shrink_to_fit();
    function.parameter_names.clear();
    function.parameter_names.shrink_to_fit();
    function.parameter_types.clear();
    function.parameter_types.shrink_to_fit();
}
