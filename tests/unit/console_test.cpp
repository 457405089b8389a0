// The automation console: every command and expectation against a small scene, the messages
// and statuses of failures and malformed scripts, and whole runs of the command line.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/automation/console.h"
#include "platform/services/notifications.h"
#include "test_paths.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "expected_errors.h"
#include "recorder.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;

// Exercises the automation console from script text to exit status, with this small component as
// the thing being scripted. Its fields and operations are described by name, so the JSON scene can
// fill them and a script can read, set and call them. Most tests hand a script to a helper that
// builds a new session over temporary assets, runs it and returns status, message and printed
// output. A large table covers commands, failed expectations and malformed scripts. The last tests
// start the game binary instead, to check how it counts scripts, reports versions and lists
// notifications.
class Counter : public Behaviour {
    HAULAGE_CLASS(Counter)
public:
    std::int32_t count = 0;
    float speed = 1.5f;
    std::string label = "start";
    Handle<Object> panel;
    // Set for the object named Counter but not for the one named Other, so code using it has to
    // allow for an empty handle.
    Handle<Text> readout;
    // A script reaches the slider through this field: setting the field to 0.25 moves the slider,
    // while "set field" replaces the reference itself.
    Handle<Slider> volume;
    Handle<InputField> nameInput;
    Handle<Button> plus;
    // Gives the scripts a list to index: [0] is /UI and [1] is /UI/Panel.
    std::vector<Handle<Object>> stops;
    // Belongs to the class, so a script writes Counter.shared without choosing an instance, and a
    // relaunch has to put it back to false.
    static inline bool shared = false;

    // What is listed here can be named in the scene file and in scripts. A new member that a
    // script should reach has to be added to this chain.
    static void describe(Describe<Counter>& d) {
        d.HL_FIELD(count).HL_FIELD(speed).HL_FIELD(label).HL_FIELD(panel).HL_FIELD(readout).HL_FIELD(volume).HL_FIELD(nameInput).HL_FIELD(plus).HL_FIELD(stops).HL_FIELD(shared)
            .HL_OP(Add).HL_OP(OpenLater).HL_OP(Stop).HL_OP(Break);
    }

    // Adds to the running count, then updates the text and the log from the new total, so one
    // click of Plus gives "Count 2" and "Counter: now 2". Without a readout it still counts and
    // logs.
    void Add(std::int32_t n) {
        count += n;
        if (readout) readout->text = "Count " + std::to_string(count);
        log().infof("Counter: now {}", count);
    }
    /// Opens the panel after `seconds` of game time.
    void OpenLater(float seconds) { startSequence(open(seconds)); }
    // Stops game time but not the frames, so a script can still advance and step afterwards.
    void Stop() { time().setTimeScale(0); }
    // Writes an error line and does nothing else; the cases on expected and allowed errors are
    // built on it.
    void Break() { log().error("Counter: broke"); }
    // Leaves a distinct line for each direction, which is how a script can tell that pause and
    // resume both arrived.
    void onApplicationPause(bool paused) override { log().info(paused ? "Counter: paused" : "Counter: resumed"); }

private:
    Sequence open(float seconds) {
        co_await waitSeconds(seconds);
        // The panel is checked after the wait, not before, because it may have gone while the
        // sequence was suspended.
        if (panel) panel->setActive(true);
    }
};
// Registers the class under its name, which is what lets the scene below say "class": "Counter".
HAULAGE_REGISTER(Counter);

// Two objects carry a Counter on purpose: a bare Counter.count is then ambiguous and a script has
// to add #N or @NAME. Locked would add 100 where Plus adds 2, so a click that wrongly got through
// would be plain to see in the count. Panel starts inactive for the cases that wait for it to
// open.
const char* kScene = R"({ "scene": "Console", "objects": [
  { "name": "Counter", "components": [ { "class": "Counter", "panel": "/UI/Panel", "readout": "/UI/Readout",
                                         "volume": "/UI/Volume", "nameInput": "/UI/Name", "plus": "/UI/Plus",
                                         "stops": ["/UI", "/UI/Panel"] } ] },
  { "name": "Other", "components": [ { "class": "Counter" } ] },
  { "name": "Song", "components": [ { "class": "AudioSource", "clip": "tune", "playOnAwake": false } ] },
  { "name": "UI", "components": [ { "class": "Canvas" } ], "children": [
    { "name": "Panel", "active": false },
    { "name": "Readout", "components": [ { "class": "Text", "text": "Count 0" } ] },
    { "name": "Plus", "components": [ { "class": "Button",
        "onClick": [ { "target": "/Counter:Counter", "call": "Add", "args": [2] } ] } ] },
    { "name": "Locked", "components": [ { "class": "Button", "interactable": false,
        "onClick": [ { "target": "/Counter:Counter", "call": "Add", "args": [100] } ] } ] },
    { "name": "Volume", "components": [ { "class": "Slider" } ] },
    { "name": "Name", "components": [ { "class": "InputField" } ] },
    { "name": "Pick", "components": [ { "class": "Dropdown", "options": ["a", "b", "c"] } ] },
    { "name": "Bar", "components": [ { "class": "Image" } ] }
  ] }
]})";

