// Scene and prefab files: what they build, and every way bad content is refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/scene_event.h"
#include "platform/media/media_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/content.h"
#include "platform/scene/media_library.h"
#include "platform/scene/object_listing.h"
#include "platform/vehicle/vehicle_controller.h"
#include "recorder.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;

// A record nested in a component field, with a number, a text and a reference. The default values
// count: a member that the content leaves out keeps the one given here.
struct Rigging {
    std::int32_t hooks = 1;
    std::string cable = "steel";
    Handle<Object> anchor;
};
}  // namespace
}  // namespace haulage::testing

namespace haulage {
// The specialisation has to stand in a namespace that encloses the primary template, so the
// testing namespace is closed before it and opened again after it.
template <>
struct RecordDescription<testing::Rigging> {
    using Self = testing::Rigging;
    // The refusal of an unknown member is expected to carry this name: "unknown member of Rigging
    // record".
    static constexpr std::string_view name = "Rigging";
    // Content can set the members listed here, under these names. Anything else, such as "rope" in
    // a test below, is refused as unknown.
    static void describe(RecordFields<Self>& r) { r.HL_FIELD(hooks).HL_FIELD(cable).HL_FIELD(anchor); }
};
}  // namespace haulage

namespace haulage::testing {
namespace {

// The component that most scenes below are written with. Its fields cover the kinds of value that
// content can hold: numbers, text, references to an object and to a component, a list of
// references, an event with bindings and a record.
class Crane : public Behaviour {
    HAULAGE_CLASS(Crane)
public:
    std::int32_t count = 1;
    float reach = 2.5f;
    std::string label;
    Handle<Object> hook;
    Handle<Crane> partner;
    std::vector<Handle<Object>> stops;
    SceneEvent onLift;
    Rigging rigging;
    // This is left out of describe(), so it is not a field for content to set. It adds up what
    // Lift was given, which lets a test see that a binding ran and with which argument.
    std::int32_t lifted = 0;
    void Lift(std::int32_t n) { lifted += n; }
    // The names listed here are the keys used in the JSON texts, so renaming a member means
    // changing those texts and the expected messages too. Lift is listed as an operation, which is
    // what an event binding may call.
    static void describe(Describe<Crane>& d) {
        d.HL_FIELD(count).HL_FIELD(reach).HL_FIELD(label).HL_FIELD(hook).HL_FIELD(partner).HL_FIELD(stops).HL_FIELD(onLift)
            .HL_FIELD(rigging).HL_OP(Lift);
    }
};
// Content names a class by its text, and registration is what ties "Crane" to this type. A name
// that is not registered is refused as an unknown class.
HAULAGE_REGISTER(Crane);

// Gives each test an empty assets folder, a quiet runtime and one Content that lasts for the whole
// test. Files may be written after the Content is made, as the tests do with config.json and
// prefabs, because it is built on the folder and not on what the folder held at the time.
struct ContentFixture : ::testing::Test {
    fs::path root = fs::path(::testing::TempDir()) / ("haulage-content-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Runtime rt{quietRuntime()};
    std::shared_ptr<Content> content;

    ContentFixture() {
        fs::remove_all(root);
        // The name of a parameterised test contains a slash, as in
        // NameFileLinePathAndField/UnknownClass, so root can be more than one folder deep.
        // create_directories makes the missing parents as well.
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "prefabs");
        content = std::make_shared<Content>(root);
    }
    ~ContentFixture() override { fs::remove_all(root); }

