// `shipyard edit`: an operation's changes reach the file and everything else keeps its
// spelling, order and format; operations with and without an argument; destroyed objects
// leave the file; no lifecycle hook runs; and every kind of error answers with one line,
// status 2 and the file byte for byte as it was. Every case gets its own content folder.
#include "app/edit_command.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/mesh_filter.h"
#include "engine/scene/scene_test_fixture.h"
#include "tools/register_types.h"

namespace shipyard {
namespace {

using engine::testing::replaced;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Counts lifecycle calls; an edit must cause none.
class Noisy final : public engine::Component {
public:
    // Static because the edit builds its components in a world of its own, where a test cannot
    // reach the instances.
    static inline int hooks = 0;
    int touched = 0;
    void Touch() { ++touched; }
    // Reflecting `touched` is what lets the effect of Touch show up in the written file.
    static void reflect(engine::Reflect<Noisy>& r) { r.field("touched", &Noisy::touched).op("Touch", &Noisy::Touch); }

protected:
    void Awake() override { ++hooks; }
    void OnEnable() override { ++hooks; }
    void Start() override { ++hooks; }
    void OnDisable() override { ++hooks; }
    void OnDestroy() override { ++hooks; }
};

// A component with a list of records, which the writer spells out in full.
struct Step {
    int count = 1;
    std::string label;
    static void reflect(engine::Reflect<Step>& r) { r.field("count", &Step::count).field("label", &Step::label); }
};
// Declares no operation of its own. In kRow it shows that an edit elsewhere leaves a record list
// as written, although its step omits the default "count".
class Planner final : public engine::Component {
public:
    std::vector<Step> steps;
    static void reflect(engine::Reflect<Planner>& r) { r.field("steps", &Planner::steps); }
};

// The template behind the copy named "c" in kRow. Lid gives that copy an inner object, reachable
// as /Row/c/Lid, for the cases where an edit must refuse to touch the inside.
constexpr const char* kCrate = R"({"objects": [{"name": "Crate", "components": [{"type": "MeshFilter"}],
  "children": [{"name": "Lid"}]}]})";

// In the edit's own format, with what a hand-written file has: a float as written, an
// angle past 180, an enumeration by number, keys in an unusual order, default values
// written out, a record leaving its defaults out, a template copy.
constexpr const char* kRow = R"({
  "objects": [
    {
      "name": "Row",
      "position": [1, 0, 0],
      "components": [
        {
          "type": "ArrangingChildObjects",
          "newName": "Pillar_"
        }
      ],
      "children": [
        {
          "name": "a",
          "position": [0.1, 0, 0],
          "components": [
            {
              "mesh": 1,
              "type": "MeshFilter"
            }
          ]
        },
        {
          "name": "b",
          "rotation": [0, 350, 0]
        },
        {
          "template": "templates/Crate.json",
          "name": "c",
          "position": [0, 0, 2]
        }
      ]
    },
    {
      "tag": "MainCamera",
      "name": "Camera",
      "layer": 0,
      "components": [
        {
          "type": "Camera",
          "fieldOfView": 60
        },
        {
          "type": "Planner",
          "steps": [
            {
              "label": "lift"
            }
          ]
        }
      ]
    }
  ]
}
)";

// A content folder with one template and one scene, plus helpers that run the command on it.
// `scene` is built from `content`, so the two must stay in this order.
struct EditFolder {
    engine::testing::ContentDir content;
    std::string scene = (content.root / "scenes" / "Yard.json").string();

    // runEdit needs every component type registered beforehand, including the two that exist only
    // in this test. A text passed in replaces the scene but not the template.
    explicit EditFolder(const std::string& text = kRow) {
        engine::registerCoreTypes();
        tools::registerToolsTypes();
        engine::typeOf<Noisy>();
        engine::typeOf<Planner>();
        content.write("templates/Crate.json", kCrate);
        content.write("scenes/Yard.json", text);
    }
    // Binary mode, so that comparisons see the exact bytes on disk.
    std::string text() const {
        std::ifstream in(scene, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    struct Result {
        int status;
        std::vector<std::string> lines;
    };
    // Splits what was written to `err` into lines, so tests can check both the text and the number
    // of lines.
    Result edit(std::vector<std::string> args) const {
        std::ostringstream err;
        int status = runEdit(args, err);
        Result r{status, {}};
        std::istringstream in(err.str());
        for (std::string line; std::getline(in, line);) r.lines.push_back(line);
        return r;
    }
    // Passes no --content, so these calls also rely on the content folder being derived from the
    // "scenes" folder above the file.
    Result edit(const std::string& path, const std::string& op, std::optional<std::string> arg = std::nullopt) const {
        std::vector<std::string> args{scene, path, op};
        if (arg) args.push_back(*arg);
        return edit(args);
    }
    // Shows whether saving left anything besides the scene behind.
    std::vector<std::string> filesInScenes() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(content.root / "scenes")) out.push_back(e.path().filename());
        return out;
    }
};

