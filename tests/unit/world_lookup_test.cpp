// Look-ups by name, tag and class answer from indices: they must follow every change that can
// alter the answer (creation, activation, re-tagging, renaming, reparenting, new and removed
// components, destruction) and keep the load order's "first".

#include <gtest/gtest.h>

#include "recorder.h"

namespace haulage::testing {
namespace {

class Beacon : public Behaviour {
    HAULAGE_CLASS(Beacon)
public:
    static void describe(Describe<Beacon>&) {}
};

struct Lookups : ::testing::Test {
    Runtime rt{quietRuntime()};
    World& w = rt.world();
    Object& a = w.create("A");
    Object& b = w.create("B");
    Object& child = w.create("Child", &b.transform());
    Lookups() {
        a.setTag("Goal");
        child.setTag("Goal");
        rt.frame();
    }
    std::string goals() {
        std::string s;
        for (Object* o : w.findAllWithTag("Goal")) s += (s.empty() ? "" : " ") + o->name();
        return s;
    }
};

TEST_F(Lookups, TagAndNameFollowEveryChange) {
    EXPECT_EQ(w.findWithTag("Goal"), &a);
    EXPECT_EQ(goals(), "A Child");

    a.setActive(false);  // inactive objects are not found
    EXPECT_EQ(w.findWithTag("Goal"), &child);
    a.setActive(true);

    a.setTag("Untagged");
    EXPECT_EQ(goals(), "Child");
    b.setTag("Goal");  // B comes before its child in load order
    EXPECT_EQ(goals(), "B Child");

    child.setName("Renamed");
    EXPECT_EQ(w.findByName("Child"), nullptr);
    EXPECT_EQ(w.findByName("Renamed"), &child);

    child.transform().setParent(nullptr);  // now a root after B: still after B
    Object& late = w.create("Late");
    late.setTag("Goal");
    EXPECT_EQ(goals(), "B Renamed Late");

    w.destroy(b);
    rt.frame();
    EXPECT_EQ(goals(), "Renamed Late");
    EXPECT_EQ(w.findByName("B"), nullptr);
}

TEST_F(Lookups, ClassFollowsComponentsAndActivity) {
    EXPECT_EQ(w.findFirst<Beacon>(), nullptr);
    Beacon& onChild = child.addComponent<Beacon>();
    EXPECT_EQ(w.findFirst<Beacon>(), &onChild);
    Beacon& onA = a.addComponent<Beacon>();
    EXPECT_EQ(w.findFirst<Beacon>(), &onA);  // A is earlier in load order

    a.setActive(false);
    EXPECT_EQ(w.findFirst<Beacon>(), &onChild);
    a.setActive(true);

    w.destroy(onA);
    rt.frame();
    EXPECT_EQ(w.findFirst<Beacon>(), &onChild);
    b.setActive(false);  // the child's parent: the child is inactive in the hierarchy
    EXPECT_EQ(w.findFirst<Beacon>(), nullptr);
}

}  // namespace
}  // namespace haulage::testing
