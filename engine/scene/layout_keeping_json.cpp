// engine/scene/layout_keeping_json.cpp
#include "engine/scene/layout_keeping_json.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

using OJson = nlohmann::ordered_json;

// One value of the original text and where it stands in it.
struct Node {
    enum class Kind { Object, Array, Scalar };
    Kind kind = Kind::Scalar;
    std::size_t begin = 0, end = 0;
    OJson scalar;                     // strings, numbers, true, false, null
    std::vector<Node> items;          // an array's elements, an object's values
    std::vector<std::string> keys;    // an object's keys, decoded
    std::vector<std::size_t> keyBegin, keyEnd;
};

// Reads a text that nlohmann::json has already accepted, so it checks nothing.
class SpanParser {
public:
    explicit SpanParser(std::string_view text) : t_(text) {}

    Node value() {
        space();
        Node n;
        n.begin = i_;
        if (t_[i_] == '{') {
            n.kind = Node::Kind::Object;
            ++i_;
            space();
            while (t_[i_] != '}') {
                n.keyBegin.push_back(i_);
                std::size_t b = i_;
                skipString();
                n.keyEnd.push_back(i_);
                n.keys.push_back(OJson::parse(t_.substr(b, i_ - b)).get<std::string>());
                space();
                ++i_;   // ':'
                n.items.push_back(value());
                space();
                if (t_[i_] == ',') ++i_;
                space();
            }
            ++i_;
        } else if (t_[i_] == '[') {
            n.kind = Node::Kind::Array;
            ++i_;
            space();
            while (t_[i_] != ']') {
                n.items.push_back(value());
                space();
                if (t_[i_] == ',') ++i_;
                space();
            }
            ++i_;
        } else {
            std::size_t b = i_;
            if (t_[i_] == '"') skipString();
            else
                while (i_ < t_.size() && !isDelimiter(t_[i_])) ++i_;
            n.scalar = OJson::parse(t_.substr(b, i_ - b));
        }
        n.end = i_;
        return n;
    }

private:
    static bool isDelimiter(char c) { return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void space() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
    }
    void skipString() {
        ++i_;
        while (t_[i_] != '"') i_ += t_[i_] == '\\' ? 2 : 1;
        ++i_;
    }

    std::string_view t_;
    std::size_t i_ = 0;
};

// The same value as the original text holds, key order included; numbers by value, so a
// file's `1.0` is the same as 1.
bool same(const Node& n, const OJson& v) {
    switch (n.kind) {
        case Node::Kind::Scalar: return n.scalar == v;
        case Node::Kind::Array:
            if (!v.is_array() || v.size() != n.items.size()) return false;
            for (std::size_t i = 0; i < n.items.size(); ++i)
                if (!same(n.items[i], v[i])) return false;
            return true;
        case Node::Kind::Object: {
            if (!v.is_object() || v.size() != n.items.size()) return false;
            std::size_t i = 0;
            for (auto& [k, x] : v.items()) {
                if (k != n.keys[i] || !same(n.items[i], x)) return false;
                ++i;
            }
            return true;
        }
    }
    return false;
}

bool scalarsOnly(const OJson& v) {
    return std::none_of(v.begin(), v.end(), [](const OJson& x) { return x.is_structured(); });
}

// The largest magnitude among an array's numbers: float noise in one element of a vector is
// judged against the vector's size (a 1e-7 beside a 45 is rounding, alone it is a value).
double numberMagnitude(const OJson& v) {
    double m = 0;
    for (auto& x : v)
        if (x.is_number_float()) m = std::max(m, std::abs(x.get<double>()));
    return m;
}

class Rewriter {
public:
    explicit Rewriter(std::string_view text) : t_(text) {
        if (t_.find("\r\n") != std::string_view::npos) nl_ = "\r\n";
    }