    // The path is relative to root and its folder must exist: scenes and prefabs do, while a test
    // that needs another makes it first. A failed open is not reported here.
    void write(const std::string& file, const std::string& text) {
        std::ofstream(root / file) << text;
    }
    /// Builds a scene file and activates it; returns the error text, empty on success.
    std::string build(const std::string& text) {
        // The scene is built into the Staging realm and then activated into the Scene realm, and a
        // refusal skips the activation. An earlier scene is not unloaded here, so a test that
        // builds twice has to call unloadScene() in between if the first build succeeded. An
        // exception other than ContentError passes through and fails the test.
        write("scenes/s.json", text);
        try {
            content->buildScene("scenes/s.json", rt.world());
            rt.world().activateStaged();
        } catch (const ContentError& e) {
            return e.what();
        }
        return {};
    }
    // The full path as the error messages print it, for comparing with the start of their text.
    std::string file() const { return (root / "scenes/s.json").string(); }
};

using SceneFiles = ContentFixture;

TEST_F(SceneFiles, BuildObjectsFieldsForwardReferencesAndBindings) {
    // Hook and Other are named by the first Crane before the file reaches them, so references can
    // be resolved only once the objects of the scene exist.
    const std::string error = build(R"({
  // comments are allowed
  "scene": "Yard",
  "objects": [
    { "name": "Crane", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [ { "class": "Crane", "count": 4, "reach": 7, "label": "big",
                        "hook": "/Crane/Hook", "partner": "/Other", "stops": ["/Other", "/Crane/Hook"],
                        "onLift": [ { "target": "/Other:Crane", "call": "Lift", "args": [5] },
                                    { "target": "/Crane/Hook", "call": "SetActive", "args": [false] } ] } ],
      "children": [ { "name": "Hook", "active": true } ] },
    { "name": "Other", "components": [ { "class": "Crane", "enabled": false } ] }
  ]
})");
    ASSERT_EQ(error, "");
    Object* crane = rt.world().findByName("Crane");
    ASSERT_NE(crane, nullptr);
    EXPECT_EQ(crane->tag(), "Player");
    EXPECT_EQ(crane->layer(), 3);
    auto* c = crane->getComponent<Crane>();
    EXPECT_EQ(c->count, 4);
    EXPECT_FLOAT_EQ(c->reach, 7);
    EXPECT_EQ(c->label, "big");
    EXPECT_EQ(c->hook.get(), rt.world().findByName("Hook"));
    Object* other = rt.world().findByName("Other");
    EXPECT_EQ(c->partner.get(), other->getComponent<Crane>());  // a path to an object stands for its Crane
    ASSERT_EQ(c->stops.size(), 2u);
    EXPECT_FALSE(other->getComponent<Crane>()->enabled());

    // One call runs both bindings: Lift with 5 on Other, and SetActive with false on Hook.
    c->onLift.invoke(rt.log());
    // Other's Crane was written with "enabled": false, yet the operation still reaches it, so a
    // binding does not depend on the target being enabled.
    EXPECT_EQ(other->getComponent<Crane>()->lifted, 5);
    // The lookup by name passes over inactive objects, so finding nothing here shows that the
    // second binding has switched Hook off.
    EXPECT_FALSE(rt.world().findByName("Hook"));
}

TEST_F(SceneFiles, RecordsTakeTheMembersGivenAndConfigValuesComeFromConfigJson) {
    // The dot in "yard.cable" steps into the nested object. The values arrive with their own
    // types, "nylon" for a text member inside a record and 12.5 for a float field.
    write("config.json", R"({ "yard": { "cable": "nylon", "reach": 12.5 } })");
    const std::string error = build(R"({ "scene": "Yard", "objects": [
  { "name": "A", "components": [ { "class": "Crane", "rigging": { "cable": { "config": "yard.cable" } },
                                   "reach": { "config": "yard.reach" } } ] } ] })");
    ASSERT_EQ(error, "");
    auto* c = rt.world().findByName("A")->getComponent<Crane>();
    EXPECT_EQ(c->rigging.cable, "nylon");
    EXPECT_EQ(c->rigging.hooks, 1);  // not given: its default
    EXPECT_FLOAT_EQ(c->reach, 12.5f);

    // The scene built above is still live, and build() would add to it.
    rt.world().unloadScene();
    EXPECT_NE(build(R"({ "scene": "Yard", "objects": [
  { "name": "A", "components": [ { "class": "Crane", "rigging": { "rope": "x" } } ] } ] })")
                  .find("/A: Crane.rigging.rope: unknown member of Rigging record"),
              std::string::npos);
    rt.world().unloadScene();
    // The group yard exists and the key none in it does not. The message gives the whole dotted
    // key, after the object and field that asked for it.
    EXPECT_NE(build(R"({ "scene": "Yard", "objects": [
  { "name": "A", "components": [ { "class": "Crane", "label": { "config": "yard.none" } } ] } ] })")
                  .find("/A: Crane.label: config.json has no key yard.none"),
              std::string::npos);
}

