// Invocation diagnostics: the reporters through which every built-in
// dispatcher (constructors, pre-fix utilities, the transform grammar and the
// post-fix members) describes a failed invocation as one console error line.
// A reporter only prints: it changes no value, frame or global.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/entity.h"
#include "vocabulary/keyword.h"

namespace CORE {

// Argument list of a built-in call, in call order; an entry may be null.
using ArgumentList = std::vector<Entity*>;

// "INVALID-ARGUMENTS TO K FUNCTION INVOCATION -> EXPECTED: (sig) OR (sig)
//  -> SUPPLIED: (types) -> W(values)"
void report_invalid_arguments(const DTS* frame, KeywordId keyword_id, const std::string& word, const ArgumentList& args,
                              const std::vector<std::string>& signatures);

// "EMPTY-INPUT-TARGET-ENTITY FOR K OPERATION PRE-INVOCATION -> TYPE.W(typed values)"
void report_empty_input_target(const DTS* frame, KeywordId keyword_id, const std::string& word,
                               const ArgumentList& args, ET target_type);

// "INVALID-AXIS-SPECIFIER FOR K OPERATION ON TYPE-TYPE-ENTITY -> W(typed values) -> AXIS"
void report_invalid_axis_specifier(const DTS* frame, KeywordId keyword_id, const std::string& word,
                                   const ArgumentList& args, int axis_code, ET target_type);

// "CARDINALITY-ISSUE RESOLVING K OVERLOAD -> EXPECTED: (counts) -> SUPPLIED: n"
void report_cardinality_issue(const DTS* frame, KeywordId keyword_id, int supplied_count,
                              const std::string& expected_counts);

// "*** UNIMPLEMENTED-FEATURE : feature" (no keyword name is printed).
void report_unimplemented_feature(const DTS* frame, KeywordId keyword_id, const std::string& word,
                                  const ArgumentList& args, const std::string& feature);

// "TYPE TYPE DOES NOT SUPPORT K OPERATION -> W(values)"
void report_unsupported_type(const DTS* frame, KeywordId keyword_id, const std::string& word, const ArgumentList& args,
                             ET type);

// "INVALID-SHAPE-CYCLICITY FOR K OPERATION -> EXPECTED: (CYCLIC|OPEN) -> SUPPLIED: (OPEN|CYCLIC)"
void report_invalid_cyclicity(const DTS* frame, KeywordId keyword_id, const std::string& word, const ArgumentList& args,
                              bool expected_closed);

// "EMPTY-RESULT FOR K POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> W(typed values)"
void report_empty_result(const DTS* frame, KeywordId keyword_id, const std::string& word, const ArgumentList& args);

// "INSUFFICIENT VERTICES FOR K OPERATION -> EXPECTED: (>=n)"
void report_insufficient_vertices(const DTS* frame, KeywordId keyword_id, const std::string& word,
                                  const ArgumentList& args, int minimum_count);

// "INVALID-EXACT-ANGLE-SPECIFIER FOR K OPERATION ON TYPE-TYPE-ENTITY -> 'W' -> ANGLE"
void report_invalid_angle_specifier(const DTS* frame, KeywordId keyword_id, const std::string& word,
                                    const ArgumentList& args, int angle_code, ET target_type);

// "INCOMPATIBLE-TYPES FOR K ARITY OVERLOAD -> ARGUMENT-TYPE MIS-MATCH"
void report_incompatible_types(const DTS* frame, KeywordId keyword_id, unsigned operand_count);

// As report_empty_result with "EMPTY-PRIMITIVE FOR ".
void report_empty_primitive(const DTS* frame, KeywordId keyword_id, const std::string& word, const ArgumentList& args);

// The three renderings of an argument list used by the reporters.
std::string argument_type_list(const ArgumentList& args);
std::string argument_value_list(const ArgumentList& args);
std::string argument_typed_value_list(const ArgumentList& args);

}  // namespace CORE
