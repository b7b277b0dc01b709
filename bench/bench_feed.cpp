// bench/bench_feed.cpp
// Reading a promotion feed, a generated ~1 MiB document in the game's own feed format, both
// sides from the same text in memory, one whole read per iteration, every string they take
// freed inside the loop:
//  - ours: ads::readFeedText with a promotion reader's steps, as a fetch runs them once the
//    body is in (the parse and its checks, the count step, the games step through the
//    promotion pick: every game's id, the picked game's texts, the self-match test), with
//    the pick's follow-ups (refetch, picture download) left out;
//  - the peer: the same reading with pugixml alone (the same parse options, the same two
//    selections, ids through as_int, the picked game's child texts, the same self-match
//    test), without the checks of a malformed or namespaced feed.
// pugixml's parse by itself is there for scale. All report MB/s.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "ads/promo/feed_fetch.h"
#include "ads/promo/promotion_pick.h"

#include "bench/ratio_reporter.h"

namespace {

constexpr std::string_view kBundleId = "com.example.shipyard";

std::string makeFeed(std::size_t targetBytes) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<games>\n  <count id=\"4600\"/>\n";
    for (int i = 1; xml.size() < targetBytes; ++i) {
        const std::string n = std::to_string(i);
        xml += "  <game id=\"" + n + "\">\n    <promoText>Harbour Game " + n + " &amp; friends</promoText>\n"
               "    <thumbURL>http://promo.example.test/pictures/game" + n + "_512.png</thumbURL>\n"
               "    <Link>http://store.example.test/store/apps/details?id=com.example.game" + n + "</Link>\n  </game>\n";
    }
    return xml + "</games>\n";
}

const std::string& feed() {
    static const std::string xml = makeFeed(std::size_t{1} << 20);
    return xml;
}

// What a promotion reader keeps of its feed.
struct Picked {
    std::int32_t countAds = 0;
    double pickGame = 0;
    std::string promoText, thumbURL, link;
    int picks = 0;
};

void BM_Feed_Ours(benchmark::State& state) {
    const std::string& xml = feed();
    Picked r;
    ads::PromotionPick pick;
    const ads::PromotionPick::Reader reader{"CrossPromo", "name matched", [] {}, [&r] { ++r.picks; }};
    const ads::FeedSteps steps{"CrossPromo", "CrossPromo ERROR: ",
                               [&](const ads::FeedNodes& n) { ads::readGamesCount(n, r.countAds); },
                               [&](const ads::FeedNodes& n) {
                                   pick.run(n, r.pickGame, r.countAds, {r.promoText, r.thumbURL, r.link}, kBundleId, reader);
                               }};
    for (auto _ : state) {
        if (!ads::readFeedText(xml, "http://promo.example.test/feed.xml", steps)) state.SkipWithError("the feed was abandoned");
        benchmark::DoNotOptimize(r.promoText.data());
    }
    if (r.picks != static_cast<int>(state.iterations())) state.SkipWithError("not every read picked a game");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_Feed_Ours)->Unit(benchmark::kMillisecond);

void BM_Feed_Peer(benchmark::State& state) {
    const std::string& xml = feed();
    Picked r;
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment))
            state.SkipWithError("parse failed");
        for (const pugi::xpath_node& x : doc.select_nodes("games/count")) r.countAds = x.node().attribute("id").as_int();
        r.pickGame = r.pickGame < r.countAds ? r.pickGame + 1 : 1;
        for (const pugi::xpath_node& x : doc.select_nodes("games/game")) {
            const pugi::xml_node game = x.node();
            if (game.attribute("id").as_int() != r.pickGame) continue;
            r.promoText = game.child("promoText").text().get();
            r.thumbURL = game.child("thumbURL").text().get();
            r.link = game.child("Link").text().get();
            if (r.link.find(kBundleId) == std::string::npos) ++r.picks;
        }
        benchmark::DoNotOptimize(r.promoText.data());
    }
    if (r.picks != static_cast<int>(state.iterations())) state.SkipWithError("not every read picked a game");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_Feed_Peer)->Unit(benchmark::kMillisecond);

void BM_PugixmlParseOnly(benchmark::State& state) {
    const std::string& xml = feed();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_PugixmlParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"feed read / pugixml alone (1 MiB feed)", "BM_Feed_Ours", "BM_Feed_Peer"}});
}
