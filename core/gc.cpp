// Per-statement mark-and-sweep collection of the store of a script run.
#include "core/gc.h"

#include <cstdio>

#include "core/value_texts.h"
#include "core/util.h"

namespace {

// Marks the entity on top of the stack and everything it reaches. An entity
// already marked is not visited again, which also ends cycles through arrays
// and maps. Iterative, so that deeply nested values cannot exhaust the stack.
void drain(std::vector<Entity*>& stack) {
    while (!stack.empty()) {
        Entity* entity = stack.back();
        stack.pop_back();
        // An entity can be on the stack more than once, because its mark is set when it is popped
        // and not when it is pushed. For an unmarked x in the array [x, x], both pushes see mark
        // 0, and this test drops the second one.
        if (entity == nullptr || entity->mark != 0) {
            continue;
        }
        // The mark is set before the contents are looked at, so an array or map that holds its own
        // entity does not push it again.
        entity->mark = 1;
        if (entity->value == nullptr) {
            continue;
        }
        switch (entity->type) {
            case ET::MSH: {
                // A fragment view keeps its host (and the host's own host) alive.
                MSH* mesh = static_cast<MSH*>(entity->value);
                mesh->mark = 1;
                // Stopping at the first marked host is enough: whoever marked that mesh went on to
                // mark the rest of its chain in the same visit. The view's own mark is set before
                // the loop, so a chain leading back to it would end as well.
                for (MSH* host = mesh->host; host != nullptr && host->mark == 0; host = host->host) {
                    host->mark = 1;
                }
                break;
            }
            case ET::SHP:
                static_cast<SHP*>(entity->value)->mark = 1;
                break;
            case ET::INT:
                static_cast<INT*>(entity->value)->mark = 1;
                break;
            case ET::DBL:
                static_cast<DBL*>(entity->value)->mark = 1;
                break;
            case ET::LNG:
                static_cast<LNG*>(entity->value)->mark = 1;
                break;
            case ET::BLN:
                static_cast<BLN*>(entity->value)->mark = 1;
                break;
            case ET::CHR:
                static_cast<CHR*>(entity->value)->mark = 1;
                break;
            case ET::STR:
                static_cast<STR*>(entity->value)->mark = 1;
                break;
            case ET::ARY: {
                ARY* array = static_cast<ARY*>(entity->value);
                array->mark = 1;
                if (array->typesafe == 0) {
                    if (array->data != nullptr) {
                        auto* vector = static_cast<ElementVector*>(array->data);
                        // The vector has a mark of its own because sweep_generic_arrays removes
                        // arrays and vectors from separate lists, each judged by its own mark.
                        vector->mark = 1;
                        for (Entity* element : vector->items) {
                            if (element != nullptr && element->mark == 0) {
                                stack.push_back(element);
                            }
                        }
                    }
                } else if (array->data != nullptr) {
                    // Note on the block that a reached array other than its
                    // root uses it; the root's release waits for it.
                    switch (array->element_type) {
                        case ET::INT:
                            // A root has view 0 and so adds nothing here; only a reached view sets
                            // the note. A reached root needs no note, since its own mark already
                            // keeps it and its block in sweep_typesafe_arrays.
                            static_cast<IntBlock*>(array->data)->in_use |= array->view;
                            break;
                        case ET::DBL:
                            static_cast<DoubleBlock*>(array->data)->in_use |= array->view;
                            break;
                        case ET::LNG:
                            static_cast<LongBlock*>(array->data)->in_use |= array->view;
                            break;
                        case ET::BLN:
                            static_cast<BoolBlock*>(array->data)->in_use |= array->view;
                            break;
                        case ET::CHR:
                            static_cast<CharBlock*>(array->data)->in_use |= array->view;
                            break;
                        case ET::STR:
                            static_cast<StringBlock*>(array->data)->in_use |= array->view;
                            break;
                        default:
                            break;
                    }
                }
                break;
            }
            case ET::MAP: {
                MAP* map = static_cast<MAP*>(entity->value);
                map->mark = 1;
                for (const MapEntry& entry : map->entries) {
                    if (entry.value != nullptr && entry.value->mark == 0) {
                        stack.push_back(entry.value);
                    }
                }
                break;
            }
            default:
                break;  // ET cells and ENM records are never released
        }
    }
}

// The survivors keep their marks, so the next collection has to clear them before it marks
// anything. Removing a list node leaves the addresses of the others valid, which the entities'
// value pointers depend on.
template <typename Record>
void remove_unmarked(std::list<Record>& records) {
    records.remove_if([](const Record& record) { return record.mark == 0; });
}

// Counts the elements in use, not the reserved capacity.
template <typename T>
std::int64_t byte_length(const std::vector<T>& list) {
    return static_cast<std::int64_t>(list.size()) * static_cast<std::int64_t>(sizeof(T));
}

std::int64_t count(std::size_t n) { return static_cast<std::int64_t>(n); }

// Walks every record of the store once, adds up the estimated bytes it holds,
// and hands each record to `visit` (which clears marks for a collection).
template <typename Store, typename Visit>
std::int64_t walk_store(Store& store, Visit visit) {
    // The estimate uses fixed charges per record instead of sizeof, and an empty store already
    // counts 484. One INT entity with its record brings that to 484 + 32 + 12 = 528.
    std::int64_t bytes = 484;
    for (auto& entity : store.entities) {
        bytes += 32;
        visit(entity);
    }
    for (auto& mesh : store.meshes) {
        bytes += 344 + byte_length(mesh.bounds) + byte_length(mesh.F) + byte_length(mesh.K) + byte_length(mesh.G) +
                 byte_length(mesh.O) + byte_length(mesh.V) + byte_length(mesh.I) + byte_length(mesh.N) +
                 byte_length(mesh.C) + byte_length(mesh.triangles) + byte_length(mesh.triangle_faces);
        visit(mesh);
    }
    for (auto& shape : store.shapes) {
        bytes += 216 + byte_length(shape.bounds) + byte_length(shape.F) + byte_length(shape.K) + byte_length(shape.G) +
                 byte_length(shape.O) + byte_length(shape.V) + byte_length(shape.I) + byte_length(shape.C);
        visit(shape);
    }
    // ENM records have no mark to clear, so they are counted by list size and never handed to
    // visit.
    bytes += count(store.enums.size());
    for (auto& array : store.arrays) {
        bytes += 64;
        visit(array);
    }
    for (auto& vector : store.element_vectors) {
        // Only the pointers are charged here, because the entities they name are counted in the
        // entity list. A vector of 3 items adds 24 + 8 * 3 = 48.
        bytes += 24 + 8 * count(vector.items.size());
        visit(vector);
    }
    for (auto& map : store.maps) {
        bytes += 32 + 40 * count(map.entries.size());
        visit(map);
    }
    // Handles the records whose size does not depend on their content; texts are walked separately
    // because their length counts too.
    auto records = [&](auto& list, std::int64_t each) {
        for (auto& record : list) {
            bytes += each;
            visit(record);
        }
    };
    records(store.ints, 12);
    records(store.doubles, 16);
    records(store.longs, 16);
    records(store.bools, 8);
    records(store.chars, 8);
    for (auto& text : store.strings) {
        bytes += 32 + count(text.value.size()) + 1;
        visit(text);
    }
    // The charge follows the number of values and not the storage behind them: a block of 100
    // bools adds 24 + 100 = 124, although its bits are packed into words.
    auto blocks = [&](auto& list, std::int64_t per_value) {
        for (auto& block : list) {
            bytes += 24 + block.size() * per_value;
            visit(block);
        }
    };
    blocks(store.int_blocks, 4);
    blocks(store.double_blocks, 8);
    blocks(store.long_blocks, 8);
    blocks(store.bool_blocks, 1);
    blocks(store.char_blocks, 1);
    // Each text has its own length, so one charge per value would not do. A block holding "ab" and
    // an empty text adds 24 + 27 + 25 = 76.
    for (auto& block : store.string_blocks) {
        bytes += 24;
        for (const std::string& text : block.values) {
            bytes += 24 + count(text.size()) + 1;
        }
        visit(block);
    }
    return bytes;
}

// Clears the collection's marks and notes on one record of the store.
struct ClearMarks {
    template <typename Record>
    void operator()(Record& record) const {
        // The choice is made at compile time: a record type with an in_use field is treated as a
        // block and any other must have a mark. A new record kind handed to visit needs one of the
        // two forms.
        if constexpr (requires { record.in_use; }) {
            record.in_use = 0;
            record.cleared = 0;
        } else {
            record.mark = 0;
        }
    }
};

// Empties a root's block and gives its storage back; returns the values it held.
template <typename Block>
std::int64_t clear_block(Block& block) {
    // The size must be read before the block is replaced, as the caller subtracts it from the
    // store's total. The cleared flag is set on the replacement before the move, so it arrives
    // with it. The emptied block stays on its list until pass 3 of sweep_typesafe_arrays drops it.
    const std::int64_t values = block.size();
    Block empty;
    empty.cleared = 1;
    block = std::move(empty);
    return values;
}

}  // namespace

