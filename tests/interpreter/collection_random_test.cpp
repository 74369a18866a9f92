// Random scripts through the statement runner: assignments of literals,
// meshes, arrays and maps built from variables, rebinding, element
// assignment, user calls that build and drop values, and RETURN. After every
// run of one statement (or a short batch) an independent model of the root
// frame says which values are reachable; the store must hold exactly those,
// each with the content the model expects.
//
// Every check runs after a collection in the root frame, whose watermark is
// taken before the first statement: no entity counts as made before the frame
// was entered, so the reachable set is exact (roots: the root's variables and
// its RETURN value). Values made inside user calls have lost their frame by
// then and must go unless the call's result reaches them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/entity_cache.h"
#include "core/msh.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::ScriptRun;

enum class Kind { Int, Str, Mesh, Generic, Map };

// A value the model knows: what it is and what it reaches.
struct Node {
    Kind kind = Kind::Int;
    Entity* entity = nullptr;
    std::int32_t number = 0;        // INT value
    std::string text;               // STR value; pointer text of a mesh
    const void* record = nullptr;   // the mesh record
    std::size_t vertices = 0;       // mesh: coordinates at creation
    std::vector<int> children;      // elements or entry values (-1: null)
    std::vector<std::string> keys;  // map keys, in order
    bool alive = true;
};

// What an expression is expected to give: an existing value, or a new value
// built from such expectations.
struct Shape {
    enum Tag { Ref, NewInt, NewStr, NewMesh, NewArray, NewMap } tag = Ref;
    int node = -1;            // Ref (-1: null)
    std::int32_t number = 0;  // NewInt
    std::string text;         // NewStr
    std::vector<std::shared_ptr<Shape>> parts;
    std::vector<std::string> keys;  // NewMap
};
using ShapePtr = std::shared_ptr<Shape>;

ShapePtr ref(int node) {
    auto s = std::make_shared<Shape>();
    s->tag = Shape::Ref;
    s->node = node;
    return s;
}
ShapePtr new_int(std::int32_t n) {
    auto s = std::make_shared<Shape>();
    s->tag = Shape::NewInt;
    s->number = n;
    return s;
}
ShapePtr new_str(const std::string& t) {
    auto s = std::make_shared<Shape>();
    s->tag = Shape::NewStr;
    s->text = t;
    return s;
}
ShapePtr new_mesh() {
    auto s = std::make_shared<Shape>();
    s->tag = Shape::NewMesh;
    return s;
}
ShapePtr new_array(std::vector<ShapePtr> parts) {
    auto s = std::make_shared<Shape>();
    s->tag = Shape::NewArray;
    s->parts = std::move(parts);
    return s;
}
ShapePtr new_map(std::vector<std::string> keys, std::vector<ShapePtr> parts) {
    auto s = std::make_shared<Shape>();
    s->tag = Shape::NewMap;
    s->keys = std::move(keys);
    s->parts = std::move(parts);
    return s;
}

// User functions of every run. Each builds temporaries that only its frame
// holds; mk's INT argument is a temporary of the calling statement.
const char* const definitions =
    "MSH mk(INT n) { t = CUBE(n); u = {t, n, \"tmp\"}; RETURN t; };\n"
    "INT box(a, b) { r = {a, b, {a}}; s = map{z:r}; RETURN r; };\n"
    "INT keep(x) { y = map{k:x, j:7}; z = {y, y}; RETURN y; };\n"
    "INT twice(x) { RETURN {box(x, x), mk(1)}; };\n"
    "INT poke(x, y) { x[0] = y; w = {x, y}; RETURN \"poked\"; };\n"
    "INT churn(INT n) { a = {n, n}; a = CUBE(1); a = \"t\"; RETURN n; };\n"
    "INT last(x) { RETURN {x, x}; RETURN map{k:x}; };\n"
    "INT same(x) { y = {x, mk(2)}; RETURN x; };\n";

// One statement: its text, and how it changes the model once it has run.
struct Statement {
    std::string text;
    std::string target;  // bound variable; empty for actions and RETURN
    bool is_return = false;
    ShapePtr value;    // bound or returned value
    int poked = -1;    // generic array one of whose elements the statement sets
    int element = -1;  // element index set by an element assignment
    ShapePtr element_value;
};

class RandomScript {
public:
    explicit RandomScript(unsigned seed) : rng_(seed) {
        run_.run(definitions);
        check("definitions");
    }

