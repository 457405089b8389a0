// The main menu as the player first sees it, drawn offscreen from the game's own assets: the
// yard at dusk shows through the start panel, and the mode cards carry their pictures (the
// sprite book's pictures reach the window). MENU_SHOT=/tmp/menu_ keeps each view as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "offscreen_game.h"
#include "platform/automation/console.h"
#include "platform/automation/script.h"

namespace haulage {
namespace {

constexpr int kWidth = 480, kHeight = 270;

struct Look {
    std::size_t colours = 0;  ///< quantised colours in the view
    int sky = 0;              ///< samples of a clear blue daytime sky
};

Look lookAt(const DesktopWindow& window) {
    Look out;
    std::map<int, int> buckets;
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3) {
            const auto p = window.keptPixel(x, y);
            ++buckets[(p[0] / 16) * 256 + (p[1] / 16) * 16 + p[2] / 16];
            if (p[2] > 150 && p[2] > p[0] + 60 && p[2] > p[1] + 10) ++out.sky;
        }
    out.colours = buckets.size();
    return out;
}

TEST(MenuLook, TheStartPanelStandsOverTheYardAndTheModeCardsShowTheirPictures) {
    testing::OffscreenGame game(kWidth, kHeight);
    if (!game.window) GTEST_SKIP() << "no OpenGL context here: " << game.why;
    ASSERT_TRUE(game.session);
    DesktopWindow* window = game.window.get();
    Session& session = *game.session;
    Console console(session, "test", std::cout);
    const auto shoot = [&](const std::string& script, const char* name) {
        const auto reached = console.run(parseScript(script));
        EXPECT_EQ(reached.status, 0) << reached.message;
        window->keepNextFrame();
        session.runtime().frame();
        if (const char* keep = std::getenv("MENU_SHOT")) window->screenshot(session.runtime(), std::string(keep) + name + ".png");
        return lookAt(*window);
    };
    const Look start = shoot("ads fill appopen off\nads fill interstitial off\npref int PrivacyPolicy 1\npref int fustrun 1\nload 1\nframes 30\n", "start");
    EXPECT_GT(start.colours, 60u) << "the yard behind the panel, not a flat backdrop";
    EXPECT_LT(start.sky, 10) << "a dusk sky behind the menu, not the day's";
    const Look modes = shoot("click /Canvas/StartPanel/PlayButton\nframes 5\n", "modes");
    EXPECT_GT(modes.sky, 60) << "the Heavy Vehicle card's picture under its blue sky";
}

}  // namespace
}  // namespace haulage
