// Release of the parameter set; the front end builds the set and its
// parameters from a script (frontend/parameter_values.cpp).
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
