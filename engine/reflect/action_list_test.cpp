// Action lists: scene entries and run-time listeners, the order they run in, their errors,
// and reading entries from scene JSON.
#include "engine/reflect/action_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/reflect/reflect.h"

namespace engine {
namespace {

using nlohmann::json;
using Journal = std::vector<std::string>;

// Notes each call into a shared journal as "<object>.<what>".
class Receiver : public Component {
public:
    // Must be set before any operation but Boom runs, since note() uses it unchecked;
    // Yard::receiver does so.
    Journal* journal = nullptr;
    SceneObject* linked = nullptr;

    // The object's name comes first so that one journal shows the order of calls across several
    // receivers.
    void note(const std::string& what) { journal->push_back(gameObject().name() + "." + what); }
    void Hit() { note("Hit"); }
    void Add(int n) { note("Add(" + std::to_string(n) + ")"); }
    // std::to_string prints six decimals, so 0.5 is noted as "Scale(0.500000)".
    void Scale(float f) { note("Scale(" + std::to_string(f) + ")"); }
    void Say(std::string s) { note("Say(" + s + ")"); }
    void Toggle(bool b) { note(b ? "Toggle(true)" : "Toggle(false)"); }
    // The object parameter makes a string argument in the scene mean a path. The pointer is kept
    // so that a test can check which object arrived, which the journal does not tell.
    void Link(SceneObject* o) {
        linked = o;
        note("Link");
    }
    // Throws before noting anything, so a call shows up in the log and not in the journal.
    void Boom() { throw std::runtime_error("boom"); }

    // These names are what the "op" key of the test entries refers to. Each name has a single
    // signature, so an entry whose argument does not fit it has no other overload to fall back on.
    static void reflect(Reflect<Receiver>& r) {
        r.op("Hit", &Receiver::Hit)
            .op("Add", &Receiver::Add)
            .op("Scale", &Receiver::Scale)
            .op("Say", &Receiver::Say)
            .op("Toggle", &Receiver::Toggle)
            .op("Link", &Receiver::Link)
            .op("Boom", &Receiver::Boom);
    }
};

// Holds one event without a value and one with a float, as reflected fields, so that the tests
// read and write them through the same codec as a scene.
class Emitter : public Component {
public:
    ActionList onFire;
    Event<float> onValue;

    static void reflect(Reflect<Emitter>& r) { r.field("onFire", &Emitter::onFire).field("onValue", &Emitter::onValue); }
};

// /A and /B receive, /Door is a bare object, /Holder carries the lists.
struct Yard {
    // The order of these members matters. The references below are initialised by calls that use
    // both the journal and the world, so these two must come first. The journal also outlives the
    // world, whose receivers point to it.
    Journal j;
    World w;
    Receiver& a = receiver("A");
    Receiver& b = receiver("B");
    SceneObject& door = w.CreateObject("Door");
    Emitter& emitter = *w.CreateObject("Holder").AddComponent<Emitter>();

    // Runs during Yard's own construction, so it may touch only the members declared above its
    // callers.
    Receiver& receiver(const char* name) {
        auto* r = w.CreateObject(name).AddComponent<Receiver>();
        r->journal = &j;
        return *r;
    }

