// ads/promo/feed_document.cpp
#include "ads/promo/feed_document.h"

#include <cstring>

#include "engine/log/log.h"
#include "engine/net/xml_number.h"

namespace ads {
namespace {

bool isBlank(const char* s) {
    for (; *s; ++s)
        if (!std::strchr(" \t\r\n", *s)) return false;
    return true;
}

bool isText(pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

bool inNamespace(pugi::xml_node element) {
    if (std::strchr(element.name(), ':')) return true;
    for (pugi::xml_node n = element; n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute xmlns = n.attribute("xmlns")) return *xmlns.value() != '\0';
    return false;
}

// A value from the feed, quoted for an error line: cut short, control bytes escaped.
std::string quoted(std::string_view v) { return "\"" + engine::escapedForLog(v, 40, true) + "\""; }

std::string describe(pugi::xml_node element) {
    std::string out = std::string("<") + element.name();
    if (pugi::xml_attribute id = element.attribute("id")) out += " id=" + quoted(id.value());
    return out + ">";
}

}  // namespace

std::unique_ptr<pugi::xml_document> parseFeed(std::string_view text) {
    auto doc = std::make_unique<pugi::xml_document>();
    // As a fragment, so that text beside the root is kept and can be refused below.
    const pugi::xml_parse_result result = doc->load_buffer(text.data(), text.size(),
                                                           pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment);
    if (!result)
        throw FeedError(std::string("not well-formed XML: ") + result.description() + " at byte " +
                        std::to_string(result.offset));
    int roots = 0;
    for (pugi::xml_node n : doc->children()) {
        if (n.type() == pugi::node_element) ++roots;
        else if (isText(n) && !isBlank(n.value())) throw FeedError("not well-formed XML: text outside the root element");
    }
    if (roots != 1) throw FeedError("not well-formed XML: " + std::to_string(roots) + " root elements");
    return doc;
}

FeedNodes selectFeedNodes(const pugi::xml_document& doc, const char* path) {
    FeedNodes out;
    for (const pugi::xpath_node& x : doc.select_nodes(path)) {
        pugi::xml_node n = x.node();
        bool plain = true;
        for (pugi::xml_node e = n; plain && e.type() == pugi::node_element; e = e.parent()) plain = !inNamespace(e);
        if (plain) out.push_back(n);
    }
    return out;
}

std::int16_t feedId(pugi::xml_node element) {
    const pugi::xml_attribute id = element.attribute("id");
    if (!id) throw FeedError(describe(element) + " has no \"id\" attribute");
    const auto value = engine::parseXmlInt16(id.value());
    if (!value) throw FeedError(describe(element) + ": the id is not a whole number in -32768..32767");
    return *value;
}

std::string childText(pugi::xml_node element, const char* name) {
    const pugi::xml_node child = element.child(name);
    if (!child) throw FeedError(describe(element) + " has no <" + name + ">");
    return innerText(child);
}

std::string innerText(pugi::xml_node element) {
    // Iterative: a hostile feed may nest deeper than the stack would take.
    std::string out;
    for (pugi::xml_node cur = element.first_child(); cur;) {
        if (isText(cur)) out += cur.value();
        if (pugi::xml_node child = cur.first_child()) {
            cur = child;
            continue;
        }
        while (cur != element && !cur.next_sibling()) cur = cur.parent();
        if (cur == element) break;
        cur = cur.next_sibling();
    }
    return out;
}

bool carriesIdentifier(std::string_view text, std::string_view identifier) {
    return !identifier.empty() && text.find(identifier) != std::string_view::npos;
}

}  // namespace ads
