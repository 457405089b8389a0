// What the renderer makes of a world, read back from the offscreen window's pixels: shadows,
// the skies, the ground's snowy look, headlights, rain, the truck's model and wheels, and the
// minimap.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image.h>
#include <sys/wait.h>

#include "platform/automation/console.h"
#include "platform/automation/script.h"
#include "platform/automation/session.h"
#include "platform/runtime/runtime.h"
#include "platform/desktop/gl.h"
#include "platform/desktop/scene_renderer.h"
#include "platform/desktop/scene_view.h"
#include "platform/desktop/widget_layer.h"
#include "platform/desktop/window.h"
#include "offscreen_window.h"
#include "platform/media/camera.h"
#include "platform/media/light.h"
#include "platform/media/media_system.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_controller.h"

namespace haulage {
namespace {

// Builds small worlds, draws them into an offscreen window and judges the result by pixels, draw
// calls and triangle counts. Most tests share a stage of eye, sun and ground and go one of two
// ways: through the window, where a kept frame is read back at the place a world point projects
// to, or through SceneRenderer objects of their own, whose pictures and counters are compared with
// each other. A renderer that merges scenery has to draw an unchanged world for some frames before
// its counters mean anything. The remaining tests run a whole session or the game's program in a
// fresh temporary folder. Where no OpenGL context can be made, the tests skip.
constexpr int kWidth = 320, kHeight = 240;
using Pixel = std::array<std::uint8_t, 4>;

// Runs from 0 to 765 (three channels of 255) and leaves alpha out; the brightness thresholds in
// the tests are on this scale.
int brightness(const Pixel& p) { return p[0] + p[1] + p[2]; }

std::unique_ptr<DesktopWindow> openWindow(int width, int height, bool lowQuality = false) {
    std::string why;
    return offscreenWindow(width, height, why, lowQuality);
}

/// Where a world point shows in a `width` by `height` picture of `view` (x right, y down).
Vec2 pixelOf(const SceneView& view, Vec3 world, int width, int height) {
    // Dividing by w gives coordinates from -1 to 1, with y up, so y is flipped for the picture. In
    // a 320 by 240 picture, (0.5, 0.5) becomes x 0.75 * 320 = 240 and y 0.25 * 240 = 60. The point
    // must lie in front of the eye, and the result is not clamped to the picture.
    const Vec4 clip = view.projection * view.view * Vec4(world, 1);
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - ndc.y * 0.5f) * static_cast<float>(height)};
}

/// A stretch of road (or grass) seen from behind and above, under a sun shining straight down,
/// with the game's looks and models.
struct RenderStage : ::testing::Test {
    // Members are destroyed in reverse order of declaration, so standing before rt is what keeps
    // the window alive until the runtime is gone.
    std::unique_ptr<DesktopWindow> window;  // outlives the runtime
    Runtime rt{quiet()};
    Object* ground = nullptr;
    Object* sun = nullptr;

    // Static because it runs in rt's initializer, while the fixture is still being built.
    static Runtime::Options quiet() {
        Runtime::Options o;
        o.logToStderr = false;
        return o;
    }

    void SetUp() override {
        window = openWindow(kWidth, kHeight);
        // A skip in SetUp keeps the test body from running, so the tests may use window, ground
        // and sun without checking them.
        if (!window) GTEST_SKIP() << "no OpenGL context here";
        window->attach(rt);
        rt.media().setAssetsRoot(HAULAGE_GAME_ASSETS);
        Object& eye = rt.world().create("Eye");
        // From 4 m up and pitched 15 degrees down, the middle of the view meets the ground 4 / tan
        // 15 = 14.9 m ahead, near z 3. Points sampled around the origin are therefore well inside
        // the picture.
        eye.transform().setPosition(Vec3(0, 4, -12));
        eye.transform().setEulerAngles(Vec3(15, 0, 0));
        eye.addComponent<Camera>().fieldOfView = 60;
        sun = &rt.world().create("Sun");
        sun->transform().setEulerAngles(Vec3(90, 0, 0));  // straight down
        sun->addComponent<Light>();
        ground = &rt.world().create("Ground");
        // A box 1 m thick centred at y -0.5 has its top at y 0, which is the height the tests
        // sample the ground at.
        ground->transform().setPosition(Vec3(0, -0.5f, 0));
        ground->transform().setLocalScale(Vec3(80, 1, 80));
        ground->addComponent<MeshRenderer>().material().mainTexture = "asphalt";
    }

