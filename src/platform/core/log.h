#pragma once
// The platform log: info, warning and error lines stamped with the frame number and the real
// clock. Lines go to every sink; the buffer sink keeps them so tests and the automation console
// can search what was written.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace haulage {

enum class LogLevel { Info, Warning, Error };

std::string_view toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::uint64_t frame;  ///< frame number when the line was written
    double realClock;     ///< seconds of real time since start
    std::string text;     ///< the message exactly as given
};

/// Formats a line as it appears on standard error: "[frame 12 | 0.200s] warning: text".
std::string formatLogLine(const LogLine& line);

/// Passes log lines on as text, folding a line written frame after frame: its first showing is
/// passed on, its repeats are counted, and when they stop (a frame goes by without it) or every
/// `every` repeats, one line says so: "<text> (repeated 600 times)". A player's log stays
/// readable while per-frame messages go on.
class RepeatFolder {
public:
    using Out = std::function<void(const std::string& formatted)>;
    explicit RepeatFolder(Out out, std::size_t every = 600) : out_(std::move(out)), every_(every) {}
    ~RepeatFolder() { flush(); }
    RepeatFolder(const RepeatFolder&) = delete;
    RepeatFolder& operator=(const RepeatFolder&) = delete;

    void write(const LogLine& line);
    /// Says how often every line still repeating was repeated.
    void flush();

private:
    struct Run {
        LogLine last;              ///< the latest repeat (its stamp goes on the count line)
        std::size_t repeats = 0;   ///< not yet reported
    };
    void report(Run& run);

    Out out_;
    std::size_t every_;
    std::vector<Run> runs_;  // lines seen in the latest frames, by text
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;
    /// Where the stamp comes from; the runtime points these at its frame counter and real clock.
    using StampSource = std::function<std::pair<std::uint64_t, double>()>;

    Log();
    ~Log();

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    template <class... A>
    void infof(fmt::format_string<A...> f, A&&... a) { info(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    void warningf(fmt::format_string<A...> f, A&&... a) { warning(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

    void setStampSource(StampSource source) { stamp_ = std::move(source); }
    /// Adds a sink; returns its id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);
    /// Standard error gets every line unless this is turned off (tests keep their output quiet).
    void setEchoToStderr(bool on) { echo_ = on; }
    /// Standard error gets lines repeated frame after frame folded into a count (RepeatFolder);
    /// the buffer and the sinks still get every line.
    void setFoldRepeats(bool on);
    /// Whether lines are kept for searching (tests and scripted runs); a long play session
    /// turns it off so the buffer does not grow without end.
    void setKeepLines(bool on) { keep_ = on; }

    // The searchable buffer: every line since start (or since clearBuffer).
    const std::vector<LogLine>& lines() const { return buffer_; }
    /// Position to search from: lines written after this call.
    std::size_t mark() const { return buffer_.size(); }
    /// Lines at or after `from` whose text contains `needle`.
    std::size_t count(std::string_view needle, std::size_t from = 0) const;
    bool contains(std::string_view needle, std::size_t from = 0) const { return count(needle, from) > 0; }
    /// Lines of `level` at or after `from`.
    std::size_t countLevel(LogLevel level, std::size_t from = 0) const;
    void clearBuffer() { buffer_.clear(); }

private:
    StampSource stamp_;
    std::vector<std::pair<int, Sink>> sinks_;
    std::vector<LogLine> buffer_;
    int nextSinkId_ = 1;
    bool echo_ = true;
    bool keep_ = true;
    std::unique_ptr<RepeatFolder> folder_;  // folds standard error when set
};

}  // namespace haulage
