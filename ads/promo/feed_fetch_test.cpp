// ads/promo/feed_fetch_test.cpp
// A downloaded feed body through a reader's steps, without a server: which steps run, in
// what order, what stops them, and the one line an abandoned fetch writes.
#include "ads/promo/feed_fetch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"

namespace ads {
namespace {

// Feeds literal bodies to readFeedText with two recording steps, then compares the recorded calls,
// the returned flag and the captured log with a table row. A row can make either step throw a
// FeedError, which separates a fault in the document from a fault in a reader's own step. No
// request is made; the URL only has to turn up in the error line.
constexpr const char* kUrl = "http://promo.example/feed.xml";

struct BodyCase {
    const char* name;
    std::string body;
    bool countThrows, gamesThrows;
    std::vector<std::string> calls;   // the steps that ran, with the number of nodes each got
    bool complete;                    // readFeedText's result
    const char* abandonedBecause;     // part of the error line; nullptr when none is written
};

// gtest finds this overload by argument-dependent lookup and prints the row's name rather than its
// bytes.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class FeedBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(FeedBody, StepsRunInOrderUntilTheFirstFault) {
    const BodyCase& c = GetParam();
    std::vector<std::string> calls;
    const FeedSteps steps{"Reader", "Reader ERROR: ",
                          [&](const FeedNodes& n) {
                              // Recorded before the throw, so a step that fails still shows up in
                              // `calls`.
                              calls.push_back("count " + std::to_string(n.size()));
                              if (c.countThrows) throw FeedError("count step failed");
                          },
                          [&](const FeedNodes& n) {
                              calls.push_back("games " + std::to_string(n.size()));
                              if (c.gamesThrows) throw FeedError("games step failed");
                          }};
    // Has to exist before the call below, whose log lines it is there to catch.
    engine::LogCapture log;
    EXPECT_EQ(readFeedText(c.body, kUrl, steps), c.complete);
    EXPECT_EQ(calls, c.calls);
    if (!c.abandonedBecause) {
        EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
        return;
    }
    // An ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(log.errors().size(), 1u) << ::testing::PrintToString(log.texts());
    const std::string line = log.errors()[0];
    // With start position 0, rfind can match only at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(line.rfind(std::string("Reader: feed ") + kUrl + " abandoned: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.abandonedBecause), std::string::npos) << line;
}

const std::string kFeed = R"(<games><count id="2"/><game id="1"/><game id="2"/></games>)";

// Malformed bodies expect no calls, since parseFeed throws before the first selection. The row
// names become part of the test names, so they must be unique and keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FeedBody,
    ::testing::Values(BodyCase{"WholeFeed", kFeed, false, false, {"count 1", "games 2"}, true, nullptr},
                      BodyCase{"NoNodesStillRunsBothSteps", "<games/>", false, false, {"count 0", "games 0"}, true,
                               nullptr},
                      BodyCase{"NotXmlRunsNoStep", "<games><game id=\"1\">", false, false, {}, false, ""},
                      BodyCase{"EmptyBodyRunsNoStep", "", false, false, {}, false, ""},
                      BodyCase{"FaultInTheCountSkipsTheGames", kFeed, true, false, {"count 1"}, false,
                               "count step failed"},
                      BodyCase{"FaultInTheGamesStillCountedFirst", kFeed, false, true, {"count 1", "games 2"}, false,
                               "games step failed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ads
