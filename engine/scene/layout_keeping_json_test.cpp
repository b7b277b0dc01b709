// Rewriting a JSON text keeps what did not change byte for byte and writes what changed in the
// file's own layout; numbers written afresh are spelt as people write them.
#include "engine/scene/layout_keeping_json.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

using OJson = nlohmann::ordered_json;

// Lines of `b` that are not lines of `a` at the same place, after the common head and tail: the
// size of the diff a reviewer would see.
std::size_t changedLines(const std::string& a, const std::string& b) {
    auto split = [](const std::string& s) {
        std::vector<std::string> v;
        std::size_t at = 0;
        for (std::size_t nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1) v.push_back(s.substr(at, nl - at));
        v.push_back(s.substr(at));
        return v;
    };
    auto x = split(a), y = split(b);
    std::size_t head = 0;
    while (head < x.size() && head < y.size() && x[head] == y[head]) ++head;
    std::size_t tail = 0;
    while (tail + head < x.size() && tail + head < y.size() && x[x.size() - 1 - tail] == y[y.size() - 1 - tail]) ++tail;
    return std::max(x.size(), y.size()) - head - tail;
}

// Laid out as the scene generators lay out the shipped files: short values on one line.
constexpr const char* kGenerated = R"({
  "objects": [
    {
      "name": "Main Camera",
      "position": [0, 3.544, -5.38],
      "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 1e-7, "farClipPlane": 1000}]
    },
    {
      "name": "Row",
      "components": [{"type": "ArrangingChildObjects", "newName": "Pillar_"}],
      "children": [
        {"name": "a", "scale": [1.0, 2, 1]},
        {"name": "b", "rotation": [0, 350, 0]},
        {"name": "c"}
      ]
    }
  ]
}
)";

// Laid out by a two-space printer that breaks every object.
constexpr const char* kBroken = R"({
  "objects": [
    {
      "name": "Row",
      "position": [1, 0, 0]
    }
  ]
}
)";

// `change` edits the parsed original; the result must be exactly `expected`.
struct Case {
    const char* what;
    const char* original;
    void (*change)(OJson&);
    std::string expected;   // empty: the entry of the same place in the list of edited generated files
};

const std::string kLongText(100, 'x');

