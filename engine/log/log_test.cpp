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

}  // namespace engine
