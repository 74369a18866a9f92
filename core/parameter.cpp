// Release of the parameter set and the look-up of a parameter's value; the
// front end builds the set and its parameters from a script
// (frontend/parameter_values.cpp).
#include "core/parameter.h"

void ParameterSet::destroy(ParameterSet& set) {
    set.int_store.clear();
    set.double_store.clear();
    set.long_store.clear();
    set.bool_store.clear();
    set.char_store.clear();
    set.string_store.clear();
    set.values.clear();
    set.parameters.clear();
    set.parameters.shrink_to_fit();
    set.source.clear();
    set.source.shrink_to_fit();
}

std::string* ParameterSet::store_string(ParameterSet& set, const std::string& text) {
    set.string_store.push_back(STR{text, 0});
    return &set.string_store.back().value;
}

Entity* ParameterSet::find_value(ParameterSet& set, const std::string& name) {
    if (name.empty()) return nullptr;
    for (const Parameter& p : set.parameters) {
        if (p.name != name) continue;
        if (p.value_index < 0 || static_cast<std::size_t>(p.value_index) >= set.values.size()) return nullptr;
        return &set.values[static_cast<std::size_t>(p.value_index)];
    }
    return nullptr;
}
