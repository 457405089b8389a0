/*
 * Runs automation scripts against a Session, driven by two tables: commands, which act, and
 * conditions, which compare the application's state with what the script expects. run() checks the
 * whole script against both tables, then executes its lines in order and stops at the first that
 * fails. A condition fills in an expected and a got text, which expect and wait-until turn into a
 * Failure. Commands and conditions share the log mark, the scene load counts and the times of the
 * last wait, so the order of script lines matters. Logged errors are gathered on the side and
 * judged after the last line.
 */
#include "platform/automation/console.h"

#include <cmath>
#include <functional>
#include <map>

#include <fmt/format.h>

#include "platform/automation/references.h"
#include "platform/automation/screenshot_command.h"
#include "platform/automation/service_commands.h"
#include "platform/input/input.h"
#include "platform/media/audio_source.h"
#include "platform/media/media_system.h"
#include "platform/scene/object_listing.h"
#include "platform/scene/scenes.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace haulage {

namespace {

// Limit for a wait-until without a within part, in seconds of the runtime's real clock.
constexpr double kDefaultWaitBound = 60.0;

double number(const ScriptToken& t, int line) { return scriptNumber(t, line); }

std::int32_t whole(const ScriptToken& t, int line) { return scriptWhole(t, line); }

std::string quote(const std::string& s) { return "\"" + s + "\""; }

// Writes an entry in the form of a pref command. std::visit picks the overload by the type the
// entry holds, so each stored type needs its own overload here.
std::string prefLine(const SettingsStore::Entry& e) {
    struct Printer {
        const std::string& key;
        std::string operator()(std::int32_t v) const { return fmt::format("pref int {} {}", key, v); }
        std::string operator()(float v) const { return fmt::format("pref float {} {}", key, v); }
        std::string operator()(const std::string& v) const { return fmt::format("pref string {} {}", key, quote(v)); }
    };
    return std::visit(Printer{e.key}, e.value);
}

// Gives the got text of the pref conditions. The type is looked up first because each getter reads
// one type only; a missing key yields the same words that no-pref uses as its expected text.
std::string describePref(SettingsStore& store, const std::string& key) {
    auto type = store.typeOf(key);
    if (!type) return "no pref " + key;
    switch (*type) {
        case SettingsStore::Type::Int: return fmt::format("pref int {} {}", key, store.getInt(key));
        case SettingsStore::Type::Float: return fmt::format("pref float {} {}", key, store.getFloat(key));
        case SettingsStore::Type::String: return fmt::format("pref string {} {}", key, quote(store.getString(key)));
    }
    return "?";
}

/// A script token read as a value of `type`.
Value parseValue(Runtime& rt, const FieldType& type, const ScriptToken& t, int line) {
    using K = FieldType::Kind;
    // The field's declared type decides how the token is read, not its look: `5` becomes an
    // integer for one field and a float for another. A token that does not suit the type raises a
    // ScriptError, so a caller gets a value of the right kind or none.
    switch (type.kind) {
        case K::Bool:
            if (t.quoted || (t.text != "true" && t.text != "false")) throw ScriptError(line, "expected true or false, got " + t.text);
            return Value(t.text == "true");
        case K::Int: return Value(whole(t, line));
        case K::Float: return Value(static_cast<float>(number(t, line)));
        case K::String:
            if (!t.quoted) throw ScriptError(line, "expected a string in double quotes, got " + t.text);
            return Value(t.text);
        case K::Enum:
            // Names must match exactly, capitals included. Leaving the loop means no name matched,
            // and the error then describes the type.
            for (auto& [name, v] : type.enumValues)
                if (name == t.text) return Value(static_cast<std::int32_t>(v));
            throw ScriptError(line, fmt::format("expected {}, got {}", type.describe(), t.text));
        case K::Ref: {
            // Only the bare word null clears a reference; in quotes it is looked up like other
            // names.
            if (t.text == "null" && !t.quoted) return Value(Ref{});
            Target target = resolveReference(rt, t.text, line);
            Trackable* found = target.component ? static_cast<Trackable*>(target.component) : target.standsForObject();
            // A type without an accepts function takes whatever was found. Otherwise, when the
            // target itself does not suit, the components of its object are tried in order and the
            // first accepted one is used. That lets a script name an object where the field wants
            // one of its components; with several suitable components, their order on the object
            // decides.
            if (type.accepts && found && !type.accepts(found)) {
                found = nullptr;
                if (Object* o = target.standsForObject())
                    for (auto& c : o->components())
                        if (type.accepts(c.get())) {
                            found = c.get();
                            break;
                        }
            }
            if (!found) throw ScriptError(line, fmt::format("{} is not a {}", t.text, type.refClass));
            return Value(Ref{found->trackId()});
        }
        case K::Vec2:
        case K::Vec3: {
            // "x,y" or "x,y,z", no spaces.
            std::vector<float> parts;
            std::size_t start = 0;
            // The `<=` gives a trailing comma an empty last piece, which number() refuses; with
            // `<`, `1,2,` would pass as two numbers. For `1,2` the first piece ends at index 1,
            // start becomes 2, and the last substr gets a huge count that is cut at the end of the
            // text.
            while (start <= t.text.size()) {
                const auto comma = t.text.find(',', start);
                parts.push_back(static_cast<float>(number(ScriptToken{t.text.substr(start, comma - start), false}, line)));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            const std::size_t want = type.kind == K::Vec2 ? 2 : 3;
            // The pieces are read as unquoted tokens, so quotes around the whole token have to be
            // caught here.
            if (t.quoted || parts.size() != want)
                throw ScriptError(line, fmt::format("expected {} numbers as x,y{}, got {}", want, want == 3 ? ",z" : "", t.text));
            return want == 2 ? Value(Vec2(parts[0], parts[1])) : Value(Vec3(parts[0], parts[1], parts[2]));
        }
        // Kinds without a case above have no written form, so a field of such a kind can be
        // neither set nor compared from a script.
        default: throw ScriptError(line, fmt::format("a {} cannot be written in a script", type.describe()));
    }
}

// Floats get a tolerance that grows with b, the wanted value: 0.000001 up to 1, and 0.001 at 1000.
// References are equal when their ids resolve to the same thing, even if the ids differ.
// Everything else goes through plain ==, so floats inside a vector get no tolerance from this
// function.
bool sameValue(const Value& a, const Value& b) {
    if (auto* x = a.get<float>())
        if (auto* y = b.get<float>()) return std::abs(*x - *y) <= 1e-6f * std::max(1.0f, std::abs(*y));
    if (auto* r = a.get<Ref>())
        if (auto* s = b.get<Ref>()) return Trackable::resolve(r->id) == Trackable::resolve(s->id);
    return a == b;
}

void writeField(const Target& t, const Value& v, int line) {
    Value whole = v;
    // A list element cannot be set alone: the whole list is read, one entry is replaced, and the
    // list is written back through the field's setter. The index must already lie inside the list,
    // as it is not tested here.
    if (t.index) {
        ValueList list = t.field->get(t.fieldOwner).as<ValueList>();
        list[*t.index] = v;
        whole = Value(std::move(list));
    }
    // The setter reports trouble as text, and an empty string means success.
    if (auto err = t.field->set(t.fieldOwner, whole); !err.empty()) throw ScriptError(line, t.text + ": " + err);
}

// Prints depth first, with two spaces per level. The mark `(inactive)` tells the object's own flag
// only, so a child that is off merely because of its parent is not marked. Component names follow
// as ` [A, B]`, and nothing is added when there are none.
void printTree(std::ostream& out, Object& o, int depth) {
    std::string comps;
    for (auto& c : o.components()) comps += (comps.empty() ? " [" : ", ") + std::string(c->className());
    if (!comps.empty()) comps += "]";
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name() << (o.activeSelf() ? "" : " (inactive)") << comps
        << "\n";
    for (std::size_t i = 0; i < o.transform().childCount(); ++i) printTree(out, o.transform().child(i).object(), depth + 1);
}

// Calls the trigger callbacks directly, without moving anything: the trigger's behaviours hear
// first, then those of the other object, provided that object still exists.
void deliverTrigger(Object& trigger, Object& other, bool enter) {
    auto send = [enter](Object& to, Object& from) {
        // The live behaviours are gathered before the first call because a callback may add or
        // remove components, which would upset a loop over the component list. Handles instead of
        // pointers let the second loop notice what an earlier callback destroyed or switched off,
        // and skip it.
        std::vector<Handle<Behaviour>> live;
        for (auto& c : to.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isLive()) live.emplace_back(b);
        const Handle<Object> fromHandle(from);
        for (auto& h : live) {
            Behaviour* b = h.get();
            if (!b || !b->isLive() || !fromHandle) continue;
            if (enter) b->onTriggerEnter(from);
            else b->onTriggerLeave(from);
        }
    };
    const Handle<Object> otherHandle(other);
    send(trigger, other);
    if (otherHandle) send(other, trigger);
}

}  // namespace


// self_ holds this console's address, and the hooks below keep only weak pointers to it. The
// console therefore has to stay where it was built for as long as the session can create runtimes
// or log.
Console::Console(Session& session, std::string fileName, std::ostream& out)
    : session_(session), file_(std::move(fileName)), out_(out), self_(std::make_shared<Console*>(this)) {
    // Every error-level line the game writes is kept, with the script line that was running,
    // until the script expects it (expect log) or allowed it beforehand (allow-error). The
    // session may outlive the console (and write while it shuts down): the sink asks first.
    session_.onRuntimeCreated([weak = std::weak_ptr<Console*>(self_)](Runtime& rt) {
        auto self = weak.lock();
        if (!self) return;
        // Numbers the runtimes in order of creation. Log positions count within one runtime's log,
        // so expectErrors() needs this number to keep an old runtime's errors apart from the
        // current one's.
        const int runtime = ++(*self)->runtimes_;
        Log& log = rt.log();
        log.addSink([weak, runtime, &log](const LogLine& line) {
            auto self = weak.lock();
            if (!self || line.level != LogLevel::Error) return;
            Console& c = **self;
            // Stores the log position for comparison with the mark, and the script line being
            // executed so that a later failure can point to it.
            ErrorLine e{runtime, log.mark(), c.currentLine_, line.text};
            // An allowed error is still stored, only already flagged as expected. The list is
            // consulted at the moment of logging, so an allow-error line has no effect on errors
            // that came before it.
            for (const std::string& allowed : c.allowedErrors_)
                if (line.text.find(allowed) != std::string::npos) e.expected = true;
            c.errors_.push_back(std::move(e));
        });
    });
}

// Destroying self_ makes the weak pointers in the hooks expire, and from then on they return at
// once.
Console::~Console() = default;

// Commands and conditions that need a running application get their runtime through here, so using
// one before boot or after quit ends as a ScriptError with the line's number.
Runtime& Console::runtime(int line) {
    if (!session_.running()) throw ScriptError(line, "the application is not running: boot it first");
    return session_.runtime();
}

const std::vector<std::pair<std::string, Console::Command>>& Console::commands() {
    using Tokens = std::vector<ScriptToken>;
    // Built once, on first use, and shared by all consoles, which is why the functions capture no
    // console and receive it as an argument. Lookup goes by name, so a command's usages belong in
    // one entry. The order of the entries is also the order of help().
    static const std::vector<std::pair<std::string, Command>> table = [] {
        std::vector<std::pair<std::string, Command>> t;
        auto add = [&t](std::vector<std::string> usages, std::function<void(Console&, const ScriptLine&)> run,
                        std::function<void(const ScriptLine&)> check = {}) {
            // The name comes from the first usage, so all usages passed together must begin with
            // the same word. If check is left empty, Console::check() tests the line against the
            // forms instead.
            Command c;
            for (auto& u : usages) c.forms.emplace_back(u);
            c.run = std::move(run);
            c.check = std::move(check);
            t.emplace_back(c.forms.front().name, std::move(c));
        };

        // ---- Setting up ----
        add({"expect CONDITION"},
            [](Console& c, const ScriptLine& l) {
                const Tokens cond(l.tokens.begin() + 1, l.tokens.end());
                c.conditionLoadsFrom_ = c.loadsBeforePrevious_;
                std::string expected, got;
                // A Failure means the application did not behave as expected and gives result 1; a
                // ScriptError means the script itself cannot be carried out and gives result 2.
                if (!c.holds(cond, l.number, expected, got)) throw Failure{l.number, "expected " + expected + ", got " + got};
            },
            [](const ScriptLine& l) {
                // checkCondition() reads the first token of the condition, so there must be one.
                if (l.tokens.size() < 2) throw ScriptError(l.number, "usage: expect CONDITION");
                checkCondition(Tokens(l.tokens.begin() + 1, l.tokens.end()), l.number);
            });
        add({"allow-error \"S\""}, [](Console& c, const ScriptLine& l) {
            // Allows the error lines containing S from now on.
            c.allowedErrors_.push_back(l.tokens[1].text);
        });
        add({"pref int KEY N", "pref float KEY X", "pref string KEY \"S\""}, [](Console& c, const ScriptLine& l) {
            const auto& tk = l.tokens;
            SettingsStore& store = c.session_.store();
            // The form check has already limited this word to int, float or string, so the last
            // branch can only be string.
            if (tk[1].text == "int") store.setInt(tk[2].text, whole(tk[3], l.number));
            else if (tk[1].text == "float") store.setFloat(tk[2].text, static_cast<float>(number(tk[3], l.number)));
            else store.setString(tk[2].text, tk[3].text);
        });
        // Stores the time per frame, 0.02 s for `fps 50`. The check below keeps zero and negative
        // rates from reaching the division.
        add({"fps N"},
            [](Console& c, const ScriptLine& l) { c.session_.setFrameTime(1.0 / number(l.tokens[1], l.number)); },
            [](const ScriptLine& l) {
                if (l.tokens.size() != 2) throw ScriptError(l.number, "usage: fps N");
                const double fps = number(l.tokens[1], l.number);
                if (fps < kLowestScriptFps || fps > kHighestScriptFps)
                    throw ScriptError(l.number, fmt::format("fps must be from {} to {}, got {}", kLowestScriptFps,
                                                            kHighestScriptFps, l.tokens[1].text));
            });
        // Only neighbouring usages with the same first word are merged into one command. The list
        // must keep such usages together, or a second entry of the same name would appear.
        for (const std::string& usage : serviceCommandUsages()) {
            const std::string name = CommandForm(usage).name;
            if (!t.empty() && t.back().first == name) {
                t.back().second.forms.emplace_back(usage);
                continue;
            }
            // The check performs the command on a throwaway simulation, so its errors show up
            // before the script has changed anything. That simulation is new for each line, which
            // means a service command must be acceptable without the effects of earlier lines.
            // Calling commands() inside is fine because this function runs only once the table is
            // complete; a call during building would re-enter the initialization of the static.
            add({usage}, [](Console& c, const ScriptLine& l) { runServiceCommand(c.session_.simulation(), l); },
                [](const ScriptLine& l) {
                    // The command itself on a simulated world of its own, then its forms.
                    Simulation scratch;
                    runServiceCommand(scratch, l);
                    for (auto& [n, cmd] : commands())
                        if (n == l.tokens[0].text) checkForms(cmd.forms, l.tokens, 0, l.number);
                });
        }

        // ---- Running ----
        add({"boot"}, [](Console& c, const ScriptLine&) {
            c.session_.boot();
            // The old mark counted lines of an earlier runtime's log. Zero makes the log
            // conditions look at the new runtime's log from its beginning; relaunch and a starting
            // load do the same.
            c.logMark_ = 0;
        });
        add({"quit"}, [](Console& c, const ScriptLine&) { c.session_.quit(); });
        add({"relaunch"}, [](Console& c, const ScriptLine&) {
            c.session_.relaunch();
            c.logMark_ = 0;
        });
        add({"load N"}, [](Console& c, const ScriptLine& l) {
            const int n = l.number;
            const int index = whole(l.tokens[1], n);
            if (!c.session_.running()) {
                // Starting in a scene: the run begins there, without passing through build index 0.
                c.session_.boot(index);
                c.logMark_ = 0;
                // The result of boot() is not enough to tell a bad index, so the scene that is
                // current afterwards is compared with the one asked for.
                if (c.session_.runtime().scenes().current() != index)
                    throw ScriptError(n, fmt::format("no scene has build index {}", index));
                return;
            }
            Runtime& rt = c.session_.runtime();
            // In a running application the index is tested before the load is requested, and one
            // frame runs before the next script line. The log mark stays, as the runtime and its
            // log are the same.
            if (!rt.scenes().has(index)) throw ScriptError(n, fmt::format("no scene has build index {}", index));
            rt.scenes().load(index);
            rt.frame();
        });
        add({"screenshot FILE"}, [](Console& c, const ScriptLine& l) { runScreenshotCommand(c.session_, l); }, checkScreenshotCommand);
        add({"frames N"},
            [](Console& c, const ScriptLine& l) {
                Runtime& rt = c.runtime(l.number);
                const int count = whole(l.tokens[1], l.number);
                // Running is tested before each frame, so a quit ends the loop early without an
                // error and the runtime is not used after it.
                for (int i = 0; i < count && c.session_.running(); ++i) rt.frame();
            },
            [](const ScriptLine& l) {
                // A command's own check replaces the form check, so it has to count the tokens
                // itself before reading tokens[1].
                if (l.tokens.size() != 2) throw ScriptError(l.number, "usage: frames N");
                const int count = whole(l.tokens[1], l.number);
                if (count < 0 || count > kMostScriptFrames)
                    throw ScriptError(l.number, fmt::format("frames must be from 0 to {}, got {}", kMostScriptFrames, count));
            });
        add({"advance SECONDS"}, [](Console& c, const ScriptLine& l) {
            Runtime& rt = c.runtime(l.number);
            // Runs whole frames until the real clock reaches the target, so it may overshoot by
            // part of a frame. The 1e-9 absorbs rounding: if each frame adds 0.02 s, `advance 0.1`
            // takes 5 frames even when the sum ends a hair below 0.1. `advance 0` runs no frame.
            const double until = rt.time().realClock() + scriptSeconds(l.tokens[1], l.number);
            while (c.session_.running() && rt.time().realClock() + 1e-9 < until) rt.frame();
        });
        add({"wait-until CONDITION [within SECONDS]"}, [](Console& c, const ScriptLine& l) { c.waitUntil(l); },
            [](const ScriptLine& l) {
                Tokens cond(l.tokens.begin() + 1, l.tokens.end());
                // The time limit is recognised by its place, second from the end, and must be
                // split off exactly as waitUntil() does it. From `text REF "S" within 5` the first
                // three tokens remain as the condition. A quoted "within" is an ordinary string.
                // `wait-until within 5` leaves nothing and gets the usage error.
                if (cond.size() >= 2 && cond[cond.size() - 2].text == "within" && !cond[cond.size() - 2].quoted) {
                    scriptSeconds(cond.back(), l.number);
                    cond.resize(cond.size() - 2);
                }
                if (cond.empty()) throw ScriptError(l.number, "usage: wait-until CONDITION [within SECONDS]");
                checkCondition(cond, l.number);
            });
        add({"call REF.operation [ARG...]"}, [](Console& c, const ScriptLine& l) {
            const auto& tk = l.tokens;
            const int n = l.number;
            Runtime& rt = c.runtime(n);
            auto [ref, opName] = splitOperation(tk[1].text);
            if (opName.empty()) throw ScriptError(n, "call needs REF.operation");
            Target t = resolveReference(rt, ref, n);
            Component* comp = t.component;
            // A field that holds a reference stands for the component it refers to.
            if (!comp && t.isField())
                if (auto* r = t.value.get<Ref>()) comp = dynamic_cast<Component*>(Trackable::resolve(r->id));
            if (!comp) throw ScriptError(n, ref + " is not a behaviour or component");
            const OperationInfo* op = comp->classInfo().operation(opName);
            if (!op) throw ScriptError(n, fmt::format("{} has no bindable operation {}", comp->className(), opName));
            // The form guarantees at least two tokens, so the subtraction cannot wrap. It lets
            // through any number of arguments of any kind, so their count and types are tested
            // only here, while the script runs.
            if (tk.size() - 2 != op->params.size())
                throw ScriptError(n, fmt::format("{} takes {} argument(s), got {}", opName, op->params.size(), tk.size() - 2));
            ValueList args;
            for (std::size_t i = 0; i < op->params.size(); ++i) args.push_back(parseValue(rt, op->params[i], tk[2 + i], n));
            if (auto err = op->invoke(*comp, args); !err.empty()) throw ScriptError(n, err);
        });
        add({"click REF"}, [](Console& c, const ScriptLine& l) {
            Target t = resolveReference(c.runtime(l.number), l.tokens[1].text, l.number);
            auto* b = t.as<Button>();
            if (!b) throw ScriptError(l.number, l.tokens[1].text + " is not a button");
            b->click();
        });
        add({"set REF VALUE", "set field REF VALUE"}, [](Console& c, const ScriptLine& l) {
            const int n = l.number;
            Runtime& rt = c.runtime(n);
            // The forms differ in length, so four tokens can only be `set field`. A line such as
            // `set field 3` has three and is read as setting something called field.
            if (l.tokens.size() == 4) {  // "set field REF VALUE": the field itself, even one that refers to a widget
                Target t = resolveReference(rt, l.tokens[2].text, n);
                if (!t.isField()) throw ScriptError(n, l.tokens[2].text + " is not a field");
                writeField(t, parseValue(rt, *t.fieldType(), l.tokens[3], n), n);
                return;
            }
            const auto& tk = l.tokens;
            Target t = resolveReference(rt, tk[1].text, n);
            // A field that refers to an input field, drop-down or slider stands for it.
            const bool widget = t.as<InputField>() || t.as<Dropdown>() || t.as<Slider>();
            // Plain fields are written directly, as are references that lead to none of the three
            // widgets. A reference to a widget falls through to the branches below and changes the
            // widget's content; `set field` is the way to change the reference itself.
            if (t.isField() && !(t.value.is<Ref>() && widget)) {
                writeField(t, parseValue(rt, *t.fieldType(), tk[2], n), n);
            } else if (auto* input = t.as<InputField>()) {
                if (!tk[2].quoted) throw ScriptError(n, "an input field's text goes in double quotes");
                input->setText(tk[2].text);
            } else if (auto* drop = t.as<Dropdown>()) {
                drop->setValue(whole(tk[2], n));
            } else if (auto* slider = t.as<Slider>()) {
                slider->setValue(static_cast<float>(number(tk[2], n)));
            } else {
                throw ScriptError(n, tk[1].text + " is not an input field, drop-down, slider or field");
            }
        });
        // Both words share one function, which looks at the first token to tell them apart. They
        // still need an entry each, because commands are found by their first word.
        for (const char* usage : {"activate REF", "deactivate REF"})
            add({usage}, [](Console& c, const ScriptLine& l) {
                Object* o = resolveReference(c.runtime(l.number), l.tokens[1].text, l.number).standsForObject();
                if (!o) throw ScriptError(l.number, l.tokens[1].text + " is not an object");
                o->setActive(l.tokens[0].text == "activate");
            });
        add({"move REF to REF2"}, [](Console& c, const ScriptLine& l) {
            Runtime& rt = c.runtime(l.number);
            Object* o = resolveReference(rt, l.tokens[1].text, l.number).standsForObject();
            Object* dest = resolveReference(rt, l.tokens[3].text, l.number).standsForObject();
            if (!o || !dest) throw ScriptError(l.number, "move needs two objects");
            // Copies the position and nothing else. The destination is token 3, since token 2 is
            // the fixed word `to`.
            o->transform().setPosition(dest->transform().position());
        });
        for (const char* usage : {"enter TRIGGER with REF", "leave TRIGGER with REF"})
            add({usage}, [](Console& c, const ScriptLine& l) {
                Runtime& rt = c.runtime(l.number);
                Object* trigger = resolveReference(rt, l.tokens[1].text, l.number).standsForObject();
                Object* other = resolveReference(rt, l.tokens[3].text, l.number).standsForObject();
                if (!trigger || !other) throw ScriptError(l.number, l.tokens[0].text + " needs two objects");
                deliverTrigger(*trigger, *other, l.tokens[0].text == "enter");
            });
        add({"joystick H V"}, [](Console& c, const ScriptLine& l) {
            c.runtime(l.number).input().setJoystick(
                Vec2(static_cast<float>(number(l.tokens[1], l.number)), static_cast<float>(number(l.tokens[2], l.number))));
        });
        add({"axis NAME V"}, [](Console& c, const ScriptLine& l) {
            c.runtime(l.number).input().setAxis(l.tokens[1].text, static_cast<float>(number(l.tokens[2], l.number)));
        });
        add({"key NAME down|up"}, [](Console& c, const ScriptLine& l) {
            c.runtime(l.number).input().setKey(l.tokens[1].text, l.tokens[2].text == "down");
        });
        add({"touch ID X Y began|moved|stationary|ended|canceled"}, [](Console& c, const ScriptLine& l) {
            // The map and the usage above must list the same words. The form check admits only
            // those in the usage, so at() finds them all; a word added to the usage alone would
            // make at() throw while the script runs.
            static const std::map<std::string, TouchPhase> phases = {{"began", TouchPhase::Began},
                                                                     {"moved", TouchPhase::Moved},
                                                                     {"stationary", TouchPhase::Stationary},
                                                                     {"ended", TouchPhase::Ended},
                                                                     {"canceled", TouchPhase::Canceled}};
            const auto& tk = l.tokens;
            const int n = l.number;
            c.runtime(n).input().setTouch(whole(tk[1], n),
                                          Vec2(static_cast<float>(number(tk[2], n)), static_cast<float>(number(tk[3], n))),
                                          phases.at(tk[4].text));
        });
        for (const char* usage : {"pause", "resume"})
            add({usage}, [](Console& c, const ScriptLine& l) {
                c.runtime(l.number).deliverApplicationPause(l.tokens[0].text == "pause");
            });
        // From here on the log conditions and `print log` see only newer lines. Errors logged
        // before the mark can no longer be turned into expected ones, so their `expect log` has to
        // come before the mark.
        add({"mark"}, [](Console& c, const ScriptLine& l) { c.logMark_ = c.runtime(l.number).log().mark(); });
        add({"print prefs|tree|scene|log|ads|notifications|analytics|commands"}, [](Console& c, const ScriptLine& l) {
            const std::string& what = l.tokens[1].text;
            // The prefs and the commands can be printed without a running application, while tree,
            // scene and log go through runtime() and need one. The remaining words are handed to
            // printService() with the session.
            if (what == "prefs") {
                for (auto& e : c.session_.store().entries()) c.out_ << prefLine(e) << "\n";
            } else if (what == "tree") {
                Runtime& rt = c.runtime(l.number);
                // Persistent roots come before those of the scene.
                for (Realm realm : {Realm::Persistent, Realm::Scene})
                    for (Object* o : rt.world().roots(realm)) printTree(c.out_, *o, 0);
            } else if (what == "scene") {
                listObjects(c.out_, c.runtime(l.number).world().roots(Realm::Scene));
            } else if (what == "log") {
                const auto& lines = c.runtime(l.number).log().lines();
                for (std::size_t i = c.logMark_; i < lines.size(); ++i) c.out_ << formatLogLine(lines[i]) << "\n";
            } else if (what == "commands") {
                c.out_ << help();
            } else {
                printService(c.session_, what, c.out_);
            }
            // Flushing puts the text out before the next line runs, so it is not held back if that
            // line ends the program.
            c.out_.flush();
        });
        return t;
    }();
    return table;
}

// The caller must pass at least one token. Usage errors are shown with `expect ` in front, also
// when the condition stands in a wait-until.
void Console::checkCondition(const std::vector<ScriptToken>& cond, int line) {
    for (auto& [name, c] : conditions())
        if (name == cond[0].text) return checkForms(c.forms, cond, 0, line, "expect ");
    throw ScriptError(line, "unknown condition " + cond[0].text);
}

// Goes through every line without touching the session, so a typing error on the last line is
// found before the first one has any effect. References are not resolved here; whether they exist
// is known only while the script runs.
void Console::check(const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& l : lines) {
        const Command* found = nullptr;
        for (auto& [name, c] : commands())
            if (name == l.tokens[0].text) found = &c;
        if (!found) throw ScriptError(l.number, "unknown command " + l.tokens[0].text);
        if (found->check) found->check(l);
        else checkForms(found->forms, l.tokens, 0, l.number);
    }
}

