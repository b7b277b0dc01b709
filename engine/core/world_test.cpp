// Lifecycle, frame order, activation and destruction.
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/reflect/reflect.h"
#include "engine/testing/probe.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Probe;
using testing::addProbe;

// Tests drive a World by hand, one frame() call at a time, and most compare the callbacks that
// Probe components wrote into a Journal with an exact expected list. The usual path is to build
// objects, take() the journal to drop the setup calls, do one thing, then take() again and
// compare. Worlds are built inside the tests, so no world state passes between them. Small
// components defined next to their tests act from inside Start or Update, to check changes made
// while the world is walking its components. Other tests look at lookup, reparenting, scene
// unloading, logged errors and frame timing.
constexpr double kFrame = 1.0 / 60;

// Swaps the journal with an empty one, so the caller gets what was recorded since the last take
// and the probes go on writing to the same, now empty, object.
Journal take(Journal& j) {
    Journal out;
    out.swap(j);
    return out;
}

TEST(WorldLifecycle, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
    // The journal is declared before the world so that it outlives the probes that write to it.
    Journal j;
    World w;
    addProbe(w, j, "a");
    EXPECT_EQ(take(j), (Journal{"a.Awake", "a.OnEnable"}));
    w.frame(kFrame);
    EXPECT_EQ(take(j), (Journal{"a.Start", "a.Update", "a.LateUpdate"}));
    w.frame(kFrame);   // 2/60 s have passed: the first 0.02 s fixed step comes before Update
    EXPECT_EQ(take(j), (Journal{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(WorldLifecycle, FixedStepsComeFirstAndFollowGameTime) {
    Journal j;
    World w;
    addProbe(w, j, "a");
    w.frame(kFrame);   // first frame: no FixedUpdate before Start
    take(j);
    int fixed = 0;
    // 61 frames in all make about 1.017 s of game time, which holds 50 whole steps of 0.02 s; the
    // frame run before the loop keeps the sum clear of the 1.0 s edge, where rounding could cost a
    // step.
    for (int i = 0; i < 60; ++i) {
        w.frame(kFrame);
        for (auto& e : take(j)) fixed += e == "a.FixedUpdate";
    }
    EXPECT_EQ(fixed, 50);   // one second of 0.02 s steps
    w.setTimeScale(0);
    for (int i = 0; i < 10; ++i) w.frame(kFrame);
    for (auto& e : take(j)) EXPECT_NE(e, "a.FixedUpdate");
}

TEST(WorldLifecycle, NegativeTimeScaleIsRefused) {
    World w;
    w.setTimeScale(0.5);
    w.setTimeScale(-1);
    EXPECT_EQ(w.timeScale(), 0.5);
}

TEST(WorldLifecycle, FrameTimeIsClamped) {
    World w;
    w.frame(5.0);
    // The 5 s are cut before use, and both the unscaled delta and the game time move by the limit.
    // Uncut, 5 s would make 250 fixed steps due.
    EXPECT_DOUBLE_EQ(w.unscaledDeltaTime(), World::kMaxFrameTime);
    EXPECT_DOUBLE_EQ(w.time(), World::kMaxFrameTime);
}

// A component whose Start activates another object: that object starts in the same pass.
class Activator : public Component {
public:
    Ref<SceneObject> target;
    Journal* journal = nullptr;

protected:
    void Start() override {
        journal->push_back("activator.Start");
        target->SetActive(true);
    }
};

TEST(WorldLifecycle, ObjectActivatedDuringStartPassStartsInSamePass) {
    Journal j;
    World w;
    // The last argument leaves the per-frame calls out of the journal, so only the calls around
    // activation, Start and destruction show.
    Probe& late = addProbe(w, j, "level", nullptr, false);
    late.gameObject().SetActive(false);
    SceneObject& boot = w.CreateObject("boot");
    boot.SetActive(false);
    auto* a = boot.AddComponent<Activator>();
    a->target = &late.gameObject();
    a->journal = &j;
    boot.SetActive(true);
    take(j);
    w.frame(kFrame);
    // OnEnable runs inside the SetActive call, so it lands between the activator's entry and
    // level's own Start. Awake is absent because it already ran at creation, while level was
    // active.
    EXPECT_EQ(take(j), (Journal{"activator.Start", "level.OnEnable", "level.Start"}));
}

class ActivateInUpdate : public Component {
public:
    Ref<SceneObject> target;

protected:
    void Update() override { target->SetActive(true); }
};

TEST(WorldLifecycle, ObjectActivatedDuringUpdateStartsNextFrame) {
    Journal j;
    World w;
    Probe& p = addProbe(w, j, "p");
    p.gameObject().SetActive(false);
    w.CreateObject("trigger").AddComponent<ActivateInUpdate>()->target = &p.gameObject();
    take(j);
    w.frame(kFrame);
    EXPECT_EQ(take(j), (Journal{"p.OnEnable"}));
    w.frame(kFrame);
    // Two frames make 2/60 s, so a 0.02 s step is due here, yet p has no FixedUpdate: fixed steps
    // run before the start pass and pass over a component that hasn't started.
    EXPECT_EQ(take(j), (Journal{"p.Start", "p.Update", "p.LateUpdate"}));
}

TEST(WorldActivation, HierarchyTurnsOnAndOffTogether) {
    Journal j;
    World w;
    Probe& parent = addProbe(w, j, "parent", nullptr, false);
    Probe& child = addProbe(w, j, "child", &parent.transform(), false);
    take(j);
    parent.gameObject().SetActive(false);
    // Switching the parent off leaves the child's own flag alone; only the combined state, its own
    // flag and its ancestors', turns false.
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_TRUE(child.gameObject().activeSelf());
    EXPECT_EQ(take(j), (Journal{"parent.OnDisable", "child.OnDisable"}));
    parent.gameObject().SetActive(false);   // already off: nothing
    child.gameObject().SetActive(false);    // under an inactive parent: no calls
    EXPECT_TRUE(take(j).empty());
    // The child was switched off on its own in between, so the parent coming back doesn't enable
    // it.
    parent.gameObject().SetActive(true);
    EXPECT_EQ(take(j), (Journal{"parent.OnEnable"}));
    child.gameObject().SetActive(true);
    EXPECT_EQ(take(j), (Journal{"child.OnEnable"}));
}

TEST(WorldActivation, AwakeWaitsForFirstActivationAndRunsForDisabledComponents) {
    Journal j;
    World w;
    SceneObject& o = w.CreateObject("o");
    // An inactive object holds back Awake, which leaves time to set the journal and label the
    // probe writes with.
    o.SetActive(false);
    auto* p = o.AddComponent<Probe>();
    p->journal = &j;
    p->label = "p";
    p->setEnabled(false);
    EXPECT_TRUE(j.empty());
    o.SetActive(true);
    // Awake depends only on the object being active, OnEnable on the component being enabled too,
    // so here it is Awake alone.
    EXPECT_EQ(take(j), (Journal{"p.Awake"}));
    p->setEnabled(true);
    EXPECT_EQ(take(j), (Journal{"p.OnEnable"}));
    p->setEnabled(false);
    EXPECT_EQ(take(j), (Journal{"p.OnDisable"}));
}

TEST(WorldActivation, DisabledComponentGetsNoFrameCalls) {
    Journal j;
    World w;
    Probe& p = addProbe(w, j, "p");
    w.frame(kFrame);
    p.setEnabled(false);
    take(j);
    w.frame(kFrame);
    EXPECT_EQ(take(j), (Journal{}));
    p.setEnabled(true);
    w.frame(kFrame);
    // Start isn't repeated after re-enabling. Game time reaches 0.05 s in this third frame, so one
    // step falls due, at 0.04 s; the step at 0.02 s fell in the disabled frame and isn't made up
    // for.
    EXPECT_EQ(take(j), (Journal{"p.OnEnable", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST(WorldDestroy, DestroyWaitsForEndOfFrameImmediateDoesNot) {
    Journal j;
    World w;
    Probe& a = addProbe(w, j, "a", nullptr, false);
    Probe& b = addProbe(w, j, "b", nullptr, false);
    // Refs are taken before anything is destroyed, as the plain references a and b dangle once
    // their objects are gone.
    Ref<SceneObject> ra = &a.gameObject(), rb = &b.gameObject();
    w.Destroy(a.gameObject());
    EXPECT_TRUE(ra);   // still there until the frame ends
    w.DestroyImmediate(b.gameObject());
    EXPECT_FALSE(rb);
    take(j);
    w.frame(kFrame);
    EXPECT_FALSE(ra);
    // A pending Destroy doesn't take the object out of the frame: a still gets its Start, then
    // OnDisable and OnDestroy at the end.
    EXPECT_EQ(take(j), (Journal{"a.Start", "a.OnDisable", "a.OnDestroy"}));
}

TEST(WorldDestroy, DestroyingParentTakesChildrenAndRefsGoNull) {
    Journal j;
    World w;
    Probe& parent = addProbe(w, j, "parent", nullptr, false);
    Probe& child = addProbe(w, j, "child", &parent.transform(), false);
    Ref<Probe> rc = &child;
    Ref<Transform> rt = &child.transform();
    take(j);
    w.DestroyImmediate(parent.gameObject());
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rt);
    // The whole subtree is disabled before the first OnDestroy, parent first in both rounds.
    EXPECT_EQ(take(j), (Journal{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"}));
    EXPECT_THROW(rc->label, MissingReference);
    EXPECT_EQ(w.Find("parent"), nullptr);
}

TEST(WorldDestroy, DestroyingAComponentLeavesTheObject) {
    Journal j;
    World w;
    Probe& p = addProbe(w, j, "p", nullptr, false);
    SceneObject& o = p.gameObject();
    take(j);
    w.Destroy(p);
    w.frame(kFrame);
    EXPECT_EQ(take(j), (Journal{"p.Start", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(o.activeInHierarchy());
}

class SelfDestroyer : public Component {
protected:
    void Update() override { world().DestroyImmediate(gameObject()); }
};

TEST(WorldDestroy, DestroyImmediateOfSelfInsideUpdateIsSafe) {
    Journal j;
    World w;
    w.CreateObject("x").AddComponent<SelfDestroyer>();
    addProbe(w, j, "after", nullptr, true);
    w.frame(kFrame);
    w.frame(kFrame);
    EXPECT_EQ(w.Find("x"), nullptr);
    // One Update for each frame: the removal neither skips the next component in the first frame
    // nor disturbs the second.
    EXPECT_EQ(std::count(j.begin(), j.end(), "after.Update"), 2);
}

class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST(WorldRobustness, ExceptionInCallbackIsLoggedOnceAndFrameGoesOn) {
    Journal j;
    World w;
    LogCapture capture;
    SceneObject& parent = w.CreateObject("Level");
    w.CreateObject("Bad", &parent.transform()).AddComponent<Thrower>();
    addProbe(w, j, "after");
    w.frame(kFrame);
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"Thrower on /Level/Bad: Update: boom"}));
    // The probe was added after the thrower, so finding its Update shows that the exception ended
    // one callback and not the pass.
    EXPECT_NE(std::find(j.begin(), j.end(), "after.Update"), j.end());
}

// Dereferences one of its references on its first frame.
class Walker : public Component {
public:
    Ref<SceneObject> ground;
    std::vector<Ref<SceneObject>> waypoints;
    std::function<void(Walker&)> use;
    // The names registered here are the ones the errors show. A Ref outside a registered field,
    // such as a local copy, has no name to give.
    static void reflect(Reflect<Walker>& r) { r.field("ground", &Walker::ground).field("waypoints", &Walker::waypoints); }

protected:
    void Start() override { use(*this); }
};

// The designer reads which field to set, as the scene names it.
TEST(WorldRobustness, UnsetReferenceErrorNamesItsField) {
    struct Case {
        const char* name;
        std::function<void(Walker&)> use;
        std::string error;
    };
    const Case cases[] = {
        {"a field left unset", [](Walker& w) { w.ground->name(); }, "reference \"ground\" not set"},
        {"a field whose object is gone",
         [](Walker& w) {
             // The object is made and destroyed within Start, so ground was set once and now
             // points to nothing live; the message tells this from a field that was never set.
             SceneObject& floor = w.world().CreateObject("Floor");
             w.ground = &floor;
             w.world().DestroyImmediate(floor);
             w.ground->name();
         },
         "reference \"ground\" to a destroyed object"},
        {"an entry of a list",
         [](Walker& w) {
             // Entry 0 is valid, so the loop gets past it and stops at the null entry; the index
             // in the message is zero-based.
             w.waypoints = {&w.gameObject(), nullptr, &w.gameObject()};
             for (auto& p : w.waypoints) p->name();
         },
         "reference \"waypoints[1]\" not set"},
        {"a copy held elsewhere",
         [](Walker& w) {
             Ref<SceneObject> copy = w.ground;
             copy->name();
         },
         "reference not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        LogCapture capture;
        SceneObject& level = w.CreateObject("Levels");
        auto& walker = *w.CreateObject("L1", &level.transform()).AddComponent<Walker>();
        // Must be set before the frame, because Start calls it and an empty function would throw
        // an error of its own.
        walker.use = c.use;
        w.frame(kFrame);
        EXPECT_EQ(capture.errors(), (std::vector<std::string>{"Walker on /Levels/L1: Start: " + c.error}));
    }
}

TEST(WorldFind, ByNamePathAndTag) {
    World w;
    SceneObject& canvas = w.CreateObject("Canvas");
    SceneObject& gp = w.CreateObject("GamePlay", &canvas.transform());
    gp.setTag("Player");
    SceneObject& hidden = w.CreateObject("Hidden", &canvas.transform());
    hidden.SetActive(false);
    EXPECT_EQ(w.Find("/Canvas/GamePlay"), &gp);
    EXPECT_EQ(w.Find("GamePlay"), &gp);
    EXPECT_EQ(w.Find("Hidden"), nullptr);           // by name: active objects only
    EXPECT_EQ(w.Find("/Canvas/Hidden"), &hidden);   // by path: any
    EXPECT_EQ(w.Find("/Canvas/Nope"), nullptr);
    EXPECT_EQ(w.FindWithTag("Player"), &gp);
    EXPECT_EQ(gp.path(), "/Canvas/GamePlay");
}

TEST(WorldFind, ComponentsByTypeSkipInactiveUnlessAsked) {
    Journal j;
    World w;
    Probe& a = addProbe(w, j, "a", nullptr, false);
    Probe& b = addProbe(w, j, "b", nullptr, false);
    a.gameObject().SetActive(false);
    EXPECT_EQ(w.FindObjectOfType<Probe>(), &b);
    EXPECT_EQ(w.FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(w.FindObjectsOfType<Probe>().size(), 1u);
}

TEST(WorldScenes, KeptObjectsSurviveUnloadAndAskingForAChildKeepsItsRoot) {
    Journal j;
    World w;
    SceneObject& root = w.CreateObject("Manager");
    SceneObject& child = w.CreateObject("Panel", &root.transform());
    w.CreateObject("Level");
    // Keeping the child marks the topmost object above it, and with that the whole tree; a kept
    // child under a root that is unloaded would lose its parent.
    w.DontDestroyOnLoad(child);
    EXPECT_TRUE(root.keptAcrossLoads());
    EXPECT_TRUE(child.keptAcrossLoads());
    Ref<SceneObject> r = &root, c = &child;
    w.unloadScenes();
    EXPECT_TRUE(r);
    EXPECT_TRUE(c);
    EXPECT_EQ(w.Find("Level"), nullptr);
    EXPECT_EQ(w.Find("/Manager/Panel"), &child);
}

TEST(WorldHierarchy, ReparentKeepsWorldPoseAndRefusesCycles) {
    World w;
    SceneObject& a = w.CreateObject("a");
    SceneObject& b = w.CreateObject("b");
    a.transform().setPosition({1, 2, 3});
    b.transform().setPosition({10, 0, 0});
    b.transform().setLocalScale({2, 2, 2});
    a.transform().SetParent(&b.transform());
    EXPECT_NEAR(glm::length(a.transform().position() - glm::vec3(1, 2, 3)), 0, 1e-5);
    // The local position is worked out from the new parent: (1 - 10) / 2 = -4.5, b's offset taken
    // off and its scale divided out.
    EXPECT_NEAR(a.transform().localPosition().x, -4.5f, 1e-5);
    // b is already a's parent, so this would close a loop; the call returns false and b stays a
    // root.
    EXPECT_FALSE(b.transform().SetParent(&a.transform()));
    EXPECT_EQ(b.transform().parent(), nullptr);
}

TEST(WorldHierarchy, ReparentUnderInactiveParentDisables) {
    Journal j;
    World w;
    Probe& p = addProbe(w, j, "p", nullptr, false);
    SceneObject& off = w.CreateObject("off");
    off.SetActive(false);
    take(j);
    p.transform().SetParent(&off.transform());
    EXPECT_EQ(take(j), (Journal{"p.OnDisable"}));
    EXPECT_FALSE(p.gameObject().activeInHierarchy());
}

// Where a frame's time goes: each part gets the time spent in it (lower bounds only; the
// machine may be slower, never faster than a sleep), and nothing is measured unless asked.
class Sleeper final : public Component {
public:
    void Update() override { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }
    void LateUpdate() override { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
};

// What a cache of the hierarchy (the UI's node list) relies on to know it is still good.
TEST(WorldHierarchy, EveryChangeToParentsChildrenOrRootsRaisesTheChangeCount) {
    struct Case {
        const char* name;
        // a comes in with two children, A1 then A2, and b as a root with none; the GetChild
        // indexes in the cases count on that.
        std::function<void(World&, SceneObject& a, SceneObject& b)> change;
    };
    const Case cases[] = {
        {"an object created under another", [](World& w, SceneObject& a, SceneObject&) { w.CreateObject("C", &a.transform()); }},
        {"a root created", [](World& w, SceneObject&, SceneObject&) { w.CreateObject("C"); }},
        {"a loader's object built", [](World& w, SceneObject& a, SceneObject&) {
             w.constructObject("C", &a, w.activeScene());
         }},
        {"reparented", [](World&, SceneObject& a, SceneObject& b) { b.transform().SetParent(&a.transform()); }},
        {"made a root", [](World&, SceneObject& a, SceneObject&) {
             a.transform().GetChild(0)->SetParent(nullptr);
         }},
        {"reordered among siblings", [](World&, SceneObject& a, SceneObject&) {
             a.transform().GetChild(1)->SetSiblingIndex(0);
         }},
        {"a child destroyed at once", [](World& w, SceneObject& a, SceneObject&) {
             w.DestroyImmediate(a.transform().GetChild(0)->gameObject());
         }},
        {"a child destroyed at the end of the frame", [](World& w, SceneObject& a, SceneObject&) {
             w.Destroy(a.transform().GetChild(0)->gameObject());
             w.frame(0.01);
         }},
        {"kept across loads", [](World& w, SceneObject& a, SceneObject&) { w.DontDestroyOnLoad(a); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        SceneObject& a = w.CreateObject("A");
        SceneObject& b = w.CreateObject("B");
        w.CreateObject("A1", &a.transform());
        w.CreateObject("A2", &a.transform());
        const std::uint64_t before = w.hierarchyChanges();
        k.change(w, a, b);
        EXPECT_GT(w.hierarchyChanges(), before);
    }
}

TEST(WorldFrameParts, EachPartGetsTheTimeSpentInIt) {
    World w;
    w.CreateObject("Sleepy").AddComponent<Sleeper>();
    w.frame(1.0 / 60);
    // This frame slept for at least 15 ms, so zeros show that measuring was off rather than that
    // no time passed.
    for (double s : w.frameParts()) EXPECT_EQ(s, 0) << "not measured unless asked";
    w.measureFrameParts(true);
    w.frame(1.0 / 60);
    const auto& parts = w.frameParts();
    EXPECT_GE(parts[static_cast<std::size_t>(FramePart::Update)], 0.005);
    EXPECT_GE(parts[static_cast<std::size_t>(FramePart::LateUpdate)], 0.010);
}

}  // namespace
}  // namespace engine