TEST_F(SceneFiles, PrefabCopiesTakeOverridesAndKeepTheirInnerReferences) {
    // The references are written from the prefab's own root, /Truck, though no object of that name
    // will be in the scene: the copies are called Red and Blue. They therefore have to be tied to
    // objects within each copy, not looked up by scene path.
    write("prefabs/truck.json", R"({
  "prefab": "Truck",
  "object": { "name": "Truck", "components": [ { "class": "Crane", "hook": "/Truck/Cab", "count": 2,
                                                  "rigging": { "anchor": "/Truck/Cab/Lamp" } } ],
              "children": [ { "name": "Cab", "children": [ { "name": "Lamp" } ] } ] }
})");
    // Red changes the count of the prefab's Crane from 2 to 9 and switches its own Lamp off. Blue
    // overrides nothing but the name, so it shows whether a change to one copy leaks into another.
    const std::string error = build(R"({ "scene": "Yard", "objects": [
  { "prefab": "prefabs/truck.json", "name": "Red", "position": [5, 0, 0],
    "overrides": [ { "path": "", "components": [ { "class": "Crane", "count": 9 } ] },
                   { "path": "Cab/Lamp", "active": false } ] },
  { "prefab": "prefabs/truck.json", "name": "Blue" }
]})");
    ASSERT_EQ(error, "");
    Object* red = rt.world().findByName("Red");
    Object* blue = rt.world().findByName("Blue");
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->getComponent<Crane>()->count, 9);
    EXPECT_EQ(blue->getComponent<Crane>()->count, 2);
    // Both copies hold a Cab, so the comparison is by address: the hook has to be the Cab under
    // Red itself.
    EXPECT_EQ(red->getComponent<Crane>()->hook.get(), &red->transform().find("Cab")->object());
    // A reference inside a record points forwards too, and each copy's at its own object.
    EXPECT_EQ(red->getComponent<Crane>()->rigging.anchor.get(), &red->transform().find("Cab/Lamp")->object());
    EXPECT_EQ(blue->getComponent<Crane>()->rigging.anchor.get(), &blue->transform().find("Cab/Lamp")->object());
    EXPECT_FALSE(red->transform().find("Cab/Lamp")->object().activeSelf());
    EXPECT_TRUE(blue->transform().find("Cab/Lamp")->object().activeSelf());
    EXPECT_FLOAT_EQ(red->transform().position().x, 5);
}

