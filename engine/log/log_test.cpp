#include "engine/log/log.h"

#include <gtest/gtest.h>

namespace engine {

TEST(Log, CaptureSeesLinesExactlyAndInOrder) {
    LogCapture capture;
    log().info("Mission Started");
    log().error("bad thing:  two spaces kept");
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Mission Started", "bad thing:  two spaces kept"}));
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"bad thing:  two spaces kept"}));
}

TEST(Log, CaptureStopsWhenDestroyed) {
    LogCapture outer;
    { LogCapture inner; log().info("a"); EXPECT_TRUE(inner.contains("a")); }
    log().info("b");
    EXPECT_EQ(outer.texts(), (std::vector<std::string>{"a", "b"}));
}

TEST(Log, SinkThatLogsDoesNotRecurse) {
    LogCapture capture;
    int calls = 0;
    int id = log().addSink([&](const LogLine&) { ++calls; log().info("again"); });
    log().info("once");
    log().removeSink(id);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"once"}));
}

TEST(Log, OutsideTextIsEscapedAndCutForALogLine) {
    struct Case {
        std::string text;
        std::size_t maxBytes;
        bool keepNonAscii;
        std::string want;
    };
    const Case cases[] = {
        {"plain text", 40, false, "plain text"},
        {std::string("a\nb\tc\x7f\0d", 8), 40, false, "a\\x0ab\\x09c\\x7f\\x00d"},
        {"caf\xc3\xa9", 40, true, "caf\xc3\xa9"},
        {"caf\xc3\xa9", 40, false, "caf\\xc3\\xa9"},
        {"abcdef", 4, true, "abcd..."},
        {"abcd", 4, true, "abcd"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapedForLog(c.text, c.maxBytes, c.keepNonAscii), c.want) << c.text;
}

}  // namespace engine