std::string Console::help() {
    std::string out;
    for (auto& [name, c] : commands())
        for (const CommandForm& f : c.forms) out += f.usage + "\n";
    for (auto& [name, c] : conditions())
        for (const CommandForm& f : c.forms) out += "expect " + f.usage + "\n";
    return out;
}

// Gives result 2 for a line that cannot be carried out or throws some other exception, 1 for an
// unmet expectation, and a default Result when all went well. Messages begin with file and line,
// as in `smoke.txt:12: usage: fps N`, and no line after a failing one is executed.
Console::Result Console::run(const std::vector<ScriptLine>& lines) {
    try {
        check(lines);
    } catch (const ScriptError& e) {
        return {2, fmt::format("{}:{}: {}", file_, e.line, e.what())};
    }
    for (const ScriptLine& line : lines) {
        try {
            // Set before the line runs, so that errors logged meanwhile are recorded under its
            // number.
            currentLine_ = line.number;
            loadsBeforePrevious_ = loadsBeforeThis_;
            loadsBeforeThis_ = session_.running() ? session_.runtime().scenes().loadHistory().size() : 0;
            execute(line);
        } catch (const ScriptError& e) {
            return {2, fmt::format("{}:{}: {}", file_, e.line, e.what())};
        } catch (const Failure& f) {
            return {1, fmt::format("{}:{}: {}", file_, f.line, f.message)};
        } catch (const std::exception& e) {
            // These exceptions carry no script line, so the number of the line being executed is
            // used.
            return {2, fmt::format("{}:{}: {}", file_, line.number, e.what())};
        }
    }
    try {
        // Logged errors are judged only now because an `expect log` further down may still account
        // for them. When a line fails earlier, its own message is returned and these errors are
        // not mentioned.
        failOnUnexpectedErrors();
    } catch (const Failure& f) {
        return {1, fmt::format("{}:{}: {}", file_, f.line, f.message)};
    }
    return {};
}