// A relative path starts at the prefab it is written in: the prefab file's root, or the copy whose
// keys, children or overrides hold it in a scene; either way each copy gets its own objects, and
// the copy lists the same as the scene written out in full with paths from its roots.
TEST_F(SceneFiles, RelativeReferencesStartAtThePrefabTheyAreWrittenIn) {
    // In the prefab file paths start at Rig: "Cab/Lamp" is the Lamp two levels down, "." is Rig
    // itself and ".:Crane" is the Crane on Rig.
    write("prefabs/rig.json", R"({ "prefab": "Rig", "object": { "name": "Rig",
  "components": [ { "class": "Crane", "hook": "Cab/Lamp", "stops": ["Cab", "."],
                    "onLift": [ { "target": ".:Crane", "call": "Lift", "args": [1] } ] } ],
  "children": [ { "name": "Cab", "children": [ { "name": "Lamp" } ] } ] } })");
    // The overrides are attached to Cab, but their paths start at the copy Red. Here "Cab/Lamp"
    // means /Yard/Red/Cab/Lamp and not a Cab under Cab, and "." means Red. Blue's "components"
    // adds a second Crane next to the one from the prefab.
    const std::string written = R"({ "scene": "Yard", "objects": [
  { "name": "Yard", "children": [
    { "prefab": "prefabs/rig.json", "name": "Red",
      "overrides": [ { "path": "Cab", "components": [ { "class": "Crane", "add": true, "partner": ".", "hook": "Cab/Lamp" } ],
                       "children": [ { "name": "Hook", "components": [ { "class": "Crane", "hook": "Cab" } ] } ] } ] },
    { "prefab": "prefabs/rig.json", "name": "Blue", "components": [ { "class": "Crane", "partner": "/Yard/Red" } ] } ] } ] })";
    // The same scene without prefabs. Order matters as the listings are compared as text: Hook
    // follows Lamp because added children come after the prefab's own, and Blue's added Crane
    // comes second for the same reason.
    const std::string inFull = R"({ "scene": "Yard", "objects": [
  { "name": "Yard", "children": [
    { "name": "Red",
      "components": [ { "class": "Crane", "hook": "/Yard/Red/Cab/Lamp", "stops": ["/Yard/Red/Cab", "/Yard/Red"],
                        "onLift": [ { "target": "/Yard/Red:Crane", "call": "Lift", "args": [1] } ] } ],
      "children": [ { "name": "Cab", "components": [ { "class": "Crane", "partner": "/Yard/Red", "hook": "/Yard/Red/Cab/Lamp" } ],
                      "children": [ { "name": "Lamp" }, { "name": "Hook", "components": [ { "class": "Crane", "hook": "/Yard/Red/Cab" } ] } ] } ] },
    { "name": "Blue",
      "components": [ { "class": "Crane", "hook": "/Yard/Blue/Cab/Lamp", "stops": ["/Yard/Blue/Cab", "/Yard/Blue"],
                        "onLift": [ { "target": "/Yard/Blue:Crane", "call": "Lift", "args": [1] } ] },
                      { "class": "Crane", "partner": "/Yard/Red" } ],
      "children": [ { "name": "Cab", "children": [ { "name": "Lamp" } ] } ] } ] } ] })";
    // Unloading after each listing leaves the world empty for the next one, so neither text can
    // contain objects of the other scene.
    auto listing = [&](const std::string& text) {
        EXPECT_EQ(build(text), "");
        std::ostringstream out;
        listObjects(out, rt.world().roots(Realm::Scene));
        rt.world().unloadScene();
        return out.str();
    };
    const std::string fromPrefab = listing(written);
    // Two listings that had both lost their references would still be equal, so two references are
    // looked for by name before the comparison.
    EXPECT_NE(fromPrefab.find("hook = &/Yard/Blue/Cab/Lamp"), std::string::npos) << fromPrefab;
    EXPECT_NE(fromPrefab.find("partner = &/Yard/Red:Crane#0"), std::string::npos) << fromPrefab;
    EXPECT_EQ(fromPrefab, listing(inFull));
}

