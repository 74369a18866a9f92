/*
 * Runs a script text in a temporary root frame, copies the state it leaves into a record and tears
 * the frame down again.
 */
#include "interop/prefix_compute.h"

#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "frontend/parameter_values.h"
#include "interpreter/evaluation.h"
#include "core/kernel_settings.h"

namespace INTEROP {

CCPP compute_ccpp(const std::string& source) {
    ParameterSet parameters;
    PARSE::init_parameter_set(parameters, source);
    std::vector<Operation> operations = CORE::compile_operations(source);
    DTS_EntityCache store;
    DTS_EntityCache::init(store);
    DTS root;
    root.parameters = &parameters;
    root.watermark = entity_serial_counter;
    root.cache = &store;
    CORE::execute_operations(&root, operations, false);

    CCPP record;
    record.source = source;
    record.mode = kernel_settings.mesh_mode;
    CCPP::capture(&root, record);
    record.active = 1;
    record.empty = 0;

    // The frame holds raw pointers to `parameters` and `store`, so it is destroyed before them,
    // and only after the capture has read it.
    DTS::destroy(&root);
    DTS_EntityCache::destroy(store);
    operations.clear();
    ParameterSet::destroy(parameters);
    return record;
}

}  // namespace INTEROP