// Works on the record without a store, hence the local stack instead of the store's mark_stack. It
// marks the array record itself but not an entity that names it. Typesafe arrays hold plain
// values, so there are no element entities to follow.
void ARY::mark_elements(ARY& array) {
    std::vector<Entity*> stack;
    array.mark = 1;
    if (array.typesafe != 0 || array.data == nullptr) {
        return;
    }
    auto* vector = static_cast<ElementVector*>(array.data);
    vector->mark = 1;
    for (Entity* element : vector->items) {
        if (element != nullptr) {
            stack.push_back(element);
        }
    }
    drain(stack);
}

// The counterpart of ARY::mark_elements for maps: the record is marked directly and the entry
// values go through drain, which skips those already marked. Keys are plain strings and need no
// marking.
void MAP::mark_entries(MAP& map) {
    std::vector<Entity*> stack;
    map.mark = 1;
    for (const MapEntry& entry : map.entries) {
        if (entry.value != nullptr) {
            stack.push_back(entry.value);
        }
    }
    drain(stack);
}

namespace CORE {

// The visitor does nothing, so marks and block notes stay as they are and the estimate can be
// taken from a const store at any time.
std::int64_t estimate_footprint(const DTS_EntityCache& store) {
    return walk_store(store, [](const auto&) {});
}

void mark_entity(DTS_EntityCache& store, Entity* entity) {
    if (entity == nullptr || entity->mark != 0) {
        return;
    }
    // drain runs until the stack is empty, so each call starts with an empty stack and reuses the
    // storage of earlier calls.
    store.mark_stack.push_back(entity);
    drain(store.mark_stack);
}

void mark_variables(DTS* frame) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) {
        return;
    }
    // Follows the parent links up to the root, so the variables and results of the calling frames
    // survive too. Frames that are not on this chain are not visited.
    for (DTS* f = frame; f != nullptr; f = f->parent) {
        for (const Variable& variable : f->variables) {
            mark_entity(*store, variable.value);
        }
        mark_entity(*store, f->result);
    }
}

