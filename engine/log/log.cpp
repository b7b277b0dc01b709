// engine/log/log.cpp
#include "engine/log/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
    if (writing_) return;
    writing_ = true;
    LogLine line{level, std::string(text)};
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

std::string escapedForLog(std::string_view text, std::size_t maxBytes, bool keepNonAscii) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text.substr(0, maxBytes)) {
        if (c >= 0x20 && c != 0x7f && (c < 0x80 || keepNonAscii)) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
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