// Equal documents, numbers to float precision (a rewritten number may be rounded off).
bool near(const OJson& a, const OJson& b) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= 1e-6 * std::max(1.0, std::abs(b.get<double>()));
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !near(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!near(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
    return testing::replaced(text, {{from, to}});
}

TEST(LayoutKeepingJson, ChangesOnlyTheTextOfWhatChanged) {
    const std::string g = kGenerated;
    const std::vector<Case> cases = {
        {"nothing changed: every byte stays, 1.0 and 1e-7 included", kGenerated, [](OJson&) {}, kGenerated},
        {"one number of a vector, changed by float arithmetic",
         kGenerated, [](OJson& d) { d["objects"][0]["position"][1] = 45.000003814697266; },
         ""},
        {"a renamed child: only its name", kGenerated, [](OJson& d) { d["objects"][1]["children"][1]["name"] = "Pillar_1"; },
         ""},
        {"a field added to a one-line object goes inline, after its predecessor", kGenerated,
         [](OJson& d) {
             OJson& c = d["objects"][1]["components"][0];
             OJson r = OJson::object();
             for (auto& [k, v] : c.items()) {
                 r[k] = v;
                 if (k == "type") r["columns"] = 2;
             }
             c = r;
         },
         ""},
        {"a member added to a broken object takes its siblings' indent", kBroken,
         [](OJson& d) { d["objects"][0]["active"] = false; },
         "{\n  \"objects\": [\n    {\n      \"name\": \"Row\",\n      \"position\": [1, 0, 0],\n      \"active\": false\n    }\n  ]\n}\n"},
        {"a member removed from the middle", kGenerated, [](OJson& d) { d["objects"][0].erase("position"); }, ""},
        {"a member removed from the end", kBroken, [](OJson& d) { d["objects"][0].erase("position"); },
         "{\n  \"objects\": [\n    {\n      \"name\": \"Row\"\n    }\n  ]\n}\n"},
        {"a child removed from the middle leaves its siblings' lines", kGenerated,
         [](OJson& d) { d["objects"][1]["children"].erase(1); }, ""},
        {"a child appended", kGenerated, [](OJson& d) { d["objects"][1]["children"].push_back({{"name", "d"}}); }, ""},
        {"a new nested value in the generators' style", kGenerated,
         [](OJson& d) {
             d["objects"][1]["components"][0]["allChilds"] = {"/Row/Pillar_0", "/Row/Pillar_1", "/Row/Pillar_2"};
         },
         ""},
        {"a new object in the breaking printer's style: broken", kBroken,
         [](OJson& d) { d["objects"].push_back({{"name", "Cam"}, {"position", {0, 1, 0}}}); },
         "{\n  \"objects\": [\n    {\n      \"name\": \"Row\",\n      \"position\": [1, 0, 0]\n    },\n"
         "    {\n      \"name\": \"Cam\",\n      \"position\": [0, 1, 0]\n    }\n  ]\n}\n"},
        {"a one-line object grown past the file's width is broken up", kGenerated,
         [](OJson& d) {
             d["objects"][0]["components"][0]["note"] = "a long text that pushes this line past what the file puts on one";
         },
         ""},
        {"kept keys in another order: that object is written afresh", R"({"a": 1, "b": {"x": 1,   "y": 2}, "c": [3]})",
         [](OJson& d) { d["b"] = OJson::parse(R"({"y": 2, "x": 1})"); }, R"({"a": 1, "b": {"y": 2, "x": 1}, "c": [3]})"},
        {"spacing of a compact file is its own", R"({"a":[1,2],"b":{"x":1}})",
         [](OJson& d) { d["b"]["y"] = {3, 4}; d["a"].push_back(5); }, R"({"a":[1,2,5],"b":{"x":1,"y":[3,4]}})"},
        {"CRLF line ends stay CRLF", "{\r\n  \"a\": 1,\r\n  \"b\": 2\r\n}\r\n",
         [](OJson& d) { d["c"] = {{"deep", {{"x", kLongText}}}}; },
         "{\r\n  \"a\": 1,\r\n  \"b\": 2,\r\n  \"c\": {\r\n    \"deep\": {\r\n      \"x\": \"" + kLongText +
             "\"\r\n    }\r\n  }\r\n}\r\n"},
    };
    // Expected texts of the generated file, each the original with the lines that must change.
    const std::vector<std::string> generated = {
        "",
        replaced(g, "[0, 3.544, -5.38]", "[0, 45, -5.38]"),
        replaced(g, R"({"name": "b")", R"({"name": "Pillar_1")"),
        replaced(g, R"("ArrangingChildObjects", "newName")", R"("ArrangingChildObjects", "columns": 2, "newName")"),
        "",
        replaced(g, "      \"position\": [0, 3.544, -5.38],\n", ""),
        "",
        replaced(g, "        {\"name\": \"b\", \"rotation\": [0, 350, 0]},\n", ""),
        replaced(g, "        {\"name\": \"c\"}\n", "        {\"name\": \"c\"},\n        {\"name\": \"d\"}\n"),
        // Too wide for this file's one-line width: laid out as its generator would.
        replaced(g, R"(      "components": [{"type": "ArrangingChildObjects", "newName": "Pillar_"}],)",
                 "      \"components\": [\n"
                 "        {\n"
                 "          \"type\": \"ArrangingChildObjects\",\n"
                 "          \"newName\": \"Pillar_\",\n"
                 "          \"allChilds\": [\"/Row/Pillar_0\", \"/Row/Pillar_1\", \"/Row/Pillar_2\"]\n"
                 "        }\n"
                 "      ],"),
        "",
        replaced(g, R"(      "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 1e-7, "farClipPlane": 1000}])",
                 "      \"components\": [\n"
                 "        {\n"
                 "          \"type\": \"Camera\",\n"
                 "          \"fieldOfView\": 60,\n"
                 "          \"nearClipPlane\": 1e-7,\n"
                 "          \"farClipPlane\": 1000,\n"
                 "          \"note\": \"a long text that pushes this line past what the file puts on one\"\n"
                 "        }\n"
                 "      ]"),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        OJson doc = OJson::parse(c.original);
        c.change(doc);
        const std::string& expected = c.expected.empty() ? generated.at(i) : c.expected;
        std::string out = rewriteKeepingLayout(c.original, doc);
        EXPECT_EQ(out, expected);
        EXPECT_TRUE(near(OJson::parse(out), doc)) << "the text holds the new document";
    }
}