TEST(EditCommand, RenamingChangesTheNamesAndTheToolsStateAndKeepsEveryOtherByte) {
    EditFolder f;
    auto r = f.edit("/Row", "RenameTheChilds");
    ASSERT_EQ(r.status, 0) << ::testing::PrintToString(r.lines);
    EXPECT_TRUE(r.lines.empty());
    // Built from the original text by these replacements alone, so the angle of 350, the mesh
    // given as 1, the late "name" of the camera and the written-out defaults must all survive. The
    // three new keys follow "newName" because none of them ranks before it in the component's
    // field order.
    std::string expected = replaced(kRow, {
        {R"("newName": "Pillar_")", R"("newName": "Pillar_",
          "allChilds": ["/Row/Pillar_0", "/Row/Pillar_1", "/Row/Pillar_2"],
          "currentChild": 1,
          "totalChilds": 3)"},
        {R"("name": "a")", R"("name": "Pillar_0")"},
        {R"("name": "b")", R"("name": "Pillar_1")"},
        {R"("name": "c")", R"("name": "Pillar_2")"},
    });
    EXPECT_EQ(f.text(), expected);
    EXPECT_EQ(f.filesInScenes(), std::vector<std::string>{"Yard.json"}) << "no temporary file left";
}

// ArrangeAll moves b from [3, 0, 0] to [0, 0, 1]. The first child, a, ends at the origin, which is
// the default, so it gains no "position" key. The component list is the only part laid out afresh,
// because it gains keys; the camera keeps its single line.
TEST(EditCommand, AHandFormattedFileKeepsItsLayoutAndOnlyTheChangedValuesAreWritten) {
    const std::string compact = R"({"objects": [
  {"name": "Row", "components": [{"type": "ArrangingChildObjects", "columns": 1, "enabled": true}],
   "children": [{"name": "a", "scale": [2.5, 1, 1]}, {"name": "b", "position": [3, 0, 0]}]},
  {"name": "Cam", "active": false, "components": [{"type": "Camera", "nearClipPlane": 0.3}]}]})";
    EditFolder f(compact);
    ASSERT_EQ(f.edit("/Row", "ArrangeAll").status, 0);
    EXPECT_EQ(f.text(), R"({"objects": [
  {"name": "Row", "components": [
    {
      "type": "ArrangingChildObjects",
      "columns": 1,
      "enabled": true,
      "allChilds": ["/Row/a", "/Row/b"],
      "currentChild": 2,
      "totalChilds": 2
    }
  ],
   "children": [{"name": "a", "scale": [2.5, 1, 1]}, {"name": "b", "position": [0, 0, 1]}]},
  {"name": "Cam", "active": false, "components": [{"type": "Camera", "nearClipPlane": 0.3}]}]})");
}

// Laid out as the scene generators lay out the shipped files: short values on one line.
constexpr const char* kGenerated = R"({
  "objects": [
    {
      "name": "Row",
      "components": [{"type": "ArrangingChildObjects", "newName": "Pillar_", "columns": 2, "rows": 0, "enabled": true}],
      "children": [
        {"name": "a", "components": [{"type": "MeshFilter", "mesh": "box"}]},
        {"name": "b", "position": [0.1, 0, 0], "rotation": [0, 350, 0]},
        {"name": "c", "position": [1.0, 0, 0]},
        {
          "name": "Wrap",
          "position": [1, 0, 0],
          "rotation": [0, 45, 0],
          "children": [{"name": "Mesh", "position": [0, 0, 2], "components": [{"type": "MeshFilter", "mesh": "box"}]}]
        }
      ]
    },
    {"name": "Far", "position": [0, 1e-7, 12.50], "components": [{"type": "Camera", "nearClipPlane": 0.01}]}
  ]
}
)";