    void step(int index) {
        const int batch = pick(0, 9) == 0 ? pick(2, 3) : 1;
        std::vector<Statement> statements;
        std::string text;
        bool returned = false;
        for (int k = 0; k < batch; ++k) {
            // Within a batch every name is bound and the result set at most once,
            // so that the values the model expects can be read after the batch.
            Statement next = generate();
            while (fresh_.count(next.target) != 0 || (returned && next.is_return)) next = generate();
            returned = returned || next.is_return;
            statements.push_back(std::move(next));
            // A script of one lone expression returns it.
            Statement& last = statements.back();
            if (batch == 1 && last.target.empty() && !last.is_return && last.value) last.is_return = true;
            text += statements.back().text + ";\n";
            // The model of a batch applies each statement before the next is made,
            // so the next one sees the bindings of the previous ones.
            apply_names(statements.back());
        }
        batch_start_ = entity_serial_counter;
        history_ += text + "--\n";
        run_.run(text);
        for (Statement& s : statements) apply(s);
        apply_deferred();
        check("statement " + std::to_string(index) + ": " + text);
    }

private:
    ScriptRun run_;
    std::mt19937 rng_;
    std::vector<Node> nodes_;
    std::map<std::string, int> variables_;  // name to node (-1: null)
    int result_ = -1;
    std::int64_t batch_start_ = 0;  // entity serial counter before the batch ran
    // Names as the model sees them while a batch is being generated; a name
    // bound by an earlier statement of the batch is not used by a later one.
    std::set<std::string> fresh_;
    std::vector<Statement> deferred_;  // element assignments of new values
    std::string history_;              // the batches run so far, for failure messages

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    static std::string name(int k) { return std::string("v").append(std::to_string(k)); }

    // A bound variable whose value is known (not rebound earlier in the batch).
    std::vector<std::string> usable_names(bool generic_only) const {
        std::vector<std::string> names;
        for (const auto& [n, id] : variables_) {
            if (fresh_.count(n) != 0) continue;
            if (generic_only && (id < 0 || nodes_[static_cast<std::size_t>(id)].kind != Kind::Generic ||
                                 nodes_[static_cast<std::size_t>(id)].children.empty())) {
                continue;
            }
            names.push_back(n);
        }
        return names;
    }

    // An operand: a variable, or an INT or STR literal.
    std::pair<std::string, ShapePtr> operand(bool allow_literal = true) {
        const std::vector<std::string> names = usable_names(false);
        const int c = pick(0, 9);
        if (!names.empty() && (c < 6 || !allow_literal)) {
            const std::string& n = names[static_cast<std::size_t>(pick(0, static_cast<int>(names.size()) - 1))];
            return {n, ref(variables_.at(n))};
        }
        if (!allow_literal) return {"", nullptr};
        if (c < 8) {
            const int v = pick(0, 999);
            return {std::to_string(v), new_int(v)};
        }
        const std::string t = std::string("s").append(std::to_string(pick(0, 999)));
        return {"\"" + t + "\"", new_str(t)};
    }

    // A user call that gives a value, or {"", null} when its operands are missing.
    std::pair<std::string, ShapePtr> call() {
        switch (pick(0, 6)) {
            case 0:
                return {"mk(" + std::to_string(pick(1, 3)) + ")", new_mesh()};
            case 5: {
                auto [a, sa] = operand(false);
                if (!sa) break;
                return {"last(" + a + ")", new_map({"k"}, {sa})};
            }
            case 6: {
                auto [a, sa] = operand(false);
                if (!sa) break;
                return {"same(" + a + ")", sa};
            }
            case 1: {
                auto [a, sa] = operand(false);
                auto [b, sb] = operand(false);
                if (!sa || !sb) break;
                return {"box(" + a + ", " + b + ")", new_array({sa, sb, new_array({sa})})};
            }
            case 2: {
                auto [a, sa] = operand(false);
                if (!sa) break;
                return {"keep(" + a + ")", new_map({"k", "j"}, {sa, new_int(7)})};
            }
            case 3: {
                auto [a, sa] = operand(false);
                if (!sa) break;
                return {"twice(" + a + ")", new_array({new_array({sa, sa, new_array({sa})}), new_mesh()})};
            }
            default: {
                const int v = pick(0, 99);
                return {"churn(" + std::to_string(v) + ")", new_int(v)};
            }
        }
        return {"mk(1)", new_mesh()};
    }

