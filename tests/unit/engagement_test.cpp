// Reminder notifications and the review prompt on the simulated services: the daily and
// next-day schedules against the local clock, the schedulers replacing each other's
// reminders, the permission, delivery, the schedule kept across runs, and the review flow's
// two requests with their failure logs.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engagement/notifications.h"
#include "engagement/review.h"
#include "game_fixture.h"
#include "platform/services/services.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {
namespace {

// Uses EXPECT rather than ASSERT because a function that returns a value cannot use the ASSERT
// macros. A bad literal therefore marks the test as failed, names the text, and lets the test run
// on.
LocalTime at(const char* text) {
    LocalTime t;
    EXPECT_TRUE(LocalTime::parse(text, t)) << text;
    return t;
}

// Base of the tests below, giving short names to two services of the runtime that GameWorld holds.
// Both are references, so they show the live state after each frame.
struct Engagement : testing::GameWorld {
    Simulation& sim = rt.services().simulation();
    Notifications& notifications = rt.services().notifications();

    Engagement() {
        // The expected fire times are written out against this start. A reminder set one day
        // ahead, for instance, must read 2026-06-02 09:00:00. Tests that need another hour set the
        // clock again before the frame that schedules.
        sim.setLocalTime(at("2026-06-01 09:00"));
        // Message texts are picked at random. A fixed seed gives the same picks on each run, which
        // the test that waits for each text to turn up depends on.
        sim.seedRandom(11);
    }

    // Puts the component on a new object of its own. The schedulers do their work in the next
    // frame, not here, so a test can still change fields on the returned reference before calling
    // rt.frame().
    template <class T>
    T& add(const std::string& name) {
        return rt.world().create(name).addComponent<T>();
    }

    // Keeps the order of the schedule, so comparing the result with a list checks the sequence as
    // well as the times.
    std::vector<std::string> fireTimes() {
        std::vector<std::string> out;
        for (const auto& s : notifications.scheduled()) out.push_back(s.notification.fireTime.toString());
        return out;
    }
    std::size_t count(std::string_view text) { return rt.log().count(text, 0); }
};

// ---- The daily scheduler ----------------------------------------------------------------------

struct DailyCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    const char* start;
    bool testMode;
    // Minutes between reminders, which matter only when testMode is set; the noon cases pass 1 as
    // a filler.
    int interval;
    std::vector<std::string> fireTimes;
    const char* logLine;
};

class DailySchedule : public Engagement, public ::testing::WithParamInterface<DailyCase> {};

// The seven times depend only on the clock and the two test fields, so they are compared exactly.
// The text is random, so it is only looked up in the scheduler's own list.
TEST_P(DailySchedule, SevenRemindersFromTheLocalClock) {
    const DailyCase& c = GetParam();
    sim.setLocalTime(at(c.start));
    auto& daily = add<DailyNotificationScheduler>("Daily");
    daily.testMode = c.testMode;
    daily.testIntervalMinutes = c.interval;
    rt.frame();

    EXPECT_EQ(fireTimes(), c.fireTimes);
    for (const auto& s : notifications.scheduled()) {
        EXPECT_EQ(s.channelId, "daily_reminder_channel");
        EXPECT_EQ(s.notification.title, "We miss you!");
        EXPECT_EQ(s.notification.smallIcon, "default");
        EXPECT_EQ(s.notification.largeIcon, "default");
        EXPECT_NE(std::find(daily.reminderMessages.begin(), daily.reminderMessages.end(), s.notification.text),
                  daily.reminderMessages.end());
    }
    // The summary is written once for the whole batch, not once per reminder.
    EXPECT_EQ(count(c.logLine), 1u);
}

