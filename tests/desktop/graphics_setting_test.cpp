// The window's drawing quality follows the stored graphics quality, unless the command line
// asked for the low one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/desktop/graphics_setting.h"
#include "platform/media/graphics_quality.h"
#include "platform/store/settings_store.h"

namespace haulage {
namespace {

// Holds one settings file against two GraphicsSetting objects: one free to follow the stored
// quality, one built with the low quality forced. follow() gives a value when the stored quality
// differs from the one in use and nothing otherwise, so the steps build on each other: each change
// is taken once before the next call expects silence. The store sits in an inner block so that it
// is gone before its folder is removed.
TEST(GraphicsSetting, FollowsTheStoredQualityWhenItChangesAndTheCommandLineWins) {
    std::string dir = (std::filesystem::temp_directory_path() / "haulage-graphics-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so dir names the real folder from here
    // on.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    {
        SettingsStore store{SettingsStore::Options{std::filesystem::path(dir) / "settings.db", nullptr}};
        GraphicsSetting chosen(false), forced(true);
        EXPECT_TRUE(chosen.initial().shadows);
        EXPECT_FALSE(forced.initial().shadows);
        EXPECT_FALSE(chosen.follow(&store)) << "nothing stored: the full look it started with";
        EXPECT_FALSE(chosen.follow(nullptr));

        store.setInt(graphics_quality::kKey, graphics_quality::kLow);
        auto low = chosen.follow(&store);
        ASSERT_TRUE(low);
        EXPECT_FALSE(low->shadows);
        EXPECT_LT(low->particles, 1);
        EXPECT_FALSE(chosen.follow(&store)) << "said once";
        EXPECT_FALSE(forced.follow(&store));

        store.setString("elsewhere", "x");  // another write: the quality is read again, unchanged
        EXPECT_FALSE(chosen.follow(&store));
        store.setInt(graphics_quality::kKey, graphics_quality::kFull);
        auto full = chosen.follow(&store);
        ASSERT_TRUE(full);
        EXPECT_TRUE(full->shadows);
        EXPECT_FALSE(forced.follow(&store)) << "the command line's low quality holds for the run";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace haulage
