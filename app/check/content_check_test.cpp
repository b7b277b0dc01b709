// `shipyard check`: each kind of mistake in a small scene gives one line naming the file and
// the JSON pointer; a sound scene gives none; the command's status says which it was.
#include "app/check/content_check.h"

#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/check_command.h"
#include "app/register_types.h"
#include "engine/scene/scene_test_fixture.h"

namespace shipyard {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A button of 200x80 at anchored (x, y) from the screen's centre.
std::string button(const std::string& name, int x, int y) {
    // Component 2 is the Button, hence the pointers ending in /components/2 below. On a 1280x720
    // screen x 600 puts the centre at 640 + 600 = 1240, so the button covers 1140..1340 and stands
    // 60 past the right edge.
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [200, 80]},
              {"type": "Image"}, {"type": "Button"}]})";
}
// `children` is pasted in as JSON text, so the caller writes the commas between several objects.
// Child j of a canvas that is root i is found at /objects/i/children/j.
std::string canvas(const std::string& children) {
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}";
}
// A zone on a trigger box that reports to /Level's mission.
std::string zone(const std::string& name, const std::string& zoneFields = "", const std::string& collider = R"(, {"type": "BoxCollider", "isTrigger": true})") {
    // Both optional parts are pasted behind a complete JSON value and must therefore begin with a
    // comma. An empty `collider` leaves the object without one, and the zone is component 0 in
    // either case.
    return R"({"name": ")" + name + R"(", "components": [{"type": "OnTriggerAndCollision")" + zoneFields +
           R"(, "On_Trigger": [{"target": "/Level", "component": "MissionAI", "op": "MissionDone"}]})" + collider + "]}";
}
// Has a mission with one complete task, so it adds no finding of its own and can stand in front of
// a case as the target that zone() needs. As a root object its path is /Level.
constexpr const char* kLevel = R"({"name": "Level", "active": false, "components": [{"type": "MissionAI",
    "objective": [{"Statement": "Walk to the office.", "count": 1}]}]})";
// Puts the tag and the name "Player" among the facts the rules compare with, so that zones and
// loading zones in the same folder have somebody to wait for.
constexpr const char* kPlayer = R"({"name": "Player", "tag": "Player"})";
// Two root objects in one string: whatever a case appends after them starts at /objects/2.
constexpr const char* kMenuWithBanner = R"({"name": "Menu", "components": [{"type": "MainMenuUI"}]},
    {"name": "Ads", "components": [{"type": "MorvaSdk", "admobBanner": true}]})";

// A content folder on disk with a build list of two scenes, Main made of the given objects and
// Other empty. Index 1 and the name "Other" are therefore valid targets for scene loads, while
// index 2 is not.
struct Folder {
    engine::testing::ContentDir content;
    explicit Folder(const std::string& objects, const std::string& scenes = R"(["Main", "Other"])") {
        // checkContent needs the component types registered beforehand. The tests build many
        // folders in one process, so this call has to bear being repeated.
        registerAllTypes();
        content.write("build.json", R"({"scenes": )" + scenes + "}");
        content.write("scenes/Main.json", R"({"objects": [)" + objects + "]}");
        content.write("scenes/Other.json", R"({"objects": []})");
    }
    // Each call reads the files anew in a new Checker, so a test may rewrite a file and check the
    // same folder again.
    CheckReport check() const { return checkContent({content.root, {1280, 720}}); }
};

