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

Log::Log() : stamp_([] { return std::pair<std::uint64_t, double>{0, 0.0}; }) {}

void Log::write(LogLevel level, std::string_view text) {
    auto [frame, clock] = stamp_();
    LogLine line{level, frame, clock, std::string(text)};
    if (echo_) {
        std::fputs((formatLogLine(line) + "\n").c_str(), stderr);
    }
    for (auto& [id, sink] : sinks_) sink(line);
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
