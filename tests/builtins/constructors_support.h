/*
 * Lets a test make script arguments, run the constructor dispatch and compare what it prints with
 * exact report texts. SetUp ties the root frame to the fixture's store, and the argument makers
 * all go through that root, so arguments and results share one store until TearDown destroys it.
 * The string makers return the bare report text; error_line puts the printed frame round it.
 */
#pragma once
// A root frame with its store, argument makers and console capture for the
// constructor dispatch tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/dts.h"
#include "core/entity.h"
#include "core/entity_cache.h"
#include "support/text_lines.h"

namespace CTOR_TEST {

class Frame : public testing::Test {
protected:
    DTS_EntityCache store;
    DTS root;

    // A derived fixture that overrides SetUp must call this one before it makes an entity, or root
    // has no store to put it in.
    void SetUp() override { root.cache = &store; }
    void TearDown() override { DTS_EntityCache::destroy(store); }

    Entity* I(std::int32_t v) { return CORE::make_int_entity(&root, v); }
    Entity* D(double v) { return CORE::make_double_entity(&root, v); }
    Entity* L(std::int64_t v) { return CORE::make_long_entity(&root, v); }
    Entity* S(const std::string& text) { return CORE::make_string_entity(&root, text); }

    // An untyped array of the given entities.
    Entity* generic_array(const std::vector<Entity*>& elements) {
        ARY* array = CORE::make_generic_array(&root, elements);
        return CORE::make_entity(&root, ET::ARY, array);
    }
    // A typed DBL array of the given values.
    Entity* double_array(const std::vector<double>& values) {
        ARY* array = CORE::make_typesafe_double_array(&root, static_cast<std::int64_t>(values.size()), {});
        DoubleBlock* block = ARY::double_block(*array);
        for (std::size_t k = 0; k < values.size(); ++k) {
            // The elements start at the array's offset within its block, so the index has to
            // include it.
            block->values[static_cast<std::size_t>(array->offset) + k] = values[k];
        }
        return CORE::make_entity(&root, ET::ARY, array);
    }
    // Numbers as DBL entities.
    std::vector<Entity*> doubles(const std::vector<double>& values) {
        std::vector<Entity*> list;
        for (double v : values) list.push_back(D(v));
        return list;
    }
};

// Console lines printed by `run`, each without its newline.
template <typename Run>
std::vector<std::string> console_lines(Run run) {
    // gtest allows one stdout capture at a time, so the callable must not call console_lines
    // itself.
    testing::internal::CaptureStdout();
    run();
    return TESTSUPPORT::split_lines(testing::internal::GetCapturedStdout());
}

inline std::string error_line(const std::string& text) { return "%    > ERROR : [ " + text + " ]"; }

// The constructors' report lines, as printed (without the error-line frame).
inline std::string failed(const std::string& display) {
    return "FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE " + display + " -> NULL-RETURN";
}
// The counts come without parentheses: "1|2" with 0 supplied ends in "EXPECTED: (1|2) -> SUPPLIED:
// 0".
inline std::string cardinality(const std::string& display, const std::string& counts, int supplied) {
    return "CARDINALITY-ISSUE RESOLVING " + display + " OVERLOAD -> EXPECTED: (" + counts +
           ") -> SUPPLIED: " + std::to_string(supplied);
}
inline std::string types(const std::string& display, const std::string& arity) {
    return "INCOMPATIBLE-TYPES FOR " + display + " " + arity + " OVERLOAD -> ARGUMENT-TYPE MIS-MATCH";
}
// Here the expected text brings its own parentheses, while the supplied type letters get theirs
// added.
inline std::string forms(const std::string& display, const std::string& expected, const std::string& supplied,
                         const std::string& call) {
    return "INVALID-ARGUMENTS TO " + display + " FUNCTION INVOCATION -> EXPECTED: " + expected + " -> SUPPLIED: (" +
           supplied + ") -> " + call;
}
inline std::string empty(const std::string& display, const std::string& call) {
    return "EMPTY-PRIMITIVE FOR " + display + " POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> " +
           call;
}

}  // namespace CTOR_TEST