    std::pair<std::string, ShapePtr> expression() {
        const int c = pick(0, 99);
        if (c < 20) return operand();
        if (c < 32) return {"CUBE(" + std::to_string(pick(1, 4)) + ")", new_mesh()};
        if (c < 55) {
            std::string text = "{";
            std::vector<ShapePtr> parts;
            for (int n = pick(1, 3), k = 0; k < n; ++k) {
                std::pair<std::string, ShapePtr> o = pick(0, 5) == 0 ? expression() : operand();
                text += (k ? ", " : "") + o.first;
                parts.push_back(o.second);
            }
            return {text + "}", new_array(parts)};
        }
        if (c < 70) {
            std::string text = "map{";
            std::vector<ShapePtr> parts;
            std::vector<std::string> keys;
            for (int n = pick(1, 3), k = 0; k < n; ++k) {
                auto [t, s] = operand();
                keys.push_back(std::string(1, static_cast<char>('p' + k)));
                text += (k ? ", " : "") + keys.back() + ":" + t;
                parts.push_back(s);
            }
            return {text + "}", new_map(keys, parts)};
        }
        return call();
    }

    Statement generate() {
        Statement s;
        const int c = pick(0, 99);
        if (c < 12) {
            const std::vector<std::string> arrays = usable_names(true);
            if (!arrays.empty()) {
                const std::string& a = arrays[static_cast<std::size_t>(pick(0, static_cast<int>(arrays.size()) - 1))];
                const int id = variables_.at(a);
                const int size = static_cast<int>(nodes_[static_cast<std::size_t>(id)].children.size());
                if (pick(0, 2) == 0) {
                    // Through a user call: the parameter is the same array.
                    auto [y, sy] = operand(false);
                    if (sy) {
                        s.text = "poke(" + a + ", " + y + ")";
                        s.poked = id;
                        s.element = 0;
                        s.element_value = sy;
                        s.value = new_str("poked");
                        if (pick(0, 1) == 0) {
                            s.target = name(pick(0, 5));
                            s.text = s.target + " = " + s.text;
                        }
                        return s;
                    }
                }
                auto [t, sv] = pick(0, 4) == 0 ? std::pair<std::string, ShapePtr>{a, ref(id)} : operand();
                s.element = pick(0, size - 1);
                s.text = a + "[" + std::to_string(s.element) + "] = " + t;
                s.poked = id;
                s.element_value = sv;
                return s;
            }
        }
        if (c < 20) {
            auto [t, sv] = pick(0, 1) == 0 ? call() : expression();
            if (pick(0, 2) == 0) {
                s.text = "RETURN " + t;
                s.is_return = true;
                s.value = sv;
            } else {
                s.text = t;  // an action: the value is dropped (within a batch)
                s.value = sv;
                if (t.rfind("map{", 0) == 0 || t.front() == '{' || t.front() == '"' ||
                    (t.front() >= '0' && t.front() <= '9') || t.front() == 'v') {
                    // A lone operand or literal is returned instead (a statement ending
                    // in braces would read as a function definition).
                    s.text = "RETURN " + t;
                    s.is_return = true;
                    s.value = sv;
                }
            }
            return s;
        }
        auto [t, sv] = expression();
        s.target = name(pick(0, 5));
        s.text = s.target + " = " + t;
        s.value = sv;
        return s;
    }

    void apply_names(const Statement& s) {
        if (!s.target.empty()) fresh_.insert(s.target);
        // An element assignment changes what an array reaches: later statements
        // of the batch must not build on the model's old view of it.
        if (s.poked >= 0) {
            for (const auto& [n, id] : variables_) {
                if (id >= 0) fresh_.insert(n);
            }
        }
    }