// A prefab's field may name objects of the scene its copy is placed in ("scene:/Depot"): each copy
// a scene places gets it from that scene, through a prefab that holds the copy too, and a scene's
// override of the field wins. A scene without the object is refused where the prefab names it.
TEST_F(SceneFiles, ScenePathsInAPrefabAreSetOnEachCopyFromTheScenePlacingIt) {
    // The list mixes a relative path, which belongs to the copy, with a scene path, which belongs
    // to the scene placing it. The binding takes its target from the scene as well.
    write("prefabs/rig.json", R"({ "prefab": "Rig", "object": { "name": "Rig",
  "components": [ { "class": "Crane", "count": 3, "partner": "scene:/Depot", "stops": ["Cab", "scene:/Depot"],
                    "onLift": [ { "target": "scene:/Depot:Crane", "call": "Lift", "args": [2] } ] } ],
  "children": [ { "name": "Cab" } ] } })");
    // A prefab that holds the other one, so the scene path has to pass through two levels before
    // it meets a scene.
    write("prefabs/yard.json", R"({ "prefab": "Yard", "object": { "name": "Yard",
  "children": [ { "name": "Gate" }, { "prefab": "prefabs/rig.json", "name": "Inner" } ] } })");
    EXPECT_NO_THROW(content->prefab("prefabs/yard.json", rt.world()));  // on its own: nothing of a scene to name
    // Depot is the last object in the file, so scene paths have to wait until the scene's other
    // objects are there. Own sets partner to null, which has to stay null and not be filled in
    // from the prefab.
    ASSERT_EQ(build(R"({ "scene": "S", "objects": [
  { "prefab": "prefabs/yard.json", "name": "North" },
  { "prefab": "prefabs/rig.json", "name": "Own", "overrides": [ { "path": "", "components": [ { "class": "Crane", "partner": null } ] } ] },
  { "name": "Depot", "components": [ { "class": "Crane" } ] } ] })"),
              "");
    Crane* depot = rt.world().findByName("Depot")->getComponent<Crane>();
    Object* inner = &rt.world().findByName("North")->transform().find("Inner")->object();
    Crane* c = inner->getComponent<Crane>();
    EXPECT_EQ(c->count, 3);
    EXPECT_EQ(c->partner.get(), depot);
    ASSERT_EQ(c->stops.size(), 2u);
    EXPECT_EQ(c->stops[0].get(), &inner->transform().find("Cab")->object());
    EXPECT_EQ(c->stops[1].get(), &depot->object());
    c->onLift.invoke(rt.log());
    // Only Inner's event was fired. Own carries the same binding, and a total of 2 shows that it
    // was not run along with it.
    EXPECT_EQ(depot->lifted, 2);
    EXPECT_EQ(rt.world().findByName("Own")->getComponent<Crane>()->partner.get(), nullptr);
    rt.world().unloadScene();

    const std::string error = build(R"({ "scene": "S", "objects": [
  { "prefab": "prefabs/yard.json", "name": "North" } ] })");
    // Searching backwards from position 0 can match at the very start alone, so this tests a
    // prefix. The file and line are those of rig.json, where the path is written, while
    // /North/Inner is the place of the copy in the scene.
    EXPECT_EQ(error.rfind((root / "prefabs/rig.json").string() + ":2: /North/Inner: Crane.partner: dangling reference /Depot", 0), 0u) << error;
    EXPECT_NE(error.find("(a copy placed by " + file() + ")"), std::string::npos) << error;
    // Depot is still absent, but the three fields that name it are all overridden, so nothing is
    // left to look up and the scene builds. The refused scene before it was not activated and
    // needs no unloading.
    EXPECT_EQ(build(R"({ "scene": "S", "objects": [
  { "prefab": "prefabs/rig.json", "name": "Own", "overrides": [ { "path": "", "components": [
      { "class": "Crane", "partner": null, "stops": [], "onLift": [] } ] } ] } ] })"),
              "");
}