// Writes a minimal asset folder on construction and deletes it on destruction. Other files are
// found relative to its root, which carries the process id so that two test processes do not share
// it.
struct Assets {
    fs::path root = fs::path(::testing::TempDir()) / ("haulage-console-" + std::to_string(::getpid()));
    Assets() {
        fs::create_directories(root / "scenes");
        // Both indices use the same scene file, so a script can load scene 1 and see the index
        // change without a second scene to maintain.
        std::ofstream(root / "scenes.json")
            << R"({ "scenes": [ { "index": 0, "file": "scenes/c.json" }, { "index": 1, "file": "scenes/c.json" } ] })";
        std::ofstream(root / "scenes/c.json") << kScene;
        fs::create_directories(root / "media");
        // The song is 5 s long; the case that advances 5.5 s relies on it having ended by then.
        std::ofstream(root / "media/songs.json") << R"({ "audio": [ { "name": "tune", "length": 5 } ] })";
    }
    ~Assets() { fs::remove_all(root); }
};

// The status is 0 when the script holds, 1 when an expectation fails or an unexpected error is
// logged, and 2 when the script can't be run.
struct Outcome {
    int status;
    std::string message;
    std::string out;
};

// Runs one script in this process as if the application had just been installed: empty data
// directory, process-wide state reset, new session. The assets are written on the first call and
// shared by later ones, since scripts leave them unchanged.
Outcome runScript(const std::string& text) {
    static Assets assets;
    // The test's name keeps the data of different cases apart. For a parameterised test that name
    // contains a slash, so the directory is nested one level deeper.
    const fs::path data = assets.root / ("data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an interrupted run may have left, since old preferences would change what the
    // script sees.
    fs::remove_all(data);
    // Static fields outlive a session, and all these tests may share one process, so a value set
    // by one script would otherwise show up in the next.
    Session::resetProcessState();
    Session::Options so;
    so.dataDir = data;
    so.assetsDir = assets.root;
    // Together these suit an unattended run: the session knows it is scripted, log lines stay out
    // of the test output, and background loads are given 0.1.
    so.scripted = true;
    so.logToStderr = false;
    so.backgroundLoadTime = 0.1;
    std::ostringstream out;
    Outcome o;
    {
        Session session(so);
        Console console(session, "t.hscript", out);
        try {
            // Parsing finishes before run() is called, so a script that doesn't parse has no
            // effects at all.
            auto r = console.run(parseScript(text));
            o = {r.status, r.message, {}};
        } catch (const ScriptError& e) {
            // Puts the file name and line in front, giving thrown errors the same form as the
            // messages that run() returns, such as "t.hscript:2: unknown command fly".
            o = {2, "t.hscript:" + std::to_string(e.line) + ": " + e.what(), {}};
        }
    }
    o.out = out.str();
    fs::remove_all(data);
    return o;
}

struct ConsoleCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    const char* script;
    int status;
    const char* message;  // the whole message when status != 0
};

