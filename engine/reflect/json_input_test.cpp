// engine/reflect/json_input_test.cpp
// Reading JSON from outside: nesting past the bound and duplicate keys are refused with the
// pointer, everything else reads as a plain parse would; values are quoted short however
// big or deep they are.
#include "engine/reflect/json_input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Checks the bounded parser and the short quoting against small texts and generated extremes. The
// helper here repeats an opening and a closing text around a core, so nesting of an exact depth is
// written as a string, without building a document first. Accepted input is compared with the
// library's own parse or its dump; refused input is checked by the start of its message and by an
// output value that must survive. The quoting tests compare exact text, which fixes where the cut
// falls.
std::string nested(std::size_t depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += open;
    s += inner;
    for (std::size_t i = 0; i < depth; ++i) s += close;
    return s;
}

TEST(JsonInput, ReadsWhatAPlainParseReads) {
    const std::string text =
        R"({"objects": [{"name": "A", "position": [1, -2.5, 3e2], "on": true, "none": null, "big": 18446744073709551615,)"
        R"( "deep": [[[1]]], "text": "caf\u00e9 \"q\""}], "": {}})";
    json doc;
    std::string error;
    ASSERT_TRUE(parseJsonInput(text, doc, error)) << error;
    EXPECT_EQ(doc, json::parse(text));
    ordered_json ordered;
    // "b" stands before "a" on purpose: a plain json object sorts its keys, so only a parse that
    // keeps the order gives this dump.
    ASSERT_TRUE(parseJsonInput(R"({"b": 1, "a": [2, {"c": 3}]})", ordered, error)) << error;
    EXPECT_EQ(ordered.dump(), R"({"b":1,"a":[2,{"c":3}]})") << "the file's key order is kept";
}

TEST(JsonInput, RefusesWithThePointerAndLeavesTheOutputAlone) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;   // its start
    };
    // The 257-level case adds up as 2 levels for the root object and its array, 127 times 2 for
    // each child object and its array, which makes 256, and then the innermost object, which is
    // refused as it opens. The case with closed siblings checks that the pointer follows the
    // containers still open and the right array indexes, not those already left.
    const Case cases[] = {
        {"a duplicate key", R"({"objects": [{"name": "a", "tag": "x", "name": "b"}]})",
         "/objects/0/name: duplicate key \"name\""},
        {"a duplicate key at the top", R"({"a": 1, "a": 2})", "/a: duplicate key \"a\""},
        {"a duplicate key needing escapes", R"({"x": {"a/b": 1, "a/b": 2}})", "/x/a~1b: duplicate key \"a/b\""},
        {"a duplicate key after its siblings' containers closed",
         R"({"objects": [{"name": "a"}, {"name": "b", "components": [{"type": "T"}, {"type": "U", "c": [1, {"d": 2}], "type": "V"}]}]})",
         "/objects/1/components/1/type: duplicate key \"type\""},
        {"arrays 100 000 deep", nested(100000, "[", "", "]"),
         "/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
        {"objects 100 000 deep", nested(100000, R"({"k":)", "1", "}"), "/k/k/k/k/k"},
        {"children 257 deep", R"({"objects": [)" + nested(127, R"({"name": "a", "children": [)", "{\"name\": \"b\", \"x\": [[]]}", "]}") + "]}",
         "/objects/0/children/0/children/0"},
        {"not JSON", "{\"a\": }", "not valid JSON: [json.exception.parse_error.101]"},
        {"a number too big for a double", "[1e999]", "not valid JSON: [json.exception.out_of_range.406]"},
        {"empty", "", "not valid JSON"},
    };
    // Both kinds of document: each finds a duplicate key in its own way.
    const auto refuses = [](const Case& c, auto out) {
        std::string error;
        EXPECT_FALSE(parseJsonInput(c.text, out, error));
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; the rest of a message, such as the parser's own wording, stays free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error.substr(0, 300);
        EXPECT_LE(error.size(), 400u) << "a deep pointer is cut short";
        // `out` is a copy made for this call and starts as the string "untouched", so a parse that
        // stored a partial document would show here.
        EXPECT_EQ(out, "untouched");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refuses(c, json("untouched"));
        refuses(c, ordered_json("untouched"));
    }
}

TEST(JsonInput, TheBoundIsExact) {
    json out;
    std::string error;
    EXPECT_TRUE(parseJsonInput(nested(kMaxJsonDepth, "[", "", "]"), out, error)) << error;
    EXPECT_FALSE(parseJsonInput(nested(kMaxJsonDepth + 1, "[", "", "]"), out, error));
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error.substr(0, 300);
    // A limit passed by the caller replaces the default: with 3, the third array opens while two
    // are open and passes, and the fourth finds three open and is refused.
    EXPECT_TRUE(parseJsonInput(nested(3, "[", "", "]"), out, error, 3));
    EXPECT_FALSE(parseJsonInput(nested(4, "[", "", "]"), out, error, 3));
}

TEST(JsonInput, QuotesShortWithoutWritingTheWholeValue) {
    // Cut results are 40 bytes, the default limit: a quote and 36 letters make 37 bytes plus the
    // dots, and so do a bracket and 18 pairs of "1,". The object case comes out with "a" first
    // because json sorts its keys.
    const struct {
        json value;
        std::string shown;
    } cases[] = {
        {json(3), "3"},
        {json("abc"), "\"abc\""},
        {json::parse("[1,2]"), "[1,2]"},
        {json::parse(R"({"b":[true,null],"a":"x"})"), R"({"a":"x","b":[true,null]})"},
        {json(std::string(100, 'x')), "\"" + std::string(36, 'x') + "..."},
        {json(std::vector<int>(50, 1)), "[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,..."},
    };
    for (const auto& c : cases) EXPECT_EQ(shortJson(c.value), c.shown) << c.value.dump();
    EXPECT_EQ(shortJson(ordered_json::parse(R"({"b":1,"a":2})"), 100), R"({"b":1,"a":2})");

    // 100 000 levels: a plain dump would recurse once per level.
    json deep = json::array();
    json* at = &deep;
    // `at` moves to the array just added, so each round goes one level deeper instead of adding a
    // sibling.
    for (int i = 0; i < 100000; ++i) at = &at->emplace_back(json::array());
    // The walk stops at the 41st bracket, the first to pass the limit of 40, and the cut leaves 37
    // brackets and the dots.
    EXPECT_EQ(shortJson(deep), std::string(37, '[') + "...");
    // A million elements: only the first few are written.
    json wide = json::array();
    for (int i = 0; i < 1000000; ++i) wide.push_back(i);
    // Writing ends after element 6, when the text has reached 14 bytes; the cut keeps the first
    // nine, up to the comma after 3.
    EXPECT_EQ(shortJson(wide, 12), "[0,1,2,3,...");
}

}  // namespace
}  // namespace engine