    std::string run(const OJson& updated) {
        Node root = SpanParser(t_).value();
        learnStyle(root, true);
        learnWidth();
        if (!sawMultiLine_ && sawOneLine_) {
            width_ = std::string::npos;   // a file on one line: everything goes on it
        } else if (!sawMultiLine_) {
            // Nothing to learn from: the shipped scene files' layout.
            width_ = kDefaultWidth;
            objectsOneLine_ = nestedArraysOneLine_ = true;
        }
        std::string out(t_.substr(0, root.begin));
        out += rewrite(root, updated, 0);
        out += t_.substr(root.end);
        return out;
    }

private:
    static constexpr std::size_t kDefaultWidth = 110;
    static constexpr std::size_t kMaxWidth = 120;

    std::string_view t_;
    std::string nl_ = "\n";
    // The file's style, learnt from its text.
    std::string unit_;                   // one indent step
    std::string colon_, comma_;          // "key": value and a, b in one-line containers
    std::string pad_;                    // inside one-line braces: { "a": 1 }
    bool learntColon_ = false, learntComma_ = false, learntPad_ = false;
    std::size_t width_ = 0;              // how wide a container may be on one line, with its line's indent
    std::vector<const Node*> broken_;    // containers below the root spread over lines
    bool objectsOneLine_ = false;        // short objects on one line
    bool nestedArraysOneLine_ = false;   // short arrays of objects or arrays on one line
    bool scalarArraysBroken_ = false;    // some array of plain values is spread over lines
    bool sawMultiLine_ = false;          // a container spread over lines
    bool sawOneLine_ = false;            // a container below the root on one line

    bool oneLine(std::size_t b, std::size_t e) const { return t_.substr(b, e - b).find('\n') == std::string_view::npos; }

    // The leading white space of the line holding `pos`.
    std::string lineIndent(std::size_t pos) const {
        std::size_t start = t_.rfind('\n', pos == 0 ? 0 : pos - 1);
        start = start == std::string_view::npos ? 0 : start + 1;
        std::size_t e = start;
        while (e < t_.size() && (t_[e] == ' ' || t_[e] == '\t')) ++e;
        return std::string(t_.substr(start, e - start));
    }

    std::size_t elementBegin(const Node& n, std::size_t i) const {
        return n.kind == Node::Kind::Object ? n.keyBegin[i] : n.items[i].begin;
    }

    void learnStyle(const Node& n, bool isRoot) {
        if (n.kind == Node::Kind::Scalar) return;
        if (!n.items.empty()) {
            const bool isObject = n.kind == Node::Kind::Object;
            bool hasContainers = false;
            for (auto& c : n.items) hasContainers = hasContainers || c.kind != Node::Kind::Scalar;
            if (oneLine(n.begin, n.end)) {
                if (!isRoot) {
                    width_ = std::max(width_, lineIndent(n.begin).size() + (n.end - n.begin));
                    sawOneLine_ = true;
                }
                if (isObject) objectsOneLine_ = true;
                else if (hasContainers) nestedArraysOneLine_ = true;
                if (n.items.size() >= 2 && !learntComma_) {
                    std::string_view sep = t_.substr(n.items[0].end, elementBegin(n, 1) - n.items[0].end);
                    comma_ = std::string(sep);
                    learntComma_ = true;
                }
                if (isObject && !learntPad_) {
                    pad_ = std::string(t_.substr(n.begin + 1, n.keyBegin[0] - n.begin - 1));
                    learntPad_ = true;
                }
            } else {
                sawMultiLine_ = true;
                if (!isRoot) broken_.push_back(&n);
                if (!isObject && !hasContainers) scalarArraysBroken_ = true;
                std::size_t first = elementBegin(n, 0);
                std::string outer = lineIndent(n.begin), inner = lineIndent(first);
                if (unit_.empty() && !oneLine(n.begin, first) && inner.size() > outer.size() && inner.starts_with(outer))
                    unit_ = inner.substr(outer.size());
            }
            if (isObject && !learntColon_) {
                colon_ = std::string(t_.substr(n.keyEnd[0], n.items[0].begin - n.keyEnd[0]));
                learntColon_ = true;
            }
        }
        for (auto& c : n.items) learnStyle(c, false);
    }

