// ads/promo/feed_grammar_test.cpp
// The feeds' grammar as the readers meet it over HTTP: counts, ids in every form, roots and
// namespaces, inner texts, malformed documents and entries; and each reader's error line
// for a failed request.
#include <gtest/gtest.h>

#include "ads/promo/promo_test_fixture.h"

namespace ads::testing {
namespace {

// Serves feeds from a test host, lets the real readers fetch them and checks the fields, picture
// requests and log lines that result. The grammar suite varies only the XML that a CrossPromo
// receives; the single tests cover a very long list, an entry that breaks off halfway and a fetch
// after a failed one; the last suite makes the request itself fail for three readers. Each test
// prepares the host or the settings before it makes a reader, then waits with settle() before it
// checks results.
constexpr const char* kFeed = "/zizadidurizavu/ms_android_interstitial.xml";

// `idAttribute` is the whole attribute, name included, so a row can pass a malformed one or leave
// it out. Nothing is escaped on the way in, which lets `title` carry entities, CDATA and nested
// tags.
std::string game(const std::string& idAttribute, const std::string& title, const std::string& extra = "") {
    return "<game " + idAttribute + "><promoText>" + title + "</promoText><thumbURL>THUMB</thumbURL><Link>" + kStore +
           "com.example.other</Link>" + extra + "</game>";
}

struct GrammarCase {
    const char* name;
    std::string xml;
    // Rows whose count is absent, unreadable or in a namespace expect 3, the value the reader
    // starts with.
    std::int32_t countAds;    // after the fetch
    std::string promoText;    // "" when nothing was picked
    bool processed;           // network set: both steps ran to their end
};

void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.name; }

// An id that parses but is not the wanted one is no error: "-1" matches nothing and the row still
// expects `processed`. "1.0", "1a" and 40000, which is above 32767, make feedId throw instead. The
// count step runs first, so the decimal-point row still expects the 2 it read before the games
// step failed.
std::vector<GrammarCase> grammarCases() {
    // A new reader's first fetch looks for id 1, so `g1` is the game that gets picked and `g2`
    // alone leaves the text empty.
    const std::string g1 = game("id=\"1\"", "One"), g2 = game("id=\"2\"", "Two");
    // The exact-text row joins five text nodes: "  A & ", "<B>", " ", "C" and "! ". The lone blank
    // after the CDATA section survives because parseFeed asks pugixml to keep blank text.
    return {
        {"CountAndGames", "<games><count id=\"2\"/>" + g1 + g2 + "</games>", 2, "One", true},
        {"NoCountKeepsTheDefaultOfThree", "<games>" + g1 + "</games>", 3, "One", true},
        {"TheLastOfTwoCountsWins", "<games><count id=\"5\"/>" + g1 + "<count id=\"2\"/></games>", 2, "One", true},
        {"CountWithBlanksAndSign", "<games><count id=\" +4 \"/>" + g1 + "</games>", 4, "One", true},
        {"IdWithBlanks", "<games>" + game("id=\"\t 1 \"", "One") + "</games>", 3, "One", true},
        {"IdWithPlusSign", "<games>" + game("id=\"+1\"", "One") + "</games>", 3, "One", true},
        {"IdWithLeadingZeros", "<games>" + game("id=\"001\"", "One") + "</games>", 3, "One", true},
        {"NegativeIdIsNoMatch", "<games>" + game("id=\"-1\"", "One") + "</games>", 3, "", true},
        {"IdWithDecimalPointAbandons", "<games><count id=\"2\"/>" + game("id=\"1.0\"", "One") + "</games>", 2, "", false},
        {"IdWithLettersAbandons", "<games>" + game("id=\"1a\"", "One") + "</games>", 3, "", false},
        {"IdOutOfRangeAbandons", "<games>" + game("id=\"40000\"", "One") + "</games>", 3, "", false},
        {"GameWithoutIdAbandons", "<games>" + game("", "One") + "</games>", 3, "", false},
        {"BadCountAbandonsBeforeTheGames", "<games><count id=\"x\"/>" + g1 + "</games>", 3, "", false},
        {"AnEarlierGameStaysWhenALaterIdIsBad", "<games>" + g1 + game("id=\"two\"", "Two") + "</games>", 3, "One", false},
        {"TheLastMatchingGameWins", "<games>" + g1 + game("id=\"1\"", "Uno") + "</games>", 3, "Uno", true},
        {"NoGameCarriesTheNumber", "<games>" + g2 + "</games>", 3, "", true},
        {"ForeignRootGivesNoCountAndNoGames", "<promos><count id=\"2\"/>" + g1 + "</promos>", 3, "", true},
        {"DefaultNamespaceGivesNothing", "<games xmlns=\"urn:promo\"><count id=\"2\"/>" + g1 + "</games>", 3, "", true},
        {"PrefixedNamespaceGivesNothing",
         "<p:games xmlns:p=\"urn:promo\"><p:count id=\"2\"/>" + g1 + "</p:games>", 3, "", true},
        {"NamespacedChildrenAreSkipped",
         "<games><count xmlns=\"urn:promo\" id=\"2\"/><game xmlns=\"urn:promo\" id=\"1\"/>" + g2 + "</games>", 3, "",
         true},
        {"InnerTextIsExact",
         "<games>" + game("id=\"1\"", "  A &amp; <![CDATA[<B>]]> <b>C</b>&#33; ") + "</games>", 3, "  A & <B> C! ",
         true},
        {"NotWellFormedAbandons", "<games><count id=\"2\"></games>", 3, "", false},
        {"TwoRootsAbandon", "<games>" + g1 + "</games><games/>", 3, "", false},
        {"EmptyBodyAbandons", "", 3, "", false},
        {"TextBesideTheRootAbandons", "<games>" + g1 + "</games> trailing", 3, "", false},
    };
}

// WithParamInterface rather than TestWithParam, because PromoTest already brings in gtest's Test
// and a second copy of that base would be ambiguous.
class FeedGrammar : public PromoTest, public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(FeedGrammar, ReaderSeesWhatTheDocumentHolds) {
    const GrammarCase& c = GetParam();
    host.setFeed(kFeed, c.xml);
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());

