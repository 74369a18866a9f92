// A constructor keyword written bare: the shape or solid built with the
// keyword's default arguments (the builder of its row in the constructor
// table), as a new entity of the root frame's store.

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_table.h"
#include "builtins/constructors/constructor_texts.h"
#include "builtins/constructors/constructors.h"
#include "core/util.h"
#include "vocabulary/keyword_tables.h"

namespace PRIM {

Entity* invoke_zero_argument_builtin(DTS* frame, const std::string& word) {
    // The working result takes a mesh serial number on every call.
    MSH result_mesh;
    SHP result_shape;
    const KeywordId id = KW::lookup_keyword(word, zero_argument_constructor_table);
    // A keyword without a default (RAIL-XYZ, ORAIL-XYZ, SWEEP, GC) builds
    // nothing, and the failure line reports it.
    const ConstructorRow* row = constructor_row(id);
    if (row != nullptr && row->zero_argument_default != nullptr)
        row->zero_argument_default(id, result_mesh, result_shape);
    if (Entity* entity = store_result(frame, id, result_mesh, result_shape)) return entity;
    UTIL::print_error(UTIL::concat(CTOR_TEXT::zero_argument_failure_prefix, KW::keyword_display_name(id),
                                   CTOR_TEXT::zero_argument_failure_suffix));
    return nullptr;
}

}  // namespace PRIM
