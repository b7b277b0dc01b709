// engine/net/xml_number_test.cpp
// The feed number format: what parses to which value and what is refused.
#include "engine/net/xml_number.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(XmlNumber, AcceptsDecimalsWithBlanksAndSign) {
    struct Case {
        std::string_view text;
        std::int16_t value;
    };
    // The magnitude may reach 32768 while the digits are read, so -32768 fits once the sign is
    // applied.
    for (const Case& c : {Case{"7", 7}, Case{"+7", 7}, Case{"  -12 ", -12}, Case{"\t3\r\n", 3}, Case{"007", 7},
                          Case{"-0", 0}, Case{"32767", 32767}, Case{"-32768", -32768}, Case{" +32767 ", 32767}}) {
        auto v = parseXmlInt16(c.text);
        ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*v, c.value) << '"' << c.text << '"';
    }
}

TEST(XmlNumber, RefusesAnythingElse) {
    // The long numbers would wrap to 0 in 32 or 64 bits; the digit loop gives up as soon as the
    // magnitude passes 32768, before it can overflow.
    for (std::string_view text : {"", "   ", "+", "-", "abc", "12a", "a12", "1.5", "1,5", "1e3", "0x10", "1 2",
                                  "+-1", "--1", "- 1", "32768", "-32769", "99999999999", "4294967296",
                                  "184467440737095516160", "\xd9\xa3"}) {
        EXPECT_FALSE(parseXmlInt16(text).has_value()) << '"' << text << '"';
    }
    // The explicit length keeps the zero byte in the view; without it the text would end after the
    // 1 and parse.
    EXPECT_FALSE(parseXmlInt16(std::string_view("1\0", 2)).has_value());
}

}  // namespace
}  // namespace engine
