// What a new player sees of the worlds and menus: goals marked from afar, instructions that say
// what to do, and panels whose pieces do not cover one another.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game_fixture.h"
#include "platform/core/world.h"
#include "platform/media/mesh_renderer.h"
#include "platform/scene/content.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "test_paths.h"

namespace haulage::game {
namespace {

/// The scene files of the game, built (not started) into a world of their own.
struct BuiltScenes : testing::GameWorld {
    Content content{haulage::testing::gameAssets()};

    void build(const char* file) {
        // Clears the previous scene first, because tests build several scenes in one world and
        // at() would otherwise find roots of the same name from an earlier one. Pointers obtained
        // before this call must not be used after it.
        rt.world().discardStaged();
        content.buildScene(file, rt.world());
    }
    /// An object of the built scene by its path from a root: "/Root/Child".
    Object* at(std::string_view path) {
        // Drops the leading slash, so a path must not be empty. "/UI/FailedPanel/HomeButton" then
        // splits into the root "UI" and the rest "FailedPanel/HomeButton"; without a second slash
        // the whole remainder is the root's name.
        path.remove_prefix(1);
        const auto slash = path.find('/');
        const std::string_view root = path.substr(0, slash);
        for (Object* o : rt.world().roots(Realm::Staging)) {
            if (o->name() != root) continue;
            if (slash == std::string_view::npos) return o;
            // When a root matches by name but lacks the child, the search goes on to the next
            // root, so several roots may share a name.
            if (Transform* t = o->transform().find(path.substr(slash + 1))) return &t->object();
        }
        return nullptr;
    }
    // A missing object or component is reported as a failure with its path, and an empty rectangle
    // is returned so that the remaining pairs are still checked.
    RectTransform::Rect rect(std::string_view path) {
        Object* o = at(path);
        EXPECT_NE(o, nullptr) << path;
        const RectTransform* r = o ? o->getComponent<RectTransform>() : nullptr;
        EXPECT_NE(r, nullptr) << path;
        return r ? r->rectInCanvas() : RectTransform::Rect{};
    }
    // A missing object and a missing Text give the same failure and an empty string. The text is
    // returned as a copy, so it stays valid after another scene is built.
    std::string text(std::string_view path) {
        Object* o = at(path);
        const Text* t = o ? o->getComponent<Text>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->text : "";
    }
};

// Two rectangles overlap when their ranges cross on both axes. The comparisons are strict, so
// pieces that merely touch are allowed: 0 to 10 beside 10 to 20 fails on 10 < 10.
bool overlap(const RectTransform::Rect& a, const RectTransform::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

TEST_F(BuiltScenes, PanelPiecesDoNotCoverOneAnother) {
    const struct {
        const char* scene;
        const char* a;
        const char* b;
    } pairs[] = {
        {"scenes/cargo_world.json", "/InLevelCanvases/LevelNumber", "/InLevelCanvases/LevelUI/Timer"},
        {"scenes/cargo_world.json", "/InLevelCanvases/LevelUI/RespawnButton", "/InLevelCanvases/OnFoot/Joystick"},
        {"scenes/cargo_world.json", "/UI/FailedPanel/InHouseAd", "/UI/FailedPanel/RestartButton"},
        {"scenes/cargo_world.json", "/UI/FailedPanel/SkipAdFailed", "/UI/FailedPanel/HomeButton"},
        {"scenes/oil_world.json", "/InLevelCanvases/RespawnButton", "/InLevelCanvases/SpeedOmeter"},
        {"scenes/oil_world.json", "/UI/FreeTruckPanel/Rotter", "/UI/FreeTruckPanel/Title"},
        {"scenes/heavy_world.json", "/UI/FreeTruckPanel/Rotter", "/UI/FreeTruckPanel/Title"},
    };
    for (const auto& p : pairs) {
        build(p.scene);
        // Both rectangles are taken in canvas space, since positions relative to different parents
        // could not be compared.
        const auto ra = rect(p.a), rb = rect(p.b);
        EXPECT_FALSE(overlap(ra, rb)) << p.scene << ": " << p.a << " (" << ra.min.y << " to " << ra.max().y << ") and " << p.b
                                      << " (" << rb.min.y << " to " << rb.max().y << ")";
    }
}

TEST_F(BuiltScenes, LockedModeCardsNameTheirModeAndTheProfileFormCloses) {
    build("scenes/main_menu.json");
    EXPECT_NE(text("/Canvas/ModeSelection/Cargo/Lock/Padlock").find("Cargo"), std::string::npos);
    EXPECT_NE(text("/Canvas/ModeSelection/OilTanker/Lock/Padlock").find("Oil Tanker"), std::string::npos);
    Object* form = &content.prefab("prefabs/ui/profile_form.json", rt.world());
    // Looked up in the prefab first, so that a missing button ends the test here and not with a
    // null pointer when the copy is clicked.
    Transform* close = form->transform().find("CloseButton");
    ASSERT_NE(close, nullptr);
    Object& copy = rt.world().instantiate(*form, Vec3(0), kIdentityRotation);
    copy.setActive(true);
    copy.transform().find("CloseButton")->object().getComponent<Button>()->click();
    // No frame runs after the click, so the form must close within the click itself.
    EXPECT_FALSE(copy.activeSelf());
}

TEST_F(BuiltScenes, GoalsStandUnderBeaconsSeenFromAfarAndTheInstructionsSayWhatToDo) {
    const struct {
        const char* scene;
        const char* beacon;
    } beacons[] = {
        {"scenes/heavy_world.json", "/Levels/Level1/TruckYard/TruckKeys/Beacon"},
        {"scenes/heavy_world.json", "/Levels/Level1/TruckYard/CabDoor/Beacon"},
        {"scenes/heavy_world.json", "/Levels/Level1/Checkpoints/CP1/Marker/BeaconLeft"},
        {"scenes/heavy_world.json", "/Levels/Level1/Checkpoints/CP2/Marker/BeaconRight"},
        {"scenes/cargo_world.json", "/Levels/Level1/UnloadingBay/Beacon"},
    };
    for (const auto& b : beacons) {
        build(b.scene);
        Object* o = at(b.beacon);
        // Stops the test at the first missing beacon, because the checks that follow use the
        // pointer.
        ASSERT_NE(o, nullptr) << b.beacon;
        EXPECT_NE(o->getComponent<MeshRenderer>(), nullptr) << b.beacon;
        // This is the beacon's own vertical scale; scaling by its parents is not included.
        EXPECT_GE(o->transform().localScale().y, 5.0f) << b.beacon << " stands tall";
    }
    // Checked on the prefab, not on a placed object like the beacons in the table.
    Object& checkpoint = content.prefab("prefabs/cargo/checkpoint.json", rt.world());
    EXPECT_NE(checkpoint.transform().find("Marker/BeaconLeft"), nullptr) << "the Cargo checkpoints";

    // Needed again because the loop above ended with the cargo scene.
    build("scenes/heavy_world.json");
    const std::string heavy = text("/Levels/Level1/Instruction/Panel/Task");
    // The phrase must be absent: the player should not be told to do by hand what the cut-scene
    // already does.
    EXPECT_EQ(heavy.find("back onto"), std::string::npos) << "the cut-scene hitches the trailer: " << heavy;
    EXPECT_NE(heavy.find("beacon"), std::string::npos) << heavy;
    build("scenes/cargo_world.json");
    const std::string cargo = text("/InLevelCanvases/Instructions/Level1/Body");
    EXPECT_NE(cargo.find("You are carrying the box"), std::string::npos) << cargo;
}

}  // namespace
}  // namespace haulage::game