// Builds one scene that comes close to many of the rules without breaking them, so a rule that has
// become too strict shows up here as a finding.
TEST(ContentCheck, ASoundSceneHasNothingToReport) {
    // Content is 2560 wide, two pages of 1280, and starts at the scroll view's left edge, so its
    // centre is at 1280. Page1 at -500 covers 680..880, inside the first page; Page2 at 780 covers
    // 1960..2160, inside the second page of 1280..2560. That button is off the screen at first,
    // yet it must not be reported, because the scroll view has a page for it.
    const std::string pages = R"({"name": "Scroll", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, -200]}, {"type": "ScrollSnap", "pages": 2, "content": "/Canvas/Scroll/Content"}],
      "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
        "pivot": [0, 0.5], "sizeDelta": [2560, 0]}],
        "children": [)" + button("Page1", -500, 0) + ", " + button("Page2", 1280 - 500, 0) + "]}]}";
    // Shed and its parent both start inactive, yet the zone in it must pass: Level2 is in the
    // LevelManager's list and its task switches Shed on through onTaskStart. The counterpart is
    // the case of a zone nothing switches on.
    const std::string later = R"({"name": "Level2", "active": false, "components": [{"type": "MissionAI", "objective": [
        {"Statement": "Then the shed.", "count": 1, "onTaskStart": [{"target": "/Level2/Shed", "component": "SceneObject", "op": "SetActive", "arg": true}]}]}],
      "children": [{"name": "Shed", "active": false, "components": [{"type": "OnTriggerAndCollision", "On_Trigger": [
        {"target": "/Level2", "component": "MissionAI", "op": "MissionDone"}]}, {"type": "BoxCollider", "isTrigger": true}]}]})";
    // Each reference here has its match: both levels exist, objectName finds the player, and
    // loadLevel 1 and "Other" are in the default build list. Play stands at y 320..400, well away
    // from the banner at 670..720.
    Folder f(std::string(kPlayer) + ", " + kLevel + ", " + later + ", " +
             R"({"name": "Levels", "components": [{"type": "LevelManager", "Levels": ["/Level", "/Level2"]}]},)" + zone("Office") + ", " +
             R"({"name": "Load", "components": [{"type": "LoadingObjects", "objectName": "Player"}, {"type": "SphereCollider", "isTrigger": true}]},)" +
             kMenuWithBanner + ", " + canvas(button("Play", 0, 0) + ", " + pages) + "," +
             R"({"name": "Start", "components": [{"type": "loadLevelbutton", "loadLevel": 1}, {"type": "LoadingScene", "level": "Other"}]})");
    CheckReport r = f.check();
    EXPECT_THAT(r.findings, IsEmpty());
    // Main and Other both count, although Other holds no objects.
    EXPECT_EQ(r.scenes, 2);
    EXPECT_EQ(r.fatal, "");
}

