// The console's commands for the simulated outside world. They change the session's
// Simulation, so they work before `boot` and hold across `relaunch`.

#include "platform/automation/service_commands.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/automation/command_forms.h"
#include "platform/automation/session.h"
#include "platform/services/services.h"

namespace haulage {

namespace {

// Never returns, which lets callers use it as the last branch of a chain without a value after it.
// The message is built as a new string before the throw, so text may point into a caller's local
// string.
[[noreturn]] void usage(int line, const char* text) { throw ScriptError(line, std::string("usage: ") + text); }

// The count includes the command word itself: `ads latency 2` has three tokens.
void needCount(const ScriptLine& l, std::size_t count, const char* text) {
    if (l.tokens.size() != count) usage(l.number, text);
}

// Accepts a bare token that is a decimal integer from end to end, with an optional sign. A quoted
// "5" is refused. For 12ab, stoll reads two characters of four, so the length comparison rejects
// it; no digits or a value too large for long long throws, which resets used to 0 and ends in the
// same usage error. Callers check the range themselves.
std::int64_t wholeNumber(const ScriptToken& t, int line, const char* text) {
    std::size_t used = 0;
    long long v = 0;
    try {
        if (!t.quoted) v = std::stoll(t.text, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    if (t.quoted || used == 0 || used != t.text.size()) usage(line, text);
    return v;
}

/// FORMAT, or every format for "all" when `allowAll`.
std::vector<AdFormat> formats(const ScriptToken& t, int line, bool allowAll, const char* text) {
    // Without allowAll, the word all gets no special treatment and goes to parseAdFormat like any
    // other. The result then holds exactly one format, which is what lets serviceCondition call
    // front() on it.
    if (allowAll && t.text == "all") return {kAdFormats.begin(), kAdFormats.end()};
    if (auto f = parseAdFormat(t.text)) return {*f};
    usage(line, text);
}

/// The notifications service's book: the running game's, or the one kept in the data directory.
NotificationBook notificationBook(Session& session) {
    const auto file = session.options().dataDir / NotificationBook::kFileName;
    // With no runtime there is no live schedule, so the file alone answers.
    if (!session.running()) return NotificationBook::load(file);
    // The running service reads (or sets aside) the file first; its schedule is the live one,
    // even where the file could not be written.
    auto scheduled = session.runtime().services().notifications().scheduled();
    NotificationBook book = NotificationBook::load(file);
    // Only the schedule is replaced; the rest of the book stays as loaded from the file.
    book.scheduled = std::move(scheduled);
    return book;
}

const char* onOff(bool on) { return on ? "on" : "off"; }

// The switch has no default, so a compiler can warn when a new position lacks a name. The "?" is
// reached only by a value outside the listed ones.
const char* positionName(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "top-left";
        case AdPosition::TopRight: return "top-right";
        case AdPosition::BottomLeft: return "bottom-left";
        case AdPosition::BottomRight: return "bottom-right";
        case AdPosition::Center: return "center";
    }
    return "?";
}

// Handles the lines whose first token is ads, choosing by the second. A missing second token
// becomes an empty string, matches no branch and ends in the general usage error.
void adsCommand(Simulation& sim, const ScriptLine& l) {
    const auto& tk = l.tokens;
    const int n = l.number;
    const std::string what = tk.size() > 1 ? tk[1].text : "";
    if (what == "fill") {
        constexpr const char* text = "ads fill banner|mrec|interstitial|rewarded|appopen|all on|off";
        needCount(l, 4, text);
        if (tk[3].text != "on" && tk[3].text != "off") usage(n, text);
        // The format list is worked out before the loop body first runs, so an unknown format
        // throws with no fill setting changed. `ads fill all off` clears the flag for each entry
        // of kAdFormats.
        for (AdFormat f : formats(tk[2], n, true, text)) sim.format(f).fill = tk[3].text == "on";
    } else if (what == "latency") {
        needCount(l, 3, "ads latency SECONDS");
        sim.loadLatency = scriptSeconds(tk[2], n);
    } else if (what == "dwell") {
        needCount(l, 3, "ads dwell SECONDS");
        sim.dwell = scriptSeconds(tk[2], n);
    } else if (what == "viewer") {
        constexpr const char* text = "ads viewer watch|close";
        needCount(l, 3, text);
        if (tk[2].text == "watch") sim.viewer = Viewer::Watch;
        else if (tk[2].text == "close") sim.viewer = Viewer::Close;
        else usage(n, text);
    } else if (what == "paid") {
        constexpr const char* text = "ads paid FORMAT MICROS CURRENCY (a three-letter code)";
        needCount(l, 5, text);
        const std::int64_t micros = wholeNumber(tk[3], n, text);
        std::string currency = tk[4].text;
        // The cast to unsigned char is needed because isalpha and toupper are undefined for
        // negative char values, which non-ASCII text can produce.
        if (micros < 0 || currency.size() != 3 ||
            !std::all_of(currency.begin(), currency.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            usage(n, text);
        for (char& c : currency) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The word all works here too, though the usage text says FORMAT. `ads paid banner 1500
        // usd` stores 1500 and USD for the banner format; zero micros is allowed, a negative
        // amount is not.
        for (AdFormat f : formats(tk[2], n, true, text)) sim.format(f).paid = {micros, currency};
    } else if (what == "adapters") {
        constexpr const char* text = "ads adapters NAME:ready|notready ...";
        // Entries collect in a local map first, so a bad one later on the line throws while the
        // simulation still has its previous adapters.
        AdapterStatusMap map;
        for (std::size_t i = 2; i < tk.size(); ++i) {
            const std::string& entry = tk[i].text;
            // Splitting at the last colon lets a name contain colons: a:b:ready gives the name a:b
            // and the state ready. A colon at position 0 would mean an empty name and is refused.
            const auto colon = entry.rfind(':');
            if (colon == std::string::npos || colon == 0) usage(n, text);
            const std::string name = entry.substr(0, colon), state = entry.substr(colon + 1);
            if (state == "ready") map.emplace_back(name, AdapterStatus{AdapterState::Ready, "Ready"});
            else if (state == "notready") map.emplace_back(name, AdapterStatus{AdapterState::NotReady, "Not ready"});
            else usage(n, text);
        }
        // Replaces the whole set rather than merging into it; a bare `ads adapters` therefore
        // leaves it empty.
        sim.adapters = std::move(map);
    } else {
        usage(n, "ads fill|latency|viewer|dwell|paid|adapters ...");
    }
}

}  // namespace

// Help text only: runServiceCommand compares words on its own, so a new or changed command must be
// edited in both places. The list is built on the first call and lives until the program ends, so
// the returned reference stays valid.
const std::vector<std::string>& serviceCommandUsages() {
    static const std::vector<std::string> usages = {
        "net none|carrier|lan",
        "ads fill banner|mrec|interstitial|rewarded|appopen|all on|off",
        "ads latency SECONDS",
        "ads dwell SECONDS",
        "ads viewer watch|close",
        "ads paid FORMAT MICROS CURRENCY",
        "ads adapters NAME:ready|notready ...",
        "fail SERVICE [CODE]",
        "heal SERVICE|all",
        "memory MB",
        "platform android|editor|other",
        "clock \"YYYY-MM-DD HH:MM\"",
        "clock YYYY-MM-DD HH:MM",
    };
    return usages;
}

// Like the command list, this is separate from the code that evaluates the conditions in
// serviceCondition and must be kept in step with it.
const std::vector<std::string>& serviceConditionUsages() {
    static const std::vector<std::string> usages = {
        "ad-showing banner|mrec|interstitial|rewarded|appopen",
        "no-ad-showing",
        "analytics N",
        "notifications N",
        "browser-opened \"ADDRESS\"",
    };
    return usages;
}

// Dispatches on the first token, which must exist. There are three outcomes: true once the command
// has run, false when the word belongs to no service command so the caller can try others, and a
// ScriptError when the word is known but its arguments are wrong.
bool runServiceCommand(Simulation& sim, const ScriptLine& l) {
    const std::string& cmd = l.tokens[0].text;
    const auto& tk = l.tokens;
    const int n = l.number;

    if (cmd == "net") {
        constexpr const char* text = "net none|carrier|lan";
        needCount(l, 2, text);
        if (tk[1].text == "none") sim.reachability = NetworkReachability::NotReachable;
        else if (tk[1].text == "carrier") sim.reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
        else if (tk[1].text == "lan") sim.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
        else usage(n, text);
    } else if (cmd == "ads") {
        adsCommand(sim, l);
    } else if (cmd == "fail") {
        const std::string text = "fail SERVICE [CODE], SERVICE one of " + fmt::format("{}", fmt::join(Simulation::serviceNames(), ", "));
        // The size test comes first because tk[1] does not exist for a bare `fail`; that case
        // becomes nullopt and is refused on the next line.
        const auto service = tk.size() >= 2 ? Simulation::parseService(tk[1].text) : std::nullopt;
        if ((tk.size() != 2 && tk.size() != 3) || !service) usage(n, text.c_str());
        // Stays empty when the line gives no code, which keeps `fail SERVICE` distinct from `fail
        // SERVICE 0`.
        std::optional<int> code;
        if (tk.size() == 3) {
            const std::int64_t c = wholeNumber(tk[2], n, text.c_str());
            // wholeNumber yields 64 bits; this range makes the cast to int below keep its value.
            if (c < -2147483647 || c > 2147483647) usage(n, text.c_str());
            code = static_cast<int>(c);
        }
        sim.fail(*service, code);
    } else if (cmd == "heal") {
        const std::string text = "heal SERVICE|all, SERVICE one of " + fmt::format("{}", fmt::join(Simulation::serviceNames(), ", "));
        if (tk.size() != 2) usage(n, text.c_str());
        // The word all is tested before the service names.
        if (tk[1].text == "all") sim.healAll();
        else if (auto service = Simulation::parseService(tk[1].text)) sim.heal(*service);
        else usage(n, text.c_str());
    } else if (cmd == "memory") {
        constexpr const char* text = "memory MB (a whole number above 0)";
        needCount(l, 2, text);
        const std::int64_t mb = wholeNumber(tk[1], n, text);
        // The upper bound keeps the cast to int from changing the value; zero and negative sizes
        // are refused.
        if (mb <= 0 || mb > 2147483647) usage(n, text);
        sim.systemMemoryMB = static_cast<int>(mb);
    } else if (cmd == "platform") {
        constexpr const char* text = "platform android|editor|other";
        needCount(l, 2, text);
        if (tk[1].text == "android") sim.platform = PlatformKind::Android;
        else if (tk[1].text == "editor") sim.platform = PlatformKind::Editor;
        else if (tk[1].text == "other") sim.platform = PlatformKind::Other;
        else usage(n, text);
    } else if (cmd == "clock") {
        constexpr const char* text = "clock \"YYYY-MM-DD HH:MM\"";
        std::string when;
        // Both forms end as the same string: the bare tokens 2026-06-01 and 09:00 are joined with
        // one space, as the quoted form has it. Mixing quoted and bare parts is refused.
        if (tk.size() == 2 && tk[1].quoted) when = tk[1].text;
        else if (tk.size() == 3 && !tk[1].quoted && !tk[2].quoted) when = tk[1].text + " " + tk[2].text;
        else usage(n, text);
        LocalTime t;
        // The time is parsed into a local first, so a bad date leaves the simulated clock alone.
        if (!LocalTime::parse(when, t)) usage(n, text);
        sim.setLocalTime(t);
    } else {
        return false;
    }
    return true;
}

// The tokens must not be empty, as c[0] is the condition's name. A condition that evaluates fills
// expected and got whether it holds or not, so the caller can report a mismatch; a malformed one
// throws instead of counting as false. With nullopt both strings are left untouched.
std::optional<bool> serviceCondition(Session& session, const std::vector<ScriptToken>& c, int line, std::string& expected,
                                     std::string& got) {
    const std::string& what = c[0].text;
    const Simulation& sim = session.simulation();
    const std::string onScreen = sim.showing ? fmt::format("ad-showing {}", toString(*sim.showing)) : "no ad showing";

    if (what == "ad-showing") {
        constexpr const char* text = "expect ad-showing banner|mrec|interstitial|rewarded|appopen";
        if (c.size() != 2) usage(line, text);
        const AdFormat f = formats(c[1], line, false, text).front();
        expected = fmt::format("ad-showing {}", toString(f));
        // Full-screen formats are compared with the single ad in sim.showing; an empty optional
        // equals no format, so the result is then false. Banner formats are looked up among the
        // views instead.
        if (isFullScreen(f)) {
            got = onScreen;
            return sim.showing == f;
        }
        // A banner format shows when one of its views is visible.
        const bool visible = sim.bannerVisible(f);
        got = visible ? expected : fmt::format("no visible {} view", toString(f));
        return visible;
    }
    if (what == "no-ad-showing") {
        if (c.size() != 1) usage(line, "expect no-ad-showing");
        expected = "no ad showing";
        got = onScreen;
        // Looks at sim.showing only and does not ask bannerVisible.
        return !sim.showing.has_value();
    }
    if (what == "analytics") {
        constexpr const char* text = "expect analytics N";
        if (c.size() != 2) usage(line, text);
        const std::int64_t want = wholeNumber(c[1], line, text);
        if (want < 0) usage(line, text);
        expected = fmt::format("{} ad-revenue record(s)", want);
        // Counts the records the simulation holds in total, not those added since an earlier
        // expect.
        got = std::to_string(sim.analyticsRecords.size());
        return static_cast<std::int64_t>(sim.analyticsRecords.size()) == want;
    }
    if (what == "notifications") {
        constexpr const char* text = "expect notifications N";
        if (c.size() != 2) usage(line, text);
        const std::int64_t want = wholeNumber(c[1], line, text);
        if (want < 0) usage(line, text);
        // Goes through notificationBook, so the condition works with or without a running game and
        // agrees with what `print notifications` lists.
        const auto count = static_cast<std::int64_t>(notificationBook(session).scheduled.size());
        expected = fmt::format("{} scheduled notification(s)", want);
        got = std::to_string(count);
        return count == want;
    }
    if (what == "browser-opened") {
        constexpr const char* text = "expect browser-opened \"ADDRESS\"";
        if (c.size() != 2 || !c[1].quoted) usage(line, text);
        expected = fmt::format("\"{}\" opened last in the browser", c[1].text);
        got = sim.openedUrls.empty() ? "no address opened" : fmt::format("\"{}\"", sim.openedUrls.back());
        // Only the latest address counts, compared exactly: after opening A and then B, expecting
        // A fails. The emptiness test must come first, since back() on an empty list is undefined.
        return !sim.openedUrls.empty() && sim.openedUrls.back() == c[1].text;
    }
    return std::nullopt;
}

// Writes plain lines, and returns false without writing when the name is not one it handles, so
// the caller can try other printers.
bool printService(Session& session, const std::string& what, std::ostream& out) {
    const Simulation& sim = session.simulation();
    if (what == "ads") {
        out << "showing " << (sim.showing ? toString(*sim.showing) : "none") << "\n";
        for (const auto& b : sim.banners)
            out << fmt::format("banner {} {} {} {}\n", b.adUnitId, toString(b.format), positionName(b.position),
                               b.visible ? "visible" : (b.loaded ? "hidden" : "not-loaded"));
        // The settings are printed in the wording of the ads commands that set them, such as `ads
        // fill banner on`.
        for (AdFormat f : kAdFormats) out << fmt::format("ads fill {} {}\n", toString(f), onOff(sim.format(f).fill));
        out << fmt::format("ads latency {}\n", sim.loadLatency);
        out << fmt::format("ads viewer {}\n", sim.viewer == Viewer::Watch ? "watch" : "close");
        out << fmt::format("ads dwell {}\n", sim.dwell);
        for (AdFormat f : kAdFormats)
            out << fmt::format("ads paid {} {} {}\n", toString(f), sim.format(f).paid.valueMicros, sim.format(f).paid.currencyCode);
        for (const auto& [key, value] : sim.tavoraConsent) out << fmt::format("tavora {} {}\n", key, value);
        // An optional bool has three states: unset means no value was given, which is different
        // from false.
        out << "applovin-consent " << (sim.appLovinConsent ? (*sim.appLovinConsent ? "true" : "false") : "unset") << "\n";
        return true;
    }
    if (what == "notifications") {
        out << notificationBook(session).listing();
        return true;
    }
    if (what == "analytics") {
        for (const auto& r : sim.analyticsRecords) out << Simulation::toJsonLine(r) << "\n";
        return true;
    }
    return false;
}

}  // namespace haulage