const ConsoleCase kCases[] = {
    // Running and expecting, all holding.
    {"BootAndScene", "boot\nexpect loaded 0\nexpect scene 0\nload 1\nexpect loaded 1\nexpect scene 1", 0, ""},
    {"ClickSetsTextAndLogs",
     "boot\nmark\nclick /UI/Plus\nexpect text /UI/Readout \"Count 2\"\nexpect field Counter@Counter.count 2\n"
     "expect log \"Counter: now 2\"\nexpect log-count \"Counter: now\" 1\nexpect no-log \"now 3\"",
     0, ""},
    {"NonInteractableAndInactiveButtonsDoNothing",
     "boot\nclick /UI/Locked\nexpect not-interactable /UI/Locked\nexpect interactable /UI/Plus\n"
     "deactivate /UI/Plus\nclick /UI/Plus\nexpect field Counter@Counter.count 0",
     0, ""},
    {"CallWithArgumentsAndWaitUntil",
     "boot\ncall Counter@Counter.OpenLater 1.5\nexpect inactive /UI/Panel\nwait-until active /UI/Panel within 3\n"
     "expect elapsed 1.45 1.55\nexpect elapsed-game 1.45 1.55\nexpect active-self /UI/Panel",
     0, ""},
    {"SetWidgetsAndFields",
     "boot\nset /UI/Volume 0.25\nexpect value /UI/Volume 0.25\nset /UI/Name \"Ana\"\nexpect text /UI/Name \"Ana\"\n"
     "set /UI/Pick 2\nexpect value /UI/Bar 1\nset Counter@Counter.label \"x y\"\nexpect field Counter@Counter.label \"x y\"\n"
     "set Counter@Counter.speed 4\nexpect value Counter@Counter.speed 4\nset Counter@Counter.panel /UI\n"
     "expect field Counter@Counter.panel /UI\nset Counter.shared true\nexpect field Counter.shared true",
     0, ""},
    {"ReferencesChainAndIndex",
     "boot\nexpect inactive Counter@Counter.panel\nexpect text Counter@Counter.readout \"Count 0\"\n"
     "expect active Counter@Counter.stops[0]\nexpect field Counter#1.count 0\nexpect text /UI/Readout:Text \"Count 0\"\n"
     "expect field Counter@Counter.stops[1] /UI/Panel",
     0, ""},
    {"PrefsAndPrint", "pref int coins 5\npref string who \"Bo \\\"B\\\"\"\nexpect pref int coins 5\nexpect no-pref gems\nprint prefs",
     0, ""},
    {"TimeScaleAndFrames", "boot\ncall Counter@Counter.Stop\nexpect timescale 0\nfps 30\nadvance 1\nframes 3", 0, ""},
    {"SongAndListener",
     "boot\nexpect not-playing /Song\ncall /Song:AudioSource.play\nexpect playing /Song\nexpect listener-volume 1\n"
     "advance 5.5\nexpect not-playing /Song",
     0, ""},
    {"PauseAndResume", "boot\nmark\npause\nresume\nexpect log \"Counter: paused\"\nexpect log \"Counter: resumed\"", 0, ""},
    {"RelaunchKeepsPrefsResetsShared",
     "boot\nset Counter.shared true\npref int coins 3\nrelaunch\nexpect pref int coins 3\nexpect field Counter.shared false\n"
     "expect text /UI/Readout \"Count 0\"",
     0, ""},
    {"NotificationsCountWithOrWithoutTheGame", "expect notifications 0\nboot\nexpect notifications 0\nprint notifications", 0, ""},
    {"InputCommands", "boot\njoystick 0.5 -1\naxis Horizontal 1\nkey Space down\ntouch 1 10 20 began\nframes 1", 0, ""},

    {"FieldsStandForTheirWidgets",
     "boot\nset Counter@Counter.volume 0.25\nexpect value Counter@Counter.volume 0.25\nexpect value /UI/Volume 0.25\n"
     "set Counter@Counter.nameInput \"Ann\"\nexpect text /UI/Name \"Ann\"\nexpect text Counter@Counter.nameInput \"Ann\"\n"
     "click Counter@Counter.plus\nexpect field Counter@Counter.count 2\nexpect interactable Counter@Counter.plus",
     0, ""},
    {"SetFieldWritesTheReferenceItself",
     "boot\nset field Counter@Counter.volume null\nexpect field Counter@Counter.volume null\n"
     "set field Counter@Counter.volume /UI/Volume\nexpect field Counter@Counter.volume /UI/Volume\n"
     "set field Counter@Counter.speed 2\nexpect value Counter@Counter.speed 2",
     0, ""},
    {"SetFieldNeedsAField", "boot\nset field /UI/Volume 3", 2, "t.hscript:2: /UI/Volume is not a field"},
    {"SetFieldChecksTheClass", "boot\nset field Counter@Counter.volume /UI/Bar", 2, "t.hscript:2: /UI/Bar is not a Slider"},

    // Failed expectations: status 1, expected and actual.
    {"WrongScene", "boot\nexpect scene 3", 1, "t.hscript:2: expected scene 3, got scene 0"},
    {"WrongText", "boot\n\nexpect text /UI/Readout \"Count 9\"", 1, "t.hscript:3: expected text \"Count 9\", got \"Count 0\""},
    {"WrongPref", "pref float speed 2.5\nexpect pref int speed 2", 1, "t.hscript:2: expected pref int speed 2, got pref float speed 2.5"},
    {"SongSilent", "boot\nexpect playing /Song", 1, "t.hscript:2: expected /Song playing, got not playing"},
    {"ListenerVolumeDiffers", "boot\nexpect listener-volume 0", 1, "t.hscript:2: expected listener volume 0, got 1"},
    {"MissingLog", "boot\nexpect log \"never\"", 1, "t.hscript:2: expected a log line containing \"never\", got none"},
    {"WaitTimesOut", "boot\nwait-until active /UI/Panel within 0.5", 1,
     "t.hscript:2: expected /UI/Panel active within 0.5 s, got inactive"},
    {"FieldDiffers", "boot\nexpect field Counter@Counter.count 4", 1, "t.hscript:2: expected Counter@Counter.count = 4, got 0"},
    {"NotificationsDiffer", "boot\nexpect notifications 2", 1, "t.hscript:2: expected 2 scheduled notification(s), got 0"},
    {"BrowserOpenedNothing", "boot\nexpect browser-opened \"https://x.example\"", 1,
     "t.hscript:2: expected \"https://x.example\" opened last in the browser, got no address opened"},
    {"NoLoadSincePrevious", "boot\nframes 1\nexpect loaded 0", 1, "t.hscript:3: expected a load of scene 0, got no load"},

    // Scripts that cannot run: status 2.
    {"UnknownCommand", "boot\nfly away", 2, "t.hscript:2: unknown command fly"},
    {"UnknownReference", "boot\nclick /UI/Nope", 2, "t.hscript:2: no loaded object at /UI/Nope"},
    {"UnknownClass", "boot\nexpect field Nope.count 1", 2, "t.hscript:2: unknown class Nope"},
    {"NotAnAudioSource", "boot\nexpect playing /UI/Readout", 2, "t.hscript:2: /UI/Readout is not an audio source"},
    {"AmbiguousClass", "boot\nexpect field Counter.count 1", 2,
     "t.hscript:2: 2 live instances of Counter: say which with #N or @NAME"},
    {"BadValue", "boot\nset /UI/Volume loud", 2, "t.hscript:2: expected a number, got loud"},
    {"NotBooted", "frames 3", 2, "t.hscript:1: the application is not running: boot it first"},
    {"UnclosedString", "boot\nexpect log \"oops", 2, "t.hscript:2: a string is not closed with \""},
    {"NotificationsCountIsANumber", "expect notifications some", 2, "t.hscript:1: expected a number, got some"},
    {"BrowserAddressIsAString", "expect browser-opened https://x.example", 2,
     "t.hscript:1: expected a string in double quotes, got https://x.example"},
    {"NotAButton", "boot\nclick /UI/Readout", 2, "t.hscript:2: /UI/Readout is not a button"},

    // The whole script is checked before its first line runs.
    {"UnknownCommandBeforeBoot", "fly away\nboot", 2, "t.hscript:1: unknown command fly"},
    {"UnknownCommandLate", "boot\nframes 1\n\nfrobnicate", 2, "t.hscript:4: unknown command frobnicate"},
    {"UnknownCondition", "boot\nexpect sunny", 2, "t.hscript:2: unknown condition sunny"},
    {"MissingArgument", "boot\nmove /UI to", 2, "t.hscript:2: usage: move REF to REF2"},
    {"WrongChoice", "boot\nkey Space sideways", 2, "t.hscript:2: usage: key NAME down|up"},
    {"PrefForms", "pref bool x true", 2,
     "t.hscript:1: usage: pref int KEY N | pref float KEY X | pref string KEY \"S\""},
    {"StringWanted", "boot\nexpect log never", 2, "t.hscript:2: expected a string in double quotes, got never"},
    {"WaitConditionChecked", "boot\nwait-until scene x within 2", 2, "t.hscript:2: expected a number, got x"},
    {"ServiceLineChecked", "boot\nclock \"2026-13-45 99:00\"", 2, "t.hscript:2: usage: clock \"YYYY-MM-DD HH:MM\""},

    // Numbers that are not finite, and durations past their bound, are script errors.
    {"AdvanceInfinite", "boot\nadvance inf", 2, "t.hscript:2: expected a finite number, got inf"},
    {"AdvancePastBound", "boot\nadvance 1e308", 2, "t.hscript:2: expected seconds from 0 to 3600, got 1e308"},
    {"AdvanceBackwards", "boot\nadvance -1", 2, "t.hscript:2: expected seconds from 0 to 3600, got -1"},
    {"FpsInfinite", "fps inf\nboot", 2, "t.hscript:1: expected a finite number, got inf"},
    {"FpsPastBound", "fps 100000\nboot", 2, "t.hscript:1: fps must be from 1 to 1000, got 100000"},
    {"WithinInfinite", "boot\nwait-until active /UI/Panel within inf", 2, "t.hscript:2: expected a finite number, got inf"},
    {"WithinNan", "boot\nwait-until active /UI/Panel within nan", 2, "t.hscript:2: expected a finite number, got nan"},
    {"FramesPastBound", "boot\nframes 2000000000", 2, "t.hscript:2: frames must be from 0 to 216000, got 2000000000"},
    {"AdsLatencyPastBound", "ads latency 1e9", 2, "t.hscript:1: expected seconds from 0 to 3600, got 1e9"},
    {"JoystickInfinite", "boot\njoystick inf 0", 2, "t.hscript:2: expected a finite number, got inf"},
    {"ValueNan", "boot\nexpect value /UI/Volume nan", 2, "t.hscript:2: expected a finite number, got nan"},

    // An error line of the game fails the script unless it expects or allows it.
    {"UnexpectedError", "boot\ncall Counter@Counter.Break\nframes 1", 1,
     "t.hscript:2: expected no error the script did not expect (expect log, allow-error), got error \"Counter: broke\""},
    {"ErrorExpectedAfter", "boot\ncall Counter@Counter.Break\nframes 1\nexpect log \"Counter: broke\"", 0, ""},
    {"ErrorCountedAfter", "boot\nmark\ncall Counter@Counter.Break\nexpect log-count \"broke\" 1", 0, ""},
    {"ErrorAwaited", "boot\ncall Counter@Counter.Break\nwait-until log \"broke\" within 1", 0, ""},
    {"ErrorAllowedBefore", "allow-error \"broke\"\nboot\ncall Counter@Counter.Break\nrelaunch\ncall Counter@Counter.Break", 0, ""},
    {"ErrorAllowedTooLate", "boot\ncall Counter@Counter.Break\nallow-error \"broke\"", 1,
     "t.hscript:2: expected no error the script did not expect (expect log, allow-error), got error \"Counter: broke\""},
    {"ErrorBeforeTheMarkIsNotExpected", "boot\ncall Counter@Counter.Break\nmark\nexpect no-log \"broke\"", 1,
     "t.hscript:2: expected no error the script did not expect (expect log, allow-error), got error \"Counter: broke\""},
    {"ErrorOfAnEarlierRunIsNotExpectedLater", "boot\ncall Counter@Counter.Break\nrelaunch\ncall Counter@Counter.Break\n"
     "expect log \"broke\"", 1,
     "t.hscript:2: expected no error the script did not expect (expect log, allow-error), got error \"Counter: broke\""},
};

