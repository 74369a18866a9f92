/*
 * Runs a script and turns its result into meshes. evaluate keeps the parameter set, the entity
 * cache and the root frame as locals, then runs either the statements one by one or, after a
 * restored prefix, a shortened operation list. gather_result reads the root's result while frame
 * and cache still exist, and only then are they torn down. Both ways of running follow the same
 * global profiling switches.
 */
#include "interpreter/evaluation.h"

#include "core/array.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "frontend/operation.h"
#include "frontend/parameter_definitions.h"
#include "frontend/parameter_values.h"
#include "frontend/statement_split.h"
#include "frontend/statement_kind.h"
#include "interpreter/entry_points.h"
#include "interpreter/profiling.h"
#include "interpreter/statements.h"

// Each mesh is destroyed before its slot is popped, so the list never keeps an entry that was
// already released, and it ends up empty.
void EvaluationResult::destroy(EvaluationResult& result) {
    result.identifiers.clear();
    while (!result.parts.empty()) {
        MSH::destroy(result.parts.back());
        result.parts.pop_back();
    }
    MSH::destroy(result.mesh);
}

namespace CORE {

namespace {

constexpr double grey = 0.75;

MSH empty_mesh() { return MSH::init({}, {}, -1, -1); }

bool is_kind(const Operation& op, StatementKind kind) { return static_cast<StatementKind>(op.kind) == kind; }

// Grey default colour for a mesh with vertices and no colours.
void colour_if_uncoloured(MSH& mesh) {
    // A mesh that has any colour at all is left as it is; the default never fills gaps in a partly
    // coloured one.
    if (mesh.V.empty() || !mesh.C.empty()) return;
    // A mesh with a host stands for the selection K of the host's faces, so the colour goes to
    // those faces of the host and not to the mesh itself.
    if (mesh.host != nullptr) {
        MSH::colour_selected_faces(*mesh.host, mesh.K, grey, grey, grey, 1.0);
    } else {
        MSH::set_colour(mesh, grey, grey, grey, 1.0);
    }
}

// Null for a null entity and for any other type, so callers test just the returned pointer.
// shape_of follows the same rule.
MSH* mesh_of(const Entity* e) { return e != nullptr && e->type == ET::MSH ? static_cast<MSH*>(e->value) : nullptr; }
SHP* shape_of(const Entity* e) { return e != nullptr && e->type == ET::SHP ? static_cast<SHP*>(e->value) : nullptr; }

// The meshes of a nested or mixed array, in one pass over its elements.
std::vector<MSH*> gather_nested_meshes(const ARY& array) {
    std::vector<MSH*> meshes;
    const std::vector<Entity*>* items = ARY::elements(array);
    if (items == nullptr) return meshes;
    // Each element is a mesh, an array of meshes read one level down, or an array of arrays or
    // undefined type that is flattened first. Anything else is dropped without a message. For
    // example, a mesh m1, a mesh array holding m2 and m3, and a number give m1, m2, m3.
    for (Entity* e : *items) {
        if (MSH* m = mesh_of(e)) {
            meshes.push_back(m);
            continue;
        }
        const ARY* inner = e == nullptr ? nullptr : array_value(e);
        if (inner == nullptr) continue;
        if (inner->element_type == ET::MSH) {
            if (const std::vector<Entity*>* inner_items = ARY::elements(*inner)) {
                for (Entity* x : *inner_items) {
                    if (MSH* m = mesh_of(x)) meshes.push_back(m);
                }
            }
        } else if (inner->element_type == ET::ARY || inner->element_type == ET::UNDEFINED) {
            for (Entity* x : flatten_generic_arrays({e})) {
                if (MSH* m = mesh_of(x)) meshes.push_back(m);
            }
        }
    }
    return meshes;
}

}  // namespace

std::vector<Operation> compile_operations(const std::string& text) { return PARSE::build_operations(text); }

void execute_operations(DTS* frame, const std::vector<Operation>& operations, bool) {
    // Without profiling the log is emptied, so lines of an earlier profiled run do not linger
    // beside this run's result.
    if (profiling_enabled == 0) {
        PROFILE::clear_log();
        for (const Operation& op : operations) execute_operation(op, frame);
        return;
    }
    // While the post stage is active the profile is neither restarted here nor given a new end
    // time below, so a list run in that stage adds its lines to the profile already under way.
    if (post_stage_active == 0) PROFILE::restart();
    for (const Operation& op : operations) {
        const std::int64_t start = PROFILE::now_ns();
        execute_operation(op, frame);
        PROFILE::append_statement_line(PROFILE::now_ns() - start);
    }
    if (post_stage_active == 0) profile_counters.core_end = PROFILE::now_ns();
}

// A single mesh or outline goes to `mesh` and an array goes to `parts`. Neither is cleared first,
// so the caller passes both empty. A null or undefined result returns before anything is touched,
// and a value of another type, such as a number, also leaves both as they were.
void gather_result(const Entity* result, MSH& mesh, std::vector<MSH>& parts, bool take_mesh) {
    if (result == nullptr || result->type == ET::UNDEFINED) return;
    if (MSH* m = mesh_of(result)) {
        // A large result is not held once more beside the store.
        mesh = take_mesh && m->host == nullptr ? std::move(*m) : mesh_out_of_store(*m);
    } else if (const SHP* s = shape_of(result)) {
        mesh = MSH::from_shape(*s, 0, 'x', 'y');
    } else if (const ARY* array = array_value(result)) {
        const std::vector<Entity*>* items = ARY::elements(*array);
        if (array->element_type == ET::MSH && items != nullptr) {
            std::vector<MSH*> meshes;
            // Null entries stay in the list that is numbered, so positions there match the
            // array's; only the copying loop leaves them out. An array of mesh, null, mesh hands
            // over three pointers and yields two parts.
            for (Entity* e : *items) meshes.push_back(mesh_of(e));
            // Numbering works on the stored meshes, so it has to come before they are copied into
            // `parts`.
            MSH::number_operand_pointers(meshes);
            for (MSH* m : meshes) {
                if (m != nullptr) parts.push_back(mesh_out_of_store(*m));
            }
        } else if (array->element_type == ET::SHP && items != nullptr) {
            std::vector<MSH> placed;
            for (Entity* e : *items) {
                const SHP* s = shape_of(e);
                // An entry without a shape becomes an empty mesh instead of being skipped, so
                // `parts` has exactly one mesh per array element.
                placed.push_back(s != nullptr ? MSH::from_shape(*s, 0, 'x', 'y') : empty_mesh());
            }
            MSH::number_operands(placed);
            parts = std::move(placed);
        } else if (array->element_type == ET::ARY || array->element_type == ET::UNDEFINED) {
            const std::vector<MSH*> meshes = gather_nested_meshes(*array);
            MSH::number_operand_pointers(meshes);
            for (MSH* m : meshes) parts.push_back(mesh_out_of_store(*m));
        }
    }
    colour_if_uncoloured(mesh);
    for (MSH& part : parts) colour_if_uncoloured(part);
}

// The script must begin with the same statements as the prefix, since they are matched by count
// and not by content. Take a prefix of one function definition and two assignments: skip is 2. A
// script with those three statements and a RETURN then runs the definition again, passes over both
// assignments and runs the RETURN.
std::vector<Operation> prefixed_run_list(const std::vector<Operation>& script_operations,
                                         const std::vector<Operation>& prefix_operations) {
    std::size_t definitions = 0;
    for (const Operation& op : prefix_operations) {
        if (is_kind(op, StatementKind::FUNCTION_DEFINITION)) ++definitions;
    }
    std::size_t skip = prefix_operations.size() - definitions;
    std::vector<Operation> run;
    for (const Operation& op : script_operations) {
        if (is_kind(op, StatementKind::FUNCTION_DEFINITION)) run.push_back(op);
    }
    for (const Operation& op : script_operations) {
        const bool runnable = is_kind(op, StatementKind::OBJECT_ASSIGNMENT) ||
                              is_kind(op, StatementKind::GENERAL_ACTION) || is_kind(op, StatementKind::RETURN) ||
                              is_kind(op, StatementKind::CONDITIONAL_LOGIC);
        if (!runnable) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        run.push_back(op);
    }
    return run;
}

namespace {

// Runs the script's statements as execute_operations runs its operations
// (function definitions first, then the rest in source order), building each
// operation just before it runs and dropping each statement once it ran, so
// a long script is never held as a whole list of operations.
void run_statements(DTS* frame, const std::string& text) {
    std::vector<std::string> statements = PARSE::split_statements(text, true);
    // Marks the statements that the first pass took as function definitions, so the second pass
    // does not run them again.
    std::vector<std::uint8_t> is_definition(statements.size(), 0);
    std::vector<Operation> definitions;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        // evaluate has already handed the whole text to init_parameter_set, so both passes step
        // over parameter definitions.
        if (PARSE::is_parameter_definition(statements[i])) continue;
        std::vector<Operation> ops = PARSE::split_statement(statements[i]);
        if (ops.empty() || !is_kind(ops.front(), StatementKind::FUNCTION_DEFINITION)) continue;
        is_definition[i] = 1;
        definitions.push_back(std::move(ops.front()));
    }
    // The switch is read once, so the whole run is either timed or not, even if the global changes
    // while a statement runs.
    const bool profiled = profiling_enabled != 0;
    if (!profiled) {
        PROFILE::clear_log();
    } else if (post_stage_active == 0) {
        PROFILE::restart();
    }
    const auto run = [&](const Operation& op) {
        if (!profiled) {
            execute_operation(op, frame);
            return;
        }
        const std::int64_t start = PROFILE::now_ns();
        execute_operation(op, frame);
        PROFILE::append_statement_line(PROFILE::now_ns() - start);
    };
    for (const Operation& op : definitions) run(op);
    // Swapping with a temporary gives the memory back at once; clear() would keep the capacity
    // until the function returns.
    std::vector<Operation>().swap(definitions);
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (is_definition[i] == 0 && !PARSE::is_parameter_definition(statements[i])) {
            for (const Operation& op : PARSE::split_statement(statements[i])) run(op);
        }
        // Frees this statement's text. The slot itself stays, so the indexes of is_definition
        // remain valid.
        std::string().swap(statements[i]);
    }
    if (profiled && post_stage_active == 0) profile_counters.core_end = PROFILE::now_ns();
}

