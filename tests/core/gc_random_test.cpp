// Drives random sequences of statements (make, bind, unbind, mutate, nested
// call, return) through the collection and checks after every collection that
// exactly the values an independent reachability model expects survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/gc.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::ScriptRun;

// The kind decides in which of the store's lists check() expects a survivor. The two view kinds
// stand apart because they hold on to a record that another node made, even after that node's own
// entity is gone.
enum class Kind { Int, Str, Mesh, MeshView, Generic, Map, TypesafeRoot, TypesafeView };

// The model's own record of one value: what it holds and what it reaches.
struct Node {
    Kind kind;
    Entity* entity = nullptr;
    // Index of the frame that was on top when the value was made; 0 is the root frame.
    int depth = 0;
    std::int64_t serial = 0;      // the model's own count of entities made
    std::vector<int> children;    // generic elements and map entry values (-1: null)
    int host = -1;                // mesh view: the node whose mesh is the host
    int root = -1;                // typesafe view: the root node that owns the block
    std::int32_t payload = 0;     // INT value, first value of a root's block
    std::string text;             // STR value
    bool alive = true;            // entity still in the store
    // Kept apart from the entity because a host's record can outlive its entity, and check() still
    // compares its address then.
    void* record = nullptr;       // the value record
    std::int64_t block_size = 0;  // typesafe root: values in its block
};

// A result of -1 is null. The watermark is serial_ as it stood when the frame was opened, so a
// node with a smaller serial is older than the frame.
struct FrameModel {
    std::map<std::string, int> variables;
    int result = -1;
    std::int64_t watermark = 0;
};

// Runs the collection and the model side by side. A node's id is its index in nodes_; nodes are
// not erased, just marked as no longer alive, so the ids held in frames, children, hosts and roots
// keep their meaning for the whole run.
class RandomRun {
public:
    // Members are built in declaration order, so run_ exists before base_ reads the counter, and
    // the first node made by the run matches base_ + 0. The root frame gets watermark 0, which
    // makes no value older than it.
    explicit RandomRun(unsigned seed) : rng_(seed), base_(entity_serial_counter) {
        frames_.push_back(FrameModel{{}, -1, 0});
    }

    // One draw from 0 to 99 picks the statement. Ranges that don't apply fall through: at depth 0
    // a draw of 10 to 21 becomes an assignment, and at depth 4 a draw below 10 leaves the call
    // instead of entering a fifth. Entering a call is the one step without a collection.
    void step() {
        const int depth = static_cast<int>(frames_.size()) - 1;
        const int choice = pick(0, 99);
        if (choice < 10 && depth < 4) {
            enter_call();
            return;
        }
        if (choice < 22 && depth > 0) {
            leave_call();
            return;
        }
        if (choice < 55) {
            // Assignment: a few temporaries, then bind a new or existing value.
            for (int n = pick(0, 2); n > 0; --n) {
                make_value();
            }
            // One time in four an existing value is bound, which gives two names or frames the
            // same value. With nothing alive yet this is -1 and binds null.
            const int value = pick(0, 3) == 0 ? any_usable() : make_value();
            bind(names_[pick(0, 3)], value);
        } else if (choice < 75) {
            for (int n = pick(0, 3); n > 0; --n) {
                make_value();
            }
            for (int n = pick(0, 2); n > 0; --n) {
                mutate();
            }
            if (pick(0, 3) == 0) {
                // This takes no serial and gets no node, so the string count in check() fails if
                // the record outlives the next collection.
                CORE::make_string_value(frame(), "bare");  // a record without an entity
            }
        } else if (choice < 85) {
            // One in five results is null; the rest are split evenly between a new value and an
            // existing one.
            frames_.back().result = pick(0, 4) == 0 ? -1 : (pick(0, 1) ? make_value() : any_usable());
            // The frame needs the same result as the model: the collection reads it as a root, and
            // leave_call() compares the two.
            frame()->result = entity_of(frames_.back().result);
        } else {
            // Binding null takes a root away; the name may also be one that this frame has not
            // used yet.
            bind(names_[pick(0, 3)], -1);
        }
        collect();
    }

