// A fresh root frame as an evaluation makes it (parameter set, empty store,
// no statement run yet), for restoring precomputed prefix records into.
#pragma once

#include <string>

#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"

namespace TESTPREFIX {

struct FreshRun {
    ParameterSet parameters;
    DTS_EntityCache store;
    DTS root;
    explicit FreshRun(const std::string& text = "") {
        ParameterSet::init(parameters, text);
        DTS_EntityCache::init(store);
        root.parameters = &parameters;
        root.watermark = entity_serial_counter;
        root.cache = &store;
    }
    ~FreshRun() {
        DTS::destroy(&root);
        DTS_EntityCache::destroy(store);
        ParameterSet::destroy(parameters);
    }
    FreshRun(const FreshRun&) = delete;
    FreshRun& operator=(const FreshRun&) = delete;
};

}  // namespace TESTPREFIX