// The first entry with the name runs. After check() the name is known to exist, so the throw below
// is only a guard.
void Console::execute(const ScriptLine& l) {
    for (auto& [name, c] : commands())
        if (name == l.tokens[0].text) return c.run(*this, l);
    throw ScriptError(l.number, "unknown command " + l.tokens[0].text);
}

// Flags every matching error, not just one, but only those of the current runtime that were logged
// at or after the mark. An `expect log` therefore cannot account for an error from before a
// relaunch.
void Console::expectErrors(const std::string& text) {
    for (ErrorLine& e : errors_)
        if (e.runtime == runtimes_ && e.index >= logMark_ && e.text.find(text) != std::string::npos) e.expected = true;
}

// Reports the first error nobody expected, under the script line that was running when it was
// logged rather than the last line of the script.
void Console::failOnUnexpectedErrors() {
    for (const ErrorLine& e : errors_)
        if (!e.expected)
            throw Failure{e.scriptLine, fmt::format("expected no error the script did not expect (expect log, allow-error), "
                                                    "got error \"{}\"",
                                                    e.text)};
}

const std::vector<std::pair<std::string, Console::Condition>>& Console::conditions() {
    using Tokens = std::vector<ScriptToken>;
    // Each function sets expected and got and returns whether the condition holds. The texts are
    // used only when it does not, so got may be left unset on success. In the tokens, c[0] is the
    // condition's own word and the arguments start at c[1].
    static const std::vector<std::pair<std::string, Condition>> table = [] {
        std::vector<std::pair<std::string, Condition>> t;
        auto add = [&t](std::vector<std::string> usages, decltype(Condition::holds) holds) {
            Condition c;
            for (auto& u : usages) c.forms.emplace_back(u);
            c.holds = std::move(holds);
            t.emplace_back(c.forms.front().name, std::move(c));
        };
        // The stored settings and the services' conditions work before boot too.
        add({"pref int KEY N", "pref float KEY X", "pref string KEY \"S\""},
            [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
                SettingsStore& store = self.session_.store();
                const std::string& type = c[1].text;
                const std::string& key = c[2].text;
                // Set before the types are compared, so a mismatch shows what is stored. The type
                // must match as well as the value: an int 1 does not satisfy `pref float KEY 1`.
                got = describePref(store, key);
                auto t = store.typeOf(key);
                if (type == "int") {
                    const auto v = whole(c[3], n);
                    expected = fmt::format("pref int {} {}", key, v);
                    return t == SettingsStore::Type::Int && store.getInt(key) == v;
                }
                if (type == "float") {
                    const double v = number(c[3], n);
                    expected = fmt::format("pref float {} {}", key, v);
                    // The stored float is compared with a double, so equality would fail for most
                    // fractions: 0.1 as a float is off by about 0.0000000015. The tolerance is
                    // 0.000001 up to 1 and grows with the value, to 0.0001 at 100.
                    return t == SettingsStore::Type::Float &&
                           std::abs(store.getFloat(key) - v) <= 1e-6 * std::max(1.0, std::abs(v));
                }
                expected = fmt::format("pref string {} {}", key, quote(c[3].text));
                return t == SettingsStore::Type::String && store.getString(key) == c[3].text;
            });
        add({"no-pref KEY"}, [](Console& self, const Tokens& c, int, std::string& expected, std::string& got) {
            expected = "no pref " + c[1].text;
            got = describePref(self.session_.store(), c[1].text);
            return !self.session_.store().hasKey(c[1].text);
        });
        for (const std::string& usage : serviceConditionUsages())
            add({usage}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
                // The result is dereferenced without a test, so serviceCondition() must know each
                // word that serviceConditionUsages() lists.
                return *serviceCondition(self.session_, c, n, expected, got);
            });

        add({"scene N"}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
            Runtime& rt = self.runtime(n);
            const int index = whole(c[1], n);
            expected = fmt::format("scene {}", index);
            got = fmt::format("scene {}", rt.scenes().current());
            return rt.scenes().current() == index;
        });
        add({"loaded N"}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
            const int index = whole(c[1], n);
            const auto& history = self.runtime(n).scenes().loadHistory();
            expected = fmt::format("a load of scene {}", index);
            std::string seen;
            // Where the search starts depends on the caller: expect begins with the loads of the
            // previous line, wait-until with those made since the wait began. With the history 0,
            // 2, 1 and a start of 1, `loaded 0` fails with `loads of 2, 1`. std::min keeps the
            // start within the history when that has become shorter, as a new runtime's may be.
            for (std::size_t i = std::min(self.conditionLoadsFrom_, history.size()); i < history.size(); ++i) {
                seen += (seen.empty() ? "" : ", ") + std::to_string(history[i]);
                if (history[i] == index) return true;
            }
            got = seen.empty() ? "no load" : "loads of " + seen;
            return false;
        });
        for (const char* usage : {"active REF", "inactive REF", "active-self REF", "inactive-self REF"})
            add({usage}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
                const std::string& what = c[0].text;
                Object* o = resolveReference(self.runtime(n), c[1].text, n).standsForObject();
                if (!o) throw ScriptError(n, c[1].text + " is not an object");
                // One function serves four words: the ending chooses between the object's own flag
                // and its state including its parents, the beginning gives the wanted state.
                // `inactive-self` makes own true and want false, since it does not start with
                // `active`.
                const bool own = what.ends_with("-self");
                const bool want = what.starts_with("active");
                const bool is = own ? o->activeSelf() : o->activeInHierarchy();
                const char* word = own ? "active-self" : "active";
                expected = fmt::format("{} {}", o->path(), want ? word : (own ? "inactive-self" : "inactive"));
                got = is ? word : (own ? "inactive-self" : "inactive");
                return is == want;
            });
        add({"text REF \"S\""}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
            Target t = resolveReference(self.runtime(n), c[1].text, n);
            std::string shown;
            // A field that holds a string is taken first. Other targets, among them references to
            // a widget, are then tried as a text and as an input field.
            if (t.isField() && t.value.is<std::string>()) shown = t.value.as<std::string>();
            else if (auto* text = t.as<Text>()) shown = text->text;
            else if (auto* input = t.as<InputField>()) shown = input->text();
            else throw ScriptError(n, c[1].text + " shows no text");
            expected = "text " + quote(c[2].text);
            got = quote(shown);
            return shown == c[2].text;
        });
        add({"value REF X [TOL]"}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
            const double want = number(c[2], n);
            // Four tokens mean that TOL was given. The default is absolute and does not grow with
            // the value: a float field set to 1000.1 is off by about 0.00002, so comparing it
            // needs a TOL.
            const double tol = c.size() == 4 ? number(c[3], n) : 1e-6;
            Target t = resolveReference(self.runtime(n), c[1].text, n);
            double is = 0;
            if (t.isField() && !t.value.is<Ref>()) {  // a field that refers to a widget stands for it
                if (auto* f = t.value.get<float>()) is = *f;
                else if (auto* i = t.value.get<std::int32_t>()) is = *i;
                else throw ScriptError(n, c[1].text + " is not a number");
            } else if (auto* slider = t.as<Slider>()) {
                is = slider->value();
            } else if (auto* image = t.as<Image>()) {
                is = image->fillAmount();
            } else {
                throw ScriptError(n, c[1].text + " is not a slider, an image or a numeric field");
            }
            expected = fmt::format("value {}", want) + (c.size() == 4 ? fmt::format(" within {}", tol) : "");
            got = fmt::format("{}", is);
            return std::abs(is - want) <= tol;
        });
        add({"field REF VALUE"}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
            Runtime& rt = self.runtime(n);
            Target t = resolveReference(rt, c[1].text, n);
            if (!t.isField()) throw ScriptError(n, c[1].text + " is not a field");
            // The wanted value is read with the field's own type, so both sides are of one kind. A
            // reference is compared as a reference here, not through the widget it leads to.
            const Value want = parseValue(rt, *t.fieldType(), c[2], n);
            expected = fmt::format("{} = {}", c[1].text, toString(want));
            got = toString(t.value);
            return sameValue(t.value, want);
        });
        for (const char* usage : {"interactable REF", "not-interactable REF"})
            add({usage}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
                Target t = resolveReference(self.runtime(n), c[1].text, n);
                bool is = false;
                // Reads the widget's own flag; whether its object is active plays no part in the
                // answer.
                if (auto* b = t.as<Button>()) is = b->interactable;
                else if (auto* input = t.as<InputField>()) is = input->interactable;
                else throw ScriptError(n, c[1].text + " is not a button");
                expected = fmt::format("{} {}", c[1].text, c[0].text);
                got = is ? "interactable" : "not interactable";
                return is == (c[0].text == "interactable");
            });
        for (const char* usage : {"playing REF", "not-playing REF"})
            add({usage}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
                auto* source = resolveReference(self.runtime(n), c[1].text, n).as<AudioSource>();
                if (!source) throw ScriptError(n, c[1].text + " is not an audio source");
                expected = fmt::format("{} {}", c[1].text, c[0].text);
                got = source->isPlaying() ? "playing" : "not playing";
                return source->isPlaying() == (c[0].text == "playing");
            });
        add({"listener-volume X"}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
            const double want = number(c[1], n);
            const double is = self.runtime(n).media().listenerVolume();
            expected = fmt::format("listener volume {}", want);
            got = fmt::format("{}", is);
            return std::abs(is - want) <= 1e-6;
        });
        add({"timescale X"}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
            const double want = number(c[1], n);
            const double is = self.runtime(n).time().timeScale();
            expected = fmt::format("time scale {}", want);
            got = fmt::format("{}", is);
            return std::abs(is - want) <= 1e-9;
        });
        for (const char* usage : {"log \"S\"", "no-log \"S\""})
            add({usage}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
                const std::size_t count = self.runtime(n).log().count(c[1].text, self.logMark_);
                if (c[0].text == "log") {
                    expected = "a log line containing " + quote(c[1].text);
                    got = "none";
                    // A log line that was asked for also counts as expected if it is an error, so
                    // it does not fail the script at the end. no-log does not do this, since it
                    // only holds when nothing matched.
                    if (count > 0) self.expectErrors(c[1].text);
                    return count > 0;
                }
                expected = "no log line containing " + quote(c[1].text);
                got = fmt::format("{} such line(s)", count);
                return count == 0;
            });
        add({"log-count \"S\" N"}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
            const auto want = static_cast<std::size_t>(whole(c[2], n));
            const std::size_t count = self.runtime(n).log().count(c[1].text, self.logMark_);
            expected = fmt::format("{} log line(s) containing {}", want, quote(c[1].text));
            got = std::to_string(count);
            // Matching errors are accepted only when the count is right.
            if (count == want) self.expectErrors(c[1].text);
            return count == want;
        });
        for (const char* usage : {"elapsed A B", "elapsed-game A B"})
            add({usage}, [](Console& self, const Tokens& c, int n, std::string& expected, std::string& got) {
                const double a = number(c[1], n), b = number(c[2], n);
                const bool real = c[0].text == "elapsed";
                // The times come from the last wait-until that succeeded, so such a line belongs
                // before this condition. Both ends of the range are included, widened by 1e-9 for
                // rounding.
                const double is = real ? self.elapsedReal_ : self.elapsedGame_;
                expected = fmt::format("{} between {} and {} s", real ? "real time" : "game time", a, b);
                got = fmt::format("{} s", is);
                return is >= a - 1e-9 && is <= b + 1e-9;
            });
        return t;
    }();
    return table;
}

