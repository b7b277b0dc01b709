// engine/log/log.cpp
#include "engine/log/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
    if (writing_) return;
    writing_ = true;
    // Lines often carry outside text (feeds, URLs, file contents, HTTP replies); whatever a
    // writer forgot to quote, no raw control byte reaches a sink, a file or a terminal.
    LogLine line{level, escapedForLog(text, std::string_view::npos, true)};
    if (sinks_.empty()) {
        if (stderrFallback_ && level == LogLevel::Error)
            std::fprintf(stderr, "%s\n", line.text.c_str());
    } else {
        // A sink may remove itself while being called; walk a copy of the ids.
        auto sinks = sinks_;
        for (auto& e : sinks) e.sink(line);
    }
    writing_ = false;
}

namespace {

// The length of the UTF-8 sequence for one printable character at the start of `s`, or 0
// for a malformed one, an overlong one, a surrogate, or a C1 control (U+0080..U+009F,
// which terminals may take for ESC sequences).
std::size_t printableUtf8(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    const std::size_t n = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                          : lead >= 0xf0 && lead <= 0xf4                                  ? 4
                                                                                          : 0;
    if (n == 0 || s.size() < n) return 0;
    char32_t cp = lead & (0x7f >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        cp = cp << 6 | (byte(i) & 0x3f);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || cp <= 0x9f) return 0;
    return n;
}

}  // namespace

std::string escapedForLog(std::string_view text, std::size_t maxBytes, bool keepNonAscii) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string_view kept = text.substr(0, maxBytes);
    std::string out;
    out.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size();) {
        const unsigned char c = static_cast<unsigned char>(kept[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (std::size_t n = keepNonAscii && c >= 0x80 ? printableUtf8(kept.substr(i)) : 0) {
            out.append(kept.substr(i, n));
            i += n;
            continue;
        }
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        ++i;
    }
    if (text.size() > maxBytes) out += "...";
    return out;
}

int Log::addSink(Sink sink) {
    int id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

Log& log() {
    static Log instance;
    return instance;
}

LogCapture::LogCapture() : id_(log().addSink([this](const LogLine& l) { lines_.push_back(l); })) {}

LogCapture::~LogCapture() { log().removeSink(id_); }

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::errors() const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

}  // namespace engine
