// The descriptor rows of the vocabulary, generated into constructor_keywords.cpp
// and operation_keywords.cpp. Each function initialises store[id] for its ids
// from the alias blocks it builds locally; the store must hold at least 261
// descriptors. Called once by the start-up initialiser.
#pragma once

#include <vector>

#include "vocabulary/keyword.h"

namespace KW {

// Number of keyword descriptors: ids 0 to 260.
inline constexpr KeywordId keyword_count = 261;
// First operation id; the ids below it are the constructors.
inline constexpr KeywordId first_operation_id = 168;

// Ids 47 to 167, then 0 to 46 (the constructor keywords).
void build_constructor_descriptors(std::vector<KeywordDescriptor>& store);
// Ids 168 to 260 (the operation keywords).
void build_operation_descriptors(std::vector<KeywordDescriptor>& store);

}  // namespace KW
