// The notifications service: its book in a file beside the stored settings, the permission
// dialog answered by the simulated user, and due notifications shown (and handed to the
// desktop's notification service in a played game).

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/runtime_core.h"
#include "platform/services/services_internal.h"
#include "platform/store/settings_store.h"

// Keeps notification permissions, channels and scheduled entries in one in-memory book, loaded on
// first use and written back as JSON after each change. Public calls go through book(), which also
// drops entries that fell due before loading, and then through save(). Entries enter by
// sendNotification, stay sorted by fire time, and leave through deliverDue or a cancel. That order
// is shared state: deliverDue looks only at the front, so insertions must go through
// insertInOrder. A failed write costs a log line, not the book in memory.
extern char** environ;

namespace haulage {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// The largest notification id: ids are positive ints, and the next id must stay one too.
constexpr int kLastId = std::numeric_limits<int>::max() - 1;

// Quotes and escapes the text, so a title with a line break still takes one line in a log or
// listing. Invalid UTF-8 becomes the replacement character, where the default handler would throw.
std::string jsonText(const std::string& s) { return json(s).dump(-1, ' ', false, json::error_handler_t::replace); }

void insertInOrder(std::vector<ScheduledNotification>& list, ScheduledNotification n) {
    // upper_bound lands after entries with an equal time, so two notifications due at the same
    // moment keep the order in which they were inserted.
    const auto at = std::upper_bound(list.begin(), list.end(), n.notification.fireTime,
                                     [](const LocalTime& t, const ScheduledNotification& s) { return t < s.notification.fireTime; });
    list.insert(at, std::move(n));
}

/// A whole number from `min` to `max`; anything else (a fraction, 1e300, a number past the
/// range, a string) is refused, so no conversion can overflow.
int wholeField(const json& j, const char* key, int min, int max) {
    // A missing key throws here too, and load turns it into its own error. `max` must not be
    // negative, because the unsigned comparison below casts it. With limits 1 to 5, a 7 gives "is
    // 7, outside 1 to 5".
    const json& v = j.at(key);
    if (!v.is_number_integer()) throw std::runtime_error(fmt::format("{} is not a whole number", key));
    // The parser keeps a number without a sign as unsigned, so each kind is compared as itself.
    const bool inRange = v.is_number_unsigned()
                             ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                                   static_cast<std::int64_t>(v.get<std::uint64_t>()) >= min
                             : v.get<std::int64_t>() >= min && v.get<std::int64_t>() <= max;
    if (!inRange) throw std::runtime_error(fmt::format("{} is {}, outside {} to {}", key, v.dump(), min, max));
    return static_cast<int>(v.get<std::int64_t>());
}

LocalTime timeField(const json& j, const char* key) {
    LocalTime t;
    // A value that is not a string throws from get, before parse sees it.
    if (!LocalTime::parse(j.at(key).get<std::string>(), t)) throw std::runtime_error(fmt::format("{} is not a local time", key));
    return t;
}

}  // namespace

// ---- The book -------------------------------------------------------------------------------

NotificationBook NotificationBook::load(const fs::path& file) {
    NotificationBook book;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // No file simply means an empty book; a file that exists but will not open is an error, so
        // it is not mistaken for an empty schedule.
        if (!fs::exists(file, ec)) return book;
        throw std::runtime_error(fmt::format("{} cannot be opened", file.string()));
    }
    // Everything is read into the local book, so a bad field anywhere throws and the caller never
    // sees a half-filled one.
    try {
        const json j = json::parse(in);
        for (const auto& [name, granted] : j.at("permissions").items()) book.permissions[name] = granted.get<bool>();
        for (const json& c : j.at("channels"))
            book.channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                     c.at("description").get<std::string>(), wholeField(c, "importance", 1, 5)});
        for (const json& n : j.at("scheduled")) {
            ScheduledNotification s;
            // Stopping at kLastId keeps `s.id + 1` below from overflowing.
            s.id = wholeField(n, "id", 1, kLastId);
            s.channelId = n.at("channel").get<std::string>();
            s.notification = {n.at("title").get<std::string>(), n.at("text").get<std::string>(),
                              n.at("smallIcon").get<std::string>(), n.at("largeIcon").get<std::string>(),
                              timeField(n, "fireTime")};
            // The entries in the file may be in any order; they are sorted as they come in.
            insertInOrder(book.scheduled, std::move(s));
        }
        // One past kLastId is allowed here: it is the state after the last id was handed out,
        // which sendNotification refuses.
        book.nextId = wholeField(j, "nextId", 1, kLastId + 1);
        // Guards against a stored nextId that would repeat an id in use: with ids 3 and 7 and a
        // stored 5, it becomes 8.
        for (const auto& s : book.scheduled) book.nextId = std::max(book.nextId, s.id + 1);
    } catch (const std::exception& e) {
        throw std::runtime_error(fmt::format("{} is not a notification schedule: {}", file.string(), e.what()));
    }
    return book;
}

