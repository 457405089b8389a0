#pragma once
// Local notifications: channels, the notification permission, notifications scheduled for a
// local date and time, and cancelling every scheduled one.
//
// The schedule, the channels and the permission's answer are kept in one file beside the
// stored settings (NotificationBook::kFileName), written through on every change, so they
// survive a relaunch and `haulage notifications` can list them while the game is not running.
// A notification falls due when the local clock reaches its fire time while the game runs:
// it leaves the schedule and is shown (on a desktop with a notification service, there too)
// when the permission is granted. One whose time passed while the game was not running is
// dropped when the schedule is next read.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/services/device.h"

namespace haulage {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  ///< 1 (min) to 5 (max); 3 is the default, 4 high
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;  ///< may be empty
    LocalTime fireTime;
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    LocalNotification notification;
};

/// What the notifications service keeps: the answers given to permission requests, the
/// registered channels and the schedule, in fire-time order (ties in the order sent).
struct NotificationBook {
    static constexpr const char* kFileName = "notifications.json";

    std::map<std::string, bool> permissions;  ///< permission name → granted
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    int nextId = 1;

    /// Reads a book; a missing file is an empty book. Throws std::runtime_error naming the
    /// file and what is wrong when it cannot be read.
    static NotificationBook load(const std::filesystem::path& file);
    /// Writes the book whole (to a temporary file renamed over the old one). Throws
    /// std::runtime_error when it cannot.
    void save(const std::filesystem::path& file) const;
    /// One line a permission answer ("permission NAME granted|denied"), a channel ("channel ID
    /// \"Name\" IMPORTANCE") and a scheduled notification ("FIRE-TIME CHANNEL \"Title\" \"Text\"",
    /// in fire-time order).
    std::string listing() const;
    const NotificationChannel* channel(const std::string& id) const;
};

class Notifications {
public:
    /// The permission a game needs before its notifications are shown.
    static constexpr const char* kPostPermission = "android.permission.POST_NOTIFICATIONS";

    virtual ~Notifications() = default;
    virtual bool hasPermission(const std::string& permission) = 0;
    /// Asks the user; the answer is recorded at a later frame boundary. Nothing is returned:
    /// callers read hasPermission() when they need it.
    virtual void requestPermission(const std::string& permission) = 0;
    /// Registers a channel, or updates the one with the same id.
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    /// Schedules a notification on a registered channel; returns its id, or 0 (and a warning
    /// in the log) when the channel is not registered.
    virtual int sendNotification(const LocalNotification& notification, const std::string& channelId) = 0;
    virtual void cancelAllScheduledNotifications() = 0;
    /// The schedule, in fire-time order.
    virtual std::vector<ScheduledNotification> scheduled() = 0;
};

}  // namespace haulage
