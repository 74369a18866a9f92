// In-process harness: runs a script's statements in a root frame with its own
// parameter set and store, and keeps the frame so that tests can read the
// variables afterwards. Console output of the run is captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "interpreter/evaluation.h"

namespace kf_test {

class ScriptRun {
public:
    ScriptRun() {
        ParameterSet::init(parameters_, "");
        DTS_EntityCache::init(cache_);
        root_.parameters = &parameters_;
        root_.cache = &cache_;
        root_.watermark = entity_serial_counter;
    }
    explicit ScriptRun(const std::string& script) {
        ParameterSet::init(parameters_, script);
        DTS_EntityCache::init(cache_);
        root_.parameters = &parameters_;
        root_.cache = &cache_;
        root_.watermark = entity_serial_counter;
        run(script);
    }
    ~ScriptRun() {
        DTS::destroy(&root_);
        DTS_EntityCache::destroy(cache_);
        ParameterSet::destroy(parameters_);
    }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // Runs the statements of a script text in the root frame; returns what it printed.
    std::string run(const std::string& script) {
        testing::internal::CaptureStdout();
        CORE::execute_operations(&root_, CORE::compile_operations(script), true);
        output_ += testing::internal::GetCapturedStdout();
        return output_;
    }

    DTS* frame() { return &root_; }
    DTS_EntityCache& cache() { return cache_; }
    const std::string& output() const { return output_; }

    Entity* variable(const std::string& name) {
        Variable* v = DTS::find_variable(&root_, name);
        return v == nullptr ? nullptr : v->value;
    }
    bool bound(const std::string& name) { return DTS::find_variable(&root_, name) != nullptr; }

    // Text of a variable's value, "null" when bound to null, "unbound" when absent.
    std::string text(const std::string& name) {
        Variable* v = DTS::find_variable(&root_, name);
        if (v == nullptr) return "unbound";
        return v->value == nullptr ? "null" : CORE::entity_to_text(*v->value);
    }
    std::string result_text() { return root_.result == nullptr ? "null" : CORE::entity_to_text(*root_.result); }

private:
    ParameterSet parameters_;
    DTS_EntityCache cache_;
    DTS root_;
    std::string output_;
};

// An error line as the console prints it.
inline std::string error_line(const std::string& message) { return "%    > ERROR : [ " + message + " ]\n"; }

}  // namespace kf_test
