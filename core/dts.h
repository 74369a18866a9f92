// DTS: a scope frame. One root frame per script run (carrying the parameter set
// and the store) and one child frame per call of a user function or procedure.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/dts_function.h"
#include "core/entity.h"

struct DTS_EntityCache;
struct ParameterSet;

// A named binding of an entity in a frame (the entity is shared, not copied).
struct Variable {
    std::string name;
    Entity* value = nullptr;
};

struct DTS {
    Entity* result = nullptr;            // set by RETURN; the value of a call
    ParameterSet* parameters = nullptr;  // root frame only
    DTS* parent = nullptr;               // the calling frame; null in the root
    // Deques: pointers to variables and functions stay valid while lists grow.
    std::deque<Variable> variables;    // in the order of first binding
    std::deque<Function> functions;    // zero-argument user functions
    std::deque<Function> procedures;   // user functions with parameters
    std::int64_t watermark = 0;        // entity_serial_counter when the frame was built
    DTS_EntityCache* cache = nullptr;  // root frame only

    // The root frame of the frame's chain.
    static DTS* root(DTS* frame);
    static const DTS* root(const DTS* frame);

    // The number of parent links from the frame to the root (0 for the root).
    static std::int32_t depth(const DTS* frame);

    // The first variable of the name in the frame, else in its parent, and so on
    // to the root; null when no frame binds it. Exact, case-sensitive names.
    static Variable* lookup_variable(DTS* frame, std::string_view name);

    // Whether the root frame's parameter set has a parameter of exactly that name.
    static bool is_parameter_name(const DTS* frame, std::string_view name);

    // The variable of the name bound in this frame alone; null when none.
    static Variable* find_variable(DTS* frame, const std::string& name);
    // Appends a binding to the frame (a null frame is ignored).
    static void add_variable(DTS* frame, const std::string& name, Entity* entity);
    // Releases the frame's procedures, functions (last first) and variables.
    static void destroy(DTS* frame);
    // The zero-argument function named by the text (up to its first '('),
    // in this frame, then (with search_parents) in its parents.
    static const Function* find_zero_argument_function(const DTS* frame, const std::string& text, bool search_parents);
    // The procedures of the name in this frame (and its parents), nearest first.
    static std::int32_t count_procedures(const DTS* frame, const std::string& name, bool search_parents);
    static std::vector<const Function*> collect_procedures(const DTS* frame, const std::string& name,
                                                           bool search_parents);
};