// The trap of a prefab copy whose root is given "components" (which adds) where "overrides"
// (which changes the prefab's own) was meant: a second body or vehicle is refused where it is
// written; colliders and behaviours that allow several are added as before.
TEST_F(SceneFiles, APrefabCopyTakesNoSecondBodyOrVehicle) {
    // The prefab already has one of each component that an object may hold once, so a copy that
    // adds either kind goes over the limit.
    write("prefabs/truck.json", R"({
  "prefab": "Truck",
  "object": { "name": "Truck", "components": [ { "class": "RigidBody", "mass": 6000 }, { "class": "VehicleController" } ] }
})");
    struct Case {
        const char* what;
        const char* copy;
        int line;  // of the refused component, 0 when accepted
        const char* refused;
    };
    const Case cases[] = {
        {"components adds a second body", R"({ "prefab": "prefabs/truck.json", "name": "Shown",
    "components": [ { "class": "BoxCollider" },
                    { "class": "RigidBody", "isKinematic": true } ] })", 5, "/Shown: RigidBody is one per object"},
        {"an override adding a vehicle", R"({ "prefab": "prefabs/truck.json", "name": "Shown",
    "overrides": [ { "path": "", "components": [
      { "class": "VehicleController", "add": true } ] } ] })", 5, "/Shown: VehicleController is one per object"},
        {"overrides change the prefab's own", R"({ "prefab": "prefabs/truck.json", "name": "Shown",
    "overrides": [ { "path": "", "components": [ { "class": "RigidBody", "isKinematic": true } ] } ],
    "components": [ { "class": "BoxCollider" } ] })", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = build(std::string("{ \"scene\": \"S\",\n  \"objects\": [\n  ") + c.copy + " ]\n}");
        if (c.line == 0) {
            ASSERT_EQ(error, "");
            Object* shown = rt.world().findByName("Shown");
            ASSERT_NE(shown, nullptr);
            // One body that is now kinematic shows that the override changed the prefab's own. A
            // count of one by itself would also fit an override that was dropped.
            EXPECT_EQ(shown->getComponents<RigidBody>().size(), 1u);
            EXPECT_TRUE(shown->getComponent<RigidBody>()->isKinematic);
            EXPECT_EQ(shown->getComponents<VehicleController>().size(), 1u);
            rt.world().unloadScene();
        } else {
            EXPECT_EQ(error.rfind(file() + ":" + std::to_string(c.line) + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        }
    }
}

// One row of the refusal table: a damaged "objects" array and the place and reason that its
// message has to give. Each row runs as a test of its own.
struct Refusal {
    // Becomes part of the gtest name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    const char* objects;   // the scene's "objects" array
    int line;              // the line the message must name (the array starts on line 2)
    const char* message;   // what follows "file:line: "
};

