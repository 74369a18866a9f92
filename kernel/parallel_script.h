// A "#PARALLEL" script built by the batch loop alone, element after element:
// decomposed into element scripts, each element validated, evaluated (with
// the shared prefix precomputed once under CCPP), paired and finished with
// its own settings, and the finished elements merged into one pair with the
// element map the writers use to keep them apart (MOD).
//
// The three phases run at three points of a script's build: decomposition
// before the core timer, evaluation inside it, pairing inside the post timer.
#pragma once

#include <string>
#include <vector>

#include "frontend/validation.h"
#include "interop/ccpp.h"
#include "interpreter/evaluation.h"
#include "kernel/mesh_pair.h"
#include "kernel/option_words.h"
#include "kernel/output_files.h"

namespace DRIVER {

// Everything one parallel script's build keeps between its phases.
struct ParallelScript {
    std::vector<std::string> names;                // per element, decomposition order
    std::vector<std::string> sources;              // complete element scripts
    std::vector<ScriptSections> element_sections;  // validation of each source
    std::string prefix_text;                       // with CCPP: the global prefix
    ScriptSections prefix_sections;                // validation of the prefix (missing RETURN allowed)
    bool prefix_complete = false;                  // the decomposition gave a prefix entry
    bool prefix_ok = false;                        // not empty and without errors
    CCPP record;                                   // the precomputed prefix (inactive until computed)
    std::vector<EvaluationResult> results;         // per element
    std::vector<MSH> meshes;                       // per element: copy of its result's mesh
};

// Decomposition (RELAX, STRICT, CCPP, V): fills the elements and prints the
// prefix errors and the element findings. False when STRICT meets an element
// with errors (the script then has errors).
bool decompose_parallel_script(const ScriptSections& sections, const RunOptions& options, ParallelScript& build);

// Evaluation: precomputes the prefix (CCPP), then evaluates every element
// after the per-script reset and the script's and the element's directives.
// True when any element's mesh or part mesh has content.
bool evaluate_parallel_elements(const ScriptSections& sections, const RunOptions& options, ParallelScript& build);

// Pairing: pairs and finishes every element with its own settings and
// merges the finished ones into `pair`; `elements` gets one entry per element
// (empty name and zero counts for an unfinished one). True when any element
// was finished.
bool pair_parallel_elements(const ScriptSections& sections, const RunOptions& options, ParallelScript& build,
                            MeshPair& pair, ElementMap& elements);

}  // namespace DRIVER