void NotificationBook::save(const fs::path& file) const {
    json j;
    // Created even when there is nothing to put in it, as are the two arrays: load uses at(),
    // which throws on a missing key.
    j["permissions"] = json::object();
    for (const auto& [name, granted] : permissions) j["permissions"][name] = granted;
    j["channels"] = json::array();
    for (const auto& c : channels)
        j["channels"].push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    j["scheduled"] = json::array();
    for (const auto& s : scheduled)
        j["scheduled"].push_back({{"id", s.id},
                                  {"channel", s.channelId},
                                  {"title", s.notification.title},
                                  {"text", s.notification.text},
                                  {"smallIcon", s.notification.smallIcon},
                                  {"largeIcon", s.notification.largeIcon},
                                  {"fireTime", s.notification.fireTime.toString()}});
    j["nextId"] = nextId;

    // A new file renamed over the old one: a crash mid-write leaves the old schedule whole.
    fs::path temporary = file;
    // The temporary sits in the same folder, because a rename replaces a file atomically only
    // within one file system.
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << j.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
        // Pushes buffered bytes out now, so that a full disk shows in the stream's state before
        // the rename. The enclosing block then closes the file.
        out.flush();
        if (!out) throw std::runtime_error(fmt::format("{} cannot be written", temporary.string()));
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) throw std::runtime_error(fmt::format("{} cannot be replaced: {}", file.string(), ec.message()));
}

std::string NotificationBook::listing() const {
    std::string out;
    for (const auto& [name, granted] : permissions) out += fmt::format("permission {} {}\n", name, granted ? "granted" : "denied");
    for (const auto& c : channels) out += fmt::format("channel {} {} {}\n", c.id, jsonText(c.name), c.importance);
    for (const auto& s : scheduled)
        out += fmt::format("{} {} {} {}\n", s.notification.fireTime.toString(), s.channelId, jsonText(s.notification.title),
                           jsonText(s.notification.text));
    return out;
}

// The result points into the book, so use it before the channels change. Null means the id is not
// registered.
const NotificationChannel* NotificationBook::channel(const std::string& id) const {
    const auto it = std::find_if(channels.begin(), channels.end(), [&id](const NotificationChannel& c) { return c.id == id; });
    return it == channels.end() ? nullptr : &*it;
}

