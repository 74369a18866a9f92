// libFuzzer target: arbitrary bytes as the three files other processes hand
// to the kernel: an export hand-off file (read and checked, never written
// from), an element source file (split into its count and element texts) and
// a prefix file (read and checked; when it loads, restored into a fresh run).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "frontend/parameter_values.h"
#include "interop/ccpp.h"
#include "interop/element_source.h"
#include "interop/handoff_export.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    INTEROP::ExportHandoff handoff;
    (void)INTEROP::parse_handoff(bytes, handoff);
    const INTEROP::ElementSource source = INTEROP::read_element_source(bytes);
    for (std::size_t k = 0; k <= source.count + 1; ++k) (void)INTEROP::element_text(source, k);

    CCPP record;
    if (CCPP::from_bytes(record, bytes)) {
        ParameterSet parameters;
        PARSE::init_parameter_set(parameters, "");
        DTS_EntityCache store;
        DTS_EntityCache::init(store);
        DTS root;
        root.parameters = &parameters;
        root.cache = &store;
        (void)CCPP::restore(&root, record);
        DTS::destroy(&root);
        DTS_EntityCache::destroy(store);
        ParameterSet::destroy(parameters);
    }
    return 0;
}
