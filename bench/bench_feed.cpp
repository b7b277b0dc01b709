// bench/bench_feed.cpp
// Reading a promotion feed: a generated ~1 MiB document parsed by pugixml and walked by a
// small reader (path selection, ids through parseXmlInt16, child texts), beside the same
// walk with pugixml alone (its own as_int), and pugixml's parse by itself for scale. All
// report MB/s; the ratio of our reader's time to pugixml's is printed at the end.
#include "engine/net/xml_number.h"

#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct FeedEntry {
    std::int16_t id = 0;
    std::string name, link, icon;
};

std::string makeFeed(std::size_t targetBytes) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<games>\n  <count id=\" 3 \"/>\n";
    for (int i = 1; xml.size() < targetBytes; ++i) {
        const std::string n = std::to_string(i);
        const std::string id = std::to_string(i % 30000 + 1);
        xml += "  <game id=\"" + id + "\">\n    <name>Harbour Game " + n + " &amp; friends</name>\n"
               "    <link>http://promo.example.test/store/apps/details?id=com.example.game" + n + "</link>\n"
               "    <icon>http://promo.example.test/icons/game" + n + ".png</icon>\n  </game>\n";
    }
    return xml + "</games>\n";
}

const std::string& feed() {
    static const std::string xml = makeFeed(std::size_t{1} << 20);
    return xml;
}

// What a feed reader does with the document: select the entries by their relative path,
// read each id and the child texts. A bad id ends the walk, as it abandons a fetch.
std::vector<FeedEntry> readFeed(const std::string& xml) {
    std::vector<FeedEntry> out;
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return out;
    for (const pugi::xpath_node& node : doc.select_nodes("games/game")) {
        pugi::xml_node game = node.node();
        auto id = engine::parseXmlInt16(game.attribute("id").value());
        if (!id) break;
        out.push_back({*id, game.child("name").text().get(), game.child("link").text().get(),
                       game.child("icon").text().get()});
    }
    return out;
}

void BM_FeedReader_Ours(benchmark::State& state) {
    const std::string& xml = feed();
    std::size_t entries = 0;
    for (auto _ : state) {
        auto games = readFeed(xml);
        entries = games.size();
        benchmark::DoNotOptimize(games.data());
    }
    if (entries == 0) state.SkipWithError("the feed yielded no entries");
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_FeedReader_Ours)->Unit(benchmark::kMillisecond);

// The same selection and texts with pugixml's own number conversion: the peer.
std::vector<FeedEntry> readFeedPugixmlOnly(const std::string& xml) {
    std::vector<FeedEntry> out;
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return out;
    for (const pugi::xpath_node& node : doc.select_nodes("games/game")) {
        pugi::xml_node game = node.node();
        out.push_back({static_cast<std::int16_t>(game.attribute("id").as_int()), game.child("name").text().get(),
                       game.child("link").text().get(), game.child("icon").text().get()});
    }
    return out;
}

void BM_FeedReader_Peer(benchmark::State& state) {
    const std::string& xml = feed();
    for (auto _ : state) {
        auto games = readFeedPugixmlOnly(xml);
        benchmark::DoNotOptimize(games.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_FeedReader_Peer)->Unit(benchmark::kMillisecond);

void BM_PugixmlParseOnly(benchmark::State& state) {
    const std::string& xml = feed();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size())) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_PugixmlParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"feed reader / pugixml alone (1 MiB feed)", "BM_FeedReader_Ours", "BM_FeedReader_Peer"}});
}
