/*
 * Chooses reminder texts at random, works out fire times from the device's local clock and hands
 * both to the notifications service. Both schedulers clear the service's schedule before adding to
 * it, and the channel a reminder names has to be registered for it. One scheduler registers its
 * own channel, while the other sends on the one NotificationManager registers in onCreated. The
 * start-up step that schedules the single reminder also sets the touch-control flag shared through
 * VehicleSceneManager.
 */
#include "engagement/notifications.h"

#include "platform/runtime/runtime.h"
#include "platform/services/services.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {

namespace {

Notifications& notifications(Runtime& rt) { return rt.services().notifications(); }

/// A uniform pick from `list`; an empty list is a content mistake, logged, and picks nothing.
const std::string* pick(Runtime& rt, const std::vector<std::string>& list, const char* what) {
    // Checked first because an empty list has no valid index; callers must handle the null. The
    // pointer returned below refers into the caller's vector, so it holds only while that vector
    // stays unchanged.
    if (list.empty()) {
        rt.log().errorf("No notification sent: the list of {} is empty", what);
        return nullptr;
    }
    return &list[static_cast<std::size_t>(rt.services().random().index(static_cast<int>(list.size())))];
}

}  // namespace

// ---- NotificationManager ----------------------------------------------------------------------

void NotificationManager::onCreated() {
    Notifications& service = notifications(runtime());
    if (service.hasPermission(Notifications::kPostPermission)) {
        log().info("Notification permission already granted");
    } else {
        log().info("Requesting notification permission");
        service.requestPermission(Notifications::kPostPermission);
    }
    // Registered whether or not the permission is already granted; the request's answer is not
    // waited for.
    const NotificationChannel channel{ChannelId, "Default Channel", "Generic notifications", 4};
    service.registerChannel(channel);
    log().info("Notification channel created: " + channel.name + " (ID: " + channel.id + ")");
}

// ---- DailyNotificationScheduler -------------------------------------------------------------

void DailyNotificationScheduler::onFirstFrame() {
    Notifications& service = notifications(runtime());
    if (!service.hasPermission(Notifications::kPostPermission)) service.requestPermission(Notifications::kPostPermission);
    service.registerChannel({ChannelId, "Daily Reminders", "Reminders to come back and play the game.", 3});
    // Clearing comes before the texts are picked, so an empty message list leaves nothing
    // scheduled.
    service.cancelAllScheduledNotifications();

    // One clock reading serves the whole loop, so the reminders are all measured from the same
    // moment.
    const LocalTime now = runtime().services().device().localTime();
    for (int i = 0; i < 7; ++i) {
        const std::string* text = pick(runtime(), reminderMessages, "reminder messages");
        if (!text) return;
        LocalTime fireTime;
        if (testMode) {
            // An interval of 1 gives reminders 1, 2 and so on up to 7 minutes from now. Widening
            // before the multiplication keeps a large interval from overflowing 32 bits.
            fireTime = now.plusMinutes(static_cast<std::int64_t>(testIntervalMinutes) * (i + 1));
        } else {
            // Counted from midnight: 12:00 is 43200 seconds, and i = 2 puts it at noon two days
            // from today.
            fireTime = now.startOfDay().plusSeconds(notificationHour * 3600LL + notificationMinute * 60LL).plusDays(i);
            if (fireTime < now) fireTime = fireTime.plusDays(1);
        }
        service.sendNotification({"We miss you!", *text, "default", "default", fireTime}, ChannelId);
    }
    if (testMode) log().infof("Scheduled 7 test notifications every {} min.", testIntervalMinutes);
    else log().info("Scheduled daily notifications for the next 7 days.");
}

// ---- UserNotificationsManager ---------------------------------------------------------------

void UserNotificationsManager::onFirstFrame() {
    // The setting holds for the whole run: the worlds loaded later show or hide their touch
    // controls by it.
    switch (runtime().services().device().platform()) {
        case PlatformKind::Android:
            log().info("Running on Android device.");
            VehicleSceneManager::mobileControlsEnabled = true;
            break;
        case PlatformKind::Editor:
            log().info("Running in the desktop editor: mobile controls are off.");
            VehicleSceneManager::mobileControlsEnabled = false;
            break;
        // Leaves the flag at whatever value it already had.
        case PlatformKind::Other:
            break;
    }
    ScheduleDailyNotification();
}

void UserNotificationsManager::UserPlayed() {
    CancelAllNotifications();
    ScheduleDailyNotification();
}

void UserNotificationsManager::CancelAllNotifications() {
    notifications(runtime()).cancelAllScheduledNotifications();
    log().info("All scheduled notifications cleared.");
}

void UserNotificationsManager::ScheduleDailyNotification() {
    CancelAllNotifications();
    // Title and message are drawn independently, so any pairing can occur. Both picks run before
    // the check, so two empty lists are both logged.
    const std::string* title = pick(runtime(), titles, "titles");
    const std::string* message = pick(runtime(), messages, "messages");
    if (!title || !message) return;
    constexpr int delayDays = 1;
    // Keeps the time of day: run at 18:30, it fires at 18:30 tomorrow.
    const LocalTime fireTime = runtime().services().device().localTime().plusDays(delayDays);
    notifications(runtime()).sendNotification({*title, *message, "default", "", fireTime}, NotificationManager::ChannelId);
    log().infof("Notification scheduled: {} in {} day(s).", *title, delayDays);
}

HAULAGE_REGISTER(NotificationManager);
HAULAGE_REGISTER(DailyNotificationScheduler);
HAULAGE_REGISTER(UserNotificationsManager);

}  // namespace haulage::game