    int collections() const { return collections_; }

private:
    ScriptRun run_{ScriptRun::ValueModel{}};
    std::mt19937 rng_;
    std::int64_t base_;
    std::vector<Node> nodes_;
    std::vector<FrameModel> frames_;
    std::int64_t serial_ = 0;
    int collections_ = 0;
    // Four names make rebinding frequent. Parameters are called p0 and p1, so these names don't
    // overwrite them.
    const std::vector<std::string> names_{"a", "b", "c", "d"};

    // Both bounds are inclusive, and low must not exceed high. A seed repeats its run on one
    // standard library, but another may map the same generator output to other numbers.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    DTS* frame() { return run_.current(); }
    // The pointer is good only while the node is alive, so callers pass ids from usable(), from a
    // new node or from a frame's result.
    Entity* entity_of(int id) { return id < 0 ? nullptr : nodes_[static_cast<std::size_t>(id)].entity; }

    // Ids of live nodes in rising order; an empty kinds list admits every kind. The alive flags
    // change only in check(), so unbound temporaries can still be picked until the next
    // collection.
    std::vector<int> usable(std::initializer_list<Kind> kinds = {}) const {
        std::vector<int> ids;
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].alive &&
                (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), nodes_[i].kind) != kinds.end())) {
                ids.push_back(static_cast<int>(i));
            }
        }
        return ids;
    }
    int any_usable() {
        const std::vector<int> ids = usable();
        return ids.empty() ? -1 : ids[static_cast<std::size_t>(pick(0, static_cast<int>(ids.size()) - 1))];
    }
    int usable_or_null() { return pick(0, 5) == 0 ? -1 : any_usable(); }

    // Records a new entity under the next id. The serial check ties both counts together: with
    // base_ 100, the third node has serial 2 and its entity must have 102. An entity made without
    // a node would shift all later ones and fail here.
    int add_node(Node node, Entity* entity) {
        node.entity = entity;
        node.depth = static_cast<int>(frames_.size()) - 1;
        node.serial = serial_++;
        node.record = entity->value;
        EXPECT_EQ(entity->serial, base_ + node.serial);
        EXPECT_EQ(entity->depth, node.depth);
        nodes_.push_back(std::move(node));
        return static_cast<int>(nodes_.size()) - 1;
    }

    // Makes one value of a random kind in the current frame, unbound. Records are put in the store
    // first and then wrapped by address, so the store's lists must not move their elements as they
    // grow.
    int make_value() {
        DTS* f = frame();
        DTS_EntityCache& store = run_.store;
        Node node{};
        switch (pick(0, 7)) {
            case 0: {
                node.kind = Kind::Int;
                node.payload = pick(-1000, 1000);
                return add_node(node, CORE::make_int_entity(f, node.payload));
            }
            case 1: {
                node.kind = Kind::Str;
                node.text = std::string("s").append(std::to_string(pick(0, 99999)));
                return add_node(node, CORE::make_string_entity(f, node.text));
            }
            case 2: {
                node.kind = Kind::Mesh;
                store.meshes.push_back(MSH::init({0, 0, 0}, {0}, 0, 3));
                return add_node(node, CORE::make_entity(f, ET::MSH, &store.meshes.back()));
            }
            case 3: {
                // Views count as hosts too, so chains of views arise. Without a host the draw is
                // repeated; most kinds need no source, so the recursion ends soon.
                const std::vector<int> hosts = usable({Kind::Mesh, Kind::MeshView});
                if (hosts.empty()) {
                    return make_value();
                }
                node.kind = Kind::MeshView;
                node.host = hosts[static_cast<std::size_t>(pick(0, static_cast<int>(hosts.size()) - 1))];
                MSH view = MSH::init({}, {0}, 0, 3);
                // The view points at the host's record, not at its entity. That is why the entity
                // may be released while the record has to stay.
                view.host = static_cast<MSH*>(nodes_[static_cast<std::size_t>(node.host)].record);
                store.meshes.push_back(std::move(view));
                return add_node(node, CORE::make_entity(f, ET::MSH, &store.meshes.back()));
            }
            case 4: {
                node.kind = Kind::Generic;
                std::vector<Entity*> items;
                for (int n = pick(0, 3); n > 0; --n) {
                    // Children and items are filled in step, so index i means the same element in
                    // both; mutate() relies on it. The new node has no id yet, so it can't contain
                    // itself here.
                    node.children.push_back(usable_or_null());
                    items.push_back(entity_of(node.children.back()));
                }
                ARY* array = CORE::make_generic_array(f, items);
                return add_node(node, CORE::make_entity(f, ET::ARY, array));
            }
            case 5: {
                node.kind = Kind::Map;
                store.maps.push_back(MAP{});
                MAP& map = store.maps.back();
                for (int n = pick(0, 3); n > 0; --n) {
                    node.children.push_back(usable_or_null());
                    // The keys count down, k3, k2, k1, so they are distinct and the map has one
                    // entry per child.
                    MAP::append_entry(map.entries, std::string("k").append(std::to_string(n)),
                                      entity_of(node.children.back()));
                }
                return add_node(node, CORE::make_entity(f, ET::MAP, &map));
            }
            case 6: {
                node.kind = Kind::TypesafeRoot;
                // Without extents the block holds 0 to 5 values. Otherwise n is the product: {2,
                // 3} gives 6, {2, 2, 2} gives 8, and {0, 3} gives an empty block that still has
                // dimensions.
                static const std::vector<std::vector<std::int32_t>> shapes{{}, {2, 3}, {2, 2, 2}, {0, 3}};
                const std::vector<std::int32_t>& extents = shapes[static_cast<std::size_t>(pick(0, 3))];
                std::int64_t n = extents.empty() ? pick(0, 5) : 1;
                for (const std::int32_t e : extents) {
                    n *= e;
                }
                ARY* array = CORE::make_typesafe_int_array(f, n, extents);
                // nodes_.size() is the id this node is about to get. Node 12 holds 1200, 1201 and
                // so on; as a block has at most 8 values, no two blocks share a number, and a view
                // reading the wrong block shows up.
                node.payload = static_cast<std::int32_t>(nodes_.size()) * 100;
                auto& values = ARY::int_block(*array)->values;
                for (std::size_t i = 0; i < values.size(); ++i) {
                    values[i] = node.payload + static_cast<std::int32_t>(i);
                }
                node.block_size = n;
                const int id = add_node(node, CORE::make_entity(f, ET::ARY, array));
                // The id is known only after add_node(). With a root naming itself, a view can
                // copy this field from a root or from another view alike.
                nodes_[static_cast<std::size_t>(id)].root = id;
                return id;
            }
            default: {
                std::vector<int> sources;
                for (const int id : usable({Kind::TypesafeRoot, Kind::TypesafeView})) {
                    const ARY* a = array_value(entity_of(id));
                    // Slicing needs a row to pick. An array without extents has none, and a
                    // leading extent of 0 would ask pick() for the range 0 to -1.
                    if (!a->dimensions.empty() && a->dimensions.front() > 0) {
                        sources.push_back(id);
                    }
                }
                if (sources.empty()) {
                    return make_value();
                }
                const int source = sources[static_cast<std::size_t>(pick(0, static_cast<int>(sources.size()) - 1))];
                const ARY& from = *array_value(entity_of(source));
                node.kind = Kind::TypesafeView;
                // Copied from the source, so a view of a view still names the node that owns the
                // block, not the view between them.
                node.root = nodes_[static_cast<std::size_t>(source)].root;
                store.arrays.push_back(ARY::slice(from, pick(0, from.dimensions.front() - 1)));
                return add_node(node, CORE::make_entity(f, ET::ARY, &store.arrays.back()));
            }
        }
    }

    // Changes an element of a reachable generic array or map (cycles included).
    void mutate() {
        const std::vector<int> targets = usable({Kind::Generic, Kind::Map});
        if (targets.empty()) {
            return;
        }
        const int target = targets[static_cast<std::size_t>(pick(0, static_cast<int>(targets.size()) - 1))];
        Node& node = nodes_[static_cast<std::size_t>(target)];
        // One time in three the container is put into itself; otherwise it gets an existing value
        // or null. Longer cycles arise when two containers come to hold one another.
        const int value = pick(0, 2) == 0 ? target : usable_or_null();
        if (node.kind == Kind::Generic) {
            ARY& array = *array_value(node.entity);
            std::vector<Entity*>& items = *ARY::elements(array);
            if (items.empty()) {
                return;
            }
            const std::size_t i = static_cast<std::size_t>(pick(0, static_cast<int>(items.size()) - 1));
            items[i] = entity_of(value);
            node.children[i] = value;
            // Writing to items directly leaves the array's element type as it was, so it is worked
            // out again from the new elements.
            array.element_type = CORE::common_element_type(frame(), items);
        } else {
            MAP& map = *map_value(node.entity);
            // The key is the same on each call, and the model adds a child without dropping one.
            // It thus expects an earlier "m" entry to stay and to keep its value reachable.
            MAP::append_entry(map.entries, "m", entity_of(value));
            node.children.push_back(value);
        }
    }

    // Updates the model and the real frame together. The name's former value loses this root and
    // may go at the next collection.
    void bind(const std::string& name, int value) {
        frames_.back().variables[name] = value;
        ScriptRun::bind(frame(), name, entity_of(value));
    }

    void enter_call() {
        for (int n = pick(0, 2); n > 0; --n) {
            make_value();  // the caller's operands, not bound
        }
        std::vector<int> arguments;
        for (int n = pick(0, 2); n > 0; --n) {
            // Arguments are chosen before the call opens, from values that already exist, so they
            // are older than the new frame.
            arguments.push_back(usable_or_null());
        }
        run_.call();
        // The watermark is taken after the operands are made. If 17 entities exist by then, their
        // serials end at 16 and all lie below 17, which protects them while the callee runs.
        frames_.push_back(FrameModel{{}, -1, serial_});
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            bind(std::string("p").append(std::to_string(i)), arguments[i]);
        }
    }

    // The result is read before the frame is popped, as the model loses it with the frame. Half
    // the time it is then bound in the caller; otherwise a value the callee made goes in this
    // collection unless something else reaches it.
    void leave_call() {
        const int result = frames_.back().result;
        EXPECT_EQ(run_.leave(), entity_of(result));
        frames_.pop_back();
        if (pick(0, 1) == 0) {
            bind(names_[pick(0, 3)], result);
        }
        collect();
    }

    void collect() {
        testing::internal::CaptureStdout();
        CORE::collect_garbage(frame());
        // The collection must print nothing, so any message it writes fails the run.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ++collections_;
        check();
    }

    // Independent reachability: roots are the variables and results of the
    // frame chain and every value the current frame did not make.
    void check() {
        const int d = static_cast<int>(frames_.size()) - 1;
        const std::int64_t w = frames_.back().watermark;
        std::vector<bool> reached(nodes_.size(), false);
        std::vector<int> work;
        for (const FrameModel& frame : frames_) {
            for (const auto& [name, id] : frame.variables) {
                work.push_back(id);
            }
            work.push_back(frame.result);
        }
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            // Depth alone isn't enough. If a call at depth 1 made serial 5 and returned, and a
            // second call at depth 1 has watermark 8, the value has the same depth as the current
            // frame but is kept because 5 < 8.
            if (nodes_[i].alive && (nodes_[i].depth < d || nodes_[i].serial < w)) {
                work.push_back(static_cast<int>(i));
            }
        }
        while (!work.empty()) {
            const int id = work.back();
            work.pop_back();
            // Skipping nodes already reached is what ends the walk on cycles; -1 stands for null.
            if (id < 0 || reached[static_cast<std::size_t>(id)]) {
                continue;
            }
            ASSERT_TRUE(nodes_[static_cast<std::size_t>(id)].alive) << "the model reached a released value";
            reached[static_cast<std::size_t>(id)] = true;
            // Hosts and block roots are not followed here: a view keeps their records, not their
            // entities. Those records are added below.
            for (const int child : nodes_[static_cast<std::size_t>(id)].children) {
                work.push_back(child);
            }
        }

        std::set<const Entity*> expected_entities;
        std::set<const void*> expected_meshes;
        std::set<int> kept_roots;
        std::size_t ints = 0, strings = 0, generic = 0, maps = 0, views = 0;
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            Node& node = nodes_[i];
            // From here on usable() no longer offers the released nodes, whose entity pointers
            // must not be read again.
            node.alive = reached[i];
            if (!node.alive) {
                continue;
            }
            expected_entities.insert(node.entity);
            switch (node.kind) {
                case Kind::Int:
                    ++ints;
                    break;
                case Kind::Str:
                    ++strings;
                    break;
                case Kind::Mesh:
                case Kind::MeshView:
                    // Walks from the view to the last host, through nodes that may be dead. A live
                    // view of a view of a mesh expects three mesh records for one entity; the set
                    // counts a shared host once.
                    for (int m = static_cast<int>(i); m >= 0; m = nodes_[static_cast<std::size_t>(m)].host) {
                        expected_meshes.insert(nodes_[static_cast<std::size_t>(m)].record);
                    }
                    break;
                case Kind::Generic:
                    ++generic;
                    break;
                case Kind::Map:
                    ++maps;
                    break;
                case Kind::TypesafeRoot:
                    kept_roots.insert(static_cast<int>(i));
                    break;
                case Kind::TypesafeView:
                    ++views;
                    // The root's record and block are expected even if its entity is gone, and
                    // once however many views share them.
                    kept_roots.insert(node.root);
                    break;
            }
        }

        const DTS_EntityCache& store = run_.store;
        std::set<const Entity*> actual_entities;
        for (const Entity& entity : store.entities) {
            actual_entities.insert(&entity);
        }
        // An assertion, because the checks below read through the entity pointers of live nodes
        // and would touch released memory if the sets differed.
        ASSERT_EQ(actual_entities, expected_entities) << "after collection " << collections_;
        std::set<const void*> actual_meshes;
        for (const MSH& mesh : store.meshes) {
            actual_meshes.insert(&mesh);
        }
        EXPECT_EQ(actual_meshes, expected_meshes);
        EXPECT_EQ(store.ints.size(), ints);
        EXPECT_EQ(store.strings.size(), strings);
        EXPECT_EQ(store.maps.size(), maps);
        EXPECT_EQ(store.element_vectors.size(), generic);
        std::size_t actual_generic = 0, actual_views = 0, actual_roots = 0;
        for (const ARY& array : store.arrays) {
            if (array.typesafe == 0) {
                ++actual_generic;
            } else if (array.view != 0) {
                ++actual_views;
            } else {
                ++actual_roots;
            }
        }
        EXPECT_EQ(actual_generic, generic);
        EXPECT_EQ(actual_views, views);
        EXPECT_EQ(actual_roots, kept_roots.size());
        // One block per kept root, including blocks without values. Views own none and add nothing
        // to int_total.
        EXPECT_EQ(store.int_blocks.size(), kept_roots.size());
        std::int64_t total = 0;
        for (const int root : kept_roots) {
            total += nodes_[static_cast<std::size_t>(root)].block_size;
        }
        EXPECT_EQ(store.int_total, total);

        // Every surviving value still holds what it was made with.
        for (const Node& node : nodes_) {
            if (!node.alive) {
                continue;
            }
            switch (node.kind) {
                case Kind::Int:
                    EXPECT_EQ(int_value(node.entity)->value, node.payload);
                    break;
                case Kind::Str:
                    EXPECT_EQ(string_value(node.entity)->value, node.text);
                    break;
                case Kind::TypesafeView: {
                    const ARY& view = *array_value(node.entity);
                    std::vector<std::int32_t> values;
                    ARY::flatten_ints(view, values);
                    ASSERT_EQ(values.size(), static_cast<std::size_t>(view.count));
                    // The offset counts values from the start of the block. Row 1 of a {2, 3} root
                    // with id 12 has offset 3 and must read 1203, 1204, 1205.
                    const std::int32_t first = nodes_[static_cast<std::size_t>(node.root)].payload + view.offset;
                    for (std::size_t k = 0; k < values.size(); ++k) {
                        EXPECT_EQ(values[k], first + static_cast<std::int32_t>(k));
                    }
                    break;
                }
                default:
                    break;
            }
            // This also runs on containers that hold themselves, so the conversion has to end on
            // cycles.
            EXPECT_FALSE(CORE::entity_to_text(*node.entity).empty());
        }
    }
};

class RandomCollection : public testing::TestWithParam<unsigned> {};

TEST_P(RandomCollection, ExactlyTheReachableValuesSurvive) {
    RandomRun run(GetParam());
    // Stops at the first failure, since the model and the store may disagree from then on and
    // later steps would use released entities.
    for (int i = 0; i < 400 && !testing::Test::HasFailure(); ++i) {
        run.step();
    }
    // Only call entries skip the collection, and they take about a tenth of the steps, so some 360
    // of 400 are expected. The bound shows that the run was not cut short.
    EXPECT_GT(run.collections(), 300);
}

// The end of the range is exclusive: the seeds are 1 to 40.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomCollection, testing::Range(1u, 41u));

}  // namespace