TEST(LayoutKeepingJson, AFilesWidthIsWhatItKeepsOnOneLineUpToWhatItBreaks) {
    // With its indent, the one-line object takes 32 characters; the object it breaks would take
    // 55 on one line. A new one of 34 fits the file's rule, one of 59 does not.
    const std::string original = "{\n"
                                 "  \"a\": {\"name\": \"short one\", \"n\": 1},\n"
                                 "  \"b\": {\n"
                                 "    \"name\": \"a longer entry that the file broke\",\n"
                                 "    \"n\": 2\n"
                                 "  }\n"
                                 "}\n";
    for (auto [size, oneLine] : {std::pair{20, true}, std::pair{45, false}}) {
        SCOPED_TRACE(size);
        OJson doc = OJson::parse(original);
        doc["c"] = {{"name", std::string(static_cast<std::size_t>(size), 'x')}};
        const std::string out = rewriteKeepingLayout(original, doc);
        EXPECT_EQ(out.find("\"c\": {\"name\"") != std::string::npos, oneLine) << out;
    }
}

TEST(LayoutKeepingJson, OneChangeInALargeFileChangesOneLine) {
    // A file of the shipped scenes' shape: many objects, one renamed.
    OJson doc = {{"objects", OJson::array()}};
    for (int i = 0; i < 300; ++i)
        doc["objects"].push_back({{"name", "Crate" + std::to_string(i)},
                                  {"position", {i * 0.1, 0.25, -3.5}},
                                  {"components", {{{"type", "MeshFilter"}, {"mesh", "box"}}}}});
    std::string original = doc.dump(2);
    OJson changed = OJson::parse(original);
    changed["objects"][150]["name"] = "Crate150b";
    std::string out = rewriteKeepingLayout(original, changed);
    EXPECT_EQ(changedLines(original, out), 1u);
    EXPECT_EQ(OJson::parse(out), changed);
}

TEST(LayoutKeepingJson, TextThatIsNotJsonIsRefused) {
    EXPECT_THROW(rewriteKeepingLayout(R"({"objects": [)", OJson::object()), nlohmann::json::parse_error);
}

TEST(LayoutKeepingJson, NumbersWrittenAfreshAreSpeltAsPeopleWriteThem) {
    struct Number {
        OJson value;
        double magnitude;   // of the vector it belongs to; < 0: spelt exactly
        const char* text;
    };
    const float noisy45 = 45.000004f, noisyThree = 2.9999998f, tenth = 0.1f;
    const std::vector<Number> cases = {
        {7, -1, "7"},
        {-12, -1, "-12"},
        {2.0, -1, "2"},
        {-0.0, -1, "0"},
        {1e-7, -1, "1e-7"},
        {1.5e20, -1, "1.5e20"},
        {-2.5e-12, -1, "-2.5e-12"},
        {0.1, -1, "0.1"},
        {1.0 / 3.0, -1, "0.3333333333333333"},
        {static_cast<double>(noisy45), 45, "45"},            // the float nearest 45.000003814697266
        {static_cast<double>(noisyThree), 3, "3"},
        {static_cast<double>(tenth), 0.1, "0.1"},            // a float's 0.10000000149011612
        {static_cast<double>(1.1920929e-7f), 45, "0"},       // noise beside a 45 in the same vector
        {static_cast<double>(1.1920929e-7f), 1.1920929e-7, "1.192093e-7"},   // alone it is a value
        {static_cast<double>(0.33333334f), 0.33333334, "0.3333333"},
        {0.30000000000000004, 0.3, "0.30000000000000004"},   // not a float: spelt exactly
    };
    for (const Number& n : cases) {
        SCOPED_TRACE(n.value.dump());
        double tol = n.magnitude < 0 ? 0 : floatNoise(n.value.get<double>(), n.magnitude);
        EXPECT_EQ(spellNumber(n.value, tol), n.text);
    }
}

}  // namespace
}  // namespace engine