    // Reads the field as the scene loader does, then resolves the object paths.
    LoadContext load(const char* field, const json& entries) {
        // Holds the errors and the queued fixups of one load, and is returned so that a test can
        // inspect the errors.
        LoadContext cx;
        cx.file = "scene.json";
        // Captures this Yard, so the returned context must not resolve anything after the Yard is
        // gone.
        cx.resolve = [this](std::string_view path) { return w.Find(path); };
        // The field name becomes the root of the JSON pointers, which is why expected errors start
        // with "/onFire" or "/onValue".
        typeOf<Emitter>().field(field)->read(&emitter, entries, cx, std::string("/") + field);
        // Resolving has to wait until the whole list is read, and must happen before the list is
        // changed again, since the fixups point into its entries. The size is read on each turn,
        // so a fixup added by another would run as well.
        for (std::size_t i = 0; i < cx.fixups.size(); ++i) cx.fixups[i](cx);
        return cx;
    }
    // A failed ASSERT leaves only this function; the calling test carries on.
    void loadOk(const char* field, const char* entries) {
        LoadContext cx = load(field, json::parse(entries));
        ASSERT_TRUE(cx.ok()) << ::testing::PrintToString(cx.errors);
    }
};

// The listeners are added before the entries are loaded, so the expected order cannot come from
// the time of adding. Naming B before A likewise shows that list order counts, not the order in
// which the objects were created.
TEST(ActionList, SceneEntriesRunFirstThenListenersInTheOrderAdded) {
    Yard y;
    y.emitter.onFire.AddListener([&] { y.j.push_back("listener 1"); });
    y.emitter.onFire.AddListener([&] { y.j.push_back("listener 2"); });
    y.loadOk("onFire", R"([{"target": "/B", "component": "Receiver", "op": "Hit"},
                          {"target": "/A", "component": "Receiver", "op": "Add", "arg": 3}])");
    y.emitter.onFire.Invoke();
    EXPECT_EQ(y.j, (Journal{"B.Hit", "A.Add(3)", "listener 1", "listener 2"}));
}

TEST(ActionList, FixedArgumentsOfEveryKindReachTheOperation) {
    Yard y;
    // The two Scale entries cover a fraction and a whole number: 2 has no Int overload to go to
    // and arrives as 2.0. "hello" and "/Door" are both JSON strings; the operation decides that
    // one is text and the other an object.
    y.loadOk("onFire", R"([{"target": "/A", "component": "Receiver", "op": "Add", "arg": -4},
                          {"target": "/A", "component": "Receiver", "op": "Scale", "arg": 0.5},
                          {"target": "/A", "component": "Receiver", "op": "Scale", "arg": 2},
                          {"target": "/A", "component": "Receiver", "op": "Say", "arg": "hello"},
                          {"target": "/A", "component": "Receiver", "op": "Toggle", "arg": true},
                          {"target": "/A", "component": "Receiver", "op": "Link", "arg": "/Door"}])");
    y.emitter.onFire.Invoke();
    EXPECT_EQ(y.j, (Journal{"A.Add(-4)", "A.Scale(0.500000)", "A.Scale(2.000000)", "A.Say(hello)",
                            "A.Toggle(true)", "A.Link"}));
    // Compares addresses, so it must be the very object in the world that was passed.
    EXPECT_EQ(y.a.linked, &y.door);
}

// No Invoke is running when the listeners are removed, so they are erased at once and the count is
// zero.
TEST(ActionList, RemoveAllListenersKeepsTheSceneEntries) {
    Yard y;
    y.loadOk("onFire", R"([{"target": "/A", "component": "Receiver", "op": "Hit"}])");
    y.emitter.onFire.AddListener([&] { y.j.push_back("listener"); });
    y.emitter.onFire.RemoveAllListeners();
    y.emitter.onFire.Invoke();
    EXPECT_EQ(y.j, (Journal{"A.Hit"}));
    EXPECT_EQ(y.emitter.onFire.listenerCount(), 0u);
}

// Takes out the middle one of three, so that both the listener before it and the one after it are
// seen to survive.
TEST(ActionList, RemoveListenerTakesOutOnlyThatOne) {
    Journal j;
    ActionList list;
    list.AddListener([&] { j.push_back("1"); });
    ListenerId second = list.AddListener([&] { j.push_back("2"); });
    list.AddListener([&] { j.push_back("3"); });
    list.RemoveListener(second);
    list.Invoke();
    EXPECT_EQ(j, (Journal{"1", "3"}));
}

