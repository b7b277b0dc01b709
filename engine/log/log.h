// engine/log/log.h
// The debug log: plain, warning and error lines, handed to every attached sink exactly as
// written. The process has one log; the app attaches a file sink for --log, tests a capture.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Returns an id for removeSink. Sinks run in the order added.
    int addSink(Sink sink);
    void removeSink(int id);

    // With no sink attached, error lines go to stderr so that nothing fails silently.
    void setStderrFallback(bool on) { stderrFallback_ = on; }

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
    bool stderrFallback_ = true;
    bool writing_ = false;   // a sink that logs must not recurse forever
};

Log& log();

// Outside text made safe for a log line: control bytes (C0, DEL and the C1 range) and every
// byte past ASCII, written as \xNN; with `keepNonAscii`, well-formed UTF-8 characters other
// than C1 controls are kept as they are. Cut after `maxBytes` with "..." so a huge value
// stays short. Every line the log hands on has been through it as well.
std::string escapedForLog(std::string_view text, std::size_t maxBytes, bool keepNonAscii);

// Collects lines for as long as it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts() const;
    std::vector<std::string> errors() const;
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int id_;
};

}  // namespace engine