// Runs a table of scenes with one mistake each. Since exactly one finding is expected, everything
// around the mistake has to be complete, which is why many cases begin with kPlayer and kLevel.
// Those two take /objects/0 and /objects/1, so the zone under test is then /objects/2.
TEST(ContentCheck, EachKindOfMistakeIsOneLineWithFileAndPointer) {
    struct Case {
        const char* what;
        std::string objects;       // of scenes/Main.json
        const char* line;          // the start of the finding: file and pointer
        const char* says;          // part of what it says
    };
    const std::string zoneOk = zone("Zone");
    // Some numbers behind the layout cases: Back at y 320 has its centre at 360 + 320 = 680 and
    // covers 640..720, which overlaps the banner at 670..720. Level2 at x 1280 in a Content as
    // wide as the screen has its centre at 640 + 1280 = 1920 and covers 1820..2020, which is page
    // 2 (1280..2560) of a view with one page.
    const std::vector<Case> cases = {
        {"a reference to nowhere", std::string(kPlayer) + R"(, {"name": "Levels", "components": [{"type": "LevelManager", "Levels": ["/Lvel"]}]})",
         "scenes/Main.json: /objects/1/components/0/Levels/0: ", "no object at path \"/Lvel\""},
        {"an action-list target to nowhere", std::string(kPlayer) + ", " + kLevel + R"(, {"name": "Zone", "components": [{"type": "OnTriggerAndCollision",
           "On_Trigger": [{"target": "/Levl", "component": "MissionAI", "op": "MissionDone"}]}, {"type": "BoxCollider", "isTrigger": true}]})",
         "scenes/Main.json: /objects/2/components/0/On_Trigger/0/target: ", "/Levl"},
        {"an operation that does not exist", std::string(kPlayer) + ", " + kLevel + R"(, {"name": "Zone", "components": [{"type": "OnTriggerAndCollision",
           "On_Trigger": [{"target": "/Level", "component": "MissionAI", "op": "MisionDone"}]}, {"type": "BoxCollider", "isTrigger": true}]})",
         "scenes/Main.json: /objects/2/components/0/On_Trigger/0/op: ", "MissionAI.MisionDone"},
        {"an operation given another argument", std::string(kPlayer) + ", " + kLevel + R"(, {"name": "Zone", "components": [{"type": "OnTriggerAndCollision",
           "On_Trigger": [{"target": "/Level", "component": "MissionAI", "op": "MissionDone", "arg": "now"}]}, {"type": "BoxCollider", "isTrigger": true}]})",
         "scenes/Main.json: /objects/2/components/0/On_Trigger/0/op: ", "no operation MissionAI.MissionDone taking"},
        {"a missing picture", canvas(R"({"name": "Logo", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "sprites/none.png"}]})"),
         "scenes/Main.json: /objects/0/children/0/components/1/sprite: ", "none.png"},
        {"a missing texture of a mesh", R"({"name": "Hull", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "texture": "textures/none.png"}]})",
         "scenes/Main.json: /objects/0/components/1/texture: ", "texture \"textures/none.png\""},
        {"a missing sound", R"({"name": "Horn", "components": [{"type": "AudioSource", "clip": "audio/none.wav"}]})",
         "scenes/Main.json: /objects/0/components/0/clip: ", "none.wav"},
        {"a zone without a collider", std::string(kPlayer) + ", " + kLevel + ", " + zone("Zone", "", ""),
         "scenes/Main.json: /objects/2/components/0: ", "has no collider on its object"},
        {"a zone on a solid collider", std::string(kPlayer) + ", " + kLevel + ", " + zone("Zone", "", R"(, {"type": "BoxCollider"})"),
         "scenes/Main.json: /objects/2/components/0: ", "no collider of its object is a trigger"},
        {"a zone that reports to nothing", std::string(kPlayer) + R"(, {"name": "Zone", "components": [{"type": "OnTriggerAndCollision"},
           {"type": "BoxCollider", "isTrigger": true}]})",
         "scenes/Main.json: /objects/1/components/0: ", "On_Trigger is empty"},
        {"a zone nothing switches on", std::string(kPlayer) + ", " + kLevel + R"(, {"name": "Later", "active": false, "children": [)" + zone("Zone") + "]}",
         "scenes/Main.json: /objects/2/children/0/components/0: ", "can never report: /Later starts switched off and nothing switches it on"},
        {"a zone waiting for a tag nobody carries", std::string(kPlayer) + ", " + kLevel + ", " + zone("Zone", R"(, "useTag": true, "otherTag": "Playr")"),
         "scenes/Main.json: /objects/2/components/0/otherTag: ", "waits for the tag \"Playr\""},
        {"a loading zone for a name nobody has", std::string(kPlayer) + R"(, {"name": "Load", "components": [{"type": "LoadingObjects",
           "objectName": "crate"}, {"type": "BoxCollider", "isTrigger": true}]})",
         "scenes/Main.json: /objects/1/components/0/objectName: ", "objects named \"crate\""},
        {"a button past the screen's edge", canvas(button("Play", 600, 0)),
         "scenes/Main.json: /objects/0/children/0/components/2: ", "Button on /Canvas/Play (x 1140..1340, y 320..400) lies outside the 1280x720 screen (60 past the right edge)"},
        {"a button under the banner of the menu", std::string(kMenuWithBanner) + ", " + canvas(button("Back", 0, 320)),
         "scenes/Main.json: /objects/2/children/0/components/2: ", "is under the banner (x 0..1280, y 670..720"},
        {"a button on a page the scroll view does not have", canvas(R"({"name": "Scroll", "components": [{"type": "RectTransform",
           "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "ScrollSnap", "pages": 1, "content": "/Canvas/Scroll/Content"}],
           "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0]}], "children": [)" + button("Level2", 1280, 0) + "]}]}"),
         "scenes/Main.json: /objects/0/children/0/children/0/children/0/components/2: ", "stands on page 2 of the scroll view /Canvas/Scroll, which has 1"},
        {"a level root without a mission", std::string(R"({"name": "Level", "active": false},
           {"name": "Levels", "components": [{"type": "LevelManager", "Levels": ["/Level"]}]})"),
         "scenes/Main.json: /objects/1/components/0/Levels/0: ", "level 1's root /Level has no MissionAI"},
        {"a level whose mission has no tasks", std::string(R"({"name": "Level", "active": false, "components": [{"type": "MissionAI"}]},
           {"name": "Levels", "components": [{"type": "LevelManager", "Levels": ["/Level"]}]})"),
         "scenes/Main.json: /objects/0/components/0/objective: ", "MissionAI on /Level (level 1) has no tasks"},
        {"a task without a statement", std::string(R"({"name": "Level", "active": false, "components": [{"type": "MissionAI",
           "objective": [{"Statement": "Go.", "count": 1}, {"count": 2}]}]},
           {"name": "Levels", "components": [{"type": "LevelManager", "Levels": ["/Level"]}]})"),
         "scenes/Main.json: /objects/0/components/0/objective/1: ", "(level 1), task 2: no Statement"},
        {"a level list shorter than the levels", std::string(kLevel) + R"(, {"name": "Levels", "components": [{"type": "LevelManager", "Levels": ["/Level", "/Level"]}]},
           {"name": "List", "components": [{"type": "LevelSelection"}]})",
         "scenes/Main.json: /objects/2/components/0/levels: ", "lists 0 level buttons; the LevelManager in scenes/Main.json has 2 levels"},
        {"a level list with more pages than buttons", std::string(kLevel) + R"(, {"name": "Levels", "components": [{"type": "LevelManager", "Levels": ["/Level"]}]},)" +
           canvas(R"({"name": "Scroll", "components": [{"type": "ScrollSnap", "pages": 2}]}, )" + button("Level1", 0, 0)) +
           R"(, {"name": "List", "components": [{"type": "LevelSelection", "levels": ["/Canvas/Level1"], "scroll": "/Canvas/Scroll"}]})",
         "scenes/Main.json: /objects/2/children/0/components/0/pages: ", "ScrollSnap on /Canvas/Scroll has 2 pages for the 1 level buttons"},
        {"a build index the build list does not have", R"({"name": "Start", "components": [{"type": "loadLevelbutton", "loadLevel": 2}]})",
         "scenes/Main.json: /objects/0/components/0/loadLevel: ", "loads build index 2; the build list has 2 scenes (0..1)"},
        {"a scene the build list does not have", R"({"name": "Start", "components": [{"type": "LoadingScene", "level": "Gamplay"}]})",
         "scenes/Main.json: /objects/0/components/0/level: ", "loads the scene \"Gamplay\", which the build list does not have"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message; without it the messages of all cases would point at
        // the same lines.
        SCOPED_TRACE(c.what);
        // A folder for each case, so no file of an earlier one can add a finding.
        Folder f(c.objects);
        CheckReport r = f.check();
        // The assertion guards findings[0] below. It also returns from the whole test, so a case
        // with a wrong count ends the loop and the cases after it do not run.
        ASSERT_EQ(r.findings.size(), 1u) << ::testing::PrintToString(r.findings);
        // The prefix ends in ": ", so the pointer has to match to its last element and not just
        // begin alike.
        EXPECT_THAT(r.findings[0], StartsWith(c.line));
        EXPECT_THAT(r.findings[0], HasSubstr(c.says));
    }
}