class ConsoleScripts : public ::testing::TestWithParam<ConsoleCase> {};

// The message is compared in full, so rewording a console message means changing its row.
// Successful rows have an empty message, which also catches a script that passes but still reports
// something.
TEST_P(ConsoleScripts, StatusAndMessage) {
    const ConsoleCase& c = GetParam();
    const Outcome o = runScript(c.script);
    EXPECT_EQ(o.status, c.status) << o.message;
    EXPECT_EQ(o.message, c.message);
}

// Names each test after its row, so a failure shows the row's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, ConsoleScripts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The preferences work without a boot. After C++ has read the literal, the script holds two
// backslashes between A and B; the console reads them as one, and one is printed.
TEST(ConsolePrint, PrefsAreSortedInTheFormOfThePrefCommand) {
    const Outcome o = runScript("pref int coins 2000\npref string name \"A \\\\ B\"\npref float speed 0.5\nprint prefs");
    EXPECT_EQ(o.status, 0) << o.message;
    EXPECT_EQ(o.out, "pref int coins 2000\npref string name \"A \\ B\"\npref float speed 0.5\n");
}

TEST(ConsoleCheck, AMalformedLineRunsNothingBeforeIt) {
    std::string script = "pref int coins 5\nprint prefs\nboot\n";
    for (int i = 4; i < 40; ++i) script += "frames 1\n";
    script += "advance soon\n";
    const Outcome o = runScript(script);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.message, "t.hscript:40: expected a number, got soon");
    EXPECT_EQ(o.out, "");  // not even line 2 ran
}

