/*
 * Checks what a log line goes through on its way from a call to a sink, and what a trace line
 * looks like once on disk. A LogCapture is itself a sink on the process's one log, so a test sees
 * the lines written while its capture lives, in order and already escaped. Sinks outlive a test
 * unless removed: captures remove themselves, and a sink added by hand is removed by its id.
 */
#include "engine/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/log/trace.h"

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

// The nested info() comes while the first write is still running and is dropped for every sink, so
// the capture does not see "again" either.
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
    // The cut counts bytes of the input, before escaping, and may split a character: two of the
    // euro sign's three bytes are malformed alone and come out escaped before the dots. A text of
    // exactly maxBytes gets no dots.
    const Case cases[] = {
        {"plain text", 40, false, "plain text"},
        {std::string("a\nb\tc\x7f\0d", 8), 40, false, "a\\x0ab\\x09c\\x7f\\x00d"},
        {"caf\xc3\xa9", 40, true, "caf\xc3\xa9"},
        {"caf\xc3\xa9", 40, false, "caf\\xc3\\xa9"},
        {"abcdef", 4, true, "abcd..."},
        {"abcd", 4, true, "abcd"},
        {"\x1b[2J\x1b]0;title\x07", 40, true, "\\x1b[2J\\x1b]0;title\\x07"},
        {"csi \xc2\x9b and \xc2\xa0 nbsp", 40, true, "csi \\xc2\\x9b and \xc2\xa0 nbsp"},
        {"bad \xff \xc3( \xe2\x82 end", 40, true, "bad \\xff \\xc3( \\xe2\\x82 end"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80", 40, true, "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
        {"\xe2\x82\xac \xf0\x9f\x9a\xa2", 40, true, "\xe2\x82\xac \xf0\x9f\x9a\xa2"},
        {"\xe2\x82\xac", 2, true, "\\xe2\\x82..."},
    };
    for (const Case& c : cases) EXPECT_EQ(escapedForLog(c.text, c.maxBytes, c.keepNonAscii), c.want) << c.text;
}

TEST(Log, NoRawControlByteReachesASink) {
    LogCapture capture;
    log().info("Morva icon ERROR: HTTP/1.1 404 Not\r\nForged line\x1b[31m");
    log().error("caf\xc3\xa9 \xc2\x9b");
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Morva icon ERROR: HTTP/1.1 404 Not\\x0d\\x0aForged line\\x1b[31m",
                                                         "caf\xc3\xa9 \\xc2\\x9b"}));
}

// A URL from a feed need not be UTF-8; its trace line is still written, as valid JSON.
TEST(Trace, LineWithBytesThatAreNoUtf8IsWrittenAndParses) {
    const std::string file = (std::filesystem::temp_directory_path() / ("shipyard-trace-" + std::to_string(getpid()))).string();
    {
        // The scope ends the world's life before the file is read back.
        World world;
        Trace& trace = world.service<Trace>();
        ASSERT_TRUE(trace.openFile(file));
        trace.write("http-get", {{"url", "http://a/\xff\xfe\x1b[2J"}});
    }
    std::ifstream in(file);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    std::filesystem::remove(file);
    const auto parsed = nlohmann::json::parse(line);
    // Each of the two bad bytes became U+FFFD (ef bf bd), while the ESC byte is valid text and
    // survives the round trip.
    EXPECT_EQ(parsed["url"], "http://a/\xef\xbf\xbd\xef\xbf\xbd\x1b[2J");
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << "JSON writes control bytes as \\u escapes";
}

}  // namespace engine
