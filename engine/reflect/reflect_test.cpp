// Reflection: reading and writing fields of every codec kind, their error messages,
// defaults, type names and bound operations.
#include "engine/reflect/reflect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/reflect/codec.h"
#include "engine/reflect/type_registry.h"

namespace engine {
namespace {

using nlohmann::json;

// Exercises reflection from both ends: sample types register fields and operations, and the tests
// drive them through the resulting type info. The fixture builds a small world, and its load()
// runs the field readers and then the deferred fixups, while write() turns the same fields back
// into JSON. Tests then compare struct members, JSON values and exact error strings. Later parts
// cover short type names, operations looked up by name and argument kind, member pointers that
// need an adjusted object address, and two types with the same short name. Type info lives in one
// process-wide registry, so whatever one test registers is still there for the next.
enum class Mode { Idle, Run, Jump };

// A record, not a Component, so typeOf fills in createRecord instead of create. It has to stay an
// aggregate with its members in this order, because a test builds it as {"dock", {4, 5, 6}, 2}.
// The non-zero default of weight lets a test tell a field that was left out from one that was
// zeroed.
struct Waypoint {
    std::string name;
    glm::vec3 at{0};
    int weight = 1;

    static void reflect(Reflect<Waypoint>& r) {
        r.field("name", &Waypoint::name).field("at", &Waypoint::at).field("weight", &Waypoint::weight);
    }
};

// Has no reflect function, so its type info carries no fields or operations. It gives Ref<Goal>
// and Aim a component that some objects have and others lack.
class Goal : public Component {};

// A component with a field of every kind a scene can set, and operations of every argument kind.
class Rig : public Component {
public:
    bool flag = false;
    int count = 0;
    // Narrower than int, so range checks can be tried at 255, 256 and -1, values an int would
    // accept.
    std::uint8_t small = 0;
    float speed = 1;
    double precise = 0;
    std::string label;
    glm::vec3 offset{0};
    // The glm constructor takes w first, so this is the identity rotation, written to JSON as the
    // angles [0, 0, 0].
    glm::quat turn{1, 0, 0, 0};
    Mode mode = Mode::Idle;
    std::vector<int> steps;
    std::map<std::string, float> weights;
    Waypoint home;
    std::vector<Waypoint> route;
    Ref<SceneObject> anchor;
    Ref<Transform> pivot;
    Ref<Goal> goal;
    std::vector<Ref<Goal>> goals;

    // What the operations received.
    std::vector<std::string> calls;
    // Null is also what an operation receives for a missing object. Follow, Pivot and Aim
    // therefore log their names in calls too, or a call with null would look the same as no call.
    SceneObject* followed = nullptr;
    Transform* pivoted = nullptr;
    Goal* aimed = nullptr;

    void Reset() { calls.push_back("Reset"); }
    void SetCount(int v) { count = v; }
    void SetSmall(std::uint8_t v) { small = v; }
    void SetMode(Mode m) { mode = m; }
    void SetSpeed(float v) { speed = v; }
    void SetPrecise(double v) { precise = v; }
    void SetLabel(const std::string& s) { label = s; }
    // The view refers to text held by the argument, so it is copied into label here and not kept.
    void Append(std::string_view s) { label += s; }
    void SetFlag(bool b) { flag = b; }
    void Follow(SceneObject* o) {
        calls.push_back("Follow");
        followed = o;
    }
    void Pivot(Transform* t) {
        calls.push_back("Pivot");
        pivoted = t;
    }
    void Aim(Goal* g) {
        calls.push_back("Aim");
        aimed = g;
    }
    void LevelComplete() { calls.push_back("LevelComplete()"); }
    // std::to_string prints six decimals, so 2.0f is logged as "LevelComplete(2.000000)".
    void LevelComplete(float t) { calls.push_back("LevelComplete(" + std::to_string(t) + ")"); }