EvaluationResult evaluate(const std::string& text, const CCPP* ccpp, bool flag) {
    ParameterSet parameters;
    PARSE::init_parameter_set(parameters, text);
    MSH mesh = empty_mesh();
    std::vector<MSH> parts;
    DTS_EntityCache cache;
    DTS_EntityCache::init(cache);
    DTS root;
    root.parameters = &parameters;
    root.watermark = entity_serial_counter;
    root.cache = &cache;

    // Null without a record, for an inactive record or when the restore is not wired; each of
    // these cases runs the script in full.
    const std::string* prefix_source = ccpp != nullptr ? ENTRY::prefix_source(*ccpp) : nullptr;
    if (prefix_source != nullptr) {
        std::vector<Operation> operations = compile_operations(text);
        const std::vector<Operation> prefix = compile_operations(*prefix_source);
        // The restore comes before the run, because the statements that prefixed_run_list leaves
        // out get their values from it.
        ENTRY::restore_prefix(&root, *ccpp);
        operations = prefixed_run_list(operations, prefix);
        execute_operations(&root, operations, flag);
    } else {
        run_statements(&root, text);
    }
    // The store goes next: a mesh result leaves it without a copy.
    gather_result(root.result, mesh, parts, true);

    EvaluationResult result;
    result.mesh = std::move(mesh);
    result.parts = std::move(parts);
    // Copied now, because the cache that owns the registry is destroyed below.
    result.identifiers = cache.identifiers;

    // The frame goes first: it points to both the cache and the parameters, so these have to
    // outlive it.
    DTS::destroy(&root);
    DTS_EntityCache::destroy(cache);
    parts.clear();
    MSH::destroy(mesh);
    ParameterSet::destroy(parameters);
    return result;
}

}  // namespace

EvaluationResult evaluate_script(const std::string& text, const CCPP& ccpp, bool flag) {
    return evaluate(text, &ccpp, flag);
}

EvaluationResult evaluate_script(const std::string& text, bool flag) { return evaluate(text, nullptr, flag); }

}  // namespace CORE