// Noon cases aim at 12:00 on seven successive days, starting today. At 11:59 today's noon still
// counts, and 30 June is followed by 1 July. Test mode adds multiples of the interval to the start
// instead: from 23:50 with 3 minutes, the fourth reminder is 12 minutes on, at 00:02 the next day.
INSTANTIATE_TEST_SUITE_P(
    Cases, DailySchedule,
    ::testing::Values(
        DailyCase{"BeforeNoonStartsToday", "2026-06-01 09:00", false, 1,
                  {"2026-06-01 12:00:00", "2026-06-02 12:00:00", "2026-06-03 12:00:00", "2026-06-04 12:00:00",
                   "2026-06-05 12:00:00", "2026-06-06 12:00:00", "2026-06-07 12:00:00"},
                  "Scheduled daily notifications for the next 7 days."},
        // The first reminder has passed today and moves to tomorrow, beside the second.
        DailyCase{"AfterNoonDoublesTomorrow", "2026-06-01 15:00", false, 1,
                  {"2026-06-02 12:00:00", "2026-06-02 12:00:00", "2026-06-03 12:00:00", "2026-06-04 12:00:00",
                   "2026-06-05 12:00:00", "2026-06-06 12:00:00", "2026-06-07 12:00:00"},
                  "Scheduled daily notifications for the next 7 days."},
        DailyCase{"AcrossTheEndOfAMonth", "2026-06-29 11:59", false, 1,
                  {"2026-06-29 12:00:00", "2026-06-30 12:00:00", "2026-07-01 12:00:00", "2026-07-02 12:00:00",
                   "2026-07-03 12:00:00", "2026-07-04 12:00:00", "2026-07-05 12:00:00"},
                  "Scheduled daily notifications for the next 7 days."},
        DailyCase{"TestModeEveryMinute", "2026-06-01 09:00", true, 1,
                  {"2026-06-01 09:01:00", "2026-06-01 09:02:00", "2026-06-01 09:03:00", "2026-06-01 09:04:00",
                   "2026-06-01 09:05:00", "2026-06-01 09:06:00", "2026-06-01 09:07:00"},
                  "Scheduled 7 test notifications every 1 min."},
        DailyCase{"TestModeCrossesMidnight", "2026-06-01 23:50", true, 3,
                  {"2026-06-01 23:53:00", "2026-06-01 23:56:00", "2026-06-01 23:59:00", "2026-06-02 00:02:00",
                   "2026-06-02 00:05:00", "2026-06-02 00:08:00", "2026-06-02 00:11:00"},
                  "Scheduled 7 test notifications every 3 min."}),
    [](const auto& info) { return std::string(info.param.name); });

// Each new scheduler replaces the seven reminders of the one before, so twelve runs gather 12 x 7
// = 84 picks. With the fixed seed that has to be enough for each default text to appear; a longer
// message list may need more runs.
TEST_F(Engagement, DailyTextsAreEachPickedAndAnEmptyListSendsNothing) {
    std::vector<std::string> seen;
    for (int run = 0; run < 12; ++run) {
        rt.world().create("Daily" + std::to_string(run)).addComponent<DailyNotificationScheduler>();
        rt.frame();
        for (const auto& s : notifications.scheduled()) seen.push_back(s.notification.text);
    }
    // Never placed in the world, so it schedules nothing; it only supplies the default texts.
    const DailyNotificationScheduler defaults;
    for (const auto& text : defaults.reminderMessages) EXPECT_NE(std::find(seen.begin(), seen.end(), text), seen.end()) << text;

    // Cleared before the first frame, when the list is read. The seven reminders of the last run
    // are still waiting here, so the empty schedule below also shows that the old ones go even
    // when no new ones can be sent.
    add<DailyNotificationScheduler>("Empty").reminderMessages.clear();
    rt.frame();
    EXPECT_TRUE(notifications.scheduled().empty());
    allowError("No notification sent: the list of reminder messages is empty");
    EXPECT_EQ(count("No notification sent: the list of reminder messages is empty"), 1u);
}

// ---- The next-day reminder and the two schedulers together ------------------------------------