TEST(ConsolePrint, CommandsListEveryUsageFromTheTable) {
    const Outcome o = runScript("print commands");
    EXPECT_EQ(o.status, 0) << o.message;
    // Each usage ends with its newline, so a longer usage that merely begins the same way does not
    // satisfy the check.
    for (const char* usage : {"advance SECONDS\n", "allow-error \"S\"\n", "wait-until CONDITION [within SECONDS]\n",
                              "ads fill banner|mrec|interstitial|rewarded|appopen|all on|off\n", "expect value REF X [TOL]\n",
                              "expect notifications N\n", "pref string KEY \"S\"\n"})
        EXPECT_NE(o.out.find(usage), std::string::npos) << usage << " in\n" << o.out;
}

TEST(ConsolePrint, TreeShowsObjectsActiveFlagsAndComponents) {
    const Outcome o = runScript("boot\nprint tree");
    // The component list stands in brackets after the object's name, and the newline shows that
    // nothing follows it.
    EXPECT_NE(o.out.find("Counter [Counter]\n"), std::string::npos) << o.out;
    // Two spaces of indent show that Panel is one level down, under UI. It has no components, so
    // only the inactive mark follows.
    EXPECT_NE(o.out.find("  Panel (inactive)\n"), std::string::npos) << o.out;
}

