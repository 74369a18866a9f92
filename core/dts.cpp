// Scope frames: the frame chain, variable, parameter, function and procedure
// look-ups, binding, the release of frames and of function records.
#include "core/dts.h"

#include "core/parameter.h"
#include "core/util.h"

// Resolves names by walking parent links from a frame toward the root, and fills and empties the
// lists a frame holds. Look-ups that search parents scan one frame's list in insertion order
// before moving outward, so the nearest frame wins and, within it, the earliest entry. The walks
// stop at a null parent, so the chain must not loop. Returned pointers refer to entries inside the
// frames' deques and end with DTS::destroy.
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

// Returns the binding itself, so assigning through the pointer changes the frame that owns it.
// With x bound in both a child and the root, a look-up from the child yields the child's x.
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
    // clear() alone keeps the capacity; shrink_to_fit() asks for the memory back. The counts and
    // the return type keep their old values, so the record no longer describes a usable
    // definition.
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

void Function::copy(Function& to, const Function& from) { to = from; }

Variable* DTS::find_variable(DTS* frame, const std::string& name) {
    if (frame == nullptr) return nullptr;
    for (Variable& v : frame->variables) {
        if (v.name == name) return &v;
    }
    return nullptr;
}

void DTS::add_variable(DTS* frame, const std::string& name, Entity* entity) {
    if (frame == nullptr) return;
    // Duplicates are not tested: after binding x to a and then x to b, look-ups still find a. To
    // rebind, change the entry that find_variable returns.
    frame->variables.push_back(Variable{name, entity});
}

void DTS::destroy(DTS* frame) {
    if (frame == nullptr) return;
    while (!frame->procedures.empty()) {
        Function::destroy(frame->procedures.back());
        frame->procedures.pop_back();
    }
    while (!frame->functions.empty()) {
        Function::destroy(frame->functions.back());
        frame->functions.pop_back();
    }
    // Drops only the bindings; the entities they point to, the parameter set, the store and the
    // frame object itself remain.
    frame->variables.clear();
}

const Function* DTS::find_zero_argument_function(const DTS* frame, const std::string& text, bool search_parents) {
    std::string name = text;
    if (text.find('(') != std::string::npos || text.find(')') != std::string::npos) {
        // "f()" is cut at '(' and its first piece gives "f". Text without parentheses skips the
        // trimming and must match exactly.
        const std::vector<std::string> pieces = UTIL::split_nonempty(text, '(');
        name = pieces.empty() ? std::string() : UTIL::trim(pieces.front());
    }
    // Without search_parents the step yields null, so only the starting frame is scanned.
    for (const DTS* f = frame; f != nullptr; f = search_parents ? f->parent : nullptr) {
        for (const Function& function : f->functions) {
            if (function.name == name) return &function;
        }
    }
    return nullptr;
}

std::int32_t DTS::count_procedures(const DTS* frame, const std::string& name, bool search_parents) {
    std::int32_t count = 0;
    for (const DTS* f = frame; f != nullptr; f = search_parents ? f->parent : nullptr) {
        for (const Function& p : f->procedures) {
            if (p.name == name) ++count;
        }
    }
    return count;
}

std::vector<const Function*> DTS::collect_procedures(const DTS* frame, const std::string& name, bool search_parents) {
    std::vector<const Function*> candidates;
    // Counting first with the same arguments sizes the vector once, so the pushes below do not
    // reallocate.
    candidates.reserve(static_cast<std::size_t>(count_procedures(frame, name, search_parents)));
    for (const DTS* f = frame; f != nullptr; f = search_parents ? f->parent : nullptr) {
        for (const Function& p : f->procedures) {
            if (p.name == name) candidates.push_back(&p);
        }
    }
    return candidates;
}