TEST_F(Engagement, NextDayReminderOnTheDefaultChannel) {
    // Registers default_channel as it is added. Without it the next-day reminder would be refused
    // and the schedule would stay empty.
    add<NotificationManager>("Notifications");
    auto& user = add<UserNotificationsManager>("User");
    rt.frame();
    const auto scheduled = notifications.scheduled();
    // Must stop the test on failure, since the next line reads element 0.
    ASSERT_EQ(scheduled.size(), 1u);
    const auto& n = scheduled[0];
    EXPECT_EQ(n.channelId, "default_channel");
    EXPECT_EQ(n.notification.fireTime.toString(), "2026-06-02 09:00:00");
    EXPECT_EQ(n.notification.smallIcon, "default");
    EXPECT_NE(std::find(user.titles.begin(), user.titles.end(), n.notification.title), user.titles.end());
    EXPECT_NE(std::find(user.messages.begin(), user.messages.end(), n.notification.text), user.messages.end());
    EXPECT_EQ(count("All scheduled notifications cleared."), 1u);
    EXPECT_EQ(count("Notification scheduled: " + n.notification.title + " in 1 day(s)."), 1u);
}

// The reminder from 10:30 must be gone after the call at 11:15, which leaves one at 11:15 the next
// day. The clear count is 1 from the first frame plus 2 for each of the two calls, so 5.
TEST_F(Engagement, UserPlayedTwiceLeavesOneReminderADayAfterTheSecondCall) {
    add<NotificationManager>("Notifications");
    auto& user = add<UserNotificationsManager>("User");
    rt.frame();
    sim.setLocalTime(at("2026-06-01 10:30"));
    user.UserPlayed();
    sim.setLocalTime(at("2026-06-01 11:15"));
    user.UserPlayed();
    EXPECT_EQ(fireTimes(), std::vector<std::string>{"2026-06-02 11:15:00"});
    EXPECT_EQ(count("All scheduled notifications cleared."), 5u);  // once, then twice per call
}

struct OrderCase {
    const char* name;
    // Both schedulers start in the same frame, and the one added later runs later.
    bool userLast;
    // One for the next-day reminder, seven for the daily batch.
    std::size_t remaining;
    const char* channel;
};

class BothSchedulers : public Engagement, public ::testing::WithParamInterface<OrderCase> {};

// Each scheduler clears the whole schedule, not just its own channel, before adding its reminders.
// If it cleared only its own, eight would remain in either order.
TEST_P(BothSchedulers, TheOneRunningLastKeepsItsReminders) {
    const OrderCase& c = GetParam();
    // Needed in both orders. Without the channel the next-day reminder would never be scheduled,
    // and the DailyLast case would pass without anything being replaced.
    add<NotificationManager>("Notifications");
    if (c.userLast) {
        add<DailyNotificationScheduler>("Daily");
        add<UserNotificationsManager>("User");
    } else {
        add<UserNotificationsManager>("User");
        add<DailyNotificationScheduler>("Daily");
    }
    rt.frame();
    const auto scheduled = notifications.scheduled();
    ASSERT_EQ(scheduled.size(), c.remaining);
    for (const auto& s : scheduled) EXPECT_EQ(s.channelId, c.channel);
}