TEST(UnitFixtures, AnErrorLineTheTestDidNotAllowFailsIt) {
    Log log;
    // Keeps the deliberate error out of the test run's own output.
    log.setEchoToStderr(false);
    log.warning("a warning is no failure");
    log.error("Counter: broke");
    ExpectedErrors expected;
    // Catches the failure that check() raises, so this test passes because of it. The macro wants
    // exactly one failure, so the warning logged above must not cause another.
    EXPECT_NONFATAL_FAILURE(expected.check(log), "an error line the test did not expect: Counter: broke");
    expected.allow("broke");
    // Runs over the same log again: the error is still there, but the allowed text is part of it,
    // so no failure is raised this time.
    expected.check(log);
}

/// Runs the command line and returns its status and standard output.
std::pair<int, std::string> commandLine(const std::string& args) {
    // Collects standard output through the pipe until the program closes it. Standard error is
    // discarded, so callers can judge failures by status and output alone.
    std::string out;
    FILE* p = popen((haulage::testing::haulageBinary().string() + " " + args + " 2>/dev/null").c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    const int status = p ? pclose(p) : -1;
    // Gives the exit status after a normal exit and -1 otherwise, including when the command could
    // not be started.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(CommandLine, EachScriptRunsInFreshStateAndTheLastLineCounts) {
    // The game binary knows only its own classes: a scene of a single text.
    const fs::path root = fs::path(::testing::TempDir()) / ("haulage-cli-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes.json") << R"({ "scenes": [ { "index": 0, "file": "scenes/t.json" } ] })";
    // Uses a built-in text component, because the Counter above is registered in the test program
    // and unknown to the game binary.
    std::ofstream(root / "scenes/t.json")
        << R"({ "scene": "T", "objects": [ { "name": "Label", "components": [ { "class": "Text", "text": "hi" } ] } ] })";
    const fs::path a = root / "a.hscript", b = root / "b.hscript", bad = root / "bad.hscript";
    // Leaves two traces, a preference and a changed label, that the second script would notice if
    // state carried over.
    std::ofstream(a) << "pref int coins 7\nboot\nset /Label:Text.text \"changed\"\nexpect pref int coins 7\n";
    // Passes only from a fresh start: no coins and the label back at "hi", although it runs second
    // in the same command.
    std::ofstream(b) << "boot\nexpect no-pref coins\nexpect text /Label \"hi\"\n";
    std::ofstream(bad) << "boot\nexpect scene 4\n";
    const std::string assetsArg = " --assets " + root.string();
    auto [status, out] = commandLine("script " + a.string() + " " + b.string() + assetsArg);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "2 passed, 0 failed\n");

    // A failing script gives status 1 and its message comes before the totals, with the path as it
    // was given on the command line.
    std::tie(status, out) = commandLine("script " + a.string() + " " + bad.string() + assetsArg);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, bad.string() + ":2: expected scene 4, got scene 0\n1 passed, 1 failed\n");

    // An unknown subcommand ends with 2, which keeps misuse apart from the 1 of a failed script.
    std::tie(status, out) = commandLine("frobnicate");
    EXPECT_EQ(status, 2);
    std::tie(status, out) = commandLine("--version");
    EXPECT_EQ(status, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(out.rfind("haulage ", 0), 0u);
    fs::remove_all(root);
}