TEST(EditCommand, AnEditOfAGeneratedFileChangesOnlyTheLinesItMust) {
    // One operation and the complete set of lines it may alter; any other difference from
    // kGenerated fails the comparison.
    struct Case {
        std::vector<std::string> args;   // after the file
        std::vector<std::pair<std::string, std::string>> lines;   // each changed line, before and after
    };
    const std::string tools = R"(      "components": [{"type": "ArrangingChildObjects", "newName": "Pillar_", "columns": 2, "rows": 0, "enabled": true}],)";
    // The tool records its working state in its own component, and with three more keys the entry
    // is expected one key per line. Both operations below leave the same state, so they share this
    // text.
    const std::string toolsAfter = R"(      "components": [
        {
          "type": "ArrangingChildObjects",
          "newName": "Pillar_",
          "columns": 2,
          "rows": 0,
          "enabled": true,
          "allChilds": ["/Row/a", "/Row/b", "/Row/c", "/Row/Wrap"],
          "currentChild": 1,
          "totalChilds": 4
        }
      ],)";
    // ResetRot turns two children back: b from 350 and Wrap from 45 degrees. Children without a
    // "rotation" key do not get one, and b's 0.1 stays as typed. ShiftAllToNextX with start index
    // 3 moves Wrap, the fourth child, from x = 1 to x = 2.
    const std::vector<Case> cases = {
        {{"/Row", "ResetRot"},
         {{tools, toolsAfter},
          {R"({"name": "b", "position": [0.1, 0, 0], "rotation": [0, 350, 0]},)", R"({"name": "b", "position": [0.1, 0, 0], "rotation": [0, 0, 0]},)"},
          {R"("rotation": [0, 45, 0],)", R"("rotation": [0, 0, 0],)"}}},
        {{"/Row", "ShiftAllToNextX", "3"},
         {{tools, toolsAfter},
          {R"("position": [1, 0, 0],)", R"("position": [2, 0, 0],)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // A new folder for each case, so no edit builds on the result of the one before.
        EditFolder f(kGenerated);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), f.scene);
        auto r = f.edit(args);
        ASSERT_EQ(r.status, 0) << ::testing::PrintToString(r.lines);
        EXPECT_EQ(f.text(), replaced(kGenerated, c.lines));
    }
}

TEST(EditCommand, NumbersKeepTheirSpellingAndMovedObjectsGetShortOnes) {
    // Lifting the mesh out of its turned wrapper re-parents it: its new local pose comes out of
    // single-precision arithmetic (45.000003814697266 degrees) and is written as people write it.
    EditFolder f(kGenerated);
    ASSERT_EQ(f.edit("/Row", "CheckEmptyObjects").status, 0) << f.text();
    const std::string text = f.text();
    // Far is not touched by the operation, so 1e-7 and 12.50 must come back as typed and not as a
    // number formatter would print them.
    EXPECT_THAT(text, HasSubstr(R"({"name": "Far", "position": [0, 1e-7, 12.50], "components": [{"type": "Camera", "nearClipPlane": 0.01}]})"));
    EXPECT_THAT(text, HasSubstr(R"({"name": "c", "position": [1.0, 0, 0]},)"));
    // Wrap stands at x = 1 and is turned 45 degrees about y, with Mesh 2 units along its z axis.
    // Mesh therefore lands at x = 1 + 2 * sin 45 = 2.414214 and z = 2 * cos 45, about 1.414214,
    // whose last digit comes out as 3 here. It takes over the 45 degrees as its own rotation.
    EXPECT_THAT(text, HasSubstr(R"(        {
          "name": "Mesh",
          "position": [2.414214, 0, 1.414213],
          "rotation": [0, 45, 0],
          "components": [{"type": "MeshFilter", "mesh": "box"}]
        })"));
    EXPECT_EQ(text.find("45.0000"), std::string::npos);
    auto doc = nlohmann::json::parse(text);
    // The file had a "children" key for Wrap, so the emptied list is spelled out as [] and the key
    // is not dropped.
    EXPECT_EQ(doc["objects"][0]["children"][3]["children"], nlohmann::json::array()) << "the wrapper is empty now";
}

