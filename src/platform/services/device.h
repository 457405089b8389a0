#pragma once
// Device facts and settings: network reachability, screen sleep, quality level, system memory,
// the platform kind, the local clock, and opening addresses in the browser.

#include <cstdint>
#include <string>

namespace haulage {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class PlatformKind { Android, Editor, Other };

/// A local date and time, to the second.
struct LocalTime {
    std::int64_t secondsSinceEpoch = 0;  ///< seconds since 1970-01-01 00:00 local time
    /// "YYYY-MM-DD HH:MM" in, or nothing when the text is not such a time.
    static bool parse(const std::string& text, LocalTime& out);
    std::string toString() const;  ///< "YYYY-MM-DD HH:MM:SS"
    LocalTime plusSeconds(std::int64_t s) const { return {secondsSinceEpoch + s}; }
    LocalTime plusMinutes(std::int64_t m) const { return plusSeconds(m * 60); }
    LocalTime plusDays(std::int64_t d) const { return plusSeconds(d * 86400); }
    /// 00:00 of the same day.
    LocalTime startOfDay() const {
        const std::int64_t s = secondsSinceEpoch;
        return {(s >= 0 ? s / 86400 : (s - 86399) / 86400) * 86400};
    }
    friend auto operator<=>(const LocalTime&, const LocalTime&) = default;
};

class Device {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleep = -2;  ///< the device's own screen-sleep setting

    virtual ~Device() = default;
    virtual NetworkReachability reachability() const = 0;
    virtual void setSleepTimeout(int timeout) = 0;  ///< kNeverSleep keeps the screen on
    virtual int sleepTimeout() const = 0;
    virtual void setQualityLevel(int level) = 0;
    virtual int qualityLevel() const = 0;
    virtual int systemMemoryMB() const = 0;
    virtual PlatformKind platform() const = 0;
    /// The local clock (follows the real clock of the run from a starting time).
    virtual LocalTime localTime() const = 0;
};

/// Opens addresses in the desktop's browser: http and https only, never through a shell;
/// anything else is refused and logged.
class Browser {
public:
    virtual ~Browser() = default;
    /// Whether the address was handed to the browser.
    virtual bool open(const std::string& url) = 0;
};

}  // namespace haulage
