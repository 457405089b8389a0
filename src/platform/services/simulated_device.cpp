// The simulated device (its facts come from the simulation; its settings are recorded there),
// the local clock's text form, and the browser.

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "platform/core/runtime_core.h"
#include "platform/services/services_internal.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawnp below so the opener
// runs with this process's environment.
extern char** environ;

namespace haulage {

namespace {

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

// Day counts to and from civil dates, by whole 400-year eras (146097 days each).
CivilDate civilFromDays(std::int64_t days) {
    // The shift counts days from 0000-03-01. Starting years in March puts the leap day last, so it
    // does not disturb the month arithmetic. Day 0 becomes 719468, which is era 4, year 369 of the
    // era and day 306 of that year: 1970-01-01.
    days += 719468;
    // Division truncates towards zero, so negative counts are biased to round down: -1 gives era
    // -1, and the day within the era stays in 0..146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    // Taking out the leap days first makes the division by 365 land on the right year, 0 to 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and each run of five from March spans 153 days.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February end the March-based year, so they belong to the next civil year.
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool leapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(std::int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, since it indexes the table directly.
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

/// Reads exactly `count` digits at `pos`.
bool digits(const std::string& s, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    // `out` is overwritten even when a later character fails, so callers must use it only after a
    // true result.
    out = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        // The cast is needed because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Rounds towards minus infinity where plain division truncates: -1 over 86400 gives -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

/// A web address: http or https (either case), something after the scheme, and no spaces or
/// control characters anywhere.
bool isWebAddress(const std::string& url) {
    auto startsWithNoCase = [&url](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    std::size_t schemeLength = 0;
    if (startsWithNoCase("https://")) schemeLength = 8;
    else if (startsWithNoCase("http://")) schemeLength = 7;
    else return false;
    if (url.size() == schemeLength) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and would
        // count as control characters. As it is, UTF-8 text passes.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

/// The address as it can go into a log line: control characters written as \xNN.
std::string printable(const std::string& s) {
    // A refused address may hold line breaks; writing a newline as \x0a keeps the log entry on one
    // line.
    std::string out;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) out += fmt::format("\\x{:02x}", u);
        else out += c;
    }
    return out;
}

}  // namespace

// ---- Local time -----------------------------------------------------------------------------

namespace services_detail {
// The inverse of civilFromDays, using the same March-based years. For 2024-02-29 the year becomes
// 2023, era 5, year 23 of the era and day 365 of that year, which gives 19782. The month must be 1
// to 12; nothing is checked here.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
}  // namespace services_detail

// Only a complete, valid text changes `out`; on failure it keeps its old value. No time zone is
// applied.
bool LocalTime::parse(const std::string& text, LocalTime& out) {
    // YYYY-MM-DD HH:MM, and the seconds too when given (toString writes them).
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.size() != 16 && text.size() != 19) return false;
    if (!digits(text, 0, 4, year) || text[4] != '-' || !digits(text, 5, 2, month) || text[7] != '-' ||
        !digits(text, 8, 2, day) || text[10] != ' ' || !digits(text, 11, 2, hour) || text[13] != ':' ||
        !digits(text, 14, 2, minute))
        return false;
    if (text.size() == 19 && (text[16] != ':' || !digits(text, 17, 2, second))) return false;
    // The month is tested before daysInMonth is called, so the table there is never indexed out of
    // range.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return false;
    out.secondsSinceEpoch = services_detail::daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

std::string LocalTime::toString() const {
    // Rounding down keeps the time of day positive before 1970: -1 second is day -1 with 86399
    // seconds left, printed as 1969-12-31 23:59:59.
    const std::int64_t days = floorDiv(secondsSinceEpoch, 86400);
    const std::int64_t rest = secondsSinceEpoch - days * 86400;
    const CivilDate d = civilFromDays(days);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", d.year, d.month, d.day, rest / 3600, rest / 60 % 60, rest % 60);
}

namespace services_detail {

// ---- Device ---------------------------------------------------------------------------------

NetworkReachability SimulatedDevice::reachability() const { return core_->sim->reachability; }
void SimulatedDevice::setSleepTimeout(int timeout) { core_->sim->sleepTimeout = timeout; }
int SimulatedDevice::sleepTimeout() const { return core_->sim->sleepTimeout; }
void SimulatedDevice::setQualityLevel(int level) { core_->sim->qualityLevel = level; }
int SimulatedDevice::qualityLevel() const { return core_->sim->qualityLevel; }
int SimulatedDevice::systemMemoryMB() const { return core_->sim->systemMemoryMB; }
PlatformKind SimulatedDevice::platform() const { return core_->sim->platform; }
LocalTime SimulatedDevice::localTime() const { return core_->sim->localTime(); }

// ---- Browser --------------------------------------------------------------------------------

bool SimulatedBrowser::open(const std::string& url) {
    if (!isWebAddress(url)) {
        core_->runtime.log().warningf("Browser refused to open {}: only http and https addresses are opened", printable(url));
        return false;
    }
    Simulation& sim = *core_->sim;
    // The address is recorded before the opener starts, so it stays in the list even if the start
    // fails. Refused addresses are not recorded.
    sim.openedUrls.push_back(url);
    if (sim.browserRecordsOnly) return true;

    // The desktop's opener, with the address as its one argument: no shell sees it.
    std::string program = "xdg-open";
    // argv needs writable char pointers, hence the local copies, which must outlive the spawn
    // call.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself instead of setting errno.
    // Success means only that the opener was started, not that a page was shown.
    if (const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); rc != 0) {
        core_->runtime.log().warningf("Browser could not be started for {}: {}", url, std::strerror(rc));
        return false;
    }
    // The process is not waited for here; reapChildren collects it later, so that it does not
    // remain a zombie.
    core_->children.push_back(pid);
    return true;
}

void Core::reapChildren() {
    // WNOHANG keeps this from blocking: waitpid returns 0 for a child still running, which stays
    // in the list. ECHILD means there is no such child left to wait for, so its entry is dropped
    // too.
    std::erase_if(children, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace services_detail
}  // namespace haulage
