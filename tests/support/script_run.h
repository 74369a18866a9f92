// In-process script harness: a root frame over its own parameter set and
// store, as an evaluation makes it. Tests of the value model use the frame as
// it is (binding variables, entering calls); tests of the interpreter run a
// script's statements in it and read the variables afterwards, with the
// console output of the run captured.
//
// Header only: the constructors that parse or run a script, and the release
// of what a run made, are compiled only into the test programs that use them,
// so the tests of the lowest folder link without the front end and the
// interpreter.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "frontend/parameter_values.h"
#include "interpreter/evaluation.h"

namespace TESTSUPPORT {

class ScriptRun {
public:
    // Tags of the constructors below.
    struct ParametersOnly {};
    struct ValueModel {};

    // An empty parameter set, nothing run yet.
    ScriptRun() : ScriptRun("", ParametersOnly{}) {}
    // Runs the statements of `script` after building its parameter set.
    explicit ScriptRun(const std::string& script) : ScriptRun(script, ParametersOnly{}) { run(script); }
    // Only the parameter set of `script`, no statement run yet (the state a
    // fresh evaluation starts from).
    ScriptRun(const std::string& script, ParametersOnly) {
        PARSE::init_parameter_set(parameters, script);
        release_frame_ = &DTS::destroy;
        start();
    }
    // A bare frame for tests of the value model: no parameters, nothing run,
    // nothing of the interpreter's to release (links without the interpreter).
    explicit ScriptRun(ValueModel) { start(); }
    ~ScriptRun() {
        if (release_frame_ != nullptr) release_frame_(&root);
        DTS_EntityCache::destroy(store);
        ParameterSet::destroy(parameters);
    }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // Runs the statements of a script text in the root frame; returns all the
    // run printed so far.
    std::string run(const std::string& script) {
        testing::internal::CaptureStdout();
        CORE::execute_operations(&root, CORE::compile_operations(script), true);
        output_ += testing::internal::GetCapturedStdout();
        return output_;
    }

    DTS* frame() { return &root; }
    DTS_EntityCache& cache() { return store; }
    const std::string& output() const { return output_; }

    Entity* variable(const std::string& name) {
        Variable* v = DTS::find_variable(&root, name);
        return v == nullptr ? nullptr : v->value;
    }
    bool bound(const std::string& name) { return DTS::find_variable(&root, name) != nullptr; }

    // Text of a variable's value, "null" when bound to null, "unbound" when absent.
    std::string text(const std::string& name) {
        Variable* v = DTS::find_variable(&root, name);
        if (v == nullptr) return "unbound";
        return v->value == nullptr ? "null" : CORE::entity_to_text(*v->value);
    }
    std::string result_text() { return root.result == nullptr ? "null" : CORE::entity_to_text(*root.result); }

    // The innermost frame: the root, or the last call entered.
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

    DTS_EntityCache store;
    ParameterSet parameters;
    DTS root;
    std::deque<DTS> calls;  // child frames, innermost last

private:
    void start() {
        DTS_EntityCache::init(store);
        root.parameters = &parameters;
        root.cache = &store;
        root.watermark = entity_serial_counter;
    }

    // Releases the functions that statements defined in the root frame.
    void (*release_frame_)(DTS*) = nullptr;
    std::string output_;
};

// An error line as the console prints it.
inline std::string error_line(const std::string& message) { return "%    > ERROR : [ " + message + " ]\n"; }

}  // namespace TESTSUPPORT
