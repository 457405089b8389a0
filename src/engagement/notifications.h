#pragma once
// Local reminder notifications. The notifications service holds the schedule; these
// behaviours only register channels, send notifications with a fire time and cancel every
// scheduled one, so each scheduler replaces the whole schedule when it runs: with both in a
// scene, the one that runs last leaves its reminders scheduled.
//
//   NotificationManager         asks for the permission and registers "default_channel"
//   DailyNotificationScheduler  seven daily reminders on "daily_reminder_channel"
//   UserNotificationsManager    one reminder for the same time tomorrow on "default_channel"

#include <string>
#include <vector>

#include "platform/core/class_info.h"

namespace haulage::game {

class NotificationManager : public Behaviour {
    HAULAGE_CLASS(NotificationManager)
public:
    static constexpr const char* ChannelId = "default_channel";

    static void describe(Describe<NotificationManager>&) {}

    static std::string GetChannelId() { return ChannelId; }

    void onCreated() override;
};

class DailyNotificationScheduler : public Behaviour {
    HAULAGE_CLASS(DailyNotificationScheduler)
public:
    static constexpr const char* ChannelId = "daily_reminder_channel";

    std::int32_t notificationHour = 12;    ///< hour of the daily reminder, local time
    std::int32_t notificationMinute = 0;   ///< minute of the daily reminder
    bool testMode = false;                 ///< reminders at short intervals instead of daily
    std::int32_t testIntervalMinutes = 1;  ///< interval between test reminders
    std::vector<std::string> reminderMessages = {
        "We miss you! Come back and play!",
        "There\u2019s a new challenge waiting. Ready to conquer?",
        "Hop back in!",
        "The leaderboard is waiting. Climb your way up!",
        "New rewards unlocked. Don't miss them!",
    };

    static void describe(Describe<DailyNotificationScheduler>& d) {
        d.HL_FIELD(notificationHour).HL_FIELD(notificationMinute).HL_FIELD(testMode).HL_FIELD(testIntervalMinutes)
            .HL_FIELD(reminderMessages);
    }

    void onFirstFrame() override;
};

class UserNotificationsManager : public Behaviour {
    HAULAGE_CLASS(UserNotificationsManager)
public:
    std::vector<std::string> titles = {
        "\U0001F69A The Truck is Ready!",
        "\U0001F6E3\uFE0F Let's Hit the Road!",
        "\u26FD Fuel Up and Go!",
        "\U0001F31F Time for an Adventure!",
        "\u26A0\uFE0F Drive Safe!",
        "\U0001F4E6 New Cargo Awaits!",
        "\U0001F69B Your Truck Awaits!",
    };
    std::vector<std::string> messages = {
        "\U0001F69A The truck is ready to be driven. Get behind the wheel! \U0001F3CE\uFE0F",
        "\u26FD Fuel up and prepare for your next journey! \U0001F30D",
        "\U0001F5FA\uFE0F It's time to explore new routes with your truck! \U0001F6A6",
        "\U0001F4E6 Don't forget to check your cargo before you leave! \u2714\uFE0F",
        "\U0001F6E0\uFE0F A new delivery mission is waiting for you! \U0001F4CD",
        "\U0001F680 Your next destination is set. Let's go! \U0001F6E3\uFE0F",
        "\u26A0\uFE0F Remember to drive safely and enjoy the ride! \U0001F308",
    };

    static void describe(Describe<UserNotificationsManager>& d) { d.HL_FIELD(titles).HL_FIELD(messages).HL_OP(UserPlayed); }

    void onFirstFrame() override;
    /// The player has played: the next-day reminder moves on to a day from now.
    void UserPlayed();

private:
    void ScheduleDailyNotification();
    void CancelAllNotifications();
};

}  // namespace haulage::game
