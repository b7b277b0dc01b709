// Native ad texts cut to their panel's limit, counted in UTF-16 code units.
#include "ads/mediation/text_limit.h"

#include <gtest/gtest.h>

#include "ads/mediation/number_text.h"

namespace ads {
namespace {

TEST(TextLimit, CutsOnlyTextsOverTheLimitAndAppendsTheSuffix) {
    const std::string a25(25, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        const char* suffix;
        std::string expected;
    };
    const Case cases[] = {
        {"at the limit", a25, 25, "...", a25},
        {"one over", a25 + "b", 25, "...", a25 + "..."},
        {"one over, no suffix", a25 + "b", 25, "", a25},
        {"under", "short", 25, "...", "short"},
        {"empty", "", 15, "...", ""},
        // é is two bytes but one unit: 15 of them fit a limit of 15.
        {"two-byte characters count once", "ééééééééééééééé", 15, "...", "ééééééééééééééé"},
        {"two-byte characters cut by units", "éééééééééééééééé", 15, "...", "ééééééééééééééé..."},
        {"three-byte characters", "港港港", 2, "...", "港港..."},
        // 🚢 is one character of two units; with one unit left it does not fit.
        {"a pair is never split", "abc🚢", 4, "...", "abc..."},
        {"a pair that fits", "ab🚢c", 4, "...", "ab🚢..."},
        {"a pair at the limit", "ab🚢", 4, "...", "ab🚢"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(limitText(c.text, c.limit, c.suffix), c.expected);
    }
}

TEST(TextLimit, CountsUtf16UnitsAndMalformedBytesOneEach) {
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("é港"), 2u);
    EXPECT_EQ(utf16Length("🚢"), 2u);
    EXPECT_EQ(utf16Length("\xff\xfe"), 2u);
    EXPECT_EQ(utf16Length("\xe6\xb8"), 2u) << "a sequence cut short";
    EXPECT_EQ(utf16Length("\xed\xa0\x80"), 3u) << "an encoded surrogate is not well formed";
    EXPECT_EQ(limitText("ab\xff\xff\xff", 3, "..."), "ab\xff...");
}

TEST(NumberText, WholeNumbersHaveNoFraction) {
    EXPECT_EQ(numberText(10.0), "10");
    EXPECT_EQ(numberText(2.5), "2.5");
    EXPECT_EQ(numberText(0.1), "0.1");
    EXPECT_EQ(numberText(-3), "-3");
    EXPECT_EQ(numberText(320), "320");
}

}  // namespace
}  // namespace ads