    // The widest container the file puts on one line sets the width, and the narrowest one it
    // spreads over lines (had it fitted, it would be on one line) bounds it from above, so a
    // file written to a width rule keeps to that rule. Where nothing bounds it, a line stays
    // within kMaxWidth.
    void learnWidth() {
        std::size_t upper = std::string::npos;
        for (const Node* n : broken_) {
            const bool mayBeOneLine = n->kind == Node::Kind::Object ? objectsOneLine_ : nestedArraysOneLine_;
            if (!mayBeOneLine) continue;
            const OJson v = OJson::parse(t_.substr(n->begin, n->end - n->begin));
            upper = std::min(upper, lineIndent(n->begin).size() + flat(v, 0, nullptr).size());
        }
        if (upper != std::string::npos && upper > width_ + 1) width_ = std::min(upper - 1, std::max(width_, kMaxWidth));
    }

    const std::string& unit() const {
        static const std::string two = "  ";
        return unit_.empty() ? two : unit_;
    }
    std::string colon() const { return learntColon_ ? colon_ : ": "; }
    std::string comma() const { return learntComma_ ? comma_ : ", "; }

    // --- values written afresh, in the file's style ---
    // `orig`, where given, is the original value at that place: what is the same and was on one
    // line keeps its text there too.

    std::string text(const Node& n) const { return std::string(t_.substr(n.begin, n.end - n.begin)); }

    const Node* member(const Node* orig, const std::string& key) const {
        if (!orig || orig->kind != Node::Kind::Object) return nullptr;
        auto at = std::find(orig->keys.begin(), orig->keys.end(), key);
        return at == orig->keys.end() ? nullptr : &orig->items[static_cast<std::size_t>(at - orig->keys.begin())];
    }
    const Node* element(const Node* orig, std::size_t i) const {
        return orig && orig->kind == Node::Kind::Array && i < orig->items.size() ? &orig->items[i] : nullptr;
    }
    bool keepsText(const Node* orig, const OJson& v) const {
        return orig && oneLine(orig->begin, orig->end) && same(*orig, v);
    }