namespace services_detail {

// ---- The service ----------------------------------------------------------------------------

NotificationBook& SimulatedNotifications::book() {
    if (book_) return *book_;
    Log& log = core_->runtime.log();
    // Set before loading, for two reasons: if load throws, an empty book is already in place, and
    // save() below works on book_ directly.
    book_.emplace();
    // Without a store file_ stays empty, which makes save() do nothing: the book then lives in
    // memory only.
    if (SettingsStore* store = core_->runtime.store()) {
        file_ = store->file().parent_path() / NotificationBook::kFileName;
        try {
            *book_ = NotificationBook::load(file_);
        } catch (const std::exception& e) {
            // Keep the unreadable file for whoever wants to look at it; start afresh.
            fs::path kept = file_;
            kept += ".bad";
            std::error_code ec;
            fs::rename(file_, kept, ec);
            log.warningf("{}; the schedule starts empty and the unreadable file is kept as {}", e.what(), kept.string());
        }
    }
    // Reminders whose moment passed while the game was not running are not shown late.
    const LocalTime now = core_->sim->localTime();
    const auto missed = std::count_if(book_->scheduled.begin(), book_->scheduled.end(),
                                      [now](const ScheduledNotification& s) { return s.notification.fireTime <= now; });
    // An entry due exactly now counts as missed. The file is rewritten only if something was
    // dropped.
    if (missed > 0) {
        std::erase_if(book_->scheduled, [now](const ScheduledNotification& s) { return s.notification.fireTime <= now; });
        log.infof("{} notification(s) fell due while the game was not running", missed);
        save();
    }
    return *book_;
}

void SimulatedNotifications::save() {
    if (file_.empty()) return;
    try {
        // Uses book_ rather than book(), since book() itself calls save(); callers must have
        // loaded the book first.
        book_->save(file_);
    } catch (const std::exception& e) {
        // Warns once only, though each later change still tries to write.
        if (!warnedUnwritable_) core_->runtime.log().warningf("Notifications cannot be kept: {}", e.what());
        warnedUnwritable_ = true;
    }
}

bool SimulatedNotifications::hasPermission(const std::string& permission) {
    const auto& permissions = book().permissions;
    const auto it = permissions.find(permission);
    // A permission never asked for counts as denied.
    return it != permissions.end() && it->second;
}

void SimulatedNotifications::requestPermission(const std::string& permission) {
    // Only a grant ends the asking; after a denial, a new request is counted and answered again.
    if (hasPermission(permission)) return;  // nothing to ask
    Simulation& sim = *core_->sim;
    ++sim.permissionRequests;
    // Read at the time of the request, so changing the setting before the callback runs does not
    // alter this answer.
    const bool granted = sim.grantsPermissions;
    core_->after(0, [this, permission, granted] {
        book().permissions[permission] = granted;
        save();
    });
}

void SimulatedNotifications::registerChannel(const NotificationChannel& channel) {
    auto& channels = book().channels;
    const auto it = std::find_if(channels.begin(), channels.end(), [&](const NotificationChannel& c) { return c.id == channel.id; });
    // Replaced in place. Scheduled entries hold only the channel's id, so they follow the new
    // importance when shown.
    if (it != channels.end()) *it = channel;
    else channels.push_back(channel);
    save();
}

int SimulatedNotifications::sendNotification(const LocalNotification& notification, const std::string& channelId) {
    NotificationBook& b = book();
    if (!b.channel(channelId)) {
        core_->runtime.log().warningf("Notification {} not scheduled: no channel {} is registered", jsonText(notification.title),
                                      jsonText(channelId));
        // 0 stands for "not scheduled"; load accepts no id below 1.
        return 0;
    }
    if (b.nextId > kLastId) {
        core_->runtime.log().warningf("Notification {} not scheduled: every notification id has been used", jsonText(notification.title));
        return 0;
    }
    // The last usable id, kLastId, leaves nextId at the largest int without overflow, and the
    // check above refuses the next call. Permission is not checked here but at delivery.
    const int id = b.nextId++;
    insertInOrder(b.scheduled, {id, channelId, notification});
    save();
    return id;
}

void SimulatedNotifications::cancelAllScheduledNotifications() {
    // nextId is left alone, so cancelled ids are not handed out again.
    book().scheduled.clear();
    save();
}

std::vector<ScheduledNotification> SimulatedNotifications::scheduled() { return book().scheduled; }

void SimulatedNotifications::deliverDue() {
    NotificationBook& b = book();
    const LocalTime now = core_->sim->localTime();
    // The front is the earliest entry, so if it is not due, nothing is, and the file is not
    // rewritten.
    if (b.scheduled.empty() || now < b.scheduled.front().notification.fireTime) return;
    const bool granted = hasPermission(kPostPermission);
    // With entries at 10:00, 10:05 and 11:00 and the clock at 10:05, the first two leave and the
    // third ends the loop.
    while (!b.scheduled.empty() && b.scheduled.front().notification.fireTime <= now) {
        ScheduledNotification due = std::move(b.scheduled.front());
        b.scheduled.erase(b.scheduled.begin());
        // Without the permission the system drops it, as a device does.
        if (!granted) continue;
        core_->runtime.log().infof("Notification shown: {} {}", jsonText(due.notification.title), jsonText(due.notification.text));
        if (core_->sim->desktopNotifications) showOnDesktop(due);
        core_->sim->shownNotifications.push_back(std::move(due));
    }
    // One write covers the whole batch, including entries dropped for lack of permission.
    save();
}

void SimulatedNotifications::showOnDesktop(const ScheduledNotification& n) {
    // Once set, by a missing bus or a failed start, this stops further attempts.
    if (desktopUnavailable_) return;
    // The desktop's notification service sits on the session bus; without one there is none.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) {
        desktopUnavailable_ = true;
        core_->runtime.log().info("Desktop notifications are off: there is no session bus");
        return;
    }
    const NotificationChannel* channel = book().channel(n.channelId);
    std::string program = "notify-send";
    std::string appName = "--app-name=Haulage";
    // Importance 4 and 5 give normal; 1 to 3, or a channel the book does not know, give low.
    std::string urgency = channel && channel->importance >= 4 ? "--urgency=normal" : "--urgency=low";
    std::string endOfOptions = "--";
    // argv needs writable char pointers and `n` is const, hence the copies; they must live until
    // posix_spawnp returns.
    std::string title = n.notification.title;
    std::string text = n.notification.text;
    // Title and text go as arguments of their own, after "--": no shell and no option sees them.
    char* argv[] = {program.data(), appName.data(), urgency.data(), endOfOptions.data(), title.data(), text.data(), nullptr};
    // Its own complaints (no notification server on the bus, say) stay out of the game's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Searches PATH and returns the error number itself instead of setting errno, so rc goes to
    // strerror. The child inherits the game's environment, including the bus address.
    const int rc = posix_spawnp(&pid, program.c_str(), &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) {
        desktopUnavailable_ = true;
        core_->runtime.log().infof("Desktop notifications are off: {} cannot be started: {}", program, std::strerror(rc));
        return;
    }
    // Nothing waits for the child here. An ended process stays a zombie until it is waited for,
    // which needs its pid.
    core_->children.push_back(pid);
}

}  // namespace services_detail
}  // namespace haulage