    static void reflect(Reflect<Rig>& r) {
        // Runs when typeOf<Rig>() first builds the type info, and enumNames() finds nothing for
        // Mode until a table is defined. The order of the entries shows in the error text for a
        // bad mode: "Idle" "Run" "Jump".
        defineEnum<Mode>({{"Idle", Mode::Idle}, {"Run", Mode::Run}, {"Jump", Mode::Jump}});
        r.field("flag", &Rig::flag)
            .field("count", &Rig::count)
            .field("small", &Rig::small)
            .field("speed", &Rig::speed)
            .field("precise", &Rig::precise)
            .field("label", &Rig::label)
            .field("offset", &Rig::offset)
            .field("turn", &Rig::turn)
            .field("mode", &Rig::mode)
            .field("steps", &Rig::steps)
            .field("weights", &Rig::weights)
            .field("home", &Rig::home)
            .field("route", &Rig::route)
            .field("anchor", &Rig::anchor)
            .field("pivot", &Rig::pivot)
            .field("goal", &Rig::goal)
            .field("goals", &Rig::goals);
        // LevelComplete names two functions, so its address alone is ambiguous. op<float> fixes
        // the argument type and leaves only the float version; the plain op matches the
        // non-template overload, which takes a function without arguments.
        r.op("Reset", &Rig::Reset)
            .op("SetCount", &Rig::SetCount)
            .op("SetSmall", &Rig::SetSmall)
            .op("SetMode", &Rig::SetMode)
            .op("SetSpeed", &Rig::SetSpeed)
            .op("SetPrecise", &Rig::SetPrecise)
            .op("SetLabel", &Rig::SetLabel)
            .op("Append", &Rig::Append)
            .op("SetFlag", &Rig::SetFlag)
            .op("Follow", &Rig::Follow)
            .op("Pivot", &Rig::Pivot)
            .op("Aim", &Rig::Aim)
            .op<float>("LevelComplete", &Rig::LevelComplete)
            .op("LevelComplete", &Rig::LevelComplete);
    }
};

// A small yard: /Yard/Crane, /Goal (with a Goal), /Plain (without).
struct ReflectTest : ::testing::Test {
    // Members are initialised in the order they are declared, so the world comes first and yard
    // before crane, which needs yard's transform as its parent. Reordering these lines would use
    // objects that do not exist yet.
    World w;
    SceneObject& yard = w.CreateObject("Yard");
    SceneObject& crane = w.CreateObject("Crane", &yard.transform());
    SceneObject& goalObject = w.CreateObject("Goal");
    Goal& goal = *goalObject.AddComponent<Goal>();
    SceneObject& plain = w.CreateObject("Plain");
    // The untouched Rig that tests fill in. The bad-value test also writes it out to learn the
    // default of each field.
    Rig& rig = *w.CreateObject("Rig").AddComponent<Rig>();
    const TypeInfo& type = typeOf<Rig>();

    // Reads each member of `fields` as the loader does, then resolves the object paths.
    LoadContext load(Rig& into, const json& fields) {
        LoadContext cx;
        cx.file = "test.json";
        // Captures the fixture, so a returned context can resolve paths only while the fixture is
        // alive.
        cx.resolve = [this](std::string_view path) { return w.Find(path); };
        for (auto& [name, value] : fields.items()) {
            // A name the type lacks is a mistake in the test itself, so it fails the test here and
            // stays out of cx.errors, which the tests compare exactly.
            const FieldInfo* f = type.field(name);
            if (!f) {
                ADD_FAILURE() << "no field " << name;
                continue;
            }
            // The pointer starts from the empty root, so the field "count" is reported as
            // "/count".
            f->read(&into, value, cx, jsonPointerChild("", name));
        }
        // Fixups wait until all the fields are read. A fixup receives cx and could defer another
        // one, so the loop goes by index and reads the size again each round; iterators would not
        // survive the vector growing.
        for (std::size_t i = 0; i < cx.fixups.size(); ++i) cx.fixups[i](cx);
        return cx;
    }

