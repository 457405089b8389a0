// The notification schedule's file: numbers that no int can hold, or that would overflow when
// the next id is counted on, make the file unreadable (it is then set aside), and the last id
// is never passed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/services/notifications.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string schedule(const std::string& importance, const std::string& id, const std::string& nextId) {
    return R"({ "permissions": {}, "channels": [ { "id": "c", "name": "C", "description": "", "importance": )" +
           importance + R"( } ], "scheduled": [ { "id": )" + id +
           R"(, "channel": "c", "title": "t", "text": "", "smallIcon": "", "largeIcon": "", "fireTime": "2026-06-02 09:00" } ],
           "nextId": )" + nextId + " }";
}

TEST(NotificationFile, NumbersOutOfRangeAreRefusedAndTheLastIdsAreRead) {
    const fs::path file = fs::path(::testing::TempDir()) / ("haulage-notifications-" + std::to_string(getpid()) + ".json");
    const std::string top = std::to_string(std::numeric_limits<int>::max());
    const std::string last = std::to_string(std::numeric_limits<int>::max() - 1);
    const struct {
        std::string text;
        std::string says;
    } refused[] = {
        {schedule("1e300", "1", "2"), "importance is not a whole number"},
        {schedule("3.5", "1", "2"), "importance is not a whole number"},
        {schedule("9", "1", "2"), "importance is 9, outside 1 to 5"},
        {schedule("3", top, "2"), "id is " + top},
        {schedule("3", "0", "2"), "id is 0"},
        {schedule("3", "-7", "2"), "id is -7"},
        {schedule("3", "1", "4294967297"), "nextId is 4294967297"},
        {schedule("3", "1", "18446744073709551615"), "nextId is 18446744073709551615"},
        {schedule("3", "1", "\"2\""), "nextId is not a whole number"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        std::ofstream(file) << r.text;
        try {
            NotificationBook::load(file);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("is not a notification schedule"));
            EXPECT_THAT(e.what(), HasSubstr(r.says));
        }
    }
    // The highest id there can be: the next one is one past it, and no more are given out.
    std::ofstream(file) << schedule("3", last, "1");
    const NotificationBook book = NotificationBook::load(file);
    EXPECT_EQ(book.scheduled.at(0).id, std::numeric_limits<int>::max() - 1);
    EXPECT_EQ(book.nextId, std::numeric_limits<int>::max());
    fs::remove(file);
}

}  // namespace
}  // namespace haulage::testing
