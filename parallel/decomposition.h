// Splitting a parsed parallel script into its elements: the definitions in
// its directives and functions, the invocations of its single return
// statement, and the shared prefix and suffix put around every element.
#pragma once

#include <string>
#include <vector>

#include "parallel/parsed_script.h"

namespace PAR {

struct ParallelElement {
    std::string name;    // as written in the invocation, trimmed, group prefix kept
    std::string source;  // the element's script; empty when it could not be resolved
};

// The elements of `script` in invocation order, unresolved ones kept in
// place with an empty source. Nothing happens unless the script passed the
// parallel check. Entry 0 of `prefix_slot` receives the prefix content when
// the decomposition ends without a fatal error; entry 0 of `error_slot`
// receives each error as it is met, so it holds the last one. A fatal error
// returns the empty list. Slots without an entry are not written.
std::vector<ParallelElement> decompose_parallel_script(const ParsedScript& script,
                                                       std::vector<std::string>& prefix_slot,
                                                       std::vector<std::string>& error_slot);

// The element name used to look up a definition: the name without a group
// prefix of at most eight digits and blanks before a bar; the rest is trimmed
// when it starts or ends with a blank.
std::string lookup_name(const std::string& name);

}  // namespace PAR
