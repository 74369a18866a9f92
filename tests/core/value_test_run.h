// A script run for tests of the value model: a store, an empty parameter set
// and a root frame over them, plus child frames as user calls make them.
#pragma once

#include <deque>

#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"

namespace VALUETEST {

struct ScriptRun {
    DTS_EntityCache store;
    ParameterSet parameters;
    DTS root;
    std::deque<DTS> calls;  // child frames, innermost last

    explicit ScriptRun(const std::string& script = "") {
        DTS_EntityCache::init(store);
        parameters.source = script;  // no parameters: the front end builds sets from scripts
        root.parameters = &parameters;
        root.cache = &store;
        root.watermark = entity_serial_counter;
    }
    ~ScriptRun() {
        DTS_EntityCache::destroy(store);
        ParameterSet::destroy(parameters);
    }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    DTS* current() { return calls.empty() ? &root : &calls.back(); }

    // Enters a user call from the current frame.
    DTS* call() {
        DTS* caller = current();
        calls.emplace_back();
        calls.back().parent = caller;
        calls.back().watermark = entity_serial_counter;
        return &calls.back();
    }
    // Leaves the innermost call and gives its result.
    Entity* leave() {
        Entity* result = calls.back().result;
        calls.pop_back();
        return result;
    }

    // Binds a name in a frame as a plain assignment does: rebinds the frame's
    // own variable or appends a new one.
    static void bind(DTS* frame, const std::string& name, Entity* value) {
        for (Variable& variable : frame->variables) {
            if (variable.name == name) {
                variable.value = value;
                return;
            }
        }
        frame->variables.push_back(Variable{name, value});
    }
};

}  // namespace VALUETEST