    EXPECT_EQ(promo.countAds, c.countAds);
    EXPECT_EQ(promo.promoText, c.promoText);
    EXPECT_EQ(promo.network, c.processed);
    const bool abandoned = !log.errors().empty();
    // An error line must appear exactly when the steps did not finish, so a row cannot pass with a
    // silent failure or with a complaint about a good feed.
    EXPECT_EQ(abandoned, !c.processed) << ::testing::PrintToString(log.texts());
}

INSTANTIATE_TEST_SUITE_P(Feeds, FeedGrammar, ::testing::ValuesIn(grammarCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A feed that lists the picked game thousands of times (over 300 KB, under the 1 MB a feed
// may have) makes one picture download for each reader, of the entry that wins: the last.
TEST_F(PromoTest, AGameListedThousandsOfTimesDownloadsOnePicture) {
    const std::vector<Game> two = games(2);
    std::vector<Game> many(4000, two[0]);
    // The last entry is the second game renumbered to "1", so the picture that is requested tells
    // which entry won.
    many.back() = two[1];
    many.back().id = "1";
    const std::string feed = promoFeed("1", many);
    // Guards the premise: if the generated feed shrank, the test would still pass without covering
    // a large one.
    ASSERT_GT(feed.size(), 300000u);
    host.setFeed(kFeed, feed);
    host.setFeed("/zizadidurizavu/ms_android_icon2.xml", feed);
    CrossPromo& promo = makeCrossPromo();
    PromoIcon2& icon = makeIcon();
    ASSERT_TRUE(settle());

    // Zero shows that the 3999 entries before the winner started no download of their own.
    EXPECT_EQ(host.hits("/pics/1.png"), 0);
    EXPECT_EQ(host.hits("/pics/2.png"), 2) << "one download per reader";
    EXPECT_EQ(promo.promoText, "Game 2");
    promo.showMorvaAds();
    EXPECT_TRUE(promo.imgPromo512->texture);
    EXPECT_EQ(promo.txtTitle->text, "Game 2");
    EXPECT_EQ(alphaOf(icon), 1);
    EXPECT_EQ(icon.link, two[1].link);
    EXPECT_EQ(count("starting thumb setting : " + two[1].thumbURL), 1);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(PromoTest, MissingChildAbandonsAtThatElementKeepingWhatCameBefore) {
    // The entry ends without a <Link>. The title and the picture address are read before that
    // look-up fails, and they stay set.
    host.setFeed(kFeed, "<games><game id=\"1\"><promoText>One</promoText><thumbURL>" + host.url("/pics/1.png") +
                            "</thumbURL></game></games>");
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());

    EXPECT_EQ(promo.promoText, "One");
    EXPECT_EQ(promo.thumbURL, host.url("/pics/1.png"));
    EXPECT_EQ(promo.link, "");
    EXPECT_FALSE(promo.network);
    EXPECT_EQ(host.hits("/pics/1.png"), 0) << "no picture download for an abandoned entry";
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("has no <Link>"), std::string::npos) << log.errors()[0];
}

TEST_F(PromoTest, AbandonedFetchLeavesTheNextFetchClean) {
    host.setFeed(kFeed, "<games><count id=\"2\"/>" + game("id=\"1.5\"", "Bad") + "</games>");
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    // The first fetch has to fail here, or the second would prove nothing about recovery.
    ASSERT_FALSE(promo.network);

    host.setFeed(kFeed, promoFeed("2", games(2)));
    // The first fetch came with the reader's creation; this one is asked for on the same object,
    // so state left by the failure would show.
    promo.requestMorvaAds();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(promo.network);
    EXPECT_EQ(promo.promoText, "Game 2") << "the abandoned fetch had still advanced the rotation to 1";
}

// Each reader writes its own prefix before the request's error text, and keeps running.
enum class Reader { crossPromo, icon, serverAds };

struct RequestErrorCase {
    const char* name;
    Reader reader;
    std::string feedPath;
    std::string prefix;
};

void PrintTo(const RequestErrorCase& c, std::ostream* os) { *os << c.name; }

class RequestErrors : public PromoTest, public ::testing::WithParamInterface<RequestErrorCase> {
protected:
    // Called from the test body rather than from a set-up step, because the reader fetches by
    // itself once it exists and the host must be ready by then. The reader is not handed back:
    // these tests judge by the host's hits and the log.
    void makeReader() {
        switch (GetParam().reader) {
            case Reader::crossPromo: makeCrossPromo(); break;
            case Reader::icon: makeIcon(); break;
            case Reader::serverAds: world.CreateObject("ServerAds").AddComponent<MorvaServerAds>(); break;
        }
    }
};

// PromoIcon2 and MorvaServerAds are expected to write the same prefix, so the log text alone does
// not tell those two apart.
std::vector<RequestErrorCase> requestErrorCases() {
    return {
        {"CrossPromo", Reader::crossPromo, kFeed, "Morva Interstitial ERROR: "},
        {"PromoIcon2", Reader::icon, "/zizadidurizavu/ms_android_icon2.xml", "Morva icon ERROR: "},
        {"MorvaServerAds", Reader::serverAds, "/zizadidurizavu/ms_ios_ads_settings.xml", "Morva icon ERROR: "},
    };
}

TEST_P(RequestErrors, HttpErrorStatusIsLoggedAfterThePrefix) {
    // "oops" is not XML. Had it reached the parser there would be an error line, so the empty
    // error list below shows that readFeed stopped at the request's own error.
    host.set(GetParam().feedPath, {500, "oops", "text/plain"});
    makeReader();
    ASSERT_TRUE(settle());
    // Exactly one hit: the failed request is not repeated before things settle.
    EXPECT_EQ(host.hits(GetParam().feedPath), 1);
    EXPECT_EQ(count(GetParam().prefix + "HTTP/1.1 500 Internal Server Error"), 1) << ::testing::PrintToString(log.texts());
    EXPECT_TRUE(log.errors().empty()) << "a request error is no abandoned document";
}

TEST_P(RequestErrors, UnreachableHostIsLoggedAfterThePrefix) {
    const int port = closedPort();
    // Must be changed before makeReader(), since readers build their default addresses from this
    // setting at construction.
    settings().values["promoHost"] = "http://127.0.0.1:" + std::to_string(port);
    makeReader();
    ASSERT_TRUE(settle());
    std::vector<std::string> lines;
    for (const auto& t : log.texts())
        if (t.rfind(GetParam().prefix, 0) == 0) lines.push_back(t);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(log.texts());
    // Only the prefix and the port are pinned, which leaves the rest of curl's wording free to
    // differ.
    EXPECT_NE(lines[0].find("port " + std::to_string(port)), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Readers, RequestErrors, ::testing::ValuesIn(requestErrorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ads::testing
