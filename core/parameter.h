// The script's parameters: ParameterSet (built from the whole script text) and
// one Parameter per parameter definition. The set owns its parameters' entities
// and value records; they live for the whole run and the collection never
// releases them. The front end fills a set from a script's parameter
// definitions (frontend/parameter_values.h).
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include "core/entity.h"

struct Parameter {
    std::string source;  // the definition statement
    ET type = ET::UNDEFINED;
    std::string name;
    // Positions in the set's `values`: the value, an independent copy of it, and
    // the entities of list items 1 and 2. -1 until parsed.
    std::int32_t value_index = -1;
    std::int32_t value_copy_index = -1;
    std::int32_t item1_index = -1;
    std::int32_t item2_index = -1;
    std::string text1;
    std::string text2;
    std::string text3;
};

struct ParameterSet {
    std::string source;  // the whole script text
    std::vector<Parameter> parameters;
    // The parameters' entities, addressed by position. A deque: entities are
    // handed out by pointer and never move when the set grows.
    std::deque<Entity> values;
    // Value records of those entities (linked lists: records never move).
    std::list<INT> int_store;
    std::list<DBL> double_store;
    std::list<LNG> long_store;
    std::list<BLN> bool_store;
    std::list<CHR> char_store;
    std::list<STR> string_store;

    ParameterSet() = default;
    ParameterSet(const ParameterSet&) = delete;  // entities point into the stores
    ParameterSet& operator=(const ParameterSet&) = delete;

    // Releases the value stores, the entities, the parameters and the source text.
    static void destroy(ParameterSet& set);

    // Keeps a copy of the text in the set's string store; the copy's address.
    static std::string* store_string(ParameterSet& set, const std::string& text);
    // The value entity of the parameter of exactly that name; null when none.
    static Entity* find_value(ParameterSet& set, const std::string& name);
};