void mark_older_entities(DTS* frame) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) {
        return;
    }
    const std::int32_t d = DTS::depth(frame);
    const std::int64_t w = frame->watermark;
    for (Entity& entity : store->entities) {
        // Entities made in an outer frame or before the frame's watermark stay even when no
        // variable names them. With d = 2 and w = 50, depth 1 with serial 80 is kept, and so is
        // depth 2 with serial 49, but depth 2 with serial 50 must be reached to survive. Marking
        // changes no list, so the loop over the entities stays valid.
        if (entity.mark == 0 && (entity.depth < d || entity.serial < w)) {
            mark_entity(*store, &entity);
        }
    }
}

// Looks at the records' own marks and never at the entities, which are already gone or kept by
// now. Marking an entity marks its record in the same step, so no surviving entity loses its value
// here.
void sweep_values(DTS_EntityCache& store) {
    remove_unmarked(store.ints);
    remove_unmarked(store.doubles);
    remove_unmarked(store.longs);
    remove_unmarked(store.bools);
    remove_unmarked(store.chars);
    remove_unmarked(store.strings);
}

void sweep_geometry(DTS_EntityCache& store) {
    remove_unmarked(store.meshes);
    remove_unmarked(store.shapes);
}

void sweep_generic_arrays(DTS_EntityCache& store) {
    // Typesafe arrays share this list but are left for sweep_typesafe_arrays, which has to settle
    // their blocks first.
    store.arrays.remove_if([](const ARY& array) { return array.typesafe == 0 && array.mark == 0; });
    // A vector is kept while a reached generic array uses it.
    remove_unmarked(store.element_vectors);
}

