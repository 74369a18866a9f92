// Script evaluation: compiles a script text into its Operation list, runs it
// in a fresh root frame and gathers the value of its RETURN statements into
// meshes. Everything the script made is released before the call returns;
// only the EvaluationResult, which holds copies, survives.
#pragma once

#include <string>
#include <vector>

#include "core/dts.h"
#include "core/msh.h"

struct CCPP;

struct EvaluationResult {
    MSH mesh;                              // the returned mesh or outline; empty for arrays and other values
    std::vector<MSH> parts;                // the meshes of an array result, numbered as operands
    std::vector<std::string> identifiers;  // the run's identifier registry

    // Releases the identifiers, the parts from the last to the first, then the mesh.
    static void destroy(EvaluationResult& result);
};

namespace CORE {

// Evaluates a script. With a precomputed prefix whose record holds a computed
// prefix, its values are restored first and the script's first statements
// that the prefix already ran are skipped. `flag` is handed on to
// execute_operations.
EvaluationResult evaluate_script(const std::string& text, const CCPP& ccpp, bool flag);

// The same without a precomputed prefix.
EvaluationResult evaluate_script(const std::string& text, bool flag);

// Runs every Operation of the list in order in `frame`; with profiling on,
// one timing line per statement goes into the profile log.
void execute_operations(DTS* frame, const std::vector<Operation>& operations, bool flag);

// The Operation list of a script text (function definitions first).
std::vector<Operation> compile_operations(const std::string& text);

// The run list of a script evaluated after a precomputed prefix: the script's
// function definitions, then its runnable statements (assignments, actions,
// returns, control statements) without the first k of them, k being the
// number of prefix statements that are not function definitions.
std::vector<Operation> prefixed_run_list(const std::vector<Operation>& script_operations,
                                         const std::vector<Operation>& prefix_operations);

// Turns a root frame's result entity into the result mesh and parts (meshes
// copied out of the store, fragment views materialised, grey default colour).
// With `take_mesh` a single mesh result that is no fragment view is moved out
// of the store instead of copied (for a caller that releases the store next).
void gather_result(const Entity* result, MSH& mesh, std::vector<MSH>& parts, bool take_mesh = false);

}  // namespace CORE