    std::string flat(const OJson& v, double tolerance, const Node* orig) const {
        if (keepsText(orig, v)) return text(*orig);
        if (!v.is_structured()) return v.is_number() ? spellNumber(v, tolerance) : v.dump();
        if (v.empty()) return v.is_object() ? "{}" : "[]";
        std::string s;
        if (v.is_object()) {
            for (auto& [k, x] : v.items())
                s += (s.empty() ? "" : comma()) + OJson(k).dump() + colon() + flat(x, noise(x, x), member(orig, k));
            return "{" + pad_ + s + pad_ + "}";
        }
        const double m = numberMagnitude(v);
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? comma() : "") + flat(v[i], noise(v[i], m), element(orig, i));
        return "[" + s + "]";
    }

    // `indent` is the leading white space of the line the value starts on.
    std::string fresh(const OJson& v, const std::string& indent, double tolerance, const Node* orig) const {
        if (!v.is_structured() || v.empty() || keepsText(orig, v)) return flat(v, tolerance, orig);
        std::string f = flat(v, tolerance, orig);
        const bool plain = v.is_array() && scalarsOnly(v);
        if (plain && !scalarArraysBroken_) return f;
        const bool mayBeOneLine = v.is_object() ? objectsOneLine_ : plain || nestedArraysOneLine_;
        if (mayBeOneLine && indent.size() + f.size() <= width_) return f;
        const std::string inner = indent + unit();
        std::string s = v.is_object() ? "{" : "[";
        const double m = v.is_array() ? numberMagnitude(v) : 0;
        std::size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            s += (i ? "," : "") + nl_ + inner;
            if (v.is_object()) s += OJson(it.key()).dump() + colon() + fresh(*it, inner, noise(*it, *it), member(orig, it.key()));
            else s += fresh(*it, inner, noise(*it, m), element(orig, i));
        }
        return s + nl_ + indent + (v.is_object() ? "}" : "]");
    }

    static double noise(const OJson& x, const OJson& magnitudeOf) {
        return x.is_number_float() ? engine::floatNoise(x.get<double>(), std::abs(magnitudeOf.get<double>())) : 0;
    }
    static double noise(const OJson& x, double magnitude) {
        return x.is_number_float() ? engine::floatNoise(x.get<double>(), magnitude) : 0;
    }

    // --- the original text, changed where the value changed ---

    std::string rewrite(const Node& n, const OJson& v, double tolerance) const {
        if (same(n, v)) return text(n);
        const std::string indent = lineIndent(n.begin);
        std::string out;
        if (n.kind == Node::Kind::Object && v.is_object() && !n.items.empty() && !v.empty()) out = rewriteObject(n, v);
        else if (n.kind == Node::Kind::Array && v.is_array() && !n.items.empty() && !v.empty()) out = rewriteArray(n, v);
        else return fresh(v, indent, tolerance, &n);
        // A one-line container that grew past the file's width, or that now holds a value spread
        // over lines, is laid out afresh.
        if (oneLine(n.begin, n.end) && (out.find('\n') != std::string::npos || indent.size() + out.size() > width_))
            return fresh(v, indent, tolerance, &n);
        return out;
    }

    // What goes between two elements that were not neighbours in the original.
    std::string separator(const Node& n) const {
        if (n.items.size() >= 2) return std::string(t_.substr(n.items[0].end, elementBegin(n, 1) - n.items[0].end));
        if (oneLine(n.begin, n.end)) return comma();
        return "," + nl_ + lineIndent(elementBegin(n, 0));
    }

    // Emits the elements in `order` (each an original index or -1 for a new one), with the
    // original separators between original neighbours and the container's own text around.
    template <class Emit>
    std::string join(const Node& n, const std::vector<int>& order, Emit emit) const {
        const std::size_t open = elementBegin(n, 0);
        std::string out(t_.substr(n.begin, open - n.begin));
        const std::string typical = separator(n);
        for (std::size_t j = 0; j < order.size(); ++j) {
            if (j > 0) {
                const int a = order[j - 1], b = order[j];
                if (a >= 0 && b == a + 1)
                    out += t_.substr(n.items[static_cast<std::size_t>(a)].end,
                                     elementBegin(n, static_cast<std::size_t>(b)) - n.items[static_cast<std::size_t>(a)].end);
                else
                    out += typical;
            }
            out += emit(j);
        }
        out += t_.substr(n.items.back().end, n.end - n.items.back().end);
        return out;
    }

    std::string rewriteObject(const Node& n, const OJson& v) const {
        std::vector<int> order;
        std::vector<const std::string*> keys;
        std::vector<const OJson*> values;
        int last = -1;
        for (auto& [k, x] : v.items()) {
            auto at = std::find(n.keys.begin(), n.keys.end(), k);
            int o = at == n.keys.end() ? -1 : static_cast<int>(at - n.keys.begin());
            if (o >= 0 && o < last) return fresh(v, lineIndent(n.begin), 0, &n);   // kept keys reordered
            if (o >= 0) last = o;
            order.push_back(o);
            keys.push_back(&k);
            values.push_back(&x);
        }
        const std::string memberIndent = lineIndent(n.keyBegin[0]);
        return join(n, order, [&](std::size_t j) {
            const int o = order[j];
            const double tol = noise(*values[j], *values[j]);
            if (o < 0) return OJson(*keys[j]).dump() + colon() + fresh(*values[j], memberIndent, tol, nullptr);
            const Node& old = n.items[static_cast<std::size_t>(o)];
            const std::size_t kb = n.keyBegin[static_cast<std::size_t>(o)];
            return std::string(t_.substr(kb, old.begin - kb)) + rewrite(old, *values[j], tol);
        });
    }

    // Pairs each new element with an original one: equal elements anchor the pairing (so a
    // removed or inserted child leaves its siblings' text alone), and between anchors
    // elements pair up by position.
    std::vector<int> align(const Node& n, const OJson& v) const {
        const std::size_t m = n.items.size(), k = v.size();
        std::vector<int> oldOf(k, -1);
        if (m == k || m * k > 250000) {
            for (std::size_t j = 0; j < std::min(m, k); ++j) oldOf[j] = static_cast<int>(j);
            return oldOf;
        }
        // Longest common subsequence of equal elements.
        std::vector<std::vector<std::uint32_t>> lcs(m + 1, std::vector<std::uint32_t>(k + 1, 0));
        for (std::size_t i = m; i-- > 0;)
            for (std::size_t j = k; j-- > 0;)
                lcs[i][j] = same(n.items[i], v[j]) ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        std::vector<std::pair<std::size_t, std::size_t>> anchors;
        for (std::size_t i = 0, j = 0; i < m && j < k;) {
            if (same(n.items[i], v[j]) && lcs[i][j] == lcs[i + 1][j + 1] + 1) anchors.emplace_back(i++, j++);
            else if (lcs[i + 1][j] >= lcs[i][j + 1]) ++i;
            else ++j;
        }
        anchors.emplace_back(m, k);
        std::size_t i0 = 0, j0 = 0;
        for (auto [ai, aj] : anchors) {
            for (std::size_t d = 0; i0 + d < ai && j0 + d < aj; ++d) oldOf[j0 + d] = static_cast<int>(i0 + d);
            if (aj < k) oldOf[aj] = static_cast<int>(ai);
            i0 = ai + 1;
            j0 = aj + 1;
        }
        return oldOf;
    }

    std::string rewriteArray(const Node& n, const OJson& v) const {
        std::vector<int> order = align(n, v);
        const std::string elementIndent = lineIndent(n.items[0].begin);
        const double m = numberMagnitude(v);
        return join(n, order, [&](std::size_t j) {
            const double tol = noise(v[j], m);
            if (order[j] < 0) return fresh(v[j], elementIndent, tol, nullptr);
            return rewrite(n.items[static_cast<std::size_t>(order[j])], v[j], tol);
        });
    }
};

}  // namespace