    // Goes through the registered fields and not the members of Rig, so a member missing from
    // Rig::reflect is missing here too. Objects are named by their full path, the form that load()
    // resolves.
    json write(const Rig& from) const {
        WriteContext wx{[](const SceneObject* o) { return o->path(); }};
        json out = json::object();
        for (auto& f : type.fields) out[f.name] = f.write(&from, wx);
        return out;
    }
};

// Rotates +Z and compares directions, not quaternion components, because q and -q are the same
// rotation.
glm::vec3 forwardOf(glm::quat q) { return q * glm::vec3(0, 0, 1); }

TEST_F(ReflectTest, ValuesOfEveryKindLand) {
    // The numbers for speed, precise and the weights are exact in binary, so plain equality works
    // below. The key "b/c" holds a slash to show that map keys are stored as written and are
    // escaped only inside error pointers.
    LoadContext cx = load(rig, json::parse(R"({
        "flag": true, "count": -42, "small": 200, "speed": 2.5, "precise": 0.125, "label": "crane A",
        "offset": [1, -2, 3.5], "turn": [0, 90, 0], "mode": "Run", "steps": [3, 1, 2],
        "weights": {"a": 0.5, "b/c": 2}, "home": {"name": "dock", "at": [1, 2, 3], "weight": 4},
        "route": [{"name": "p"}, {"weight": 7}],
        "anchor": "/Yard/Crane", "pivot": "/Yard", "goal": "/Goal", "goals": ["/Goal", null]
    })"));
    // Stops the test on a load error and prints the messages, since the checks below would only
    // repeat the failure less clearly.
    ASSERT_TRUE(cx.ok()) << ::testing::PrintToString(cx.errors);
    EXPECT_TRUE(rig.flag);
    EXPECT_EQ(rig.count, -42);
    EXPECT_EQ(rig.small, 200);
    EXPECT_EQ(rig.speed, 2.5f);
    EXPECT_EQ(rig.precise, 0.125);
    EXPECT_EQ(rig.label, "crane A");
    EXPECT_EQ(rig.offset, glm::vec3(1, -2, 3.5));
    glm::vec3 fwd = forwardOf(rig.turn);   // a quarter turn about Y points +Z at +X
    EXPECT_NEAR(fwd.x, 1, 1e-5);
    EXPECT_NEAR(fwd.z, 0, 1e-5);
    EXPECT_EQ(rig.mode, Mode::Run);
    EXPECT_EQ(rig.steps, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(rig.weights, (std::map<std::string, float>{{"a", 0.5f}, {"b/c", 2.f}}));
    EXPECT_EQ(rig.home.name, "dock");
    EXPECT_EQ(rig.home.at, glm::vec3(1, 2, 3));
    EXPECT_EQ(rig.home.weight, 4);
    // The size must be asserted before indexing, as reading past the end of a short vector is
    // undefined.
    ASSERT_EQ(rig.route.size(), 2u);
    EXPECT_EQ(rig.route[0].name, "p");
    EXPECT_EQ(rig.route[0].weight, 1);   // fields a record entry leaves out keep their defaults
    EXPECT_EQ(rig.route[1].weight, 7);
    EXPECT_EQ(rig.anchor.get(), &crane);
    // The path names an object, yet the field holds that object's transform: a Ref<Transform>
    // picks the component out of the object found.
    EXPECT_EQ(rig.pivot.get(), &yard.transform());
    EXPECT_EQ(rig.goal.get(), &goal);
    ASSERT_EQ(rig.goals.size(), 2u);
    EXPECT_EQ(rig.goals[0].get(), &goal);
    // A null in a list keeps its place as an empty reference, which is why goals has two entries.
    EXPECT_FALSE(rig.goals[1]);
}

TEST_F(ReflectTest, EnumsReadByNameOrByNumber) {
    for (auto [value, expected] : {std::pair{json("Jump"), Mode::Jump}, std::pair{json(1), Mode::Run},
                                   std::pair{json("Idle"), Mode::Idle}}) {
        SCOPED_TRACE(value.dump());
        // Starts from a value other than the expected one, so a read that does nothing fails. When
        // Idle is expected the mode begins as Jump, otherwise as Idle.
        rig.mode = Mode::Idle == expected ? Mode::Jump : Mode::Idle;
        // nlohmann::json turns a brace list of pairs that start with a string into an object, so
        // this passes {"mode": value}.
        EXPECT_TRUE(load(rig, {{"mode", value}}).ok());
        EXPECT_EQ(rig.mode, expected);
    }
}

TEST_F(ReflectTest, WholeNumbersWrittenAsFloatsReadIntoInts) {
    // 255.0 is the largest value that fits small; 256.0 is among the rejected values in the next
    // test.
    EXPECT_TRUE(load(rig, {{"count", 3.0}, {"small", 255.0}}).ok());
    EXPECT_EQ(rig.count, 3);
    EXPECT_EQ(rig.small, 255);
}

TEST_F(ReflectTest, BadValuesNameThePointerAndWhatWasExpected) {
    struct Case {
        const char* field;
        const char* value;   // JSON
        std::string error;
        bool keepsDefault;   // the field is left as it was
    };
    // Each row must give exactly one error. 3000000000 is above the int maximum of 2147483647, and
    // -1e300 is too large for any built-in integer type, so the range has to be judged on the
    // double before it is converted. In "/weights/a~1b~0" the key a/b~ is escaped by JSON pointer
    // rules: / becomes ~1 and ~ becomes ~0. Rows with keepsDefault false fail at an element inside
    // a list or map, and the test makes no claim about what the field then holds.
    const Case cases[] = {
        {"flag", "1", "test.json: /flag: expected true or false, got 1", true},
        {"count", R"("three")", "test.json: /count: expected an integer, got the string \"three\"", true},
        {"count", "2.5", "test.json: /count: expected an integer, got 2.5", true},
        {"count", "3000000000", "test.json: /count: integer out of range, got 3000000000", true},
        {"count", "1e10", "test.json: /count: integer out of range, got 10000000000.0", true},
        {"count", "-1e300", "test.json: /count: integer out of range, got -1e+300", true},
        {"small", "300", "test.json: /small: integer out of range, got 300", true},
        {"small", "-1", "test.json: /small: integer out of range, got -1", true},
        {"small", "256.0", "test.json: /small: integer out of range, got 256.0", true},
        {"speed", R"("fast")", "test.json: /speed: expected a number, got the string \"fast\"", true},
        {"label", "5", "test.json: /label: expected a string, got 5", true},
        {"offset", "[1, 2]", "test.json: /offset: expected an array of 3 numbers, got an array [1,2]", true},
        {"offset", R"([1, "a", 3])", "test.json: /offset: expected an array of 3 numbers, got an array [1,\"a\",3]",
         true},
        {"turn", R"("up")", "test.json: /turn: expected an array of 3 numbers, got the string \"up\"", true},
        {"mode", R"("Fly")",
         "test.json: /mode: expected one of \"Idle\" \"Run\" \"Jump\" or a number, got the string \"Fly\"", true},
        {"mode", "true", "test.json: /mode: expected one of \"Idle\" \"Run\" \"Jump\" or a number, got true", true},
        {"steps", R"({"a": 1})", "test.json: /steps: expected an array, got an object {\"a\":1}", true},
        {"steps", R"([1, "x"])", "test.json: /steps/1: expected an integer, got the string \"x\"", false},
        {"weights", "[1]", "test.json: /weights: expected an object of names to values, got an array [1]", true},
        {"weights", R"({"a/b~": "x"})", "test.json: /weights/a~1b~0: expected a number, got the string \"x\"", false},
        {"home", "3", "test.json: /home: expected an object with the fields of Waypoint, got 3", true},
        {"home", R"({"nope": 1})", "test.json: /home/nope: unknown field \"nope\" of Waypoint", true},
        {"route", R"([{}, {"weight": "x"}])", "test.json: /route/1/weight: expected an integer, got the string \"x\"",
         false},
        {"anchor", "7", "test.json: /anchor: expected an object path or null, got 7", true},
        {"anchor", R"("/Nowhere")", "test.json: /anchor: no object at path \"/Nowhere\"", true},
        {"pivot", R"("/Yard/Nothing")", "test.json: /pivot: no object at path \"/Yard/Nothing\"", true},
        {"goal", R"("/Plain")", "test.json: /goal: object \"/Plain\" has no Goal component", true},
        {"goals", R"(["/Goal", "/Plain"])", "test.json: /goals/1: object \"/Plain\" has no Goal component", false},
    };
    // Taken from the fixture's rig before any case runs, through the same write() that is used on
    // the fresh ones.
    const json defaults = write(rig);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        // A new Rig for each row, so a value left by one row cannot hide or cause a failure in the
        // next.
        Rig& fresh = *w.CreateObject("Fresh").AddComponent<Rig>();
        LoadContext cx = load(fresh, {{c.field, json::parse(c.value)}});
        // Compares the whole list, so a second message about the same bad value fails the test as
        // well.
        EXPECT_EQ(cx.errors, (std::vector<std::string>{c.error}));
        if (c.keepsDefault) {
            EXPECT_EQ(write(fresh)[c.field], defaults[c.field]);
        }
        w.DestroyImmediate(fresh.gameObject());
    }
}

TEST_F(ReflectTest, WrittenValuesReadBackTheSame) {
    rig.flag = true;
    rig.count = -7;
    rig.small = 9;
    rig.speed = 0.75f;
    rig.precise = 0.1;
    rig.label = "say \"hi\"/now";
    rig.offset = {1, 2, 3};
    // Three different angles, so a mix-up of axes between writing and reading would show.
    rig.turn = Transform::fromEuler({10, 20, 30});
    rig.mode = Mode::Jump;
    rig.steps = {5, 6};
    rig.weights = {{"x", 1.5f}};
    rig.home = {"dock", {4, 5, 6}, 2};
    rig.route = {{"a", {1, 1, 1}, 1}, {"b", {2, 2, 2}, 3}};
    rig.anchor = &crane;
    rig.pivot = &yard.transform();
    rig.goal = &goal;
    rig.goals = {&goal, nullptr};
    // Written before the copy exists, as the reference for both the load and the later comparison.
    const json written = write(rig);
    EXPECT_EQ(written["mode"], "Jump");   // enums are written by name
    EXPECT_EQ(written["anchor"], "/Yard/Crane");
    EXPECT_EQ(written["goal"], "/Goal");

    // Reads into a separate Rig, so nothing can match merely because it was still set from before.
    Rig& copy = *w.CreateObject("Copy").AddComponent<Rig>();
    LoadContext cx = load(copy, written);
    ASSERT_TRUE(cx.ok()) << ::testing::PrintToString(cx.errors);
    json again = write(copy);
    for (auto& [name, value] : written.items()) {
        SCOPED_TRACE(name);
        if (name == "turn") continue;   // Euler angles go through a quaternion
        EXPECT_EQ(again[name], value);
    }
    // Two unit quaternions for the same rotation have a dot product of 1 or -1, hence the absolute
    // value.
    EXPECT_NEAR(std::abs(glm::dot(copy.turn, rig.turn)), 1.0, 1e-5);
    // The angles themselves need a looser tolerance, since they pass through a quaternion and back
    // in floating point.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(again["turn"][i].get<double>(), written["turn"][i].get<double>(), 1e-3);
    // Comparing addresses shows that the written paths led back to the very same objects.
    EXPECT_EQ(copy.anchor.get(), &crane);
    EXPECT_EQ(copy.pivot.get(), &yard.transform());
    EXPECT_EQ(copy.goal.get(), &goal);
}

TEST_F(ReflectTest, DefaultsAreTheFieldsOfAFreshInstance) {
    const json& d = type.defaults();
    // Equal sizes mean that each registered field has its own key; two fields sharing a name would
    // collapse into one.
    EXPECT_EQ(d.size(), type.fields.size());
    EXPECT_EQ(d["flag"], false);
    EXPECT_EQ(d["count"], 0);
    // JSON compares numbers by value across its number types, so the float default equals the
    // double 1.0.
    EXPECT_EQ(d["speed"], 1.0);
    EXPECT_EQ(d["label"], "");
    EXPECT_EQ(d["offset"], json::parse("[0, 0, 0]"));
    EXPECT_EQ(d["turn"], json::parse("[0, 0, 0]"));
    EXPECT_EQ(d["mode"], "Idle");
    EXPECT_EQ(d["steps"], json::array());
    EXPECT_EQ(d["weights"], json::object());
    EXPECT_EQ(d["home"], json::parse(R"({"name": "", "at": [0, 0, 0], "weight": 1})"));
    EXPECT_EQ(d["anchor"], nullptr);
    EXPECT_EQ(d["goal"], nullptr);
    // Reaches the same values by another route: a Waypoint made through createRecord instead of
    // the one nested inside a Rig.
    EXPECT_EQ(typeOf<Waypoint>().defaults(), d["home"]);
}

}  // namespace

namespace yard::cranes {
// Sits two namespaces below engine, so several qualifiers have to be dropped at once.
struct Hoist {};
// A template, so its full name has "::" inside the angle brackets as well as before them.
template <class T>
struct Holder {};
}  // namespace yard::cranes

namespace {
// Its namespace has no name of its own; the demangler prints a placeholder there, which must be
// dropped like any other.
struct Hidden {};
}  // namespace

}  // namespace engine

