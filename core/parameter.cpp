// Construction and release of the parameter set and its parameters.
#include "core/parameter.h"

void ParameterSet::init(ParameterSet& set, const std::string& script) {
    destroy(set);
    collect_parameters(set, script);
}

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

void Parameter::init(Parameter& parameter, ParameterSet& set, const std::string& statement) {
    parameter.source.clear();
    parameter.name.clear();
    parameter.text1.clear();
    parameter.text2.clear();
    parameter.text3.clear();
    parameter.type = ET::UNDEFINED;
    parameter.value_index = -1;
    parameter.value_copy_index = -1;
    parameter.item1_index = -1;
    parameter.item2_index = -1;
    parse_definition(parameter, set, statement);
}