INSTANTIATE_TEST_SUITE_P(Cases, BothSchedulers,
                         ::testing::Values(OrderCase{"UserLast", true, 1, "default_channel"},
                                           OrderCase{"DailyLast", false, 7, "daily_reminder_channel"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlatformCase {
    const char* name;
    PlatformKind platform;
    // For Android and the editor this is the opposite of the expected value, so a manager that did
    // nothing would fail the case.
    bool controlsBefore;
    bool controlsAfter;
    const char* logLine;  // or empty
};

class UserPlatform : public Engagement, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(UserPlatform, SwitchesTheMobileControlsByPlatform) {
    const PlatformCase& c = GetParam();
    // Set before the frame in which the manager starts and reads it.
    sim.platform = c.platform;
    auto& vehicles = add<VehicleSceneManager>("Vehicles");
    vehicles.mobileControlsEnabled = c.controlsBefore;
    add<NotificationManager>("Notifications");
    add<UserNotificationsManager>("User");
    rt.frame();
    EXPECT_EQ(vehicles.mobileControlsEnabled, c.controlsAfter);
    if (*c.logLine) {
        EXPECT_EQ(count(c.logLine), 1u);
    }
    // Adding both counts also catches the line of the wrong platform: exactly one of the two may
    // appear, or neither where the case has no line.
    EXPECT_EQ(count("Running on Android device.") + count("Running in the desktop editor"), *c.logLine ? 1u : 0u);
    EXPECT_EQ(notifications.scheduled().size(), 1u);  // scheduled on every platform
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserPlatform,
    ::testing::Values(PlatformCase{"Android", PlatformKind::Android, false, true, "Running on Android device."},
                      PlatformCase{"Editor", PlatformKind::Editor, true, false, "Running in the desktop editor"},
                      PlatformCase{"OtherLeavesThemAlone", PlatformKind::Other, true, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Permission, channels and delivery ----------------------------------------------------------

TEST_F(Engagement, PermissionIsAskedOnceThenRemembered) {
    // No frame has run before the checks that follow, so the request and the channel registration
    // have to happen while the component is being added.
    add<NotificationManager>("First");
    EXPECT_EQ(count("Requesting notification permission"), 1u);
    EXPECT_EQ(count("Notification channel created: Default Channel (ID: default_channel)"), 1u);
    EXPECT_FALSE(notifications.hasPermission(Notifications::kPostPermission));  // the answer comes later
    rt.frame();
    EXPECT_TRUE(notifications.hasPermission(Notifications::kPostPermission));
    // The permission is already held, so this one must not ask again; the request count stays at
    // 1.
    add<NotificationManager>("Second");
    EXPECT_EQ(count("Notification permission already granted"), 1u);
    EXPECT_EQ(sim.permissionRequests, 1);
}

struct DeliveryCase {
    const char* name;
    bool grants;
    // With reminders from 09:01 to 09:07 and the clock moved to 09:02, two are due, the one at
    // exactly 09:02 included.
    std::size_t shown;
};

class Delivery : public Engagement, public ::testing::WithParamInterface<DeliveryCase> {};

// Falling due and being shown are separate. Two of the seven leave the schedule in both cases, 7 -
// 2 = 5, but a refused permission means they are dropped unseen.
TEST_P(Delivery, DueRemindersLeaveTheScheduleAndShowOnlyWithThePermission) {
    const DeliveryCase& c = GetParam();
    sim.grantsPermissions = c.grants;
    // The interval is left at its default, which the expected 09:01 relies on being one minute.
    auto& daily = add<DailyNotificationScheduler>("Daily");
    daily.testMode = true;
    rt.frame();
    ASSERT_EQ(notifications.scheduled().size(), 7u);  // scheduled even when the permission is refused
    sim.setLocalTime(at("2026-06-01 09:02"));
    rt.frame();
    EXPECT_EQ(notifications.scheduled().size(), 5u);
    ASSERT_EQ(sim.shownNotifications.size(), c.shown);
    // Nothing is shown when the permission is refused, so element 0 exists only in the granted
    // case.
    if (c.shown) {
        EXPECT_EQ(sim.shownNotifications[0].notification.fireTime.toString(), "2026-06-01 09:01:00");
        EXPECT_EQ(count("Notification shown: \"We miss you!\""), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Delivery,
                         ::testing::Values(DeliveryCase{"Granted", true, 2}, DeliveryCase{"Refused", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The daily scheduler manages without a NotificationManager elsewhere in these tests, but the
// next-day one depends on it for the channel. The refusal is logged and the schedule stays empty.
TEST_F(Engagement, SendingOnAnUnregisteredChannelSchedulesNothing) {
    add<UserNotificationsManager>("User");  // no NotificationManager has registered its channel
    rt.frame();
    EXPECT_TRUE(notifications.scheduled().empty());
    EXPECT_EQ(count("not scheduled: no channel \"default_channel\" is registered"), 1u);
}

// ---- The schedule across runs ---------------------------------------------------------------------

TEST_F(Engagement, ScheduleSurvivesARelaunchAndMissedRemindersAreDropped) {
    add<DailyNotificationScheduler>("Daily");
    rt.frames(2);  // the scheduler's first frame, then the permission's answer
    const auto before = notifications.scheduled();
    ASSERT_EQ(before.size(), 7u);

    {
        // A second runtime on the same store stands for the relaunched game.
        Runtime next{haulage::testing::quietRuntime()};
        next.setStore(&store);
        // Set before the schedule is asked for. At 09:30 on the first day no noon has passed, so
        // all seven must come back.
        next.services().simulation().setLocalTime(at("2026-06-01 09:30"));
        const auto after = next.services().notifications().scheduled();
        ASSERT_EQ(after.size(), 7u);
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Equal texts show that the reminders were read back, not picked at random again.
            EXPECT_EQ(after[i].notification.text, before[i].notification.text);
            EXPECT_EQ(after[i].notification.fireTime, before[i].notification.fireTime);
        }
        EXPECT_TRUE(next.services().notifications().hasPermission(Notifications::kPostPermission));
        // The store belongs to the fixture and serves the next runtime too, so this one lets go of
        // it before its scope ends.
        next.setStore(nullptr);
    }
    {
        // Three days on: the reminders of the first three noons went by unseen.
        Runtime later{haulage::testing::quietRuntime()};
        later.setStore(&store);
        // The noons of 1, 2 and 3 June lie before 13:00 on the third, so 7 - 3 = 4 remain.
        later.services().simulation().setLocalTime(at("2026-06-03 13:00"));
        EXPECT_EQ(later.services().notifications().scheduled().size(), 4u);
        EXPECT_EQ(later.log().count("3 notification(s) fell due while the game was not running", 0), 1u);
        EXPECT_TRUE(later.services().simulation().shownNotifications.empty());
        later.setStore(nullptr);
    }
    // Reads the file directly, without a runtime, to show that the missed reminders were removed
    // on disk too and not just in memory.
    EXPECT_EQ(NotificationBook::load(dir / NotificationBook::kFileName).scheduled.size(), 4u);
}

// A schedule that cannot be parsed is moved to a .bad file with its contents unchanged, and a new
// one is written under the usual name. The game logs this once and still schedules.
TEST_F(Engagement, AnUnreadableScheduleIsKeptAsideAndTheGameGoesOn) {
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game looks at it. The fixture already holds the notification service by now; the test relies
    // on the schedule being read later than that.
    std::ofstream(dir / NotificationBook::kFileName) << "{ not a schedule";
    add<NotificationManager>("Notifications");
    add<UserNotificationsManager>("User");
    rt.frame();
    EXPECT_EQ(notifications.scheduled().size(), 1u);
    EXPECT_EQ(count("is not a notification schedule"), 1u);
    std::ifstream kept(dir / "notifications.json.bad");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{ not a schedule");
    EXPECT_EQ(NotificationBook::load(dir / NotificationBook::kFileName).scheduled.size(), 1u);
}

// ---- The review prompt ----------------------------------------------------------------------------

TEST_F(Engagement, ReviewHandlerRequestsAtOnceAndAgainOneSecondLater) {
    add<ReviewHandler>("Review");
    rt.frame();
    EXPECT_EQ(sim.reviewRequests, 1);
    // The limit is a little under one second because part of the delay may already have passed in
    // the frame above.
    EXPECT_GT(gameSecondsUntil([&] { return sim.reviewRequests == 2; }), 0.9);
    // Only reaching the second launch matters here, not how long it takes.
    EXPECT_GE(gameSecondsUntil([&] { return sim.reviewLaunches == 2; }), 0);
    EXPECT_EQ(count("Review flow launched successfully"), 1u);  // the delayed launch says nothing
    for (const auto& l : rt.log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// One simulated outcome for either review component. ReviewHandler reports failures as errors,
// InAppReviewer as warnings.
struct ReviewCase {
    const char* name;
    bool handler;  // ReviewHandler, else InAppReviewer
    // Name of the simulated call that is to fail; empty when the sequence should succeed.
    const char* failing;
    // Decides the name at the end of the log line, such as 2 for StoreNotFound. A code without a
    // name is written as a number, so 17 gives "Code 17".
    int code;
    const char* line;  // the one line the failure writes
    LogLevel level;
    // Counts launches that succeeded, so it is 0 even when the launch itself is what fails.
    int launches;
};

class ReviewFailure : public Engagement, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewFailure, WritesOneLineAndEndsTheSequence) {
    const ReviewCase& c = GetParam();
    if (*c.failing) sim.fail(c.failing, c.code);
    if (c.handler) add<ReviewHandler>("Review");
    else add<InAppReviewer>("Review");
    rt.frame();
    for (int i = 0; i < 120; ++i) rt.frame();  // two seconds: both sequences are over

    EXPECT_EQ(sim.reviewLaunches, c.launches);
    const auto& lines = rt.log().lines();
    // Holds pointers into the log, so no frame may run between filling this and the checks below,
    // as new lines could move the old ones.
    std::vector<const LogLine*> review;
    // Searching for "eview" finds both "Review" and "review" without folding case.
    for (const auto& l : lines)
        if (l.text.find("eview") != std::string::npos) review.push_back(&l);
    ASSERT_EQ(review.size(), 1u) << c.line;
    allowError(c.line);
    EXPECT_EQ(review[0]->text, c.line);
    EXPECT_EQ(review[0]->level, c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReviewFailure,
    ::testing::Values(
        ReviewCase{"HandlerRequestFails", true, "review-request", 1, "Failed to request review flow: Unknown", LogLevel::Error, 0},
        ReviewCase{"HandlerLaunchFails", true, "review-launch", 4, "Failed to launch review flow: InternalError", LogLevel::Error, 0},
        ReviewCase{"HandlerUnnamedCode", true, "review-request", 17, "Failed to request review flow: Code 17", LogLevel::Error, 0},
        ReviewCase{"ReviewerSucceeds", false, "", 0, "In-App Review flow completed.", LogLevel::Info, 1},
        ReviewCase{"ReviewerRequestFails", false, "review-request", 2, "Review request failed: StoreNotFound", LogLevel::Warning, 0},
        ReviewCase{"ReviewerLaunchFails", false, "review-launch", 3, "Review launch failed: InvalidRequest", LogLevel::Warning, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both launches are made before any frame runs, so the ticket has to be spent when the first
// launch is asked for, not when it completes. The second ends in InvalidRequest and is not counted
// as a launch.
TEST_F(Engagement, TicketsAreGoodForOneLaunch) {
    ReviewFlow& flow = rt.services().review();
    std::optional<ReviewTicket> ticket;
    // The callback writes to a local by reference, so the frames that complete the request must
    // run before this test returns.
    flow.requestReviewFlow([&](std::optional<ReviewTicket> t, ReviewError) { ticket = t; });
    rt.frame();
    EXPECT_FALSE(ticket);  // completes a few frames later
    for (int i = 0; i < 5; ++i) rt.frame();
    ASSERT_TRUE(ticket);
    std::vector<ReviewError> results;
    flow.launchReviewFlow(*ticket, [&](ReviewError e) { results.push_back(e); });
    flow.launchReviewFlow(*ticket, [&](ReviewError e) { results.push_back(e); });
    for (int i = 0; i < 6; ++i) rt.frame();
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(results, (std::vector<ReviewError>{ReviewError::None, ReviewError::InvalidRequest}));
    EXPECT_EQ(sim.reviewLaunches, 1);
}

// No frame is run, so both calls have to act at once. Rate five opens the page set in storePage;
// rate four finds no ad manager in this world and only logs that.
TEST_F(Engagement, RateFiveOpensTheStorePageAndRateFourNeedsAnAdManager) {
    auto& handler = add<ReviewHandler>("Review");
    handler.storePage = "https://haulage.example/store";
    handler.OnRateFive();
    EXPECT_EQ(sim.openedUrls, std::vector<std::string>{"https://haulage.example/store"});
    handler.OnRateFour();
    EXPECT_EQ(count("No app-open ad: there is no ad manager in this run"), 1u);
}

}  // namespace
}  // namespace haulage::game