// The template is loaded once for itself and twice more through the copies in Main, and the target
// is missing each time. The scene's two errors must be recognised as the template's and dropped.
TEST(ContentCheck, AMistakeInsideATemplateIsReportedOnceAtTheTemplate) {
    Folder f(R"({"template": "templates/Door.json", "name": "Door1"}, {"template": "templates/Door.json", "name": "Door2"})");
    // Door has no child Knob, so the target leads nowhere. Writing the file after the folder was
    // built is early enough, because nothing is read before check().
    f.content.write("templates/Door.json", R"({"objects": [{"name": "Door", "components": [{"type": "Button",
        "onClick": [{"target": "/Door/Knob", "component": "SceneObject", "op": "SetActive", "arg": true}]}]}]})");
    CheckReport r = f.check();
    ASSERT_EQ(r.findings.size(), 1u) << ::testing::PrintToString(r.findings);
    EXPECT_THAT(r.findings[0], StartsWith("templates/Door.json: /objects/0/components/0/onClick/0/target: "));
    // Counts template files, not their uses: two copies of Door still make one.
    EXPECT_EQ(r.templates, 1);
}

// Checks the same folder twice with two versions of the template. The scene entry stays as it is,
// so the different result comes from the template's rectangle alone.
TEST(ContentCheck, ControlsOfATemplateCopyAreJudgedWhereTheCopyStands) {
    // If the transform's position of 700 counted, Close would end up around x 1340 and be
    // reported.
    Folder f(canvas(R"({"template": "templates/Bar.json", "name": "Bar", "position": [700, 0, 0]})"));
    f.content.write("templates/Bar.json", R"({"objects": [{"name": "Bar", "components": [{"type": "RectTransform",
        "sizeDelta": [0, 0]}], "children": [)" + button("Close", 0, 0) + "]}]}");
    CheckReport r = f.check();
    // RectTransform placement ignores the transform's position; the copy's own rectangle decides.
    EXPECT_THAT(r.findings, IsEmpty());
    // Bar now has no size and sits at 640 + 600 = 1240, so Close covers 1140..1340 and passes the
    // right edge at 1280 by 60.
    f.content.write("templates/Bar.json", R"({"objects": [{"name": "Bar", "components": [{"type": "RectTransform",
        "anchoredPosition": [600, 0], "sizeDelta": [0, 0]}], "children": [)" + button("Close", 0, 0) + "]}]}");
    r = f.check();
    // One finding and not two: the template is also checked as a file of its own, where no canvas
    // stands above Bar, and the same button is not reported there.
    ASSERT_EQ(r.findings.size(), 1u) << ::testing::PrintToString(r.findings);
    // The pointer stops at the copy's entry and names no component, because Close has no JSON in
    // the scene file. The object's path and the template's name say which control is meant.
    EXPECT_THAT(r.findings[0], StartsWith("scenes/Main.json: /objects/0/children/0: Button on /Canvas/Bar/Close"));
    EXPECT_THAT(r.findings[0], HasSubstr("(in the copy of templates/Bar.json)"));
}