const Refusal kRefusals[] = {
    {"UnknownClass", R"([
  { "name": "A", "components": [ { "class": "Nope" } ] } ])", 3, "/A: unknown class Nope"},
    {"AbstractClass", R"([
  { "name": "A", "components": [ { "class": "MediationHandler" } ] } ])", 3,
     "/A: MediationHandler is abstract: place one of its concrete classes instead"},
    {"UnknownField", R"([
  { "name": "A", "components": [ { "class": "Crane",
      "weight": 3 } ] } ])", 4, "/A: Crane.weight: unknown field"},
    {"WrongType", R"([
  { "name": "A",
    "children": [ { "name": "B", "components": [ { "class": "Crane", "count": "many" } ] } ] } ])", 4,
     "/A/B: Crane.count: expects int, got \"many\""},
    {"DanglingReference", R"([
  { "name": "A", "components": [ { "class": "Crane", "hook": "/A/Nowhere" } ] } ])", 3,
     "/A: Crane.hook: dangling reference /A/Nowhere: nothing named Nowhere under /A"},
    {"ReferenceOfTheWrongClass", R"([
  { "name": "A", "components": [ { "class": "Crane", "partner": "/B" } ] },
  { "name": "B" } ])", 3, "/A: Crane.partner: /B has no Crane"},
    {"AmbiguousPath", R"([
  { "name": "A", "components": [ { "class": "Crane", "hook": "/B" } ] },
  { "name": "B" }, { "name": "B" } ])", 3,
     "/A: Crane.hook: reference /B is ambiguous: two objects named B under /"},
    {"UnknownOperation", R"([
  { "name": "A", "components": [ { "class": "Crane",
      "onLift": [ { "target": "/A:Crane", "call": "Drop" } ] } ] } ])", 4,
     "/A: Crane.onLift[0]: bad binding: Crane has no bindable operation Drop"},
    {"WrongArgumentCount", R"([
  { "name": "A", "components": [ { "class": "Crane",
      "onLift": [ { "target": "/A:Crane", "call": "Lift", "args": [] } ] } ] } ])", 4,
     "/A: Crane.onLift[0]: bad binding: Lift takes 1 argument(s), got 0"},
    {"WrongArgumentType", R"([
  { "name": "A", "components": [ { "class": "Crane",
      "onLift": [ { "target": "/A", "call": "SetActive", "args": ["yes"] } ] } ] } ])", 4,
     "/A: Crane.onLift[0] argument 1: expects bool, got \"yes\""},
    {"UnknownObjectKey", R"([
  { "name": "A",
    "colour": "red" } ])", 4, "/A: unknown key \"colour\""},
    {"MissingName", R"([
  { "active": true } ])", 3, "an object needs a \"name\""},
    {"LayerOutOfRange", R"([
  { "name": "A", "layer": 40 } ])", 3, "/A: \"layer\" must be a whole number from 0 to 31, got 40"},
    {"MissingPrefab", R"([
  { "prefab": "prefabs/none.json", "name": "A" } ])", 3, "prefab prefabs/none.json is refused: "},
    {"DuplicateKey", R"([
  { "name": "A",
    "name": "B" } ])", 4, "key \"name\" appears twice in one object"},
    {"SyntaxError", R"([
  { "name": "A", }
])", 3, "not valid JSON"},
    {"RelativeReferenceOutsideAPrefab", R"([
  { "name": "A", "components": [ { "class": "Crane", "hook": "B" } ] }, { "name": "B" } ])", 3,
     "/A: Crane.hook: relative reference B outside a prefab"},
    {"RelativeReferenceThatMisses", R"([
  { "prefab": "prefabs/box.json", "name": "A",
    "overrides": [ { "path": "Lid", "components": [ { "class": "Crane", "add": true, "hook": "Lid/Nowhere" } ] } ] } ])", 4,
     "/A/Lid: Crane.hook: dangling reference Lid/Nowhere: nothing named Nowhere under /A/Lid"},
    {"RelativeReferenceThatClimbsOut", R"([
  { "name": "B" },
  { "prefab": "prefabs/box.json", "name": "A", "components": [ { "class": "Crane",
      "onLift": [ { "target": "../B", "call": "SetActive", "args": [false] } ] } ] } ])", 5,
     "/A: Crane.onLift[0]: reference ../B climbs out of the prefab at /A"},
    {"RelativeReferenceInAPrefabThatMisses", R"([
  { "prefab": "prefabs/bad_box.json", "name": "A" } ])", 3,
     "bad_box.json:2: /Box: Crane.hook: dangling reference Lid: nothing named Lid under /Box"},
    {"SecondBody", R"([
  { "name": "A", "components": [ { "class": "RigidBody" }, { "class": "BoxCollider" },
                                 { "class": "RigidBody", "mass": 2 } ] } ])", 4,
     "/A: RigidBody is one per object and this object has one already"},
};

