// The lifecycle contract: which callbacks run, in what order, for each way an object comes
// and goes.

#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/scenes.h"
#include "recorder.h"

namespace haulage::testing {
namespace {

HAULAGE_REGISTER(Recorder);

// One row of the table. The name also becomes the suffix of the test's name, so it has to be
// unique and made of letters, digits and underscores, as GoogleTest requires.
struct LifecycleCase {
    const char* name;
    /// Builds the situation, acts, and returns what the journal must hold at the end.
    std::function<void(Runtime&, Journal&)> run;
    // Journal entries joined by single spaces. A "|" is an entry the case pushes itself, to split
    // what ran inside a call from what ran in a later frame.
    const char* expected;
};

// Objects start active, so the flag is cleared before anything is attached. A recorder added
// afterwards writes nothing until the object is activated, which lets a case build its whole scene
// quietly. A null parent makes a root.
Object& inactive(Runtime& rt, const char* name, Transform* parent = nullptr) {
    Object& o = rt.world().create(name, parent);
    o.setActive(false);
    return o;
}

// Each case gets its own runtime and journal. A recorder writes under its object's name unless a
// label is given, as with A1 and A2, which sit on one object and would otherwise look alike.
const LifecycleCase kCases[] = {
    {"ActivatingASubtreeRunsDepthFirstPerComponent",
     [](Runtime& rt, Journal& j) {
         Object& a = inactive(rt, "A");
         // B, C and D have their own flag set but hang below an inactive A, so attaching to them
         // runs no callback. Their "created" waits for A as well.
         Object& b = rt.world().create("B", &a.transform());
         Object& c = rt.world().create("C", &b.transform());
         record(a, j, "A1");
         record(a, j, "A2");
         record(b, j);
         record(c, j);
         Object& d = rt.world().create("D", &a.transform());
         record(d, j);
         // The whole subtree is handled before this call returns, and each component gets
         // "created" and "enabled" as a pair: A2 is created after A1 is enabled. The first-frame
         // calls wait for the frame after the bar.
         a.setActive(true);
         j.lines.push_back("|");
         rt.frame();
     },
     "A1:created A1:enabled A2:created A2:enabled B:created B:enabled C:created C:enabled D:created D:enabled | "
     "A1:first A2:first B:first C:first D:first"},

    {"DeactivationStopsASequenceMidWay",
     [](Runtime& rt, Journal& j) {
         Object& a = rt.world().create("A");
         Recorder& r = record(a, j);
         rt.frame();
         // The journal is passed as a parameter, not captured. The lambda is a temporary that is
         // gone once this statement ends, while the suspended coroutine goes on; a captured
         // reference would be read from a dead closure after the wait.
         r.startSequence([](Journal& jj) -> Sequence {
             jj.lines.push_back("seq:begin");
             co_await waitSeconds(1.0);
             jj.lines.push_back("seq:end");
         }(j));
         rt.frames(30);  // half a second
         a.setActive(false);
         // Two seconds inactive and two more active again both exceed the one-second wait. The
         // missing "seq:end" therefore shows that the sequence was dropped, not paused and
         // resumed.
         rt.frames(120);
         a.setActive(true);
         rt.frames(120);
     },
     "A:created A:enabled A:first seq:begin A:disabled A:enabled"},

    {"DisabledBeforeItsFirstFrameGetsItWhenNextLive",
     [](Runtime& rt, Journal& j) {
         Object& a = rt.world().create("A");
         Recorder& r = record(a, j);
         // Switched off after "enabled" but before any frame, so the first-frame call is still
         // owed. Turning the flag back on repeats "enabled" but not "created", and the owed call
         // then comes once, though two frames run.
         r.setEnabled(false);
         rt.frames(2);
         j.lines.push_back("|");
         r.setEnabled(true);
         rt.frames(2);
     },
     "A:created A:enabled A:disabled | A:enabled A:first"},

    {"CreatedRunsEvenWithTheFlagClear",
     [](Runtime& rt, Journal& j) {
         Object& a = inactive(rt, "A");
         auto r = std::make_unique<Recorder>();
         r->journal = &j;
         // The flag is cleared before the component has an owner, so it has never been enabled
         // when activation reaches it. "Created" depends on the object alone; "enabled" and the
         // first-frame call need the flag too, and two frames add nothing.
         r->setEnabled(false);
         a.attach(std::move(r));
         a.setActive(true);
         rt.frames(2);
     },
     "A:created"},

    {"ActivationInsideACallbackTakesEffectAtOnce",
     [](Runtime& rt, Journal& j) {
         Object& b = inactive(rt, "B");
         record(b, j);
         Object& a = inactive(rt, "A");
         // The hook runs after the phase's own line is written, so "A:enabled" stands before B's
         // lines. "A:returned" coming last proves that B's callbacks ran inside the nested
         // setActive and were not queued.
         record(a, j).hook = [&](Recorder& self, const std::string& phase) {
             if (phase != "enabled") return;
             b.setActive(true);
             self.journal->lines.push_back("A:returned");
         };
         a.setActive(true);
     },
     "A:created A:enabled B:created B:enabled A:returned"},

    {"DeactivationInsideCreatedSkipsEnabled",
     [](Runtime& rt, Journal& j) {
         Object& a = inactive(rt, "A");
         record(a, j).hook = [](Recorder& self, const std::string& phase) {
             // Liveness is checked again after "created": A gets no "enabled", and the walk does
             // not go on to Child, which is no longer live and so is not even created.
             if (phase == "created") self.object().setActive(false);
         };
         Object& child = rt.world().create("Child", &a.transform());
         record(child, j);
         a.setActive(true);
         rt.frames(2);
     },
     "A:created"},

    {"DestructionIsDeferredToTheEndOfTheFrame",
     [](Runtime& rt, Journal& j) {
         Object& a = rt.world().create("A");
         Object& child = rt.world().create("Child", &a.transform());
         // A separate root, to show that destroying A takes its child along but leaves a neighbour
         // running.
         Object& later = rt.world().create("Later");
         record(a, j).hook = [](Recorder& self, const std::string& phase) {
             // Called in the middle of A's frame callback. Destroying at once would pull the
             // object from under its own running method and would cost A and Child their
             // after-frame calls.
             if (phase == "frame") self.object().destroy();
         };
         record(child, j);
         record(later, j);
         for (Object* o : {&a, &child, &later}) o->getComponent<Recorder>()->recordFrames = true;
         rt.frame();
     },
     // Still there, and called, until the end of its frame; then "when disabled" for all,
     // and "when destroyed" children first.
     "A:created A:enabled Child:created Child:enabled Later:created Later:enabled A:first Child:first Later:first "
     "A:frame Child:frame Later:frame A:after Child:after Later:after "
     "A:disabled Child:disabled Child:destroyed A:destroyed"},

    {"ALaterFirstActivation",
     [](Runtime& rt, Journal& j) {
         Object& a = inactive(rt, "A");
         record(a, j);
         // Three frames pass without a line, since an object that has never been active is not
         // even created. That is why the expected text opens with a bar.
         rt.frames(3);
         j.lines.push_back("|");
         a.setActive(true);
         j.lines.push_back("|");
         rt.frames(2);
     },
     "| A:created A:enabled | A:first"},

    {"DeactivatingAParentDisablesLiveDescendantsOnly",
     [](Runtime& rt, Journal& j) {
         Object& a = rt.world().create("A");
         Object& b = rt.world().create("B", &a.transform());
         Object& c = inactive(rt, "C", &a.transform());
         record(a, j);
         // B is inactive by its own component flag and C by its object flag. Toggling A must leave
         // both choices alone, so neither shows up on the way down or on the way back.
         record(b, j).setEnabled(false);
         record(c, j);
         // Drops the lines written during setup, so that the expected text holds just the effect
         // of toggling A.
         j.lines.clear();
         a.setActive(false);
         j.lines.push_back("|");
         a.setActive(true);
     },
     "A:disabled | A:enabled"},

    {"AFirstFrameCallComesBeforeAnyFrameCallEvenWhenActivatedMidFrame",
     [](Runtime& rt, Journal& j) {
         // Created before A on purpose: B's turn in the frame has already passed when A activates
         // it.
         Object& b = inactive(rt, "B");
         Object& a = rt.world().create("A");
         record(a, j).hook = [&](Recorder&, const std::string& phase) {
             // The check on B's own flag keeps this to one activation, as the hook is called again
             // in the second frame.
             if (phase == "frame" && !b.activeSelf()) b.setActive(true);
         };
         a.getComponent<Recorder>()->recordFrames = true;
         record(b, j).recordFrames = true;
         rt.frames(2);
     },
     // B comes first in the run order but was not live when its turn came; A activates it.
     // It has no after-frame call before its first frame, which comes first thing next frame.
     "A:created A:enabled A:first A:frame B:created B:enabled A:after "
     "B:first B:step A:step B:frame A:frame B:after A:after"},

    {"ApplicationPauseReachesLiveBehaviours",
     [](Runtime& rt, Journal& j) {
         Object& a = rt.world().create("A");
         record(a, j);
         Object& b = inactive(rt, "B");
         record(b, j);
         rt.frame();
         j.lines.clear();
         rt.setApplicationPaused(true);
         // The bar is pushed right after the pause is requested, yet the expected text has it
         // before "A:paused". The notice is thus delivered by the next frame, not inside
         // setApplicationPaused, and B, being inactive, hears nothing.
         j.lines.push_back("|");
         rt.frame();
         rt.setApplicationPaused(false);
         rt.frame();
     },
     "| A:paused A:resumed"},
};

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, Journal) {
    Journal j;  // outlives the runtime, whose teardown still writes to it
    Runtime rt(quietRuntime());
    GetParam().run(rt, j);
    // Compared while the runtime is still alive, so the lines its teardown writes are not part of
    // any expected text.
    EXPECT_EQ(j.joined(), GetParam().expected);
    // A case whose journal matches still fails if the runtime logged an error on the way.
    EXPECT_EQ(rt.log().countLevel(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lifecycle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LifecycleOrder, PersistentThenSceneThenInstantiatedInCreationOrder) {
    Journal j;  // outlives the runtime, whose teardown still writes to it
    Runtime rt(quietRuntime());
    Object& tmpl = rt.world().createTemplate("T");
    // Set on the template before it is instantiated: the copies I1 and I2 take over both the
    // journal and this flag, and nothing else sets them up.
    record(tmpl, j).recordFrames = true;
    Object& s1 = rt.world().create("S1");
    Object& s2 = rt.world().create("S2");
    Object& p = rt.world().create("P");
    record(s1, j).recordFrames = true;
    record(s2, j).recordFrames = true;
    record(p, j).recordFrames = true;
    // P was created last of the three, but being kept across loads puts it ahead of S1 and S2 in
    // the run order.
    rt.world().keepAcrossLoads(p);
    Object& i1 = rt.world().instantiate(tmpl);
    i1.setName("I1");
    Object& i2 = rt.world().instantiate(tmpl);
    i2.setName("I2");
    // A first frame uses up the "created", "enabled" and first-frame lines. After the clear, the
    // second frame shows the plain cycle: all steps, then all frame calls, then all after-frame
    // calls.
    rt.frame();
    j.lines.clear();
    rt.frame();
    EXPECT_EQ(j.joined(),
              "P:step S1:step S2:step I1:step I2:step P:frame S1:frame S2:frame I1:frame I2:frame "
              "P:after S1:after S2:after I1:after I2:after");
}

TEST(LifecycleOrder, TemplatesNeverRun) {
    Journal j;  // outlives the runtime, whose teardown still writes to it
    Runtime rt(quietRuntime());
    Object& tmpl = rt.world().createTemplate("T");
    // Frame calls are recorded too, so an empty journal rules out those as well as the activation
    // callbacks.
    record(tmpl, j).recordFrames = true;
    rt.frames(3);
    EXPECT_EQ(j.joined(), "");
    EXPECT_FALSE(tmpl.activeInHierarchy());
}

}  // namespace
}  // namespace haulage::testing
