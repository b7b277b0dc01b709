// engine/reflect/json_input.h
// JSON from outside (scene files, templates, the build list, the services file, the native
// ad manifest, a script's argument): parsed with a bound on nesting and no duplicate keys,
// each mistake named by its JSON pointer; values quoted for messages without writing them
// out whole; pointers built from keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Nesting of arrays and objects a file may have; the shipped scenes need about 20. A bound,
// so that a hostile file cannot make its reader (or a later walk over it) go deeper than
// the stack allows.
constexpr std::size_t kMaxJsonDepth = 256;

std::string jsonPointerChild(const std::string& pointer, std::string_view key);
std::string jsonPointerChild(const std::string& pointer, std::size_t index);
// Appends `key` to a pointer being built, escaped as JSON pointers escape it (~0, ~1).
void appendPointerKey(std::string& pointer, std::string_view key);

// `j` as compact JSON text of at most `maxBytes` bytes ("..." ends a cut one). It stops
// writing once it has that much, so a huge or deep value costs no more than what is shown.
std::string shortJson(const nlohmann::json& j, std::size_t maxBytes = 40);
std::string shortJson(const nlohmann::ordered_json& j, std::size_t maxBytes = 40);

namespace detail {

// nlohmann's SAX events built into a document, refusing what a plain parse would take in
// silence: a duplicate key (the plain parse keeps the last) and nesting past `maxDepth`.
template <class Json>
class BoundedJsonBuilder {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    BoundedJsonBuilder(Json& root, std::size_t maxDepth, std::string& error)
        : root_(root), maxDepth_(maxDepth), error_(error) {}

    bool null() { return place(Json(nullptr)), true; }
    bool boolean(bool v) { return place(Json(v)), true; }
    bool number_integer(number_integer_t v) { return place(Json(v)), true; }
    bool number_unsigned(number_unsigned_t v) { return place(Json(v)), true; }
    bool number_float(number_float_t v, const string_t&) { return place(Json(v)), true; }
    bool string(string_t& v) { return place(Json(std::move(v))), true; }
    bool binary(binary_t& v) { return place(Json::binary(std::move(v))), true; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // The key's member is made here, empty, and the value after it fills it in: the one
    // look-up finds a duplicate too.
    bool key(string_t& k) {
        auto& members = open_.back()->template get_ref<object_t&>();
        auto [at, fresh] = [&] {
            if constexpr (requires { members.try_emplace(std::move(k)); }) return members.try_emplace(std::move(k));
            else return members.emplace(std::move(k), Json());   // ordered_map: k is kept when found
        }();
        if (!fresh) {
            error_ = pointer(jsonPointerChild(here(), k)) + ": duplicate key \"" + shortKey(k) + "\"";
            return false;
        }
        member_ = &at->second;
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        // out_of_range too: a number like 1e999.
        error_ = std::string("not valid JSON: ") + e.what();
        return false;
    }

private:
    using array_t = typename Json::array_t;
    using object_t = typename Json::object_t;

    // Puts `v` where the document is at (the root, the next array element, the member of the
    // last key) and returns where it went. Addresses of open containers stay valid: nothing
    // is added to a container's parent while it is open.
    Json* place(Json&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            auto& elements = parent.template get_ref<array_t&>();
            elements.push_back(std::move(v));
            return &elements.back();
        }
        *member_ = std::move(v);
        return member_;
    }
    bool open(Json&& v) {
        Json* at = place(std::move(v));
        if (open_.size() >= maxDepth_) {
            error_ = pointer(open_.empty() ? std::string() : here() + step(*open_.back(), at)) + ": nested deeper than " + std::to_string(maxDepth_) +
                     " levels of arrays and objects";
            return false;
        }
        open_.push_back(at);
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }
    // The pointer of the innermost open container. Only a message needs it, so it is worked
    // out from the document then rather than kept for every container as it opens.
    std::string here() const {
        std::string p;
        for (std::size_t i = 1; i < open_.size() && p.size() <= kPointerShown; ++i) p += step(*open_[i - 1], open_[i]);
        return p;
    }
    // "/3" or "/key": where `child` sits in `parent`.
    static std::string step(const Json& parent, const Json* child) {
        if (parent.is_array())
            return jsonPointerChild(std::string(), static_cast<std::size_t>(child - parent.template get_ref<const array_t&>().data()));
        for (const auto& [k, v] : parent.template get_ref<const object_t&>())
            if (&v == child) return jsonPointerChild(std::string(), k);
        return std::string();
    }
    // A pointer for a message: the path to a deep value is long, its start says enough.
    static constexpr std::size_t kPointerShown = 200;
    static std::string pointer(const std::string& p) {
        if (p.empty()) return "/";
        return p.size() <= kPointerShown ? p : p.substr(0, kPointerShown - 3) + "...";
    }
    static std::string shortKey(const std::string& k) { return k.size() <= 40 ? k : k.substr(0, 37) + "..."; }

    Json& root_;
    std::size_t maxDepth_;
    std::string& error_;
    std::vector<Json*> open_;
    Json* member_ = nullptr;   // the member of the last key, in the innermost open object
};

}  // namespace detail

// Parses `text` into `out`. On failure returns false with one reason in `error`, which the
// caller prefixes with the source: "/objects/0: duplicate key \"name\"", "/objects/0/
// children/0/...: nested deeper than 256 levels of arrays and objects", "not valid JSON: ...".
template <class Json>
bool parseJsonInput(std::string_view text, Json& out, std::string& error, std::size_t maxDepth = kMaxJsonDepth) {
    Json doc;
    detail::BoundedJsonBuilder<Json> builder(doc, maxDepth, error);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        if (error.empty()) error = "not valid JSON";
        return false;
    }
    out = std::move(doc);
    return true;
}

}  // namespace engine
