// ads/promo/feed_document.h
// The promotion feeds' grammar on top of pugixml: parsing a response, selecting nodes by a
// relative path from the document node, ids and child texts. Whatever is malformed is a
// FeedError naming the place, which abandons that one fetch.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace ads {

class FeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using FeedNodes = std::vector<pugi::xml_node>;

// The whole text as one XML document: well-formed, exactly one root element, no text beside
// it. Entity references are resolved; blank text is kept, so inner texts are exact.
std::unique_ptr<pugi::xml_document> parseFeed(std::string_view text);

// The elements at `path` ("games/game") below the document node, in document order. An
// element in an XML namespace (prefixed, or under a non-empty default xmlns) matches no
// plain name, so a namespaced feed yields nothing.
FeedNodes selectFeedNodes(const pugi::xml_document& doc, const char* path);

// The "id" attribute as a decimal 16-bit signed integer (blanks around it and a sign
// allowed); a missing or malformed id is a FeedError.
std::int16_t feedId(pugi::xml_node element);

// The inner text of the first child element named `name`; none is a FeedError.
std::string childText(pugi::xml_node element, const char* name);

// All text inside the element, at any depth, in document order; not trimmed.
std::string innerText(pugi::xml_node element);

// A case-sensitive substring test of the running app's identifier. An empty identifier is
// carried by no text: an app that does not know its own id is promoted nowhere as itself.
bool carriesIdentifier(std::string_view text, std::string_view identifier);

}  // namespace ads