TEST(EditCommand, OperationsWithAndWithoutAnArgumentReachTheFile) {
    const std::string row = R"({"objects": [{"name": "Row", "components": [{"type": "ArrangingChildObjects"}],
      "children": [{"name": "a"}, {"name": "b", "position": [5, 0, 0], "scale": [2, 3, 4]},
                   {"name": "c", "position": [6, 0, 0]}]}]})";
    struct Case {
        std::vector<std::string> args;   // after the file
        const char* pointer;             // into the written file
        nlohmann::json value;
        std::vector<std::string> lines;
    };
    // With start index 1, b moves from x = 5 to x = 6 while c is still at 6. The second case
    // leaves out the leading slash of the path. Normalize_Y_Scale turns [2, 3, 4] into [2, 1, 4]
    // and also logs a line, which must reach `err` although the edit succeeds.
    const std::vector<Case> cases = {
        {{"/Row", "ShiftAllToNextX", "1"}, "/objects/0/children/2/position", {6, 0, 0}, {}},
        {{"Row", "ShiftAllToNextX", "1"}, "/objects/0/children/1/position", {6, 0, 0}, {}},
        {{"/Row", "Normalize_Y_Scale"}, "/objects/0/children/1/scale", {2, 1, 4}, {"Normalised The Y-Scale"}},
        {{"--content", "IGNORED", "/Row", "ResetPos"}, "/objects/0/children/2/position", {0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EditFolder f(row);
        // "IGNORED" is only a placeholder: the real folder exists once EditFolder is built, so it
        // is filled in here.
        std::vector<std::string> args = c.args;
        // The content folder comes before the file when given.
        if (args[0] == "--content") args = {"--content", f.content.root.string(), f.scene, args[2], args[3]};
        else args.insert(args.begin(), f.scene);
        auto r = f.edit(args);
        ASSERT_EQ(r.status, 0) << ::testing::PrintToString(r.lines);
        EXPECT_EQ(r.lines, c.lines);
        // Compares parsed values, not text; the spelling is covered by the tests above.
        EXPECT_EQ(nlohmann::json::parse(f.text()).at(nlohmann::json::json_pointer(c.pointer)), c.value);
    }
}

// Empty holds a child, so its whole subtree has to go, including Buried with its mesh.
TEST(EditCommand, DestroyedObjectsLeaveTheFile) {
    const std::string row = R"({"objects": [{"name": "Row", "components": [{"type": "ArrangingChildObjects"}],
      "children": [{"name": "Empty", "children": [{"name": "Buried", "components": [{"type": "MeshFilter"}]}]},
                   {"name": "Solid", "components": [{"type": "MeshFilter"}]}]}]})";
    EditFolder f(row);
    ASSERT_EQ(f.edit("/Row", "DeleteEmptyObjects").status, 0);
    auto written = nlohmann::json::parse(f.text());
    auto children = written["objects"][0]["children"];
    // An assertion, because the next line indexes into the list. Solid has moved from index 1 to
    // index 0 and must still be written as itself.
    ASSERT_EQ(children.size(), 1u) << f.text();
    EXPECT_EQ(children[0]["name"], "Solid");
    EXPECT_EQ(f.text().find("Buried"), std::string::npos);
    // The working list still names the gone child as a dead entry.
    EXPECT_EQ(written["objects"][0]["components"][0]["allChilds"], nlohmann::json::parse(R"([null, "/Row/Solid"])"));
}

TEST(EditCommand, NoLifecycleHookRunsDuringAnEdit) {
    EditFolder f(R"({"objects": [{"name": "Box", "components": [{"type": "Noisy"}]}]})");
    // The counter is shared by the whole test program, so it is cleared just before the edit.
    Noisy::hooks = 0;
    ASSERT_EQ(f.edit("/Box", "Touch").status, 0);
    EXPECT_EQ(Noisy::hooks, 0);
    // Proves that the operation really ran; without this, a count of zero hooks would prove
    // nothing.
    EXPECT_EQ(nlohmann::json::parse(f.text())["objects"][0]["components"][0]["touched"], 1);
}

TEST(EditCommand, AnEditThatChangesNothingLeavesTheFileAlone) {
    // "currentChild" already has the value ResetRot leaves behind, and Row has no children to turn
    // or list, so the result equals what the file says.
    const std::string compact = R"({"objects": [{"name": "Row", "components": [{"type": "ArrangingChildObjects",
      "currentChild": 1}]}]})";
    EditFolder f(compact);
    auto before = std::filesystem::last_write_time(f.scene);
    ASSERT_EQ(f.edit("/Row", "ResetRot").status, 0);
    EXPECT_EQ(f.text(), compact);
    // The text alone could not tell an untouched file from one rewritten with the same bytes; the
    // modification time can.
    EXPECT_EQ(std::filesystem::last_write_time(f.scene), before);
}

