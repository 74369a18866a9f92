// The mesh operators: BEVEL and ROUND (announced, in development), MMV and
// SSV (tag rewrites of a copy), NMM (merge without booleans, each input an
// operand; on typesafe real arrays a concatenation) and TESS (a triangulated copy).

#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/member_texts.h"
#include "core/array.h"
#include "interpreter/diagnostics.h"
#include "interpreter/marshalling.h"
#include "core/util.h"

namespace MEMBERS {

namespace {

namespace ID = MEMBER_ID;
namespace TX = MEMBER_TEXT;

void print_plain_line(std::string_view text) { UTIL::print_line(text); }

// The mesh of an entity when it is a mesh with vertices, else null.
const MSH* mesh_with_vertices(const Entity* e) {
    // The type is tested before the cast because value does not say what it points to.
    if (e == nullptr || e->type != ET::MSH || e->value == nullptr) return nullptr;
    const MSH* mesh = static_cast<const MSH*>(e->value);
    return mesh->V.empty() ? nullptr : mesh;
}

// Entities that are null, not meshes or without vertices are passed over silently. What is kept is
// a copy, so the callers may renumber and move the collected meshes without touching the entities.
void collect(std::vector<MSH>& meshes, const Entity* e) {
    if (const MSH* m = mesh_with_vertices(e)) meshes.push_back(MSH::duplicate(*m));
}

// Copies of the argument meshes: meshes with vertices, and those held by
// generic arrays (flattened unless the array holds meshes only).
void collect_arguments(std::vector<MSH>& meshes, const MemberCall& call) {
    for (Entity* a : call.arguments) {
        if (a == nullptr) continue;
        if (a->type == ET::MSH) {
            collect(meshes, a);
            continue;
        }
        const ARY* array = array_value(a);
        // Arguments that are no arrays, and typesafe arrays, are skipped without an error; callers
        // judge by what was collected.
        if (array == nullptr || array->typesafe != 0) continue;
        if (array->element_type == ET::MSH) {
            if (const std::vector<Entity*>* items = ARY::elements(*array)) {
                for (const Entity* item : *items) collect(meshes, item);
            }
        } else {
            for (const Entity* item : CORE::flatten_entity_list({a})) collect(meshes, item);
        }
    }
}

// Two or more meshes: numbered as operands and merged; one: itself; none: no result.
Entity* merged_result(const MemberCall& call, std::vector<MSH>& meshes) {
    if (meshes.size() >= 2) {
        // Must come before the merge, while the inputs are still separate meshes. A single mesh
        // skips this step and keeps the tags it had.
        MSH::number_operands(meshes);
        return register_mesh(call, MSH::merge_vector(meshes));
    }
    if (meshes.size() == 1) return register_mesh(call, std::move(meshes.front()));
    return nullptr;
}

MemberOutcome merge_or_quiet_null(const MemberCall& call, std::vector<MSH>& meshes) {
    if (meshes.empty()) return member_quiet_null();
    return member_result(merged_result(call, meshes));
}

// Typesafe real arrays joined end to end, each contributing its whole block.
MemberOutcome concatenate_real_arrays(const MemberCall& call, const ARY& target) {
    // Printed before any check, so the line also appears when the call then fails.
    print_plain_line(TX::concatenating_arrays);
    const DoubleBlock* first = ARY::double_block(target);
    if (target.element_type != ET::DBL || first == nullptr || target.count == 0) return member_failure();
    std::vector<const DoubleBlock*> blocks = {first};
    for (const Entity* a : call.arguments) {
        const ARY* array = array_value(a);
        // Unsuitable arguments are left out and not refused; the count below decides whether
        // enough remains.
        if (array == nullptr || array->typesafe == 0 || array->element_type != ET::DBL) continue;
        if (const DoubleBlock* block = ARY::double_block(*array)) blocks.push_back(block);
    }
    // The target is one of the blocks, so at least one argument must supply another.
    if (blocks.size() < 2) return member_failure();
    std::vector<double> values;
    for (const DoubleBlock* block : blocks) values.insert(values.end(), block->values.begin(), block->values.end());
    // Sized for the joined length: blocks of 3 and 2 values ask for 5.
    ARY* result = CORE::make_typesafe_double_array(call.scope, static_cast<std::int64_t>(values.size()), {});
    if (result == nullptr) return member_failure();
    DoubleBlock* out = ARY::double_block(*result);
    // The new array's count was set from this size, so values may replace the block only when both
    // agree.
    if (out == nullptr || out->values.size() != values.size()) return member_failure();
    out->values = std::move(values);
    return member_result(CORE::make_entity(call.scope, ET::ARY, result));
}

}  // namespace

MemberOutcome mesh_tag_operator(const MemberCall& call) {
    // Tested before the mesh is looked at, so BEVEL and ROUND give their notice even for an empty
    // mesh or wrong arguments.
    if (call.keyword_id == ID::bevel || call.keyword_id == ID::round) {
        const std::string_view notice = call.keyword_id == ID::bevel ? TX::bevel_pending : TX::round_pending;
        CORE::report_unimplemented_feature(call.scope, call.keyword_id, call.word, call.arguments, std::string(notice));
        return member_failure();
    }
    const MSH& mesh = *static_cast<const MSH*>(call.target->value);
    // Comes before the argument check: an empty mesh returns itself, not a copy, whatever the
    // arguments.
    if (mesh.V.empty()) return member_result(call.target);
    if (call.argument_count != 0) {
        report_invalid(call, {TX::sig_none});
        return member_failure();
    }
    MSH copy = MSH::duplicate(mesh);
    if (call.keyword_id == ID::merge_manifold_vertex) {
        MSH::merge_operand_tags(copy);
    } else {
        // Reached by SSV alone, the last of the four ids the table sends here; a new id added to
        // this case would land here too.
        MSH::group_faces_by_tag(copy);
    }
    return member_result(register_mesh(call, std::move(copy)));
}

MemberOutcome mesh_tesselate(const MemberCall& call) {
    const MSH& mesh = *static_cast<const MSH*>(call.target->value);
    if (mesh.V.empty()) return member_result(call.target);
    if (call.argument_count != 0) {
        report_invalid(call, {TX::sig_none});
        return member_failure();
    }
    MSH copy = MSH::duplicate(mesh);
    // Quads and triangles are first written as a polygon list of triangles, so
    // that every topology ends as count-prefixed triangles.
    if (copy.T == 4) MSH::triangulate(copy, 3);
    if (copy.T == 3) {
        const std::size_t m = copy.I.size() / 3;
        // The layout is the polygon count, one size per polygon, then the indices. Two triangles
        // with 6 indices become 2, 3, 3 and the 6 indices, 9 entries in all. The fill value 3
        // already supplies the sizes, so only the first entry is overwritten.
        std::vector<std::int32_t> polygons(1 + m, 3);
        polygons[0] = static_cast<std::int32_t>(m);
        polygons.insert(polygons.end(), copy.I.begin(), copy.I.begin() + static_cast<std::ptrdiff_t>(3 * m));
        copy.I = std::move(polygons);
        copy.T = 0;
    }
    MSH::triangulate(copy, 0);
    return member_result(register_mesh(call, std::move(copy)));
}

MemberOutcome mesh_merge(const MemberCall& call) {
    // Without arguments the result is the target entity itself, not a copy.
    if (call.argument_count == 0) return member_result(call.target);
    std::vector<MSH> meshes;
    collect(meshes, call.target);
    collect_arguments(meshes, call);
    // Fails only when neither the target nor an argument has vertices. An empty target with one
    // filled argument yields a copy of that argument.
    if (meshes.empty()) {
        report_invalid(call, {TX::sig_meshes});
        return member_failure();
    }
    return member_result(merged_result(call, meshes));
}

MemberOutcome array_merge(const MemberCall& call) {
    const ARY& target = *static_cast<const ARY*>(call.target->value);
    // Typesafe arrays leave here, so the switch below deals with arrays of entities only.
    if (target.typesafe != 0) return concatenate_real_arrays(call, target);
    const std::vector<Entity*>* items = ARY::elements(target);
    if (items == nullptr || items->empty()) return member_quiet_null();
    std::vector<MSH> meshes;
    switch (target.element_type) {
        case ET::MSH:
            for (const Entity* item : *items) collect(meshes, item);
            collect_arguments(meshes, call);
            return merge_or_quiet_null(call, meshes);
        case ET::DBL:
            print_plain_line(TX::all_doubles);
            return member_failure();
        case ET::UNDEFINED: {
            const std::vector<Entity*> flat = CORE::flatten_entity_list(*items);
            // Both flags start true and null items are skipped, so a list of nulls counts as all
            // meshes and ends in a quiet null. A mesh beside a number clears both flags and also
            // ends quietly, without a line.
            bool all_meshes = true;
            bool all_arrays = true;
            for (const Entity* item : flat) {
                if (item == nullptr) continue;
                all_meshes = all_meshes && item->type == ET::MSH;
                all_arrays = all_arrays && item->type == ET::ARY;
            }
            if (all_meshes) {
                for (const Entity* item : flat) collect(meshes, item);
                // Unlike collect_arguments, this flattens every generic array, even one marked as
                // holding meshes.
                for (Entity* a : call.arguments) {
                    const ARY* array = array_value(a);
                    if (mesh_with_vertices(a) != nullptr) {
                        collect(meshes, a);
                    } else if (array != nullptr && array->typesafe == 0) {
                        for (const Entity* item : CORE::flatten_entity_list({a})) collect(meshes, item);
                    }
                }
                return merge_or_quiet_null(call, meshes);
            }
            if (all_arrays) print_plain_line(TX::all_arrays);
            return member_quiet_null();
        }
        // These element types end without the failure line; types not listed fall to the default
        // and do print it.
        case ET::ET:
        case ET::ENM:
        case ET::ARY:
        case ET::MAP:
        case ET::VOID:
            return member_quiet_null();
        default:
            return member_failure();
    }
}

}  // namespace MEMBERS
