// ads/promo/fault_injection_test.cpp
// The feed readers and the promotion pictures against a host that misbehaves: stalls,
// connections dropped midway, bytes that are no HTTP, wrong content types, huge and
// endless bodies, slow trickles and redirects out of http. The game keeps running, each
// failure leaves its one fixed line, and nothing shows that did not arrive whole.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "ads/promo/promo_test_fixture.h"
#include "engine/net/faulty_http_server.h"

namespace ads::testing {
namespace {

namespace fs = std::filesystem;
using engine::testing::FaultyHttpServer;
using Connection = FaultyHttpServer::Connection;

constexpr const char* kPicture = "/pic.png";
// The LL suffix makes the shift 64-bit: 10 << 30 is 10,737,418,240, which does not fit a 32-bit
// int.
constexpr long long kTenGigabytes = 10LL << 30;

// The value picks the feed path, the log prefix, the way to build the reader and the check of what
// it shows. The switches below have no default, so a new reader needs a case in each of them, and
// a look at prefix(), which is no switch.
enum class Reader { CrossPromo, PromoIcon2, MorvaServerAds };

// What a fetch comes to: the request fails (the reader's prefix line), the document is
// refused (one abandonment line), or the feed is read as if nothing had happened.
enum class Outcome { RequestError, Abandoned, Processed };

// A 32-bit xorshift from a fixed seed, so every run sends the same bytes and a failure can be
// repeated. The first round turns the seed into 0xE124B63A, so the first byte is 0x3a. A shorter
// result is a prefix of a longer one.
std::string binaryGarbage(std::size_t n) {
    std::string out;
    std::uint32_t x = 0x2545F491;
    for (std::size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out.push_back(static_cast<char>(x & 0xff));
    }
    return out;
}

std::string gzip(const std::string& in) {
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);   // +16: a gzip wrapper
    // deflateBound gives the largest size the output can take, so the single deflate call with
    // Z_FINISH has room to finish the stream. It needs the initialised stream, as the bound
    // depends on the settings and the wrapper.
    std::string out(deflateBound(&s, static_cast<uLong>(in.size())), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // The buffer was sized for the worst case. Without the cut to total_out, zero bytes would
    // trail the gzip stream and be counted in the Content-Length the callers derive from size().
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The reply has an empty body, so the Location header alone decides what follows. Extra header
// text passed to head() brings its own CRLF.
std::string redirect(std::string_view location) {
    return FaultyHttpServer::head(302, "", 0, "Location: " + std::string(location) + "\r\n");
}

// Sends bytes until the client hangs up (or the host stops).
void endless(Connection& c, std::string_view piece) {
    // Only send() returning false ends the loop. A test that uses this therefore finishes because
    // the client gives up, at a size limit or at its timeout.
    while (c.send(piece)) {
    }
}

// The shared cases: `body` is what a sound reply would carry, `type` its content type.
struct Fault {
    const char* name;
    // The tests pass in the sound body and its type: the XML feed with "application/xml", or the
    // PNG bytes with "image/png". Returning from act ends the connection, which is why
    // CloseBeforeAnyReply can be an empty function.
    std::function<void(Connection&, const std::string& body, const std::string& type)> act;
};

// Faults that must fail for feeds and pictures alike: feedCases() expects a request error from
// each, pictureCases() expects no picture. A case that only one of the two would refuse belongs in
// that function's own list. Names must be unique within each combined list, because they become
// test names.
std::vector<Fault> transportFaults() {
    using B = const std::string&;
    return {
        {"StallBeforeAnyReply", [](Connection& c, B, B) { c.stall(); }},
        {"StallMidBody",
         [](Connection& c, B body, B type) {
             // The header announces the whole body but half of it follows, so the client knows
             // that more is due and keeps waiting until its timeout.
             c.send(FaultyHttpServer::head(200, type, static_cast<long long>(body.size())) + body.substr(0, body.size() / 2));
             c.stall();
         }},
        {"CloseBeforeAnyReply", [](Connection&, B, B) {}},
        {"ResetBeforeAnyReply", [](Connection& c, B, B) { c.reset(); }},
        {"CloseInsideTheHeaders", [](Connection& c, B, B) { c.send("HTTP/1.1 200 OK\r\nContent-Ty"); }},
        {"CloseMidBody",
         [](Connection& c, B body, B type) {
             // Announcing the full length is what makes the early close detectable: for a
             // 1000-byte body the client gets 500 bytes and can tell that 500 are missing.
             c.send(FaultyHttpServer::head(200, type, static_cast<long long>(body.size())) + body.substr(0, body.size() / 2));
         }},
        {"ResetMidBody",
         [](Connection& c, B body, B type) {
             c.send(FaultyHttpServer::head(200, type, static_cast<long long>(body.size())) + body.substr(0, body.size() / 2));
             // A reset can discard data the client has not read yet. The pause gives the first
             // half time to arrive, so this differs from a reset before any reply.
             c.pause(std::chrono::milliseconds(50));
             c.reset();
         }},
        {"BytesThatAreNoHttp", [](Connection& c, B, B) { c.send(binaryGarbage(300)); }},
        {"EndlessHeaderLines",
         [](Connection& c, B, B) {
             c.send("HTTP/1.1 200 OK\r\n");
             // Each line is 1013 bytes: 11 of name and separator, 1000 of padding and the CRLF.
             // The empty line that would end the headers is never sent, so a limit on the body
             // alone would not stop this.
             endless(c, "X-Padding: " + std::string(1000, 'p') + "\r\n");
         }},
        {"MalformedChunks",
         [](Connection& c, B, B type) {
             // A chunk starts with its size in hexadecimal, and "zz" is no such number. The rest
             // is laid out as a normal chunk and terminator, so the bad size is the thing to be
             // caught.
             c.send(FaultyHttpServer::head(200, type, -1, "Transfer-Encoding: chunked\r\n") + "zz\r\n<games>\r\n0\r\n\r\n");
         }},
        {"BrokenCompression",
         [](Connection& c, B, B type) {
             const std::string junk = binaryGarbage(200);
             // The length matches the junk exactly, so the transfer itself is complete and only
             // unpacking it as gzip can fail.
             c.send(FaultyHttpServer::head(200, type, static_cast<long long>(junk.size()), "Content-Encoding: gzip\r\n") + junk);
         }},
        {"HugeAnnouncedBody",
         [](Connection& c, B, B type) {
             c.send(FaultyHttpServer::head(200, type, kTenGigabytes));
             endless(c, std::string(4096, ' '));
         }},
        {"EndlessBodyWithoutLength",
         [](Connection& c, B body, B type) {
             // The body starts like the real one, and blanks follow without end. With no length
             // announced, only closing the connection would mark the end of the body.
             c.send(FaultyHttpServer::head(200, type, -1) + body.substr(0, 10));
             endless(c, std::string(4096, ' '));
         }},
        {"EndlessChunkedBody",
         [](Connection& c, B, B type) {
             c.send(FaultyHttpServer::head(200, type, -1, "Transfer-Encoding: chunked\r\n"));
             const std::string piece(4096, ' ');
             // The chunk size is hexadecimal: 1000 is 4096 bytes, the length of piece. The two
             // must change together, or this becomes a second malformed-chunk case. The zero-size
             // chunk that ends such a body is never sent.
             while (c.send("1000\r\n" + piece + "\r\n")) {
             }
         }},
        {"TrickleTooSlowForTheTimeout",
         [](Connection& c, B body, B type) { c.trickle(FaultyHttpServer::reply(type, body), 1, std::chrono::milliseconds(100)); }},
        {"ErrorStatusWithASoundBody",
         [](Connection& c, B body, B type) {
             // The body is whole and would be accepted with status 200, so this shows that the
             // status alone makes the request fail.
             c.send(FaultyHttpServer::head(500, type, static_cast<long long>(body.size())) + body);
         }},
        {"RedirectToAFile", [](Connection& c, B, B) { c.send(redirect("file:///etc/passwd")); }},
        {"RedirectToFtp", [](Connection& c, B, B) { c.send(redirect("ftp://127.0.0.1/feed.xml")); }},
        {"RedirectToGopher", [](Connection& c, B, B) { c.send(redirect("gopher://127.0.0.1/feed.xml")); }},
        {"RedirectToDict", [](Connection& c, B, B) { c.send(redirect("dict://127.0.0.1/d:feed")); }},
        {"RedirectLoop", [](Connection& c, B, B) { c.send(redirect(c.path())); }},
    };
}

// Adds a misbehaving host beside the fixture's sound one, `host`. A test chooses which of them
// serves the feed by calling feedsFrom() before it makes the reader, and can still place the
// pictures on the other.
class FaultTest : public PromoTest {
protected:
    FaultyHttpServer faulty;   // destroyed before the world: stalled replies end first

    // The limits are set in the constructor, so they are in force before a test body makes a
    // reader and its first request starts.
    FaultTest() {
        // Short enough that a stall ends within the test, long enough for a trickle.
        http().setTimeouts(5, 1.0);
    }
    void SetUp() override {
        PromoTest::SetUp();
        // This check sits here and not in the constructor because ASSERT macros return from the
        // function, which a constructor does not allow. A fatal failure in SetUp also keeps the
        // test body from running.
        ASSERT_TRUE(faulty.bound());
    }
    // The pointer is static and outlives the test. Cleared, it cannot lead the next test to a
    // component of a world that is gone.
    void TearDown() override { MorvaServerAds::_instance = nullptr; }

    // Readers read the promotion host when they are made.
    void feedsFrom(const std::string& origin) { settings().values["promoHost"] = origin; }

    static const char* feedPath(Reader r) {
        switch (r) {
            case Reader::CrossPromo: return "/zizadidurizavu/ms_android_interstitial.xml";
            case Reader::PromoIcon2: return "/zizadidurizavu/ms_android_icon2.xml";
            case Reader::MorvaServerAds: return "/zizadidurizavu/ms_ios_ads_settings.xml";
        }
        // Reached only by a value outside the enum; the return keeps every path of the function
        // defined.
        return "";
    }
    // PromoIcon2 and MorvaServerAds share the icon prefix. Counting lines by prefix can't tell the
    // two apart, so a test that counts them should not run both at once.
    static std::string prefix(Reader r) {
        return r == Reader::CrossPromo ? "Morva Interstitial ERROR: " : "Morva icon ERROR: ";
    }
    // A feed that, read whole, picks game 1 (its picture on the sound host) or, for the
    // ads switch, turns ads on for this app.
    std::string soundFeed(Reader r) {
        if (r == Reader::MorvaServerAds)
            return std::string("<games><count id=\"1\"/><game id=\"1\"><bundleId>") + kBundleId +
                   "</bundleId><adsEnabled>true</adsEnabled></game></games>";
        return promoFeed("1", games(1));
    }

    // Set the promotion host and register the replies before calling this, since the origin is
    // read as the reader is made. The last case leaves the switch, so the final return serves it.
    engine::Component& make(Reader r) {
        switch (r) {
            case Reader::CrossPromo: return makeCrossPromo();
            case Reader::PromoIcon2: return makeIcon();
            case Reader::MorvaServerAds: break;
        }
        return *world.CreateObject("ServerAds").AddComponent<MorvaServerAds>();
    }
    // What the player could see or what the game would act on: the panel or icon on
    // screen, or ads switched on by the feed.
    static bool showsAnything(Reader r, engine::Component& c) {
        switch (r) {
            case Reader::CrossPromo: {
                auto& promo = static_cast<CrossPromo&>(c);
                // The interstitial has to be asked for before it can appear, so this check changes
                // the state of the reader. Call it once the requests have ended and after the log
                // has been examined.
                promo.showMorvaAds();
                return shown(promo);
            }
            case Reader::PromoIcon2: return alphaOf(c) == 1;
            case Reader::MorvaServerAds: break;
        }
        // The casts here are unchecked: r must be the reader that c was made as.
        return static_cast<MorvaServerAds&>(c).adsEnabling;
    }
    int linesStartingWith(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 compares only at the start of the text, so a prefix quoted later
        // in a line doesn't count. The bool adds 0 or 1.
        for (const auto& t : log.texts()) n += t.rfind(prefix, 0) == 0;
        return n;
    }

    // Checks the log before showsAnything(), which may call into the reader. A failed request
    // appears among the texts but not among the errors, while an abandoned feed gives one error
    // and no prefix line, so exactly one of the two kinds is expected for each failure.
    void expectOutcome(Reader r, engine::Component& reader, Outcome outcome) {
        const auto texts = ::testing::PrintToString(log.texts());
        EXPECT_EQ(linesStartingWith(prefix(r)), outcome == Outcome::RequestError ? 1 : 0) << texts;
        const auto errors = log.errors();
        if (outcome == Outcome::Abandoned) {
            // Fatal, because the next check reads errors[0], which doesn't exist if the list is
            // empty.
            ASSERT_EQ(errors.size(), 1u) << texts;
            EXPECT_NE(errors[0].find(": feed " + faulty.url(feedPath(r)) + " abandoned: "), std::string::npos)
                << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << texts;
        }
        EXPECT_EQ(showsAnything(r, reader), outcome == Outcome::Processed) << texts;
        if (outcome != Outcome::Processed) {
            // The sound feed points at this picture on the sound host, so a hit would mean that a
            // game had been picked from a feed that failed. For MorvaServerAds the count is 0 in
            // any case, as its feed names no picture.
            EXPECT_EQ(host.hits("/pics/1.png"), 0) << "no pick, so no picture download";
        }
    }
};

struct FeedCase {
    Fault fault;
    Outcome outcome;
};

std::vector<FeedCase> feedCases() {
    using B = const std::string&;
    std::vector<FeedCase> out;
    // The temporary vector lives until the loop ends, so its elements can be moved out. The 21
    // shared faults and the 7 below make 28 cases per reader.
    for (Fault& f : transportFaults()) out.push_back({std::move(f), Outcome::RequestError});
    // These replies arrive whole as HTTP, so the outcome depends on the document. The content type
    // doesn't decide it: the feed sent as image/png is processed, and the HTML page is refused
    // because its unclosed br is not well-formed XML.
    const std::vector<FeedCase> documentFaults = {
        {{"GarbageUnderTheXmlType", [](Connection& c, B, B type) { c.send(FaultyHttpServer::reply(type, binaryGarbage(400))); }},
         Outcome::Abandoned},
        {{"HtmlPageWithStatus200",
          [](Connection& c, B, B) {
              c.send(FaultyHttpServer::reply("text/html", "<html><body><p>Service unavailable<br></body></html>"));
          }},
         Outcome::Abandoned},
        {{"NoContent", [](Connection& c, B, B) { c.send(FaultyHttpServer::head(204, "", -1)); }}, Outcome::Abandoned},
        {{"CompressedBombOverTheTextCap",
          [](Connection& c, B, B type) {
              // Unpacked, this is 7 + 4,194,304 + 8 = 4,194,319 bytes of well-formed XML, yet it
              // takes only a few kilobytes on the wire. The expected request error shows that the
              // cap counts unpacked bytes; a limit on received bytes would let it through.
              const std::string bomb = gzip("<games>" + std::string(4u << 20, ' ') + "</games>");
              c.send(FaultyHttpServer::head(200, type, static_cast<long long>(bomb.size()), "Content-Encoding: gzip\r\n") +
                     bomb);
          }},
         Outcome::RequestError},
        {{"FeedUnderAPictureType", [](Connection& c, B body, B) { c.send(FaultyHttpServer::reply("image/png", body)); }},
         Outcome::Processed},
        {{"SoundFeedCompressed",
          [](Connection& c, B body, B type) {
              const std::string z = gzip(body);
              // Content-Length is the compressed size, as it counts the bytes sent. This is the
              // counterpart of BrokenCompression: the same header with a valid stream must be read
              // normally.
              c.send(FaultyHttpServer::head(200, type, static_cast<long long>(z.size()), "Content-Encoding: gzip\r\n") + z);
          }},
         Outcome::Processed},
        {{"SlowTrickleThatCompletes",
          [](Connection& c, B body, B type) { c.trickle(FaultyHttpServer::reply(type, body), 7, std::chrono::milliseconds(2)); }},
         Outcome::Processed},
    };
    out.insert(out.end(), documentFaults.begin(), documentFaults.end());
    return out;
}

// The names serve in test names, which may hold only letters, digits and underscores, and also as
// the start of the picture error line that PictureFaultTest expects. Renaming one breaks that
// check.
const char* readerName(Reader r) {
    switch (r) {
        case Reader::CrossPromo: return "CrossPromo";
        case Reader::PromoIcon2: return "PromoIcon2";
        case Reader::MorvaServerAds: break;
    }
    return "MorvaServerAds";
}

// GoogleTest finds PrintTo through the namespace of its argument, so these overloads must stay
// beside the types. Without them a failure would print the parameter as raw bytes.
void PrintTo(Reader r, std::ostream* os) { *os << readerName(r); }
void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.fault.name; }

class FeedFaultTest : public FaultTest, public ::testing::WithParamInterface<std::tuple<Reader, FeedCase>> {};

TEST_P(FeedFaultTest, FailureGivesItsOneLineAndShowsNothing) {
    const auto& [reader, c] = GetParam();
    const std::string body = soundFeed(reader);
    // Copied out because a structured binding can't be captured by a lambda before C++20. The
    // handler then owns its fault and body.
    const auto act = c.fault.act;
    // Registered before the reader is made, so the reply is in place when the reader asks for its
    // feed.
    faulty.on(feedPath(reader), [act, body](Connection& conn) { act(conn, body, "application/xml"); });
    feedsFrom(faulty.origin());
    engine::Component& component = make(reader);

    const auto before = world.frameCount();
    ASSERT_TRUE(settle()) << "every request ends, whatever the host does";
    // At least two frames must pass: if the count was 10 before, it has to reach 12. A request
    // that blocked the game loop would fail here even if it ended correctly.
    EXPECT_GT(world.frameCount(), before + 1) << "frames went on while the request ran";
    expectOutcome(reader, component, c.outcome);
}

// Three readers times 28 cases give 84 tests, each named after its reader and its fault.
INSTANTIATE_TEST_SUITE_P(Faults, FeedFaultTest,
                         ::testing::Combine(::testing::Values(Reader::CrossPromo, Reader::PromoIcon2,
                                                              Reader::MorvaServerAds),
                                            ::testing::ValuesIn(feedCases())),
                         [](const auto& info) {
                             return std::string(readerName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).fault.name;
                         });

struct PictureCase {
    Fault fault;
    bool shows;   // the picture arrived whole and is shown
};

std::vector<PictureCase> pictureCases() {
    using B = const std::string&;
    std::vector<PictureCase> out;
    for (Fault& f : transportFaults()) out.push_back({std::move(f), false});
    // With no length announced, CutShortWithoutALength looks complete to HTTP, so the decoder has
    // to notice the missing half. As with feeds, the declared type doesn't decide: a real picture
    // sent as text/plain is shown.
    const std::vector<PictureCase> pictureFaults = {
        {{"CutShortWithoutALength",
          [](Connection& c, B body, B type) { c.send(FaultyHttpServer::head(200, type, -1) + body.substr(0, body.size() / 2)); }},
         false},
        {{"HtmlUnderThePictureType",
          [](Connection& c, B, B type) { c.send(FaultyHttpServer::reply(type, "<html><body>Not found</body></html>")); }},
         false},
        {{"GarbageAfterThePngSignature",
          [](Connection& c, B, B type) {
              // The signature is genuine, so a check of the first bytes alone would accept this;
              // the picture fails only when what follows is decoded.
              c.send(FaultyHttpServer::reply(type, std::string("\x89PNG\r\n\x1a\n", 8) + binaryGarbage(500)));
          }},
         false},
        {{"WiderThanTheSideLimit",
          [](Connection& c, B, B type) {
              // One pixel over the limit and one pixel high: the file is valid and small, so its
              // width is the only reason to refuse it.
              const auto png = engine::testing::encodePicture(engine::Texture::kMaxSide + 1, 1);
              c.send(FaultyHttpServer::reply(type, std::string(png.begin(), png.end())));
          }},
         false},
        {{"EndlessPictureWithoutLength",
          [](Connection& c, B body, B type) {
              // A complete picture comes first and zeros follow without end. The bytes needed for
              // decoding are all there, but the body never finishes, so nothing may be shown.
              c.send(FaultyHttpServer::head(200, type, -1) + body);
              endless(c, std::string(65536, '\0'));
          }},
         false},
        {{"PictureUnderATextType", [](Connection& c, B body, B) { c.send(FaultyHttpServer::reply("text/plain", body)); }},
         true},
        {{"SlowTrickleThatCompletes",
          [](Connection& c, B body, B type) { c.trickle(FaultyHttpServer::reply(type, body), 16, std::chrono::milliseconds(1)); }},
         true},
    };
    out.insert(out.end(), pictureFaults.begin(), pictureFaults.end());
    return out;
}

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.fault.name; }

// Here the feed is sound and only the picture fails. MorvaServerAds is not among the parameters,
// as it loads no picture.
class PictureFaultTest : public FaultTest, public ::testing::WithParamInterface<std::tuple<Reader, PictureCase>> {
protected:
    // Game 1 of a sound feed on the sound host, its picture on the faulty one.
    void feedWithFaultyPicture(Reader r) {
        std::vector<Game> list = games(1);
        // Only the picture address moves to the faulty host. The feed itself stays on the sound
        // one, so the reader gets as far as picking game 1.
        list[0].thumbURL = faulty.url(kPicture);
        host.setFeed(feedPath(r), promoFeed("1", list));
    }
};

TEST_P(PictureFaultTest, OnlyAPictureThatArrivedWholeIsShown) {
    const auto& [reader, c] = GetParam();
    const auto png = engine::testing::encodePicture(16, 16);
    const std::string body(png.begin(), png.end());
    const auto act = c.fault.act;
    faulty.on(kPicture, [act, body](Connection& conn) { act(conn, body, "image/png"); });
    feedWithFaultyPicture(reader);
    engine::Component& component = make(reader);
    ASSERT_TRUE(settle());
    // Without this, the failing cases could pass merely because no picture was ever requested.
    // More than one hit is allowed, since RedirectLoop leads back to the same path.
    ASSERT_GE(faulty.hits(kPicture), 1);

    bool pictureShown = false;
    if (reader == Reader::CrossPromo) {
        auto& promo = static_cast<CrossPromo&>(component);
        promo.showMorvaAds();
        // The panel itself still shows its title; only the picture depends on the download.
        EXPECT_TRUE(shown(promo));
        EXPECT_EQ(promo.txtTitle->text, "Game 1");
        pictureShown = static_cast<bool>(promo.imgPromo512->texture);
    } else {
        auto& icon = static_cast<PromoIcon2&>(component);
        // Compares two truths: the icon is visible exactly when it has a texture. A visible icon
        // without a picture fails, and so does a loaded picture that stays hidden.
        EXPECT_EQ(alphaOf(icon) == 1, static_cast<bool>(icon.promoImage->texture)) << "never a blank icon";
        pictureShown = static_cast<bool>(icon.promoImage->texture);
    }
    EXPECT_EQ(pictureShown, c.shows);

    const auto errors = log.errors();
    if (c.shows) {
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    } else {
        // A picture failure is logged as an error, unlike a failed feed request, which leaves the
        // error list empty. One failed download must give one line, even after a chain of
        // redirects.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(log.texts());
        EXPECT_EQ(errors[0].rfind(std::string(readerName(reader)) + ": picture " + faulty.url(kPicture) + ": ", 0), 0u)
            << errors[0];
    }
}

// Two readers times 28 cases, 21 shared and 7 for pictures, give 56 tests.
INSTANTIATE_TEST_SUITE_P(Faults, PictureFaultTest,
                         ::testing::Combine(::testing::Values(Reader::CrossPromo, Reader::PromoIcon2),
                                            ::testing::ValuesIn(pictureCases())),
                         [](const auto& info) {
                             return std::string(readerName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).fault.name;
                         });

TEST_F(FaultTest, AStalledFeedHoldsUpNeitherTheFramesNorAnotherReader) {
    faulty.on(feedPath(Reader::PromoIcon2), [](Connection& c) { c.stall(); });
    host.setFeed(feedPath(Reader::CrossPromo), promoFeed("1", games(1)));
    feedsFrom(faulty.origin());
    PromoIcon2& icon = makeIcon();
    // The icon has already taken the faulty origin, so changing the setting now affects only the
    // interstitial made next.
    feedsFrom(host.origin());
    CrossPromo& promo = makeCrossPromo();

    ASSERT_TRUE(runUntil([&] { return promo.www && promo.www->isDone(); }));
    // Exactly one request left means that the interstitial has nothing outstanding. This must be
    // reached before the stalled request times out, or the count would be 0.
    EXPECT_EQ(http().inFlight(), 1u) << "the icon's feed is still stalled";
    promo.showMorvaAds();
    EXPECT_TRUE(shown(promo));
    EXPECT_TRUE(promo.imgPromo512->texture);

    // Now the stall runs into the timeout, which gives the icon its one error line and leaves it
    // hidden.
    ASSERT_TRUE(settle());
    EXPECT_EQ(linesStartingWith("Morva icon ERROR: "), 1);
    EXPECT_NE(alphaOf(icon), 1);
}

TEST_F(FaultTest, ARedirectToALocalPictureFileShowsNothingOfIt) {
    // A real picture on this machine: following the redirect would show it.
    const fs::path file = fs::temp_directory_path() / ("shipyard-fault-" + std::to_string(::getpid()) + ".png");
    const auto png = engine::testing::encodePicture(8, 8);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a request could be led to it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    faulty.on(kPicture, [&](Connection& c) { c.send(redirect("file://" + file.string())); });
    std::vector<Game> list = games(1);
    list[0].thumbURL = faulty.url(kPicture);
    host.setFeed(feedPath(Reader::PromoIcon2), promoFeed("1", list));

    PromoIcon2& icon = makeIcon();
    ASSERT_TRUE(settle());
    // Removed only after the requests have ended. Done earlier, the test could pass because the
    // file was missing and not because the redirect was refused.
    fs::remove(file);
    EXPECT_FALSE(icon.promoImage->texture);
    EXPECT_NE(alphaOf(icon), 1);
    EXPECT_EQ(log.errors().size(), 1u) << ::testing::PrintToString(log.texts());
}

// Log lines that quote the host or the feed: a status line or a feed field carrying CR, LF
// and terminal escapes shows them as \xNN, never forging a line or reaching the terminal raw.
TEST_F(FaultTest, OutsideTextInLogLinesIsEscaped) {
    // curl ends a header line at LF, so a status line can carry CR, but not LF.
    const std::string hostile = "Not\rFound \x1b[2J\xc2\x9b";
    // The hostile text holds a CR, an escape sequence and the bytes C2 9B, which are UTF-8 for the
    // control character U+009B.
    faulty.on(feedPath(Reader::PromoIcon2), [&](Connection& c) { c.send("HTTP/1.1 404 " + hostile + "\r\n\r\n"); });
    std::vector<Game> list = games(1);
    // The feed field carries a line break and, as &#27;, an escape character written as an XML
    // reference. Both become real control characters once the feed is parsed, so the escaping has
    // to happen when the line is logged.
    list[0].thumbURL = faulty.url(kPicture) + "?\r\nforged line&#27;[31m";
    host.setFeed(feedPath(Reader::CrossPromo), promoFeed("1", list));
    faulty.on(kPicture, [](Connection& c) { c.send("HTTP/1.1 500 Bad\x1b[0m\r\nContent-Length: 0\r\n\r\n"); });

    feedsFrom(faulty.origin());
    makeIcon();
    feedsFrom(host.origin());
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(runUntil([&] { return promo.www && promo.www->isDone(); }));
    promo.showMorvaAds();
    ASSERT_TRUE(settle());

    // Reads each byte as unsigned, because a negative char would fail the comparison with 0x20.
    // Bytes from 0x80 up pass here, so the exact line expected next is what checks C2 9B.
    for (const std::string& line : log.texts())
        for (unsigned char c : line) ASSERT_TRUE(c >= 0x20 && c != 0x7f) << "a raw control byte in: " << line;
    // The doubled backslashes stand for single ones in the log: a CR must appear as the four
    // characters \x0d, and each byte of C2 9B is escaped on its own.
    EXPECT_EQ(linesStartingWith("Morva icon ERROR: HTTP/1.1 404 Not\\x0dFound \\x1b[2J\\xc2\\x9b"), 1)
        << ::testing::PrintToString(log.texts());
    // XML reads a CR LF as LF.
    EXPECT_EQ(linesStartingWith("CrossPromo: picture " + faulty.url(kPicture) + "?\\x0aforged line\\x1b[31m: "), 1)
        << ::testing::PrintToString(log.texts());
}

}  // namespace
}  // namespace ads::testing