TEST(EditCommand, EveryErrorGivesOneLineStatusTwoAndAnUntouchedFile) {
    // `what` names the case in failure output. `sceneText` is a plain pointer, so the text behind
    // it must outlive the table.
    struct Case {
        const char* what;
        std::vector<std::string> args;   // "FILE" stands for the scene file
        const char* line;                // part of the one line
        const char* sceneText = nullptr; // the scene, when not the usual one
    };
    // Each round opens an object and an array, far past the limit of 256 levels. It must be
    // refused with a message, not by running out of stack. The string is complete before
    // deep.c_str() is taken and is not changed afterwards.
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 100000; ++i) deep += R"({"name": "a", "children": [)";
    for (int i = 0; i < 100000; ++i) deep += "]}";
    deep += "]}";
    // The cases follow the order of the checks only loosely. "--content" stands last in its case
    // so that no folder follows it. In "a change inside a template copy" the operation does run in
    // memory and is refused afterwards, which shows that a late failure also leaves the file
    // alone.
    const std::vector<Case> cases = {
        {"too few arguments", {"FILE", "/Row"}, "usage: shipyard edit"},
        {"too many arguments", {"FILE", "/Row", "ShiftAllToNextX", "1", "2"}, "usage: shipyard edit"},
        {"--content without a folder", {"FILE", "/Row", "ResetPos", "--content"}, "--content needs a folder"},
        {"missing file", {"NOFILE", "/Row", "ResetPos"}, "no such file"},
        {"no such object", {"FILE", "/Row/zz", "ResetPos"}, "no object at /Row/zz"},
        {"no such operation", {"FILE", "/Row", "Fly"}, "no component of /Row has an operation Fly"},
        {"operation of another object's component", {"FILE", "/Camera", "ResetPos"}, "its components: Camera, Planner"},
        {"argument that is not JSON", {"FILE", "/Row", "ShiftAllToNextX", "one"}, "ARG must be JSON"},
        {"argument of the wrong kind", {"FILE", "/Row", "ShiftAllToNextX", "\"one\""}, "has no operation ShiftAllToNextX taking \"one\""},
        {"argument missing", {"FILE", "/Row", "ShiftAllToNextX"}, "has no operation ShiftAllToNextX without arguments"},
        {"argument where none is taken", {"FILE", "/Row", "ResetPos", "3"}, "has no operation ResetPos taking 3"},
        {"argument the operation refuses", {"FILE", "/Row", "ShiftAllToNextX", "-2"}, "start index -2 is negative"},
        {"an object inside a template copy", {"FILE", "/Row/c/Lid", "ResetPos"}, "part of a copy of templates/Crate.json"},
        {"a change inside a template copy", {"FILE", "/Row", "CheckEmptyObjects"}, "changed the inside of the copy of templates/Crate.json at /Row/c"},
        {"not JSON", {"FILE", "/Row", "ResetPos"}, "not valid JSON", R"({"objects": [)"},
        {"nested 100 000 deep", {"FILE", "/Row", "ResetPos"}, "nested deeper than 256 levels", deep.c_str()},
        {"a key given twice", {"FILE", "/Row", "ResetPos"}, "/objects/0/name: duplicate key \"name\"",
         R"({"objects": [{"name": "Row", "name": "Again"}]})"},
        {"unknown component", {"FILE", "/Row", "ResetPos"}, "unknown component type \"Crane\"",
         R"({"objects": [{"name": "Row", "components": [{"type": "Crane"}]}]})"},
        {"broken reference", {"FILE", "/Row", "ResetPos"}, "/objects/0",
         R"({"objects": [{"name": "Row", "components": [{"type": "ArrangingChildObjects", "allChilds": ["/Nowhere"]}]}]})"},
        {"missing template", {"FILE", "/Row", "ResetPos"}, "templates/Gone.json",
         R"({"objects": [{"name": "Row", "components": [{"type": "ArrangingChildObjects"}]}, {"template": "templates/Gone.json"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditFolder f(c.sceneText ? c.sceneText : kRow);
        std::vector<std::string> args;
        // "NOFILE" becomes the scene's path with ".gone" added, so the folder exists and only the
        // file is absent.
        for (auto& a : c.args) args.push_back(a == "FILE" ? f.scene : a == "NOFILE" ? f.scene + ".gone" : a);
        // Read back from disk instead of taken from the table, so the later comparison is between
        // two states of the same file.
        std::string before = f.text();
        auto r = f.edit(args);
        EXPECT_EQ(r.status, 2);
        // Stops this test when the count is wrong, since the checks below read lines[0].
        ASSERT_EQ(r.lines.size(), 1u) << ::testing::PrintToString(r.lines);
        EXPECT_THAT(r.lines[0], StartsWith("shipyard edit: "));
        EXPECT_THAT(r.lines[0], HasSubstr(c.line));
        EXPECT_EQ(f.text(), before);
        // A failed edit must not leave a half-written or temporary file next to the scene either.
        EXPECT_EQ(f.filesInScenes(), std::vector<std::string>{"Yard.json"});
    }
}

}  // namespace
}  // namespace shipyard
