// Objects, transforms, handles and instantiation.

#include <gtest/gtest.h>

#include "recorder.h"

namespace haulage::testing {
namespace {

// Compares axis by axis, so each component may be off by tol. A failure is reported at the line
// inside this helper, not at the calling test; the failing expression (a.x, a.y or a.z) tells the
// axis.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Euler, OneConventionRoundTrips) {
    // (x, y, z) in degrees: z about Z first, then x about X, then y about Y.
    const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 60}, {350, 10, 200}, {90, 30, 0}, {270, 0, 0}};
    // The rotations are compared, not the angles, since several triples can describe one rotation:
    // at a pitch of 90 degrees yaw and roll turn about the same axis.
    for (const Vec3& e : cases) {
        const Quat q = quatFromEuler(e);
        const Quat back = quatFromEuler(eulerFromQuat(q));
        // q and -q are the same rotation, so the dot product of two matching unit quaternions may
        // be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    // A positive yaw turns forward towards right.
    expectNear(quatFromEuler({0, 90, 0}) * kForward, kRight);
    // Pitch then yaw, in that order: (30, 90, 0) points forward right and down.
    expectNear(quatFromEuler({30, 90, 0}) * kForward, {std::cos(glm::radians(30.f)), -0.5f, 0});
    // With small angles, far from a pitch of 90 degrees, the triple itself comes back too.
    expectNear(eulerFromQuat(quatFromEuler({10, 20, 30})), {10, 20, 30});
}

TEST(Transforms, WorldPoseFollowsParentsAndReparentingKeepsIt) {
    Runtime rt(quietRuntime());
    Object& parent = rt.world().create("Parent");
    Object& child = rt.world().create("Child", &parent.transform());
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    child.transform().setLocalPosition({0, 0, 2});
    // The parent's yaw of 90 turns the local offset of 2 along Z into world X: 10 + 2 = 12.
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), kRight);

    Object& other = rt.world().create("Other");
    other.transform().setPosition({0, 5, 0});
    // By default the world pose is kept and the local one worked out anew: (12, 0, 0) less the new
    // parent's (0, 5, 0) is (12, -5, 0).
    child.transform().setParent(&other.transform());
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().localPosition(), {12, -5, 0});
    // With false the local numbers are kept instead, so the child jumps in the world, here to (10,
    // -5, -12).
    child.transform().setParent(&parent.transform(), false);
    expectNear(child.transform().localPosition(), {12, -5, 0});
    EXPECT_EQ(parent.transform().find("Child"), &child.transform());
    EXPECT_EQ(child.path(), "/Parent/Child");
}

TEST(Transforms, ReparentingUnderAnInactiveParentDeactivates) {
    Journal j;  // outlives the runtime, whose teardown still writes to it
    Runtime rt(quietRuntime());
    Object& off = rt.world().create("Off");
    off.setActive(false);
    Object& o = rt.world().create("O");
    record(o, j);
    // setActive is not called on O itself; its parent's state alone gives the disabled entry, and
    // the return to the root gives the second enabled one.
    o.transform().setParent(&off.transform());
    o.transform().setParent(nullptr);
    EXPECT_EQ(j.joined(), "O:created O:enabled O:disabled O:enabled");
}

TEST(Handles, ReadEmptyOnceTheTargetIsDestroyedEvenIfTheSlotIsReused) {
    Runtime rt(quietRuntime());
    Object& a = rt.world().create("A");
    Handle<Object> h(a);
    Handle<Recorder> hc(a.addComponent<Recorder>());
    a.destroy();
    EXPECT_TRUE(h);  // still there until the end of the frame
    // The end of the frame frees the object together with its components, so the component's
    // handle empties as well.
    rt.frame();
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    Object& b = rt.world().create("B");  // may reuse the freed slot
    EXPECT_FALSE(h);
    EXPECT_TRUE(Handle<Object>(b));
    EXPECT_FALSE(Handle<Object>());
}

TEST(Instantiation, CopiesTheTreeAndPointsInnerReferencesAtTheCopies) {
    Journal j;  // outlives the runtime, whose teardown still writes to it
    Runtime rt(quietRuntime());
    Object& tmpl = rt.world().createTemplate("Truck");
    Object& cab = rt.world().create("Cab", &tmpl.transform());
    cab.setTag("Player");
    cab.setLayer(8);
    cab.transform().setLocalPosition({0, 2, 0});
    record(tmpl, j);
    Object& copy = rt.world().instantiate(tmpl, {5, 0, 0}, quatFromEuler({0, 90, 0}));
    // A recorder sits on the template and on the copy, yet only one created and one enabled
    // appear: a template's behaviours do not run.
    EXPECT_EQ(j.joined(), "Truck:created Truck:enabled");
    ASSERT_EQ(copy.transform().childCount(), 1u);
    Object& copyCab = copy.transform().child(0).object();
    EXPECT_NE(&copyCab, &cab);
    EXPECT_EQ(copyCab.tag(), "Player");
    EXPECT_EQ(copyCab.layer(), 8);
    // The given position is the root's. The cab's local height of 2 adds to it, and a yaw does not
    // change a height.
    expectNear(copyCab.transform().position(), {5, 2, 0});
    EXPECT_TRUE(copyCab.activeInHierarchy());
    EXPECT_FALSE(cab.activeInHierarchy());
}