void sweep_typesafe_arrays(DTS_EntityCache& store) {
    // Pass 1: unreached views go; their blocks stay with their roots.
    bool unreached_root = false;
    for (auto it = store.arrays.begin(); it != store.arrays.end();) {
        if (it->typesafe != 0 && it->mark == 0) {
            if (it->view != 0) {
                // erase returns the following element, so the loop goes on without the increment
                // below.
                it = store.arrays.erase(it);
                continue;
            }
            // Without an unreached root no block can be released, and the two later passes are
            // skipped.
            unreached_root = true;
        }
        ++it;
    }
    if (unreached_root) {
        // Pass 2: unreached roots go with their blocks, unless a reached view
        // still shares the block (noted on the block while marking).
        for (auto it = store.arrays.begin(); it != store.arrays.end();) {
            ARY& array = *it;
            // Generic arrays were settled by sweep_generic_arrays and reached arrays stay, so both
            // are passed over.
            if (array.typesafe == 0 || array.mark != 0) {
                ++it;
                continue;
            }
            if (array.view != 0) {
                UTIL::print_line(VALUE_TEXT::root_view_error);
                ++it;
                continue;
            }
            bool shared = false;
            std::int64_t released = 0;
            // A root without data has no block to settle, so shared stays false and only its
            // record is erased.
            if (array.data != nullptr) {
                switch (array.element_type) {
                    case ET::INT: {
                        auto* block = static_cast<IntBlock*>(array.data);
                        // Take an unreached root with 10 ints and a reached view on it: in_use is
                        // set, so root, block and int_total stay. Once a later collection finds
                        // the view unreached too, the block is emptied and int_total drops by 10.
                        shared = block->in_use != 0;
                        if (!shared) {
                            released = clear_block(*block);
                            store.int_total -= released;
                        }
                        break;
                    }
                    case ET::DBL: {
                        auto* block = static_cast<DoubleBlock*>(array.data);
                        shared = block->in_use != 0;
                        if (!shared) {
                            released = clear_block(*block);
                            store.double_total -= released;
                        }
                        break;
                    }
                    case ET::LNG: {
                        auto* block = static_cast<LongBlock*>(array.data);
                        shared = block->in_use != 0;
                        if (!shared) {
                            released = clear_block(*block);
                            store.long_total -= released;
                        }
                        break;
                    }
                    case ET::BLN: {
                        auto* block = static_cast<BoolBlock*>(array.data);
                        shared = block->in_use != 0;
                        if (!shared) {
                            released = clear_block(*block);
                            // The total counts values and not words, matching what new_bool_block
                            // added.
                            store.bool_total -= released;
                        }
                        break;
                    }
                    case ET::CHR: {
                        auto* block = static_cast<CharBlock*>(array.data);
                        shared = block->in_use != 0;
                        if (!shared) {
                            released = clear_block(*block);
                            store.char_total -= released;
                        }
                        break;
                    }
                    case ET::STR: {
                        auto* block = static_cast<StringBlock*>(array.data);
                        shared = block->in_use != 0;
                        if (!shared) {
                            released = clear_block(*block);
                            store.string_total -= released;
                        }
                        break;
                    }
                    default:
                        break;
                }
            }
            if (shared) {
                ++it;  // kept, unmarked, for a later collection
                continue;
            }
            // Only the array record goes here. Its block is still on the block list, empty and
            // flagged as cleared.
            it = store.arrays.erase(it);
        }
        // Pass 3: the blocks emptied above leave their lists.
        auto drop = [](auto& blocks) { blocks.remove_if([](const auto& block) { return block.cleared != 0; }); };
        // The flag lets one walk per list remove all emptied blocks, with no search for each
        // root's block.
        drop(store.int_blocks);
        drop(store.double_blocks);
        drop(store.long_blocks);
        drop(store.bool_blocks);
        drop(store.char_blocks);
        drop(store.string_blocks);
    }
}

// Removing a map frees its keys and pointers only; the entities its entries name were judged by
// their own marks in the entity sweep.
void sweep_maps(DTS_EntityCache& store) { remove_unmarked(store.maps); }

// Must run when everything still needed is reachable from the frame chain or older than the
// frame's watermark. An entity this frame made since then and that only a local C++ pointer holds
// is released. The order of the steps matters: marks left by the previous run are cleared first,
// marking is finished next, and only then do the sweeps start.
void collect_garbage(DTS* frame) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) {
        return;
    }
    // 1, 2. Footprint, and marks cleared in the same walk over the store
    // (and the collection's notes on vectors and blocks).
    const std::int64_t estimate = walk_store(*store, ClearMarks{});
    // The estimate is taken before the sweeps, so the peak includes the records this collection is
    // about to release.
    if (estimate > store->peak) {
        store->peak = estimate;
    }
    // 3, 4. Mark from the frame chain, then everything the frame did not make.
    mark_variables(frame);
    // Running after mark_variables, this skips whatever the variables already reached and adds the
    // older entities that no variable names.
    mark_older_entities(frame);
    // 5. Entities.
    remove_unmarked(store->entities);
    // 6-10. Value records.
    sweep_values(*store);
    sweep_geometry(*store);
    sweep_generic_arrays(*store);
    // Besides the array marks this sweep reads the in_use notes on the blocks, which are complete
    // only when both marking steps are done.
    sweep_typesafe_arrays(*store);
    sweep_maps(*store);
}

}  // namespace CORE
