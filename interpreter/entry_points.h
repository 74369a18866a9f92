// The interpreter's calls that leave it: the built-in constructors, pre-fix
// utilities, transform grammar, post-fix members and batch booleans (built in
// the layer above), and the restore of a precomputed prefix (the interop
// layer). The interpreter owns this seam; the layers above fill `calls` once
// at start-up. A call whose entry is still empty reports the invocation as
// unresolved and yields null (or false), so an unwired subsystem never
// crashes a run. Everything the interpreter itself provides is called
// directly, not through here.
#pragma once

#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "core/msh.h"
#include "core/shp.h"

struct CCPP;

namespace ENTRY {

// One plain function pointer per call leaving the interpreter; empty until wired.
struct OutsideCalls {
    // A bare constructor keyword, and a call of one.
    Entity* (*zero_argument_constructor)(DTS* frame, const std::string& word) = nullptr;
    Entity* (*parametric_constructor)(DTS* frame, const std::string& word,
                                      const std::vector<Entity*>& arguments) = nullptr;
    // Pre-fix utility call name(target, ...).
    Entity* (*prefix_utility)(DTS* frame, const std::string& word, const std::vector<Entity*>& arguments) = nullptr;
    // The in-place transform grammar on a mutable callee, and the post-fix members.
    Entity* (*transform_grammar)(DTS* frame, Entity* callee, const std::string& word,
                                 const std::vector<Entity*>& arguments) = nullptr;
    Entity* (*postfix_member)(DTS* frame, Entity* callee, const std::string& word,
                              const std::vector<Entity*>& arguments) = nullptr;
    // The batch booleans of a mesh against a list ('!' '-' '%' '&' '^' '+' '|';
    // false for any other character), the union of two meshes (a plain merge
    // in the UNION mesh mode) and the join of two open outlines.
    bool (*csg_batch)(char op, MSH& result, const MSH& a, const std::vector<MSH>& list) = nullptr;
    MSH (*union_or_merge)(const MSH& a, const MSH& b) = nullptr;
    SHP (*join_paths)(const SHP& a, const SHP& b) = nullptr;
    // The precomputed prefix: the source text of an active record (null for
    // an inactive one), and the restore of its state into a fresh root frame.
    const std::string* (*prefix_source)(const CCPP& record) = nullptr;
    bool (*restore_prefix)(DTS* frame, const CCPP& record) = nullptr;
};

// The one seam record, constant-initialised empty before any code runs.
extern OutsideCalls calls;

// Prints "UNABLE TO RESOLVE FUNCTION-INVOCATION : '<text>' -> RETURNING NULL".
void report_unresolved(const std::string& text);

// The calls through the seam. `text` is what an unwired call reports.
Entity* invoke_zero_argument_constructor(DTS* frame, const std::string& word);
Entity* instantiate_parametric_constructor(DTS* frame, const std::string& word, const std::vector<Entity*>& arguments,
                                           const std::string& text);
Entity* invoke_prefix_utility(DTS* frame, const std::string& word, const std::vector<Entity*>& arguments,
                              const std::string& text);
Entity* apply_transform_grammar(DTS* frame, Entity* callee, const std::string& name,
                                const std::vector<Entity*>& arguments);
Entity* invoke_postfix_member(DTS* frame, Entity* callee, const std::string& name,
                              const std::vector<Entity*>& arguments);
// False when not done (an unrecognised operator character, or unwired).
bool apply_csg_batch(char op, MSH& result, const MSH& a, const std::vector<MSH>& list);
bool union_or_merge(MSH& result, const MSH& a, const MSH& b);
bool join_paths(SHP& result, const SHP& a, const SHP& b);
// Null for an inactive record, or when the prefix restore is not wired.
const std::string* prefix_source(const CCPP& record);
bool restore_prefix(DTS* frame, const CCPP& record);

}  // namespace ENTRY
