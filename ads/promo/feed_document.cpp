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

// Whether an element, or one above it, is in an XML namespace: a prefixed name, or a
// non-empty default namespace from the nearest xmlns attribute on the way up (xmlns=""
// takes it away again).
struct NamespaceState {
    bool plain = true;           // neither this element nor any above it is in a namespace
    bool defaultIsSet = false;   // the default namespace in force here is not empty
};

// Done for every selected node, so in place rather than through library look-ups.
bool prefixed(const char* name) {
    for (; *name; ++name)
        if (*name == ':') return true;
    return false;
}

// `plainName`: the element was found by a plain name, so it carries no prefix.
NamespaceState stateBelow(NamespaceState parent, pugi::xml_node element, bool plainName = false) {
    // One look-up inside the library rather than a walk over the attributes through its calls.
    const pugi::xml_attribute xmlns = element.attribute("xmlns");
    const bool defaultIsSet = xmlns ? *xmlns.value() != '\0' : parent.defaultIsSet;
    const bool inNamespace = defaultIsSet || (!plainName && prefixed(element.name()));
    return {parent.plain && !inNamespace, defaultIsSet};
}

NamespaceState stateOf(pugi::xml_node element) {
    if (element.type() != pugi::node_element) return {};
    return stateBelow(stateOf(element.parent()), element);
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

namespace {

// A path of plain names ("games/game"): each step is the element children of that name.
bool isNamePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (const char c : path)
        if (!(c == '/' || c == '-' || c == '_' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
              (c >= 'a' && c <= 'z')))
            return false;
    return path.find("//") == std::string_view::npos;
}

// The plain elements at a name path below `at`, in document order: what the XPath would
// select, walked step by step with each element's namespace state worked out on the way
// down, once.
void collect(pugi::xml_node at, NamespaceState state, std::string_view path, FeedNodes& out) {
    const std::size_t slash = path.find('/');
    const std::string name(path.substr(0, slash));
    for (pugi::xml_node e = at.child(name.c_str()); e; e = e.next_sibling(name.c_str())) {
        const NamespaceState below = stateBelow(state, e, true);
        if (slash == std::string_view::npos) {
            if (below.plain) out.push_back(e);
        } else if (below.plain) {
            // Under an element in a namespace nothing is plain, so that subtree is skipped.
            collect(e, below, path.substr(slash + 1), out);
        }
    }
}

}  // namespace

FeedNodes selectFeedNodes(const pugi::xml_document& doc, const char* path) {
    FeedNodes out;
    if (isNamePath(path)) {
        collect(doc, {}, path, out);
        return out;
    }
    const pugi::xpath_node_set found = doc.select_nodes(path);
    out.reserve(found.size());
    // Selected nodes come in document order, mostly siblings: their parent's state is worked
    // out once, not once per node.
    pugi::xml_node parent;
    NamespaceState parentState;
    for (const pugi::xpath_node& x : found) {
        const pugi::xml_node n = x.node();
        if (n.parent() != parent) {
            parent = n.parent();
            parentState = stateOf(parent);
        }
        if (parentState.plain && stateBelow(parentState, n).plain) out.push_back(n);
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

namespace {

// Every text node inside `element`, in document order. Iterative: a hostile feed may nest
// deeper than the stack would take.
template <class F>
void forEachText(pugi::xml_node element, F&& f) {
    for (pugi::xml_node cur = element.first_child(); cur;) {
        if (isText(cur)) f(cur.value());
        if (pugi::xml_node child = cur.first_child()) {
            cur = child;
            continue;
        }
        while (cur != element && !cur.next_sibling()) cur = cur.parent();
        if (cur == element) break;
        cur = cur.next_sibling();
    }
}

}  // namespace

std::string innerText(pugi::xml_node element) {
    // Most elements hold one text: taken as it is.
    const pugi::xml_node first = element.first_child();
    if (first && !first.next_sibling() && isText(first)) return first.value();
    std::size_t length = 0;
    forEachText(element, [&](const char* t) { length += std::strlen(t); });
    std::string out;
    out.reserve(length);
    forEachText(element, [&](const char* t) { out += t; });
    return out;
}

bool carriesIdentifier(std::string_view text, std::string_view identifier) {
    return !identifier.empty() && text.find(identifier) != std::string_view::npos;
}

}  // namespace ads