    // Walks the value the statement gave against its expected shape: existing
    // values must be the same entities, new ones become model nodes.
    int realize(const ShapePtr& shape, Entity* e, const std::string& where) {
        if (shape->tag == Shape::Ref) {
            const Entity* expected = shape->node < 0 ? nullptr : nodes_[static_cast<std::size_t>(shape->node)].entity;
            EXPECT_EQ(e, expected) << where << ": not the same entity (" << (e ? CORE::entity_to_text(*e) : "null")
                                   << " for " << (expected ? CORE::entity_to_text(*expected) : "null") << ")";
            return shape->node;
        }
        if (e == nullptr) {
            ADD_FAILURE() << where << ": null where a new value was expected";
            return -1;
        }
        Node node;
        node.entity = e;
        switch (shape->tag) {
            case Shape::NewInt:
                node.kind = Kind::Int;
                node.number = shape->number;
                EXPECT_EQ(e->type, ET::INT) << where;
                break;
            case Shape::NewStr:
                node.kind = Kind::Str;
                node.text = shape->text;
                EXPECT_EQ(e->type, ET::STR) << where;
                break;
            case Shape::NewMesh:
                node.kind = Kind::Mesh;
                EXPECT_EQ(e->type, ET::MSH) << where;
                if (e->type == ET::MSH) {
                    node.record = e->value;
                    node.vertices = static_cast<const MSH*>(e->value)->V.size();
                    EXPECT_GT(node.vertices, 0u) << where;
                    node.text = CORE::entity_to_text(*e);
                }
                break;
            case Shape::NewArray: {
                node.kind = Kind::Generic;
                const ARY* a = array_value(e);
                const std::vector<Entity*>* items = a == nullptr ? nullptr : ARY::elements(*a);
                if (items == nullptr || items->size() != shape->parts.size()) {
                    ADD_FAILURE() << where << ": not a generic array of " << shape->parts.size() << " elements";
                    return -1;
                }
                for (std::size_t k = 0; k < items->size(); ++k) {
                    node.children.push_back(realize(shape->parts[k], (*items)[k], where));
                }
                break;
            }
            case Shape::NewMap: {
                node.kind = Kind::Map;
                const MAP* m = map_value(e);
                if (m == nullptr || m->entries.size() != shape->parts.size()) {
                    ADD_FAILURE() << where << ": not a map of " << shape->parts.size() << " entries";
                    return -1;
                }
                node.keys = shape->keys;
                for (std::size_t k = 0; k < m->entries.size(); ++k) {
                    node.children.push_back(realize(shape->parts[k], m->entries[k].value, where));
                }
                break;
            }
            case Shape::Ref:
                break;
        }
        EXPECT_GE(e->serial, batch_start_) << where << ": a value made before the statement";
        nodes_.push_back(std::move(node));
        return static_cast<int>(nodes_.size()) - 1;
    }

    void apply(const Statement& s) {
        if (s.poked >= 0) {
            // A new element value is read once the batch has run, and only when its
            // array is still reachable (else the collection has released both).
            const int v = s.element_value->tag == Shape::Ref ? s.element_value->node : -1;
            nodes_[static_cast<std::size_t>(s.poked)].children[static_cast<std::size_t>(s.element)] = v;
            if (s.element_value->tag != Shape::Ref) deferred_.push_back(s);
        }
        if (s.is_return) {
            result_ = realize(s.value, run_.frame()->result, s.text);
        } else if (!s.target.empty()) {
            variables_[s.target] = realize(s.value, run_.variable(s.target), s.text);
        }
    }

    void apply_deferred() {
        const std::vector<bool> reached = reachable();
        for (const Statement& s : deferred_) {
            if (!reached[static_cast<std::size_t>(s.poked)]) continue;
            const std::vector<Entity*>* items =
                ARY::elements(*array_value(nodes_[static_cast<std::size_t>(s.poked)].entity));
            const int v = realize(s.element_value, (*items)[static_cast<std::size_t>(s.element)], s.text);
            nodes_[static_cast<std::size_t>(s.poked)].children[static_cast<std::size_t>(s.element)] = v;
        }
        deferred_.clear();
        fresh_.clear();
    }

    std::vector<bool> reachable() const {
        std::vector<bool> reached(nodes_.size(), false);
        std::vector<int> work{result_};
        for (const auto& [n, id] : variables_) work.push_back(id);
        while (!work.empty()) {
            const int id = work.back();
            work.pop_back();
            if (id < 0 || reached[static_cast<std::size_t>(id)]) continue;
            reached[static_cast<std::size_t>(id)] = true;
            for (const int c : nodes_[static_cast<std::size_t>(id)].children) work.push_back(c);
        }
        return reached;
    }

    // The model's text of a value; a record already on the path is "...".
    std::string model_text(int id, std::vector<int>& path) const {
        if (id < 0) return "null";
        const Node& n = nodes_[static_cast<std::size_t>(id)];
        switch (n.kind) {
            case Kind::Int:
                return std::to_string(n.number);
            case Kind::Str:
                return "\"" + n.text + "\"";
            case Kind::Mesh:
                return n.text;
            case Kind::Generic:
            case Kind::Map: {
                for (const int p : path) {
                    if (p == id) return "...";
                }
                path.push_back(id);
                std::string t = n.kind == Kind::Map ? "M{" : "{";
                for (std::size_t k = 0; k < n.children.size(); ++k) {
                    if (k) t += ",";
                    if (n.kind == Kind::Map) t += n.keys[k] + ":";
                    t += model_text(n.children[k], path);
                }
                path.pop_back();
                return t + "}";
            }
        }
        return "";
    }