// Declared outside every namespace, so its name has no "::" to cut at.
struct GlobalThing {};

namespace engine {
namespace {

TEST(TypeNames, ShortNamesDropTheNamespaces) {
    EXPECT_EQ(shortTypeName(typeid(Rig)), "Rig");
    EXPECT_EQ(shortTypeName(typeid(yard::cranes::Hoist)), "Hoist");
    EXPECT_EQ(shortTypeName(typeid(Hidden)), "Hidden");
    EXPECT_EQ(shortTypeName(typeid(GlobalThing)), "GlobalThing");
    EXPECT_EQ(shortTypeName(typeid(int)), "int");
    EXPECT_EQ(shortTypeName(typeid(yard::cranes::Holder<yard::cranes::Hoist>)),
              "Holder<engine::yard::cranes::Hoist>");
    // Must come before the next check: it makes sure Rig is registered, while the order in which
    // the arguments there are evaluated is not fixed.
    EXPECT_EQ(typeOf<Rig>().name, "Rig");
    EXPECT_EQ(types().find("Rig"), &typeOf<Rig>());
}

// One row of the operations table. arg and check receive the fixture as a parameter, so the
// lambdas need no captures and arg can fetch object handles when the row runs.
struct OpCase {
    const char* op;
    ArgKind kind;
    std::function<Arg(ReflectTest&)> arg;
    std::function<void(ReflectTest&, Rig&)> check;
};

TEST_F(ReflectTest, OperationsTakeEachArgumentKind) {
    const OpCase cases[] = {
        {"Reset", ArgKind::None, [](ReflectTest&) { return Arg::none(); },
         [](ReflectTest&, Rig& r) { EXPECT_EQ(r.calls, std::vector<std::string>{"Reset"}); }},
        {"SetCount", ArgKind::Int, [](ReflectTest&) { return Arg::of(-5); },
         [](ReflectTest&, Rig& r) { EXPECT_EQ(r.count, -5); }},
        {"SetSmall", ArgKind::Int, [](ReflectTest&) { return Arg::of(7); },
         [](ReflectTest&, Rig& r) { EXPECT_EQ(r.small, 7); }},
        {"SetMode", ArgKind::Int, [](ReflectTest&) { return Arg::of(2); },
         [](ReflectTest&, Rig& r) { EXPECT_EQ(r.mode, Mode::Jump); }},
        {"SetSpeed", ArgKind::Float, [](ReflectTest&) { return Arg::of(0.5f); },
         [](ReflectTest&, Rig& r) { EXPECT_EQ(r.speed, 0.5f); }},
        {"SetPrecise", ArgKind::Float, [](ReflectTest&) { return Arg::of(0.25f); },
         [](ReflectTest&, Rig& r) { EXPECT_EQ(r.precise, 0.25); }},
        {"SetLabel", ArgKind::String, [](ReflectTest&) { return Arg::of(std::string("hook")); },
         [](ReflectTest&, Rig& r) { EXPECT_EQ(r.label, "hook"); }},
        {"Append", ArgKind::String, [](ReflectTest&) { return Arg::of(std::string("ed")); },
         [](ReflectTest&, Rig& r) { EXPECT_EQ(r.label, "ed"); }},
        {"SetFlag", ArgKind::Bool, [](ReflectTest&) { return Arg::of(true); },
         [](ReflectTest&, Rig& r) { EXPECT_TRUE(r.flag); }},
        {"Follow", ArgKind::Object, [](ReflectTest& t) { return Arg::ofObject(t.crane.handle()); },
         [](ReflectTest& t, Rig& r) { EXPECT_EQ(r.followed, &t.crane); }},
        {"Pivot", ArgKind::Object, [](ReflectTest& t) { return Arg::ofObject(t.yard.handle()); },
         [](ReflectTest& t, Rig& r) { EXPECT_EQ(r.pivoted, &t.yard.transform()); }},
        {"Aim", ArgKind::Object, [](ReflectTest& t) { return Arg::ofObject(t.goalObject.handle()); },
         [](ReflectTest& t, Rig& r) { EXPECT_EQ(r.aimed, &t.goal); }},
        // An object without the component, or no object at all, arrives as null.
        {"Aim", ArgKind::Object, [](ReflectTest& t) { return Arg::ofObject(t.plain.handle()); },
         [](ReflectTest&, Rig& r) {
             // Shows that the operation did run and was handed null, rather than being skipped.
             EXPECT_EQ(r.calls, std::vector<std::string>{"Aim"});
             EXPECT_EQ(r.aimed, nullptr);
         }},
        {"Follow", ArgKind::Object, [](ReflectTest&) { return Arg::ofObject(Handle{}); },
         [](ReflectTest&, Rig& r) {
             EXPECT_EQ(r.calls, std::vector<std::string>{"Follow"});
             EXPECT_EQ(r.followed, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        Rig& fresh = *w.CreateObject("Fresh").AddComponent<Rig>();
        const OpInfo* op = type.op(c.op, c.kind);
        // Must stop the test here, because op is dereferenced on the next lines.
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->arg, c.kind);
        // The call takes a void pointer and casts it back to the registered type, so the address
        // passed must be that of a Rig, not of a base or of its scene object.
        op->call(&fresh, c.arg(*this));
        c.check(*this, fresh);
        w.DestroyImmediate(fresh.gameObject());
    }
}

TEST_F(ReflectTest, OverloadsAreToldApartByArgumentKind) {
    ASSERT_EQ(type.ops_named("LevelComplete").size(), 2u);
    const OpInfo* now = type.op("LevelComplete", ArgKind::None);
    const OpInfo* later = type.op("LevelComplete", ArgKind::Float);
    ASSERT_TRUE(now && later);
    // Lookup matches the argument kind exactly: an int does not fall back to the float overload.
    EXPECT_EQ(type.op("LevelComplete", ArgKind::Int), nullptr);
    // Calls the float version first, so the logged order shows which function each entry is bound
    // to.
    later->call(&rig, Arg::of(2.0f));
    now->call(&rig, Arg::none());
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"LevelComplete(2.000000)", "LevelComplete()"}));
}

// Member functions whose pointers hold more than an address: a virtual one (the subclass's
// override must run), one of a second base class (the object's address is moved to that
// base), one that returns a value.
struct Ledger {
    std::vector<std::string> entries;
    void Enter(int v) { entries.push_back("Enter(" + std::to_string(v) + ")"); }
};

// Ledger is the second base, so its part of the object does not start where the Beacon does.
// Calling Enter with an unadjusted address would write to the wrong memory.
class Beacon : public Component, public Ledger {
public:
    int lit = 0;
    virtual void Flash() { entries.push_back("Beacon::Flash"); }
    // The operation wrapper drops the returned value, so a call is observed through lit.
    int Light() { return ++lit; }
    static void reflect(Reflect<Beacon>& r) {
        // The cast on Enter is needed because &Ledger::Enter is a pointer to a member of Ledger,
        // and template deduction does not convert it to a member of Beacon. The conversion also
        // makes the pointer carry the step to the Ledger base.
        r.op("Flash", &Beacon::Flash)
            .op("Light", &Beacon::Light)
            .op("Enter", static_cast<void (Beacon::*)(int)>(&Ledger::Enter));
    }
};

// Adds no operations of its own; the test reaches its override through the type info of Beacon.
class StrobeBeacon : public Beacon {
public:
    void Flash() override { entries.push_back("StrobeBeacon::Flash"); }
};

TEST(ReflectOperations, VirtualInheritedAndValueReturningMembersAreCalledOnTheRightObject) {
    World w;
    auto& beacon = *w.CreateObject("Plain").AddComponent<Beacon>();
    auto& strobe = *w.CreateObject("Strobe").AddComponent<StrobeBeacon>();
    const TypeInfo& type = typeOf<Beacon>();
    // The strobe is converted to Beacon* before it becomes a void pointer, because the wrapper
    // casts back to exactly that type.
    for (Beacon* b : {&beacon, static_cast<Beacon*>(&strobe)}) {
        type.op("Flash", ArgKind::None)->call(b, Arg::none());
        type.op("Enter", ArgKind::Int)->call(b, Arg::of(3));
        type.op("Light", ArgKind::None)->call(b, Arg::none());
        type.op("Light", ArgKind::None)->call(b, Arg::none());
    }
    EXPECT_EQ(beacon.entries, (std::vector<std::string>{"Beacon::Flash", "Enter(3)"}));
    // The operation was registered with &Beacon::Flash, yet the override runs, since a pointer to
    // a virtual member dispatches on the actual object.
    EXPECT_EQ(strobe.entries, (std::vector<std::string>{"StrobeBeacon::Flash", "Enter(3)"}));
    EXPECT_EQ(beacon.lit, 2);
    EXPECT_EQ(strobe.lit, 2);
}

}  // namespace

