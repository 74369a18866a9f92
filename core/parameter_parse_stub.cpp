// Placeholder parsing of parameter definitions until the script front end
// provides the real statement splitter and definition parser: the texts are
// stored and no parameter is found.
#include "core/parameter.h"

void ParameterSet::collect_parameters(ParameterSet& set, const std::string& script) {
    set.source = script;
}

void Parameter::parse_definition(Parameter& parameter, ParameterSet& /*set*/, const std::string& statement) {
    parameter.source = statement;
}