    void check(const std::string& where) {
        const std::vector<bool> reached = reachable();
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            ASSERT_TRUE(!reached[i] || nodes_[i].alive) << where << ": the model reached a dropped value";
        }

        std::set<const Entity*> expected;
        std::size_t ints = 0, strings = 0, meshes = 0, arrays = 0, maps = 0;
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            Node& n = nodes_[i];
            n.alive = reached[i];
            if (!n.alive) continue;
            expected.insert(n.entity);
            switch (n.kind) {
                case Kind::Int:
                    ++ints;
                    break;
                case Kind::Str:
                    ++strings;
                    break;
                case Kind::Mesh:
                    ++meshes;
                    break;
                case Kind::Generic:
                    ++arrays;
                    break;
                case Kind::Map:
                    ++maps;
                    break;
            }
        }
        const DTS_EntityCache& store = run_.cache();
        std::set<const Entity*> actual;
        for (const Entity& e : store.entities) actual.insert(&e);
        std::string extra;
        for (const Entity& e : store.entities) {
            if (expected.count(&e) == 0) {
                extra += " [type " + std::to_string(static_cast<int>(e.type)) + ", depth " + std::to_string(e.depth) +
                         ", serial " + std::to_string(e.serial - batch_start_) +
                         " of the batch: " + CORE::entity_to_text(e) + "]";
            }
        }
        ASSERT_EQ(actual, expected) << where << " (live " << actual.size() << ", reachable " << expected.size()
                                    << "; unexpected:" << extra << ")\nbatches so far:\n"
                                    << history_;
        EXPECT_EQ(store.ints.size(), ints) << where;
        EXPECT_EQ(store.strings.size(), strings) << where;
        EXPECT_EQ(store.meshes.size(), meshes) << where;
        EXPECT_EQ(store.arrays.size(), arrays) << where;
        EXPECT_EQ(store.element_vectors.size(), arrays) << where;
        EXPECT_EQ(store.maps.size(), maps) << where;
        EXPECT_TRUE(store.shapes.empty() && store.doubles.empty() && store.longs.empty() && store.bools.empty() &&
                    store.chars.empty())
            << where;

        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const Node& n = nodes_[i];
            if (!n.alive) continue;
            switch (n.kind) {
                case Kind::Int:
                    EXPECT_EQ(int_value(n.entity)->value, n.number) << where;
                    break;
                case Kind::Str:
                    EXPECT_EQ(string_value(n.entity)->value, n.text) << where;
                    break;
                case Kind::Mesh:
                    ASSERT_EQ(n.entity->value, n.record) << where;
                    EXPECT_EQ(static_cast<const MSH*>(n.record)->V.size(), n.vertices) << where;
                    break;
                case Kind::Generic: {
                    const std::vector<Entity*>& items = *ARY::elements(*array_value(n.entity));
                    ASSERT_EQ(items.size(), n.children.size()) << where;
                    for (std::size_t k = 0; k < items.size(); ++k) {
                        const int c = n.children[k];
                        EXPECT_EQ(items[k], c < 0 ? nullptr : nodes_[static_cast<std::size_t>(c)].entity) << where;
                    }
                    break;
                }
                case Kind::Map: {
                    const MAP& m = *map_value(n.entity);
                    ASSERT_EQ(m.entries.size(), n.children.size()) << where;
                    for (std::size_t k = 0; k < m.entries.size(); ++k) {
                        const int c = n.children[k];
                        EXPECT_EQ(m.entries[k].key, n.keys[k]) << where;
                        EXPECT_EQ(m.entries[k].value, c < 0 ? nullptr : nodes_[static_cast<std::size_t>(c)].entity)
                            << where;
                    }
                    break;
                }
            }
            std::vector<int> path;
            EXPECT_EQ(CORE::entity_to_text(*n.entity), model_text(static_cast<int>(i), path)) << where;
        }
        // The variables name the values the model says.
        for (const auto& [n, id] : variables_) {
            EXPECT_EQ(run_.variable(n), id < 0 ? nullptr : nodes_[static_cast<std::size_t>(id)].entity) << where;
        }
        EXPECT_EQ(run_.frame()->result, result_ < 0 ? nullptr : nodes_[static_cast<std::size_t>(result_)].entity)
            << where;
    }
};

TEST(CollectionRandom, ExactlyTheReachableValuesSurviveEveryStatement) {
    for (const unsigned seed : {1u, 7u, 42u, 1234u, 99991u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomScript script(seed);
        for (int i = 0; i < 300 && !testing::Test::HasFailure(); ++i) script.step(i);
    }
}

}  // namespace