// Two types whose names differ only in their namespace.
namespace docks {
// The field name differs from that of the other Winch, so a lookup shows which reflect function
// filled which type info.
struct Winch {
    int a = 0;
    static void reflect(Reflect<Winch>& r) { r.field("a", &Winch::a); }
};
}  // namespace docks
namespace berths {
struct Winch {
    int b = 0;
    static void reflect(Reflect<Winch>& r) { r.field("b", &Winch::b); }
};
}  // namespace berths

namespace {

TEST(TypeRegistryNames, SecondTypeOfTheSameNameLeavesTheFirstInPlace) {
    // Has to exist before the types are touched, because the clash is logged while the second one
    // is being added.
    LogCapture log;
    // The order of these two lines decides which type owns the name "Winch". Each type registers
    // once per process, so using either of them in an earlier test could change the outcome.
    const TypeInfo& first = typeOf<docks::Winch>();
    const TypeInfo& second = typeOf<berths::Winch>();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(types().find("Winch"), &first);
    EXPECT_EQ(types().find(typeid(docks::Winch)), &first);
    // Losing the name does not lose the type: lookup by type index still finds it.
    EXPECT_EQ(types().find(typeid(berths::Winch)), &second);
    ASSERT_NE(first.field("a"), nullptr);
    ASSERT_NE(second.field("b"), nullptr);
    EXPECT_EQ(log.errors().size(), 1u);
}

}  // namespace
}  // namespace engine