// A subject for the two tests below: a handle into the copied tree, one out of it, a list of
// handles and a plain value. towed is left out of describe, which is why only four fields are
// counted.
class Linker : public Behaviour {
    HAULAGE_CLASS(Linker)
public:
    Handle<Object> inside;
    Handle<Object> outside;
    std::vector<Handle<Recorder>> recorders;
    int count = 3;
    std::string towed;
    void Tow(int n, std::string what) { towed = std::to_string(n) + " " + what; }
    static void describe(Describe<Linker>& d) {
        // The order here is the order of info->fields: index 0 is inside, index 2 is recorders.
        d.HL_FIELD(inside).HL_FIELD(outside).HL_FIELD(recorders).HL_FIELD(count).HL_OP(Tow);
    }
};
HAULAGE_REGISTER(Linker);

TEST(Instantiation, RemapsDescribedReferencesIntoTheCopiedSubtree) {
    Runtime rt(quietRuntime());
    Object& outside = rt.world().create("Outside");
    Object& tmpl = rt.world().createTemplate("T");
    Object& inner = rt.world().create("Inner", &tmpl.transform());
    Recorder& rec = inner.addComponent<Recorder>();
    Linker& link = tmpl.addComponent<Linker>();
    // This target lies inside the template's tree, so the copy must point at its own Inner;
    // outside lies beyond the tree and must stay as it is.
    link.inside = inner;
    link.outside = outside;
    link.recorders = {Handle<Recorder>(rec)};
    // Differs from the default of 3, so a copy made from defaults would fail.
    link.count = 7;

    Object& copy = rt.world().instantiate(tmpl);
    Linker* copied = copy.getComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    Object& copiedInner = copy.transform().child(0).object();
    EXPECT_EQ(copied->inside.get(), &copiedInner);
    EXPECT_EQ(copied->outside.get(), &outside);
    ASSERT_EQ(copied->recorders.size(), 1u);
    EXPECT_EQ(copied->recorders[0].get(), copiedInner.getComponent<Recorder>());
    EXPECT_EQ(copied->count, 7);
}

TEST(ClassDescriptions, DescribeFieldsWithTypesAndDefaultsAndBindOperations) {
    const ClassInfo* info = ClassRegistry::instance().find("Linker");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->fields.size(), 4u);
    EXPECT_EQ(info->fields[0].type.describe(), "reference to Object");
    EXPECT_EQ(info->fields[2].type.describe(), "list of reference to Recorder");
    EXPECT_EQ(info->field("count")->defaultValue, Value(3));

    Runtime rt(quietRuntime());
    Object& o = rt.world().create("O");
    Linker& l = o.addComponent<Linker>();
    // set and invoke return an empty string on success and the reason as text on failure.
    EXPECT_EQ(info->field("count")->set(&l, Value(9)), "");
    EXPECT_EQ(l.count, 9);
    EXPECT_EQ(info->field("count")->set(&l, Value(std::string("x"))), "expects int, got \"x\"");
    // A reference of the wrong class is refused.
    Object& other = rt.world().create("Other");
    Recorder& rec = other.addComponent<Recorder>();
    // The id belongs to a Recorder component while the field wants an Object, so the class is
    // checked, not just that the target exists.
    EXPECT_NE(info->field("inside")->set(&l, Value(Ref{rec.trackId()})), "");
    EXPECT_EQ(info->field("inside")->set(&l, Value(Ref{other.trackId()})), "");
    EXPECT_EQ(l.inside.get(), &other);

    const OperationInfo* tow = info->operation("Tow");
    ASSERT_NE(tow, nullptr);
    ASSERT_EQ(tow->params.size(), 2u);
    const Value args[] = {Value(2), Value(std::string("trailers"))};
    EXPECT_EQ(tow->invoke(l, args), "");
    EXPECT_EQ(l.towed, "2 trailers");
    // The span passes only the first argument, and the count is reported.
    EXPECT_EQ(tow->invoke(l, std::span(args, 1)), "takes 2 argument(s), got 1");
    const Value wrong[] = {Value(std::string("two")), Value(std::string("trailers"))};
    EXPECT_EQ(tow->invoke(l, wrong), "argument 1: expects int, got \"two\"");
}

}  // namespace
}  // namespace haulage::testing