TEST(CommandLine, VersionNamesTheCommitAndTheLibraries) {
    auto [status, out] = commandLine("--version");
    EXPECT_EQ(status, 0);
    // Takes the text up to the first newline, so the commit must stand on the first line and not
    // among the libraries.
    const std::string first = out.substr(0, out.find('\n'));
    EXPECT_EQ(first.rfind("haulage ", 0), 0u) << out;
    EXPECT_NE(first.find(" (commit "), std::string::npos) << out;
    // Rejects an empty commit, which the check before it would let through.
    EXPECT_EQ(first.find("(commit )"), std::string::npos) << out;
    // The leading newline requires each library to begin its own line. Of the versions only
    // SQLite's major number is fixed, so library updates do not break the test.
    for (const char* library : {"\nSQLite 3.", "\nBullet ", "\nfmt "}) EXPECT_NE(out.find(library), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.find("\n\n"), std::string::npos) << out;
}

TEST(CommandLine, NotificationsListsWhatTheDataDirectoryKeeps) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("haulage-cli-notifications-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The directory exists but holds no notification file yet. That counts as nothing scheduled,
    // with status 0, not as an error.
    auto [status, out] = commandLine("notifications --data-dir " + dir.string());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "no notifications are scheduled\n");

    // Written here through the class and read back by the separate binary, so the saved format is
    // tested along with the listing.
    NotificationBook book;
    book.permissions["android.permission.POST_NOTIFICATIONS"] = true;
    book.channels.push_back({"daily_reminder_channel", "Daily Reminders", "Reminders.", 3});
    LocalTime noon, later;
    // Parsed without seconds but listed with them: 12:00 comes out as 12:00:00.
    LocalTime::parse("2026-06-02 12:00", noon);
    LocalTime::parse("2026-06-03 12:00", later);
    // The quotes inside the body come out with backslashes. The leading number and the sound-like
    // "default" entries do not appear in the listing.
    book.scheduled.push_back({2, "daily_reminder_channel", {"We miss you!", "Say \"hi\"", "default", "default", noon}});
    // Characters outside ASCII must come out unchanged, not as escapes.
    book.scheduled.push_back({3, "daily_reminder_channel", {"\u26FD Go", "\U0001F69A", "default", "", later}});
    book.save(dir / NotificationBook::kFileName);
    std::tie(status, out) = commandLine("notifications --data-dir " + dir.string());
    EXPECT_EQ(status, 0);
    // The order is permissions, then channels, then scheduled entries, one to a line. The
    // channel's closing 3 is the number given to it above.
    EXPECT_EQ(out,
              "permission android.permission.POST_NOTIFICATIONS granted\n"
              "channel daily_reminder_channel \"Daily Reminders\" 3\n"
              "2026-06-02 12:00:00 daily_reminder_channel \"We miss you!\" \"Say \\\"hi\\\"\"\n"
              "2026-06-03 12:00:00 daily_reminder_channel \"\u26FD Go\" \"\U0001F69A\"\n");

    // Replaces the saved file with JSON that breaks off. The arguments are fine and only the
    // content is unreadable, so the status is 1 rather than 2, and nothing goes to standard
    // output.
    std::ofstream(dir / NotificationBook::kFileName) << "[1, 2";
    std::tie(status, out) = commandLine("notifications --data-dir " + dir.string());
    EXPECT_EQ(status, 1);  // and says why on standard error
    EXPECT_EQ(out, "");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace haulage::testing