    /// Draws a frame; then `at` reads its pixels.
    void drawFrame() {
        // The request has to come before the frame it is meant for; the pixels read afterwards are
        // that frame's.
        window->keepNextFrame();
        rt.frame();
    }
    Pixel at(Vec3 world) {
        // The view is worked out anew from the world as it stands now, so read the pixels before
        // moving the eye or resizing anything, or the point is looked up in the wrong place.
        const Vec2 p = pixelOf(sceneViewOf(rt, static_cast<float>(kWidth) / kHeight), world, kWidth, kHeight);
        return window->keptPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    /// The summed brightness of the whole kept frame.
    long total() {
        // Takes every second pixel both ways, 160 * 120 = 19200 samples, so a total can be
        // compared only with another total from here.
        long sum = 0;
        for (int y = 0; y < kHeight; y += 2)
            for (int x = 0; x < kWidth; x += 2) sum += brightness(window->keptPixel(x, y));
        return sum;
    }
};

// The sun is straight overhead, so the 2 m slab shades the ground from -1 to 1 in x and z. The
// origin is in the middle of that and x 4 is well outside. The slab hangs at 3 m so that the eye
// sees the ground beneath it.
TEST_F(RenderStage, ABoxCastsItsShadowOnTheGroundUnderIt) {
    Object& slab = rt.world().create("Slab");
    slab.transform().setPosition(Vec3(0, 3, 0));
    slab.transform().setLocalScale(Vec3(2, 0.5f, 2));
    slab.addComponent<MeshRenderer>().material().mainTexture = "container";
    drawFrame();
    const int under = brightness(at(Vec3(0, 0, 0))), beside = brightness(at(Vec3(4, 0, 0)));
    EXPECT_LT(under, beside * 0.75) << "under " << under << ", beside " << beside;
}

TEST_F(RenderStage, NightIsDarkerThanDayAndHeadlightsLightTheRoadAhead) {
    Object& truck = rt.world().create("Truck");
    truck.transform().setPosition(Vec3(0, 0, -6));
    Object& lamp = rt.world().create("Headlight", &truck.transform());
    lamp.transform().setLocalPosition(Vec3(0, 1, 0));
    lamp.transform().setEulerAngles(Vec3(12, 0, 0));  // along the road, a little down
    auto& light = lamp.addComponent<Light>();
    light.intensity = 2.5f;
    // The lamp starts switched off so that the day and night totals compare the skies alone.
    light.enabled = false;

    drawFrame();
    const long day = total();
    rt.media().setSkyMaterial("sky_night");
    drawFrame();
    const long night = total();
    EXPECT_LT(night, day / 2) << "night " << night << ", day " << day;
    const Vec3 road(0, 0, 2);
    // Read from the night frame before the lamp goes on; the same point, 8 m ahead of the lamp, is
    // read again once it is lit.
    const int dark = brightness(at(road));
    light.enabled = true;
    drawFrame();
    const int lit = brightness(at(road));
    EXPECT_GT(lit, dark + 60) << "lit " << lit << ", unlit " << dark;
}

// Only the texture name changes between the two frames, on the same ground under the same sun, so
// the difference comes from the ground's look. The 150 asked for is an average of 50 a channel.
TEST_F(RenderStage, SnowyGroundIsLighterThanGrass) {
    ground->getComponent<MeshRenderer>()->material().mainTexture = "grass";
    drawFrame();
    const int grass = brightness(at(Vec3(0, 0, 0)));
    ground->getComponent<MeshRenderer>()->material().mainTexture = "grass_snow";
    drawFrame();
    const int snow = brightness(at(Vec3(0, 0, 0)));
    EXPECT_GT(snow, grass + 150) << "snow " << snow << ", grass " << grass;
}

TEST_F(RenderStage, RainFallsOnlyWhileItsEffectIsOn) {
    Object& rain = rt.world().create("Rain");
    rain.transform().setPosition(Vec3(0, 14, 0));
    rain.addComponent<ParticleSystem>();
    rain.setActive(false);
    // Counts the pixels that differ in any channel from an earlier picture. The index i steps row
    // by row, in the order in which frame() below stores its pixels, so the two loops must keep
    // the same order.
    auto changed = [&](const std::vector<Pixel>& before) {
        int n = 0;
        for (int y = 0, i = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x, ++i) n += window->keptPixel(x, y) != before[static_cast<std::size_t>(i)];
        return n;
    };
    auto frame = [&] {
        drawFrame();
        std::vector<Pixel> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(window->keptPixel(x, y));
        return out;
    };
    // Two dry frames have to match exactly first; otherwise the difference counted later could not
    // be put down to the rain.
    const auto dry = frame();
    frame();
    EXPECT_EQ(changed(dry), 0) << "nothing moves in a dry still scene";
    EXPECT_TRUE(sceneViewOf(rt, 1).emitters.empty());
    rain.setActive(true);
    // The effect gets one frame of running before its emitter is looked for, and the picture is
    // taken on the frame after that. The 300 changed pixels asked for are about 0.4% of the 76800
    // in view.
    rt.frame();
    ASSERT_EQ(sceneViewOf(rt, 1).emitters.size(), 1u);
    frame();
    EXPECT_GT(changed(dry), 300) << "streaks of rain over the view";
}

// ---- a world from its files ------------------------------------------------------------------

TEST(RenderedWorld, TheTruckModelIsDrawnWithTurningWheelsAndTheMinimapShowsAMap) {
    // Checks a spawned truck in three stages that share one session: standing still for its model
    // and paint, rolling for its wheels, then seen from the level's own camera for the minimap.
    // The window is made before the session so that it outlives the runtime it is attached to.
    auto window = openWindow(480, 270);
    if (!window) GTEST_SKIP() << "no OpenGL context here";
    std::string dir = (std::filesystem::temp_directory_path() / "haulage-render-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Session::Options so;
    so.dataDir = dir;
    so.assetsDir = HAULAGE_SCENARIO_ASSETS;
    so.scripted = true;
    so.logToStderr = false;
    {
        Session session(so);
        // Registered before boot, so that the window is already attached when the level's first
        // frames run.
        session.onRuntimeCreated([&](Runtime& rt) { window->attach(rt); });
        session.boot(3);  // the aids yard: a road, the trucks, the minimap
        Runtime& rt = session.runtime();
        std::ostringstream console;
        // The truck is spawned 1.3 m up and gets 40 frames to come to rest before anything is
        // measured.
        const auto spawned = Console(session, "test", console)
                                 .run(parseScript("call VehicleSceneManager.spawnVehicle 2 0,1.3,0 0,0,0\nframes 40"));
        ASSERT_EQ(spawned.status, 0) << spawned.message;
        VehicleController* truck = nullptr;
        for (VehicleController* v : VehicleController::all(rt.world()))
            if (v->playerControlled) truck = v;
        ASSERT_NE(truck, nullptr);
        Object& truckObject = truck->object();

        // A camera beside the truck, looking at its right side.
        Object& eye = rt.world().create("SideEye");
        eye.addComponent<Camera>().priority = 100;
        // Puts the eye 9 m out on the truck's right and turns it -90 degrees about the truck's up
        // axis, which takes forward (0, 0, 1) to (-1, 0, 0), back towards the truck. Both are
        // relative to the truck, so its heading does not matter, but the eye does not follow: call
        // this again if the truck has moved.
        auto placeEye = [&] {
            const Transform& t = truckObject.transform();
            eye.transform().setPosition(t.transformPoint(Vec3(9, 0.8f, 0)));
            eye.transform().setRotation(t.rotation() * glm::angleAxis(glm::radians(-90.0f), Vec3(0, 1, 0)));
        };
        // Finds the front right wheel's shape by its model file and by its place within 1 mm,
        // since the model file alone does not say which wheel it is. Gives null when the truck has
        // no such part or it is not drawn. The pointer leads into the view passed in and is good
        // only as long as that view.
        auto wheelShape = [&](const SceneView& v) -> const Shape* {
            const Object* wheel = truckObject.transform().find("WheelFR") ? &truckObject.transform().find("WheelFR")->object() : nullptr;
            if (!wheel) return nullptr;
            const Vec3 at(wheel->transform().localToWorld()[3]);
            for (const Shape& s : v.shapes)
                if (s.modelFile == "models/trucks/truck2_wheel.glb" && glm::length(Vec3(s.model[3]) - at) < 1e-3f) return &s;
            return nullptr;
        };

        placeEye();
        window->keepNextFrame();
        rt.frame();
        // The shape of the view must be the window's, 480 by 270, or the points projected through
        // it would miss their pixels.
        const SceneView still = sceneViewOf(rt, 480.0f / 270.0f);
        const auto body = std::find_if(still.shapes.begin(), still.shapes.end(),
                                       [](const Shape& s) { return s.modelFile == "models/trucks/truck2.glb"; });
        ASSERT_NE(body, still.shapes.end()) << "the truck is drawn with its model";
        EXPECT_EQ(body->material, "truck2_paint");
        const Vec3 bodyAt = truckObject.transform().transformPoint(Vec3(0, 0.6f, 0.5f));
        // Both points are in the truck's own space, so they stay on the body and the front wheel
        // wherever it came to rest.
        const Vec3 wheelAt = truckObject.transform().transformPoint(Vec3(1.3f, -0.3f, 2.0f));
        const Vec2 b = pixelOf(still, bodyAt, 480, 270), w = pixelOf(still, wheelAt, 480, 270);
        const Pixel paint = window->keptPixel(static_cast<int>(b.x), static_cast<int>(b.y));
        EXPECT_GT(paint[0], paint[2] + 40) << "the yellow paint where the body is";
        // Starts at the brightest possible sum and takes the darkest of 13 by 13 pixels, so the
        // check holds even if the projected point itself lands on a lighter part of the wheel.
        int darkest = 765;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                darkest = std::min(darkest, brightness(window->keptPixel(static_cast<int>(w.x) + dx, static_cast<int>(w.y) + dy)));
        EXPECT_LT(darkest, 150) << "a tyre where the front wheel is";

        // Rolling at 30 km/h, the wheels turn by the distance covered over their radius.
        truck->setSpeedKmh(30);
        rt.frames(20);
        // The speed is set again because the truck may have slowed during the 20 frames.
        truck->setSpeedKmh(30);
        rt.frame();
        const SceneView first = sceneViewOf(rt, 1);
        ASSERT_NE(wheelShape(first), nullptr) << "the front wheel is drawn with its wheel model";
        const Mat4 before = wheelShape(first)->model;
        const Vec3 from = truckObject.transform().position();
        rt.frame();
        const SceneView second = sceneViewOf(rt, 1);
        ASSERT_NE(wheelShape(second), nullptr);
        const Mat4 after = wheelShape(second)->model;
        const float travelled = glm::length(truckObject.transform().position() - from);
        // The second column is the wheel's up axis; normalising it takes the scale out. The clamp
        // keeps rounding from pushing the dot product past 1, where acos gives NaN. The angle has
        // no sign, so this measures how far the wheel turned and not which way.
        const Vec3 upBefore = glm::normalize(Vec3(before[1])), upAfter = glm::normalize(Vec3(after[1]));
        const float turned = std::acos(std::clamp(glm::dot(upBefore, upAfter), -1.0f, 1.0f));
        // Rules out a truck that stands still: with nothing travelled, the comparison below would
        // be 0 against 0 and pass. With a radius of 0.5 m, 0.14 m travelled should give 0.28 rad,
        // give or take 0.098.
        EXPECT_GT(travelled, 0.05f);
        EXPECT_NEAR(turned, travelled / truck->wheelRadius, 0.35f * travelled / truck->wheelRadius)
            << "turned " << turned << " rad over " << travelled << " m";

        // The minimap's corner shows the camera's picture: many colours, not one.
        Object* map = rt.world().findByName("Map");
        ASSERT_NE(map, nullptr);
        // The side camera's priority of 100 puts it ahead of the level's own, so it is switched
        // off before the map is looked at.
        eye.setActive(false);
        window->keepNextFrame();
        rt.frame();
        const WidgetBox* box = window->widgets().boxOf(*map);
        ASSERT_NE(box, nullptr);
        std::set<std::array<std::uint8_t, 3>> colours;
        // Stays 2 pixels inside the box so that its edge adds no colours to the count.
        for (int y = static_cast<int>(box->min.y) + 2; y < static_cast<int>(box->max.y) - 2; ++y)
            for (int x = static_cast<int>(box->min.x) + 2; x < static_cast<int>(box->max.x) - 2; ++x) {
                const Pixel p = window->keptPixel(x, y);
                colours.insert({p[0], p[1], p[2]});
            }
        EXPECT_GT(colours.size(), 20u) << "the map shows the road, the ground and the truck's arrow";
        session.quit();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace haulage

namespace haulage {
namespace {

// ---- pictures --------------------------------------------------------------------------------

std::string runScript(const std::string& dir, const std::string& text) {
    // Runs the game's program on a script in a process of its own, waits for it, and returns its
    // exit status and output as one string, such as "0: ..." for success. The program starts
    // inside dir, so relative paths in the script land there. The script's stream is a temporary,
    // closed at the end of its statement, so the text is on disk before the program reads it.
    const std::string file = dir + "/shot.hscript";
    std::ofstream(file) << text;
    const std::string log = dir + "/out";
    const std::string command = std::string("cd ") + dir + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                HAULAGE_BINARY + " script " + file + " --assets " + HAULAGE_SCENARIO_ASSETS + " >" + log + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream out;
    out << in.rdbuf();
    return std::to_string(WEXITSTATUS(status)) + ": " + out.str();
}

TEST(Screenshots, TheConsoleSavesWhatTheWindowWouldShowAndRefusesOtherFiles) {
    std::string dir = (std::filesystem::temp_directory_path() / "haulage-shots-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    // The pictures folder does not exist yet, so saving has to create it.
    const std::string saved = runScript(dir, "load 3\nframes 5\nscreenshot pictures/yard.png\n");
    if (saved.find("no OpenGL context") != std::string::npos) GTEST_SKIP() << saved;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // string begins with exit status 0.
    EXPECT_EQ(saved.rfind("0: ", 0), 0u) << saved;
    int w = 0, h = 0, channels = 0;
    ASSERT_EQ(stbi_info((dir + "/pictures/yard.png").c_str(), &w, &h, &channels), 1) << saved;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    const std::string refused = runScript(dir, "load 3\nscreenshot yard.jpg\n");
    EXPECT_NE(refused.find("shot.hscript:2: a screenshot is a .png file, got yard.jpg"), std::string::npos) << refused;
    EXPECT_EQ(refused.rfind("2: ", 0), 0u) << refused;
    std::filesystem::remove_all(dir);
}

TEST_F(RenderStage, F12SavesThePictureUnderThePicturesFolder) {
    std::string dir = (std::filesystem::temp_directory_path() / "haulage-f12-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    // Set before the frame that handles the key and taken away right after it, so that later tests
    // in this process do not see it.
    setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    e.key.state = SDL_PRESSED;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    rt.frame();
    unsetenv("XDG_PICTURES_DIR");
    int pictures = 0;
    // Opening a folder that does not exist throws, so the test also fails if nothing was saved at
    // all.
    for (const auto& f : std::filesystem::directory_iterator(dir + "/haulage")) {
        int w = 0, h = 0, channels = 0;
        EXPECT_EQ(stbi_info(f.path().c_str(), &w, &h, &channels), 1);
        EXPECT_EQ(w, kWidth);
        ++pictures;
    }
    EXPECT_EQ(pictures, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace haulage

namespace haulage {
namespace {

/// The picture `renderer` makes of `rt`'s world, read back (bottom row first).
std::vector<std::uint8_t> pictureBy(SceneRenderer& renderer, Runtime& rt) {
    // Draws to the window's own framebuffer, whatever was bound before, and needs the window's
    // context to be current. Rows of 320 * 4 = 1280 bytes are a multiple of 4, so glReadPixels
    // adds no padding at its default alignment and the buffer is exactly full.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer.useAssets(HAULAGE_GAME_ASSETS);
    renderer.draw(sceneViewOf(rt, static_cast<float>(kWidth) / kHeight), kWidth, kHeight);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

/// Draws with `renderer` until the scenery that keeps still is merged (or would be).
void settle(SceneRenderer& renderer, Runtime& rt) {
    // Draws kSettleFrames + 2 times without running a frame of the world, so nothing moves in
    // between.
    for (int i = 0; i <= StillShapes::kSettleFrames + 1; ++i) pictureBy(renderer, rt);
}

/// The share of pixels that differ visibly between two pictures.
double differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // A pixel counts when its three channel differences add up to more than 24: 8 in each does not
    // count, 9, 8 and 8 does. Both pictures must have the same size and not be empty.
    int n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++n;
    return static_cast<double>(n) / static_cast<double>(a.size() / 4);
}

// The renderer that draws one by one is the reference. The merged one has to give the same picture
// with fewer than half the draw calls, and still do so when a merged crate moves or goes away.
TEST_F(RenderStage, MergedSceneryLooksAsDrawnOneByOneAndWhatMovesIsDrawnWhereItIs) {
    sun->transform().setEulerAngles(Vec3(50, 30, 0));  // long shadows
    std::vector<Object*> crates;
    for (int i = 0; i < 20; ++i) {
        Object& crate = rt.world().create("Crate");
        // Rows of six, 2 m apart, with 2.5 m between rows: crate 7 stands at x -3, z 2.5. The
        // textures alternate, so the merging has two looks to deal with.
        crate.transform().setPosition(Vec3(-5.0f + 2.0f * static_cast<float>(i % 6), 0.5f, static_cast<float>(i / 6) * 2.5f));
        crate.addComponent<MeshRenderer>().material().mainTexture = i % 2 ? "container" : "kerb";
        crates.push_back(&crate);
    }
    Object& lamp = rt.world().create("LampPost");
    lamp.transform().setPosition(Vec3(3, 0, 5));
    lamp.addComponent<MeshRenderer>().model = "models/scenery/lamp_post.glb";
    Object& marking = rt.world().create("Marking");  // flat on the road: casts no shadow
    marking.transform().setPosition(Vec3(0, 0.01f, 0));
    marking.transform().setLocalScale(Vec3(0.2f, 0.01f, 10));
    marking.addComponent<MeshRenderer>().material().mainTexture = "road-lanes";

    SceneRenderer merged, single;
    single.mergeScenery(false);
    settle(merged, rt);
    const auto one = pictureBy(merged, rt), other = pictureBy(single, rt);
    EXPECT_LT(merged.drawCalls() * 2, single.drawCalls()) << "the scenery is merged";
    // Allows about 230 of the 76800 pixels to differ.
    EXPECT_LT(differing(one, other), 0.003);

    // A crate moves after it was merged: drawn where it is now, in both.
    crates[2]->transform().setPosition(Vec3(0, 0.5f, -4));
    // No settling here on purpose: the very first picture after the move must already show the
    // crate at its new place and not at the old one.
    EXPECT_LT(differing(pictureBy(merged, rt), pictureBy(single, rt)), 0.003);
    crates[2]->setActive(false);
    EXPECT_LT(differing(pictureBy(merged, rt), pictureBy(single, rt)), 0.003);
}

TEST_F(RenderStage, ASolidHidesWhatIsInsideItWhetherPlacedMirroredOrNotAndMergedOrNot) {
    // Back faces are not drawn, so a solid whose faces wound the wrong way would show its inside.
    // A green post stands inside each of two boxes, one of them placed mirrored.
    std::vector<Vec3> posts;
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 centre(side * 3.0f, 1.5f, 2.0f);
        Object& box = rt.world().create("Box");
        box.transform().setPosition(centre);
        // For side -1 the x scale is negative, which mirrors the box and reverses the winding of
        // its faces as seen from outside. The post is smaller than the box in every direction, so
        // a correct box hides it completely.
        box.transform().setLocalScale(Vec3(side * 3.0f, 3, 3));
        box.addComponent<MeshRenderer>().material().mainTexture = "concrete";
        Object& post = rt.world().create("Post");
        post.transform().setPosition(centre);
        post.transform().setLocalScale(Vec3(0.6f, 2.4f, 0.6f));
        post.addComponent<MeshRenderer>().material().mainTexture = "drop-off-pad";
        posts.push_back(centre);
    }
    SceneRenderer merged, single;
    single.mergeScenery(false);
    settle(merged, rt);
    const SceneView view = sceneViewOf(rt, static_cast<float>(kWidth) / kHeight);
    for (SceneRenderer* renderer : {&merged, &single}) {
        const auto picture = pictureBy(*renderer, rt);
        for (const Vec3& post : posts) {
            const Vec2 p = pixelOf(view, post, kWidth, kHeight);
            const auto row = static_cast<std::size_t>(kHeight - 1 - static_cast<int>(p.y));  // the picture's rows run bottom up
            // Turns a point counted from the top into an index into the bottom-up picture: x 100,
            // y 60 is row 179, so (179 * 320 + 100) * 4 = 229520.
            const std::size_t i = (row * kWidth + static_cast<std::size_t>(p.x)) * 4;
            const int r = picture[i], g = picture[i + 1], b = picture[i + 2];
            EXPECT_FALSE(g > r + 40 && g > b + 20) << (renderer == &merged ? "merged" : "one by one") << ", the box at x " << post.x
                                                   << " shows the post inside it: " << r << " " << g << " " << b;
        }
    }
}

TEST_F(RenderStage, TheLowSettingDrawsTheWorldSmallerWithoutShadowsAndStretchesItOverTheWindow) {
    sun->transform().setEulerAngles(Vec3(50, 30, 0));  // long shadows
    Object& box = rt.world().create("Box");
    box.transform().setPosition(Vec3(0, 1, 2));
    box.transform().setLocalScale(Vec3(2, 2, 2));
    box.addComponent<MeshRenderer>().material().mainTexture = "container";
    SceneRenderer full, low(RenderQuality::low());
    const auto sharp = pictureBy(full, rt), soft = pictureBy(low, rt);
    EXPECT_LT(differing(sharp, soft), 0.1) << "the same picture, bar the shadows and softer edges";
    long sharpLight = 0, softLight = 0;
    for (std::size_t i = 0; i < sharp.size(); i += 4) {
        sharpLight += sharp[i] + sharp[i + 1] + sharp[i + 2];
        softLight += soft[i] + soft[i + 1] + soft[i + 2];
    }
    // The two pictures differ in more than shadows, so the whole picture's light is compared: what
    // the shadows take away must outweigh what the softer edges change.
    EXPECT_GT(softLight, sharpLight) << "no shadows";
    // The box stands where it does in the window's picture: the stretched one is not shifted.
    const Vec2 p = pixelOf(sceneViewOf(rt, static_cast<float>(kWidth) / kHeight), Vec3(0, 1, 2), kWidth, kHeight);
    const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - static_cast<int>(p.y)) * kWidth + static_cast<std::size_t>(p.x)) * 4;
    EXPECT_GT(soft[i], soft[i + 1] + 40) << "the red box at its place";
}

TEST_F(RenderStage, MergedSceneryBehindTheEyeIsNotSent) {
    // A row of crates from far behind the eye (at z -12) to just in front of it, all in one
    // merge cell: the merged ones cost about what the ones in view cost drawn one by one.
    constexpr int kCrates = 15;
    for (int i = 0; i < kCrates; ++i) {
        Object& crate = rt.world().create("Crate");
        // The crates run from z -60 to -4, so thirteen of the fifteen stand level with the eye or
        // behind it.
        crate.transform().setPosition(Vec3(2, 0.5f, -60.0f + 4.0f * static_cast<float>(i)));
        crate.addComponent<MeshRenderer>().material().mainTexture = "concrete";
    }
    SceneRenderer merged, single;
    single.mergeScenery(false);
    settle(merged, rt);
    pictureBy(single, rt);
    ASSERT_LT(merged.drawCalls(), single.drawCalls()) << "the crates are merged";
    constexpr long kBox = 12;  // triangles
    // The allowance is half the crates, 12 * 15 / 2 = 90 triangles. Sending the thirteen crates
    // out of view would add 13 * 12 = 156 and fail.
    EXPECT_LT(merged.triangles(), single.triangles() + kBox * kCrates / 2)
        << "merged " << merged.triangles() << ", one by one " << single.triangles();
}

TEST_F(RenderStage, FarOffAModelIsDrawnWithItsLighterVersionMergedOrNot) {
    // A container 30 m ahead of the eye, then 110 m: there it is drawn with the lighter version
    // beside its file, and drawn all the same.
    Object& container = rt.world().create("Container");
    container.addComponent<MeshRenderer>().model = "models/props/container.glb";
    RenderQuality plain;
    plain.shadows = false;  // the view's triangles only
    for (bool merge : {true, false}) {
        SceneRenderer renderer(plain);
        renderer.mergeScenery(merge);
        // The triangles with the container minus those without it leave the container's own share.
        // Both counts are taken after settling, since showing, hiding or moving it changes what
        // can be merged.
        auto containerTriangles = [&](float z) {
            container.transform().setPosition(Vec3(0, 1.3f, z));
            container.setActive(true);
            settle(renderer, rt);
            const long with = renderer.triangles();
            container.setActive(false);
            settle(renderer, rt);
            return with - renderer.triangles();
        };
        // With the eye at z -12, these places are 42 m and 122 m away from it.
        const long nearby = containerTriangles(30), farOff = containerTriangles(110);
        const char* how = merge ? "merged" : "one by one";
        EXPECT_GT(farOff, 0) << how << ": drawn far off too";
        EXPECT_LT(farOff * 2, nearby) << how << ": " << farOff << " triangles far off, " << nearby << " near";
    }
}

TEST_F(RenderStage, ANearModelCastsItsShadowWithItsLighterVersion) {
    // Its shadow map costs the lighter version's triangles, the view the full one's.
    Object& container = rt.world().create("Container");
    container.transform().setPosition(Vec3(0, 1.3f, 6));
    container.addComponent<MeshRenderer>().model = "models/props/container.glb";
    RenderQuality unshadowed;
    unshadowed.shadows = false;
    for (bool merge : {true, false}) {
        SceneRenderer shadowed, plain(unshadowed);
        for (SceneRenderer* r : {&shadowed, &plain}) {
            r->mergeScenery(merge);
            settle(*r, rt);
        }
        constexpr long kFull = 528;  // the container's triangles (the asphalt adds a few)
        ASSERT_GE(plain.triangles(), kFull);
        // With the same view drawn by both, the difference is what the shadow map costs. It must
        // stay under 264 triangles, half of the full model.
        EXPECT_LT((shadowed.triangles() - plain.triangles()) * 2, kFull) << (merge ? "merged" : "one by one");
    }
}

TEST_F(RenderStage, WhatCastsItsShadowOutOfSightIsLeftOutOfTheShadowMapAndALongShadowIntoSightIsNot) {
    // Behind the eye (at z -12), under a sun straight down, a crate's shadow falls behind the
    // eye too: the shadow map leaves it out, merged or not.
    Object& crate = rt.world().create("Crate");
    crate.transform().setPosition(Vec3(0, 1, -20));
    crate.addComponent<MeshRenderer>().material().mainTexture = "concrete";
    for (bool merge : {true, false}) {
        SceneRenderer renderer;
        renderer.mergeScenery(merge);
        crate.setActive(true);
        settle(renderer, rt);
        const long with = renderer.triangles();
        crate.setActive(false);
        settle(renderer, rt);
        // Exact equality, because the crate must add nothing to the view or to the shadow map.
        EXPECT_EQ(with, renderer.triangles()) << (merge ? "merged" : "one by one");
    }
    crate.setActive(false);
    // A tall pillar there, under a low sun shining the way the eye looks, throws its shadow far
    // into sight: that shadow is drawn.
    Object& pillar = rt.world().create("Pillar");
    pillar.transform().setPosition(Vec3(0, 7, -30));
    pillar.transform().setLocalScale(Vec3(1, 14, 1));
    pillar.addComponent<MeshRenderer>().material().mainTexture = "concrete";
    sun->transform().setEulerAngles(Vec3(25, 0, 0));  // its shadow reaches from z -30 to 0
    drawFrame();
    // The shadow is 14 / tan 25 = 30 m long and 1 m wide. At z -5, 25 m from the pillar, it is
    // cast by the part about 11.7 m up; x 4 lies in the sun.
    const int shaded = brightness(at(Vec3(0, 0, -5))), beside = brightness(at(Vec3(4, 0, -5)));
    EXPECT_LT(shaded, beside * 0.75) << "in the shadow " << shaded << ", beside " << beside;
}

TEST_F(RenderStage, FarIntoTheFogSmallThingsAreLeftOutAndBigOnesDrawn) {
    // The clear sky's fog runs from 140 to 650 m; at 420 m a cone is not worth its triangles,
    // a block of flats is.
    auto place = [&](const char* name, Vec3 at, Vec3 size) -> Object& {
        Object& o = rt.world().create(name);
        o.transform().setPosition(at);
        o.transform().setLocalScale(size);
        o.addComponent<MeshRenderer>().material().mainTexture = "concrete";
        return o;
    };
    // Both objects are made anew for each way of drawing and destroyed at the end, so the second
    // pass starts from the bare stage again.
    for (bool merge : {true, false}) {
        Object& block = place("Block", Vec3(-10, 10, 420), Vec3(12, 20, 12));
        Object& cone = place("Cone", Vec3(6, 0.25f, 420), Vec3(0.4f, 0.5f, 0.4f));
        SceneRenderer renderer;
        renderer.mergeScenery(merge);
        auto callsNow = [&] {
            settle(renderer, rt);
            return renderer.drawCalls();
        };
        const int both = callsNow();
        cone.setActive(false);
        // The count with both standing is the measure for the three steps: taking away the far
        // cone must not change it, a near cone must raise it, and taking away both must lower it.
        EXPECT_EQ(callsNow(), both) << (merge ? "merged" : "one by one") << ": the far cone was drawn";
        cone.setActive(true);
        cone.transform().setPosition(Vec3(6, 0.25f, 30));
        EXPECT_GT(callsNow(), both) << (merge ? "merged" : "one by one") << ": the near cone is left out";
        block.setActive(false);
        cone.setActive(false);
        EXPECT_LT(callsNow(), both) << (merge ? "merged" : "one by one") << ": the far block was not drawn";
        rt.world().destroy(block);
        rt.world().destroy(cone);
    }
}

}  // namespace
}  // namespace haulage
