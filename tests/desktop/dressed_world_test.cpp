// The dressed worlds as the player sees them: each world's first level loaded from the game's
// own assets and drawn offscreen from behind and above its truck. The picture has to be a
// scene (many colours, none filling it), the road has to lie ahead of the truck, and the
// level's scenery has to be drawn with its models. DRESSED_SHOT=/tmp/shot_ keeps each view as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "offscreen_game.h"
#include "platform/automation/console.h"
#include "platform/automation/script.h"
#include "platform/automation/session.h"
#include "platform/desktop/scene_view.h"
#include "platform/desktop/window.h"
#include "platform/media/camera.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_controller.h"

namespace haulage {
namespace {

constexpr int kWidth = 480, kHeight = 270;
using Pixel = std::array<std::uint8_t, 4>;

struct WorldStart {
    const char* name;
    const char* script;   ///< brings the world's level 1 on screen
    const char* scenery;  ///< a model its scenery must draw
};

const WorldStart kWorlds[] = {
    {"cargo", "pref int cargoMode 1\nload 2\nframes 2\nclick /InLevelCanvases/Instructions/Level1/CloseButton\nframes 30\n", "models/scenery/warehouse.glb"},
    {"heavy",
     "pref int HeavyMode 1\nload 4\nframes 1\nclick /UI/FreeTruckPanel/ContinueButton\nclick /Levels/Level1/Instruction/Panel/OkButton\nframes 30\n",
     "models/scenery/crane.glb"},
    {"oil", "pref int oilTankerMode 1\nload 3\nframes 2\nwait-until inactive /UI/FreeTruckPanel within 10\nclick /UI/Instructions/Instruction1/StartButton\nframes 30\n",
     "models/scenery/storage_tank.glb"},
};

Vec2 pixelOf(const SceneView& view, Vec3 world) {
    const Vec4 clip = view.projection * view.view * Vec4(world, 1);
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * kWidth, (0.5f - ndc.y * 0.5f) * kHeight};
}

int saturation(const Pixel& p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}); }

class DressedWorld : public ::testing::TestWithParam<WorldStart> {};

TEST_P(DressedWorld, LevelOneShowsAPlaceWithTheRoadAheadOfTheTruck) {
    const WorldStart& w = GetParam();
    testing::OffscreenGame game(kWidth, kHeight);
    if (!game.window) GTEST_SKIP() << "no OpenGL context here: " << game.why;
    ASSERT_TRUE(game.session);
    DesktopWindow* window = game.window.get();
    Session& session = *game.session;
    {
        std::ostringstream console;
        const auto reached = Console(session, "test", console)
                                 .run(parseScript(std::string("ads fill appopen off\nads fill interstitial off\n") + w.script));
        ASSERT_EQ(reached.status, 0) << reached.message << "\n" << console.str();
        Runtime& rt = session.runtime();

        // The level's truck: the one at the wheel, else the first one in the level.
        VehicleController* truck = nullptr;
        for (VehicleController* v : VehicleController::all(rt.world()))
            if (v->object().activeInHierarchy() && (!truck || v->playerControlled)) truck = v;
        ASSERT_NE(truck, nullptr);
        const Transform& t = truck->object().transform();
        Vec3 forward = t.transformPoint(Vec3(0, 0, 1)) - t.position();
        forward.y = 0;
        forward = glm::normalize(forward);
        const Vec3 ground(t.position().x, 0, t.position().z);

        Object& eye = rt.world().create("TestEye");
        Camera& camera = eye.addComponent<Camera>();
        camera.priority = 100;
        camera.fieldOfView = 60;
        eye.transform().setPosition(ground - forward * 16.0f + Vec3(0, 7, 0));
        eye.transform().setEulerAngles(Vec3(14, glm::degrees(std::atan2(forward.x, forward.z)), 0));
        window->keepNextFrame();
        rt.frame();
        if (const char* keep = std::getenv("DRESSED_SHOT")) window->screenshot(rt, std::string(keep) + w.name + ".png");
        const SceneView view = sceneViewOf(rt, static_cast<float>(kWidth) / kHeight);

        // Many colours, and no one colour (quantised) covering half the picture.
        std::map<int, int> buckets;
        int counted = 0;
        for (int y = 0; y < kHeight; y += 3)
            for (int x = 0; x < kWidth; x += 3, ++counted) {
                const Pixel p = window->keptPixel(x, y);
                ++buckets[(p[0] / 16) * 256 + (p[1] / 16) * 16 + p[2] / 16];
            }
        int largest = 0;
        for (const auto& [colour, n] : buckets) largest = std::max(largest, n);
        EXPECT_GT(buckets.size(), 40u) << w.name << ": a scene, not an empty or flat picture";
        EXPECT_LT(largest, counted / 2) << w.name << ": no colour fills half the view";

        // 20 m ahead of the truck the road shows: grey asphalt, not the green or sandy ground.
        const Vec2 ahead = pixelOf(view, ground + forward * 20.0f + Vec3(0, 0.03f, 0));
        ASSERT_TRUE(ahead.x > 0 && ahead.x < kWidth && ahead.y > 0 && ahead.y < kHeight) << w.name;
        int grey = 0;
        for (int dy = -4; dy <= 4; dy += 2)
            for (int dx = -8; dx <= 8; dx += 4) {
                const Pixel p = window->keptPixel(static_cast<int>(ahead.x) + dx, static_cast<int>(ahead.y) + dy);
                if (saturation(p) < 40 && p[0] + p[1] + p[2] > 60) ++grey;
            }
        EXPECT_GE(grey, 18) << w.name << ": asphalt ahead of the truck (" << grey << " of 25 samples grey)";

        // The level's scenery is drawn with its models.
        EXPECT_TRUE(std::any_of(view.shapes.begin(), view.shapes.end(), [&](const Shape& s) { return s.modelFile == w.scenery; }))
            << w.name << ": " << w.scenery << " in the scene";
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, DressedWorld, ::testing::ValuesIn(kWorlds),
                         [](const ::testing::TestParamInfo<WorldStart>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace haulage