// Serves both expect and wait-until. conditionLoadsFrom_ must be set before the call, because the
// loaded condition reads it.
bool Console::holds(const std::vector<ScriptToken>& cond, int line, std::string& expected, std::string& got) {
    for (auto& [name, c] : conditions())
        if (name == cond[0].text) return c.holds(*this, cond, line, expected, got);
    throw ScriptError(line, "unknown condition " + cond[0].text);
}

void Console::waitUntil(const ScriptLine& l) {
    const int n = l.number;
    std::vector<ScriptToken> cond(l.tokens.begin() + 1, l.tokens.end());
    double bound = kDefaultWaitBound;
    // Splits off the limit in the same way as the check of wait-until; the two have to be changed
    // together.
    if (cond.size() >= 2 && cond[cond.size() - 2].text == "within" && !cond[cond.size() - 2].quoted) {
        bound = scriptSeconds(cond.back(), n);
        cond.resize(cond.size() - 2);
    }
    Runtime& rt = runtime(n);
    const double real0 = rt.time().realClock(), game0 = rt.time().gameClock();
    // Only loads that happen during the wait count, so a scene loaded by the line before does not
    // satisfy `wait-until loaded`.
    conditionLoadsFrom_ = rt.scenes().loadHistory().size();
    std::string expected, got;
    // The condition is tested before the first frame, so one that already holds takes no time, and
    // `within 0` means a single test. If each frame adds 0.25 s, `within 1` gives five tests and
    // four frames: the last test happens at 1 s, and only then does the wait fail.
    while (!holds(cond, n, expected, got)) {
        if (rt.time().realClock() - real0 >= bound - 1e-9)
            throw Failure{n, fmt::format("expected {} within {} s, got {}", expected, bound, got)};
        rt.frame();
        // Tested right after the frame, because the next holds() and the clocks need a running
        // application. A quit therefore fails the wait even if the condition was met in that same
        // frame.
        if (!session_.running()) throw Failure{n, fmt::format("expected {}, got the application quitting", expected)};
    }
    // Recorded only on success, for the elapsed conditions that follow.
    elapsedReal_ = rt.time().realClock() - real0;
    elapsedGame_ = rt.time().gameClock() - game0;
}

}  // namespace haulage
