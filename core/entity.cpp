// Entity makers, typed accessors and the common element type.
#include "core/entity.h"

#include "core/array.h"
#include "core/dts.h"
#include "core/entity_cache.h"

// Builds entities, which pair a type tag with a pointer to a value record, and reads them back
// through accessors that test the tag. A maker finds the store through the frame, returns null
// when there is none, draws the next number from this counter, records the frame's depth and
// appends the entity to the store. The counter is shared by all stores and its increment is not
// atomic, so makers must not run concurrently.
std::int64_t entity_serial_counter = 0;

namespace {

// The tag test is what makes the cast from an untyped pointer valid, so Record and type must name
// the same kind. A matching entity whose value is null still gives null.
template <typename Record>
Record* typed(const Entity* entity, ET type) {
    if (entity == nullptr || entity->type != type) {
        return nullptr;
    }
    return static_cast<Record*>(entity->value);
}

}  // namespace

INT* int_value(const Entity* entity) { return typed<INT>(entity, ET::INT); }
DBL* double_value(const Entity* entity) { return typed<DBL>(entity, ET::DBL); }
LNG* long_value(const Entity* entity) { return typed<LNG>(entity, ET::LNG); }
BLN* bool_value(const Entity* entity) { return typed<BLN>(entity, ET::BLN); }
CHR* char_value(const Entity* entity) { return typed<CHR>(entity, ET::CHR); }
STR* string_value(const Entity* entity) { return typed<STR>(entity, ET::STR); }
MAP* map_value(const Entity* entity) { return typed<MAP>(entity, ET::MAP); }
ARY* array_value(const Entity* entity) { return typed<ARY>(entity, ET::ARY); }

namespace CORE {

// Stores the pointer as given, without copying or checking it: value must point to the record kind
// that type names, because the accessors cast on the tag alone. A failed call uses up no serial
// number.
Entity* make_entity(DTS* frame, ET type, void* value) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) {
        return nullptr;
    }
    Entity entity;
    entity.type = type;
    entity.value = value;
    entity.is_mutable = 1;
    entity.mark = 0;
    entity.serial = entity_serial_counter++;
    entity.depth = DTS::depth(frame);
    store->entities.push_back(entity);
    return &store->entities.back();
}

namespace {

// Appends a value record to its list in the frame's store and pairs it with an entity.
template <typename Record, typename Value>
Entity* make_scalar(DTS* frame, std::list<Record> DTS_EntityCache::*list, ET type, Value value) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) {
        return nullptr;
    }
    // The serial number is drawn before the record is made, as for every maker.
    const std::int64_t serial = entity_serial_counter++;
    Record record;
    record.value = value;
    (store->*list).push_back(record);
    Entity entity;
    entity.type = type;
    // Points at the list's copy, not the local record, which dies on return. List nodes do not
    // move, so later appends leave this address valid.
    entity.value = &(store->*list).back();
    entity.serial = serial;
    entity.depth = DTS::depth(frame);
    store->entities.push_back(entity);
    return &store->entities.back();
}

}  // namespace

Entity* make_int_entity(DTS* frame, std::int32_t value) {
    return make_scalar(frame, &DTS_EntityCache::ints, ET::INT, value);
}

Entity* make_double_entity(DTS* frame, double value) {
    return make_scalar(frame, &DTS_EntityCache::doubles, ET::DBL, value);
}

Entity* make_long_entity(DTS* frame, std::int64_t value) {
    return make_scalar(frame, &DTS_EntityCache::longs, ET::LNG, value);
}

Entity* make_bool_entity(DTS* frame, std::int64_t value) {
    // Keeps the low eight bits without reducing them to 0 or 1: 2 stays 2, while 256 becomes 0.
    return make_scalar(frame, &DTS_EntityCache::bools, ET::BLN,
                       static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0xFFu));
}

Entity* make_char_entity(DTS* frame, std::int64_t value) {
    // Keeps the low byte, so 321 (256 + 65) gives character code 65.
    return make_scalar(frame, &DTS_EntityCache::chars, ET::CHR,
                       static_cast<char>(static_cast<unsigned char>(static_cast<std::uint64_t>(value) & 0xFFu)));
}

Entity* make_string_entity(DTS* frame, std::string_view text) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) {
        return nullptr;
    }
    const std::int64_t serial = entity_serial_counter++;
    STR* record = make_string_value(frame, text);
    Entity entity;
    entity.type = ET::STR;
    entity.value = record;
    entity.serial = serial;
    entity.depth = DTS::depth(frame);
    store->entities.push_back(entity);
    return &store->entities.back();
}

// Copies the text, so the view need only last for the call. No entity is made and no serial number
// drawn; the caller pairs the record with an entity, as make_string_entity does.
STR* make_string_value(DTS* frame, std::string_view text) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) {
        return nullptr;
    }
    store->strings.push_back(STR{std::string(text), 0});
    return &store->strings.back();
}

ET common_element_type(DTS* /*frame*/, const std::vector<Entity*>& entities) {
    // Needed because the tests below hold trivially for an empty list, which would otherwise come
    // out as INT.
    if (entities.empty()) {
        return ET::UNDEFINED;
    }
    auto all = [&](auto accepts) {
        for (const Entity* entity : entities) {
            // A null entry counts as UNDEFINED, which no test accepts, so one null makes the whole
            // result UNDEFINED.
            if (!accepts(entity == nullptr ? ET::UNDEFINED : entity->type)) {
                return false;
            }
        }
        return true;
    };
    // The numeric tests run from narrow to wide, each accepting the earlier types too, so their
    // order decides the result: INT with LNG gives LNG, and adding a DBL gives DBL. Testing DBL
    // first would turn a pure INT list into DBL.
    if (all([](ET t) { return t == ET::INT; })) {
        return ET::INT;
    }
    if (all([](ET t) { return t == ET::INT || t == ET::LNG; })) {
        return ET::LNG;
    }
    if (all([](ET t) { return t == ET::INT || t == ET::DBL || t == ET::LNG; })) {
        return ET::DBL;
    }
    // These types never mix: BLN with INT, or CHR with STR, falls through to UNDEFINED.
    for (ET only : {ET::BLN, ET::CHR, ET::STR, ET::ENM, ET::MSH, ET::SHP, ET::MAP, ET::ARY}) {
        if (all([only](ET t) { return t == only; })) {
            return only;
        }
    }
    return ET::UNDEFINED;
}

}  // namespace CORE