// Runs the command as the program would, with string streams in place of the terminal. Status 2
// stands both for findings and for a run that could not be made, so the two streams are compared
// as well to tell these apart.
TEST(CheckCommand, StatusIsZeroWhenCleanAndTwoOtherwise) {
    struct Case {
        const char* what;
        std::string objects;
        std::vector<std::string> args;   // "DIR" stands for the content folder
        int status;
        const char* lastOut;             // part of the last line on standard output ("" when none)
        const char* err;                 // part of standard error ("" when none)
    };
    // With Play at x 500 the screen size decides: on 1280 it covers 1040..1240 and fits, on 1024
    // its centre is 512 + 500 = 1012, so it covers 912..1112 and passes the edge by 88. The clean
    // case counts 0 templates because Folder writes none.
    const std::vector<Case> cases = {
        {"clean", kPlayer, {"--content", "DIR"}, 0, "2 scenes and 0 templates in ", ""},
        {"a finding", canvas(button("Play", 600, 0)), {"--content", "DIR"}, 2, ": 1 finding", ""},
        {"another screen", canvas(button("Play", 500, 0)), {"--content", "DIR", "--size", "1024x768"}, 2, ": 1 finding", ""},
        {"a bad size", kPlayer, {"--content", "DIR", "--size", "big"}, 2, "", "--size must look like 1280x720"},
        {"an unknown argument", kPlayer, {"--content", "DIR", "--fix"}, 2, "", "usage: shipyard check"},
        {"no build list", kPlayer, {"--content", "DIR/nowhere"}, 2, "", "shipyard check: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f(c.objects);
        std::vector<std::string> args;
        // Replaces a leading "DIR" and keeps what follows it, so "DIR/nowhere" becomes a path
        // below the real folder where no build list exists.
        for (auto& a : c.args) args.push_back(a.starts_with("DIR") ? f.content.root.string() + a.substr(3) : a);
        std::ostringstream out, err;
        EXPECT_EQ(runCheck(args, out, err), c.status);
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        // An empty lastOut demands that nothing at all was printed on standard output. Otherwise
        // the totals must be the last line, and the assertion keeps lines.back() from being called
        // on an empty vector.
        if (*c.lastOut) {
            ASSERT_FALSE(lines.empty());
            EXPECT_THAT(lines.back(), HasSubstr(c.lastOut));
        } else {
            EXPECT_THAT(lines, IsEmpty());
        }
        // Findings are ordinary output: the cases that have them expect status 2 together with an
        // empty error stream.
        if (*c.err) EXPECT_THAT(err.str(), HasSubstr(c.err));
        else EXPECT_EQ(err.str(), "");
    }
}

}  // namespace
}  // namespace shipyard
