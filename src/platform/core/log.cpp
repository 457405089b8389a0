/*
 * Stamps each message with frame and clock, then hands it to standard error, the sinks and the
 * search buffer, in that order. Standard error can pass through a folder that holds back repeats
 * of a line and prints their count later. Turning folding off destroys the folder, which prints
 * the counts still pending.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace haulage {

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

std::string formatLogLine(const LogLine& line) {
    return fmt::format("[frame {} | {:.3f}s] {}: {}", line.frame, line.realClock, toString(line.level), line.text);
}

// With no repeats there is nothing to add, as the first showing is already out. The count resets
// but the run stays: at 600, a line shown in 1201 successive frames gives its first showing and
// two counts.
void RepeatFolder::report(Run& run) {
    if (run.repeats == 0) return;
    LogLine said = run.last;
    said.text += fmt::format(" (repeated {} {})", run.repeats, run.repeats == 1 ? "time" : "times");
    run.repeats = 0;
    out_(formatLogLine(said));
}

void RepeatFolder::write(const LogLine& line) {
    // A line not seen in this frame or the one before has stopped repeating.
    std::erase_if(runs_, [&](Run& run) {
        // A run last seen in frame 10 survives frame 11 and is reported and dropped at frame 12.
        if (run.last.frame + 1 >= line.frame) return false;
        report(run);
        return true;
    });
    for (Run& run : runs_) {
        if (run.last.level != line.level || run.last.text != line.text) continue;
        run.last = line;
        if (++run.repeats >= every_) report(run);
        return;
    }
    runs_.push_back(Run{line, 0});
    out_(formatLogLine(line));
}

void RepeatFolder::flush() {
    for (Run& run : runs_) report(run);
    runs_.clear();
}

Log::Log() : stamp_([] { return std::pair<std::uint64_t, double>{0, 0.0}; }) {}
Log::~Log() = default;

void Log::setFoldRepeats(bool on) {
    // A folder already in place is kept, so switching on twice loses no counts.
    if (!on) folder_.reset();
    else if (!folder_) folder_ = std::make_unique<RepeatFolder>([](const std::string& text) { std::fputs((text + "\n").c_str(), stderr); });
}

void Log::write(LogLevel level, std::string_view text) {
    auto [frame, clock] = stamp_();
    LogLine line{level, frame, clock, std::string(text)};
    if (echo_) {
        if (folder_) folder_->write(line);
        else std::fputs((formatLogLine(line) + "\n").c_str(), stderr);
    }
    for (auto& [id, sink] : sinks_) sink(line);
    // Moved last because the sinks read the line first; a sink that searches the buffer does not
    // find this line yet.
    if (keep_) buffer_.push_back(std::move(line));
}

int Log::addSink(Sink sink) {
    sinks_.emplace_back(nextSinkId_, std::move(sink));
    return nextSinkId_++;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

std::size_t Log::count(std::string_view needle, std::size_t from) const {
    std::size_t n = 0;
    for (std::size_t i = from; i < buffer_.size(); ++i)
        if (buffer_[i].text.find(needle) != std::string::npos) ++n;
    return n;
}

std::size_t Log::countLevel(LogLevel level, std::size_t from) const {
    std::size_t n = 0;
    for (std::size_t i = from; i < buffer_.size(); ++i)
        if (buffer_[i].level == level) ++n;
    return n;
}

}  // namespace haulage
