// Stand-in for the start-up statement tables until the vocabulary's
// initialiser provides them; same contents and order.
#pragma once

#include <string>
#include <vector>

namespace FRONTEND_FALLBACK {

inline const std::vector<std::string> control_statement_openers = {
    "IF(", "IF (", "FOR(", "FOR (", "SWITCH(", "SWITCH (", "DO{", "DO {", "WHILE(", "WHILE (",
};
inline const std::vector<std::string> statement_kind_tags = {
    "ASSIGN", "ACTION", "RETURN", "PARAMD", "PRODEF", "CLOGIC", "DIRECT", "??????",
};
inline const std::vector<std::string> log_section_names = {
    "DIRECTIVES", "PARAMETERS", "FUNCTIONS", "OPERATIONS", "ERRORS", "WARNINGS", "NOTES",
};
inline std::vector<std::string> parameter_type_prefixes;

}  // namespace FRONTEND_FALLBACK