// During the first Invoke the list has two listeners, and that count is fixed before the loop. The
// first empties its own slot and appends a third, which lies beyond the count. The slot is erased
// only after the loop, so "stays" is not skipped. The second Invoke then finds "stays" and
// "added".
TEST(ActionList, ListenersMayRemoveThemselvesAndAddOthersWhileInvoked) {
    Journal j;
    ActionList list;
    ListenerId self = 0;
    // The id is known only after AddListener returns, so the lambda has to capture `self` by
    // reference.
    self = list.AddListener([&] {
        j.push_back("once");
        list.RemoveListener(self);
        // Still works after the listener has removed itself, because Invoke runs a copy of the
        // function that keeps the captures alive.
        list.AddListener([&] { j.push_back("added"); });
    });
    list.AddListener([&] { j.push_back("stays"); });
    list.Invoke();
    EXPECT_EQ(j, (Journal{"once", "stays"}));   // what was added runs from the next call on
    j.clear();
    list.Invoke();
    EXPECT_EQ(j, (Journal{"stays", "added"}));
    EXPECT_EQ(list.listenerCount(), 2u);
}

// Door has no receiver, which shows that such an entry needs no matching component. The second
// load replaces the first entry, so only SetActive(true) runs the second time.
TEST(ActionList, SceneObjectEntrySwitchesItsTargetOnAndOff) {
    Yard y;
    y.loadOk("onFire", R"([{"target": "/Door", "component": "SceneObject", "op": "SetActive", "arg": false}])");
    y.emitter.onFire.Invoke();
    EXPECT_FALSE(y.door.activeSelf());
    y.loadOk("onFire", R"([{"target": "/Door", "component": "SceneObject", "op": "SetActive", "arg": true}])");
    y.emitter.onFire.Invoke();
    EXPECT_TRUE(y.door.activeSelf());
}

// Puts the failing entry between two good ones and adds a listener. The same journal is expected
// in each case, so a failure may neither stop what follows nor repeat it.
TEST(ActionList, BrokenEntryLogsOneErrorAndTheRestStillRun) {
    struct Case {
        const char* name;
        // Runs after loading, because an object or component that was already missing would be
        // reported as a load error instead. The throwing case needs no change.
        std::function<void(Yard&)> breakB;
        std::string error;
    };
    const Case cases[] = {
        {"target destroyed", [](Yard& y) { y.w.DestroyImmediate(y.b.gameObject()); },
         "action list: Receiver.Boom: the target object is missing or destroyed"},
        {"component removed", [](Yard& y) { y.w.DestroyImmediate(y.b); },
         "action list: Receiver.Boom: /B has no Receiver"},
        {"operation throws", [](Yard&) {}, "Receiver on /B: Boom: boom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, since the previous one may have lost B.
        Yard y;
        y.loadOk("onFire", R"([{"target": "/A", "component": "Receiver", "op": "Hit"},
                              {"target": "/B", "component": "Receiver", "op": "Boom"},
                              {"target": "/A", "component": "Receiver", "op": "Add", "arg": 1}])");
        y.emitter.onFire.AddListener([&] { y.j.push_back("listener"); });
        c.breakB(y);
        // Created after loading and breaking, right before the call whose errors are checked.
        LogCapture log;
        y.emitter.onFire.Invoke();
        EXPECT_EQ(log.errors(), (std::vector<std::string>{c.error}));
        EXPECT_EQ(y.j, (Journal{"A.Hit", "A.Add(1)", "listener"}));
    }
}

// This listener is added without an owner or operation, so the error line has only the general
// name and the exception's text.
TEST(ActionList, FailingListenerIsLoggedAndTheNextStillRuns) {
    Journal j;
    ActionList list;
    list.AddListener([] { throw std::runtime_error("boom"); });
    list.AddListener([&] { j.push_back("next"); });
    LogCapture log;
    list.Invoke();
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"action list listener: boom"}));
    EXPECT_EQ(j, (Journal{"next"}));
}

// A component's run-time listener fails as its scene entries do: the line names the
// component, its object and the operation (and a Ref field it found unset).
class Listener : public Component {
public:
    // Never set in these tests; the expected message quotes the name it is registered under.
    Ref<SceneObject> door;
    static void reflect(Reflect<Listener>& r) { r.field("door", &Listener::door); }
    // Using the unset reference throws before SetActive is reached, and that exception is what the
    // test looks for.
    void Open() { door->SetActive(true); }
};