std::string spellNumber(const nlohmann::ordered_json& number, double tolerance) {
    if (!number.is_number_float()) return number.dump();
    const double v = number.get<double>();
    if (!std::isfinite(v)) return "null";
    if (std::abs(v) <= tolerance) return "0";
    if (std::trunc(v) == v && std::abs(v) < 1e15) return std::to_string(static_cast<std::int64_t>(v));
    char buf[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        const double back = std::strtod(buf, nullptr);
        if (back == v || std::abs(back - v) <= tolerance) break;
    }
    // 1e-07 -> 1e-7, 1.5e+20 -> 1.5e20.
    std::string s = buf;
    if (auto e = s.find('e'); e != std::string::npos) {
        std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
        std::string sign = exponent[0] == '-' ? "-" : "";
        exponent.erase(0, exponent.find_first_not_of("+-"));
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        s = mantissa + "e" + sign + exponent;
    }
    return s;
}

double floatNoise(double value, double magnitude) {
    if (static_cast<double>(static_cast<float>(value)) != value) return 0;
    return 4.0 * FLT_EPSILON * magnitude;
}

std::string rewriteKeepingLayout(std::string_view original, const nlohmann::ordered_json& updated) {
    [[maybe_unused]] const OJson checked = OJson::parse(original);   // the span reader trusts its text
    return Rewriter(original).run(updated);
}

}  // namespace engine