// Joins the folder and runtime of the fixture with a row of the table. The fixture is built anew
// for each row, so no refusal can affect the next.
class SceneFileRefusals : public ContentFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SceneFileRefusals, NameFileLinePathAndField) {
    const Refusal& r = GetParam();
    // Both prefabs are there for every row, though few use them. Building a scene does not stumble
    // over bad_box.json unless the scene names it, so the other rows still report their own fault.
    write("prefabs/box.json", R"({ "prefab": "Box", "object": { "name": "Box", "children": [ { "name": "Lid" } ] } })");
    write("prefabs/bad_box.json", R"({ "prefab": "Box", "object": { "name": "Box",
  "components": [ { "class": "Crane", "hook": "Lid" } ] } })");
    const std::string error = build(std::string("{ \"scene\": \"S\",\n  \"objects\": ") + r.objects + "\n}");
    const std::string where = file() + ":" + std::to_string(r.line) + ": ";
    // The start of the message has to match exactly, so a right reason at a wrong line still
    // fails.
    EXPECT_EQ(error.substr(0, where.size()), where) << error;
    // The reason is searched for in the whole text. For a fault inside a prefab the message starts
    // with the scene's position and gives the prefab's own, such as bad_box.json:2, further on.
    EXPECT_NE(error.find(r.message), std::string::npos) << error;
    // Nothing of a refused file is left behind.
    EXPECT_TRUE(rt.world().roots(Realm::Staging).empty());
    EXPECT_TRUE(rt.world().roots(Realm::Scene).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneFileRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFiles, ValidateAllNamesTheFirstProblem) {
    // validateAll() works from the scene table, which build() has no need of, so this test writes
    // one.
    write("scenes.json", R"({ "scenes": [ { "index": 0, "file": "scenes/s.json" } ] })");
    write("scenes/s.json", R"({ "scene": "S", "objects": [ { "name": "A" } ] })");
    EXPECT_EQ(content->validateAll(), "");
    // No scene uses this prefab, and it appears after a first check that found nothing. It is
    // reported all the same, so each call looks through the prefab files again.
    write("prefabs/bad.json", R"({ "prefab": "Bad", "object": { "name": "X", "components": [ { "class": "Nope" } ] } })");
    EXPECT_NE(content->validateAll().find("bad.json:1: /X: unknown class Nope"), std::string::npos) << content->validateAll();
}

TEST_F(SceneFiles, MediaFilesFillTheLibraryAndBadOnesAreRefusedWithTheirLine) {
    fs::create_directories(root / "media");
    // A key is a time followed by a value: the Hook's local position goes from height 0 at time 0
    // to height 3 at time 2, the full length of the clip.
    write("media/a.json", R"({
  "audio": [ { "name": "horn", "length": 1.25 } ],
  "clips": [ { "name": "Lift", "length": 2, "wrap": "Loop",
               "tracks": [ { "path": "Hook", "property": "LocalPosition", "keys": [ [0, [0, 0, 0]], [2, [0, 3, 0]] ] } ],
               "events": [ { "time": 2, "call": "Lift", "args": [1] } ] } ],
  "controllers": [ { "name": "Driver", "parameters": [ { "name": "Speed", "type": "Float" } ],
                     "layers": [ { "name": "Base", "states": [
                       { "name": "Idle", "loop": true, "length": 1,
                         "transitions": [ { "to": "Walk", "conditions": [ { "parameter": "Speed", "kind": "FloatGreater", "threshold": 0.1 } ] } ] },
                       { "name": "Walk", "loop": true, "length": 1 } ] } ] } ]
})");
    loadMediaLibrary(root, rt.media());
    EXPECT_FLOAT_EQ(rt.media().clipLength("horn"), 1.25f);
    ASSERT_NE(rt.media().findAnimationClip("Lift"), nullptr);
    EXPECT_EQ(rt.media().findAnimationClip("Lift")->events.size(), 1u);
    ASSERT_NE(rt.media().findController("Driver"), nullptr);

    // The folder now holds both files, and the second load has to stop at this one. The bad value
    // is on the third line, two lines below the start of the list, and that is the line to be
    // named.
    write("media/b.json", R"({ "clips": [
  { "name": "Bad", "length": 1,
    "wrap": "Sideways" } ] })");
    try {
        loadMediaLibrary(root, rt.media());
        // Reached if the load returns normally. Without it the test would pass when nothing was
        // thrown.
        FAIL() << "a bad wrap mode was taken";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("b.json:3: \"wrap\" must be one of Once, Loop, ClampForever"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace haulage::testing