// Covers both ways of reporting: with the owner alive the line names the component and its path,
// and with the owner destroyed only the operation is left to name. The "next" listener must run in
// each case.
TEST(ActionList, ComponentsListenerErrorNamesTheComponentAndTheOperation) {
    struct Case {
        const char* name;
        std::function<void(Listener&, ActionList&)> add;
        std::string error;
    };
    const Case cases[] = {
        {"a failing operation",
         [](Listener& l, ActionList& list) {
             list.AddListener(l, "Ring", [] { throw std::runtime_error("no bell"); });
         },
         "Listener on /Hall/Porter: Ring: no bell"},
        {"an unset reference",
         [](Listener& l, ActionList& list) { list.AddListener(l, "Open", [&l] { l.Open(); }); },
         "Listener on /Hall/Porter: Open: reference \"door\" not set"},
        {"its component gone", [](Listener& l, ActionList& list) {
             list.AddListener(l, "Ring", [] { throw std::runtime_error("no bell"); });
             // The handle was taken while the component lived and no longer resolves afterwards.
             // The callback itself does not touch the component, so the list can still run it.
             l.world().DestroyImmediate(l);
         },
         "action list listener Ring: no bell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& hall = w.CreateObject("Hall");
        // Made a child of Hall so that the expected path "/Hall/Porter" shows the full path and
        // not just the object's name.
        auto& listener = *w.CreateObject("Porter", &hall.transform()).AddComponent<Listener>();
        // A local list rather than a field of the component, so it is still there after the
        // component is destroyed.
        ActionList list;
        Journal j;
        c.add(listener, list);
        list.AddListener([&] { j.push_back("next"); });
        LogCapture log;
        list.Invoke();
        EXPECT_EQ(log.errors(), (std::vector<std::string>{c.error}));
        EXPECT_EQ(j, (Journal{"next"}));
    }
}

// Each case has one mistake and expects exactly one error. Wrong shapes, types and operations are
// found while reading; paths that lead nowhere and missing components are found when the fixups
// run. In the last case the pointer must give index 1, since the first entry is good.
TEST(ActionList, BadEntriesNameThePointerAndWhatWasExpected) {
    struct Case {
        const char* entries;   // JSON
        std::string error;
    };
    const Case cases[] = {
        {R"({})", "scene.json: /onFire: expected an array of {target, component, op, arg} entries, got an object {}"},
        {R"([3])", "scene.json: /onFire/0: expected an object {target, component, op, arg}, got 3"},
        {R"([{"target": "/A", "component": "Nope", "op": "Hit"}])",
         "scene.json: /onFire/0/component: unknown component type \"Nope\""},
        {R"([{"target": "/A", "component": "Receiver", "op": "Missing"}])",
         "scene.json: /onFire/0/op: no operation Receiver.Missing taking no argument (does it need an \"arg\"?)"},
        {R"([{"target": "/A", "component": "Receiver", "op": "Add"}])",
         "scene.json: /onFire/0/op: no operation Receiver.Add taking no argument (does it need an \"arg\"?)"},
        {R"([{"target": "/A", "component": "Receiver", "op": "Add", "arg": "x"}])",
         "scene.json: /onFire/0/op: no operation Receiver.Add taking a string"},
        {R"([{"target": "/A", "component": "Receiver", "op": "Hit", "arg": true}])",
         "scene.json: /onFire/0/op: no operation Receiver.Hit taking a bool"},
        {R"([{"target": "/A", "component": "Receiver", "op": "Toggle", "arg": [1]}])",
         "scene.json: /onFire/0/arg: expected a number, string or bool argument, got an array [1]"},
        {R"([{"target": "/Door", "component": "SceneObject", "op": "SetActive"}])",
         "scene.json: /onFire/0/op: no operation SceneObject.SetActive taking no argument (does it need an \"arg\"?)"},
        {R"([{"target": "/Door", "component": "SceneObject", "op": "Destroy", "arg": true}])",
         "scene.json: /onFire/0/op: no operation SceneObject.Destroy taking a bool"},
        {R"([{"target": 5, "component": "Receiver", "op": "Hit"}])",
         "scene.json: /onFire/0/target: expected a string \"target\""},
        {R"([{"target": "/A", "component": "Receiver"}])", "scene.json: /onFire/0/op: expected a string \"op\""},
        {R"([{"target": "/A", "component": "Receiver", "op": "Hit", "when": 1}])",
         "scene.json: /onFire/0/when: unknown key \"when\" (expected target, component, op, arg)"},
        {R"([{"target": "/Nowhere", "component": "Receiver", "op": "Hit"}])",
         "scene.json: /onFire/0/target: no object at path \"/Nowhere\""},
        {R"([{"target": "/Door", "component": "Receiver", "op": "Hit"}])",
         "scene.json: /onFire/0/target: object \"/Door\" has no Receiver component"},
        {R"([{"target": "/A", "component": "Receiver", "op": "Link", "arg": "/Nowhere"}])",
         "scene.json: /onFire/0/arg: no object at path \"/Nowhere\""},
        {R"([{"target": "/A", "component": "Receiver", "op": "Hit"}, {"target": "/A", "component": "Nope", "op": "Hit"}])",
         "scene.json: /onFire/1/component: unknown component type \"Nope\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        Yard y;
        // Uses load() and not loadOk(), as errors are the expected result here.
        LoadContext cx = y.load("onFire", json::parse(c.entries));
        EXPECT_EQ(cx.errors, (std::vector<std::string>{c.error}));
    }
}

// Shows the three outcomes for a float event invoked with 0.25: Scale without an argument gets
// 0.25, Scale with a fixed 1.5 ignores it, and Hit takes nothing. The listener gets the event's
// value too.
TEST(ActionList, FloatEventPassesItsValueToEntriesWithoutAFixedArgument) {
    Yard y;
    y.loadOk("onValue", R"([{"target": "/A", "component": "Receiver", "op": "Scale"},
                           {"target": "/B", "component": "Receiver", "op": "Scale", "arg": 1.5},
                           {"target": "/B", "component": "Receiver", "op": "Hit"}])");
    y.emitter.onValue.AddListener([&](float v) { y.j.push_back("listener " + std::to_string(v)); });
    y.emitter.onValue.Invoke(0.25f);
    EXPECT_EQ(y.j, (Journal{"A.Scale(0.250000)", "B.Scale(1.500000)", "B.Hit", "listener 0.250000"}));
    // Say takes a string, so neither a call without argument nor the float value fits. This load
    // replaces the entries above, which is why it comes after their check.
    LoadContext cx = y.load("onValue", json::parse(R"([{"target": "/A", "component": "Receiver", "op": "Say"}])"));
    EXPECT_EQ(cx.errors, (std::vector<std::string>{"scene.json: /onValue/0/op: no operation Receiver.Say taking no "
                                                   "argument (does it need an \"arg\"?)"}));
}

// Loads into the float event so that the last entry, Scale without an argument, can be dynamic. It
// must be written without an "arg" again, or a second read would turn it into a fixed value.
TEST(ActionList, EntriesWriteBackAsTheyWereRead) {
    Yard y;
    const json entries = json::parse(R"([
        {"target": "/A", "component": "Receiver", "op": "Hit"},
        {"target": "/A", "component": "Receiver", "op": "Add", "arg": 3},
        {"target": "/B", "component": "Receiver", "op": "Say", "arg": "hi"},
        {"target": "/B", "component": "Receiver", "op": "Link", "arg": "/Door"},
        {"target": "/Door", "component": "SceneObject", "op": "SetActive", "arg": false},
        {"target": "/A", "component": "Receiver", "op": "Scale"}])");
    ASSERT_TRUE(y.load("onValue", entries).ok());
    // Writes references as full paths, the same form the entries use, so the two JSON values can
    // be compared directly.
    WriteContext wx{[](const SceneObject* o) { return o->path(); }};
    EXPECT_EQ(typeOf<Emitter>().field("onValue")->write(&y.emitter, wx), entries);
}

}  // namespace
}  // namespace engine
