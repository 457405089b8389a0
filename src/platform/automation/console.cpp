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
#include "platform/scene/scenes.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace haulage {

namespace {

constexpr double kDefaultWaitBound = 60.0;

void needArgs(const ScriptLine& l, std::size_t from, std::size_t count, const char* usage) {
    if (l.tokens.size() != from + count) throw ScriptError(l.number, std::string("usage: ") + usage);
}

double number(const ScriptToken& t, int line) {
    try {
        std::size_t used = 0;
        const double v = std::stod(t.text, &used);
        if (used != t.text.size() || t.quoted) throw std::invalid_argument(t.text);
        return v;
    } catch (const std::exception&) {
        throw ScriptError(line, "expected a number, got " + t.text);
    }
}

std::int32_t whole(const ScriptToken& t, int line) {
    const double v = number(t, line);
    if (v != std::floor(v) || std::abs(v) > 2147483647.0) throw ScriptError(line, "expected a whole number, got " + t.text);
    return static_cast<std::int32_t>(v);
}

std::string quote(const std::string& s) { return "\"" + s + "\""; }

std::string prefLine(const SettingsStore::Entry& e) {
    struct Printer {
        const std::string& key;
        std::string operator()(std::int32_t v) const { return fmt::format("pref int {} {}", key, v); }
        std::string operator()(float v) const { return fmt::format("pref float {} {}", key, v); }
        std::string operator()(const std::string& v) const { return fmt::format("pref string {} {}", key, quote(v)); }
    };
    return std::visit(Printer{e.key}, e.value);
}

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
            for (auto& [name, v] : type.enumValues)
                if (name == t.text) return Value(static_cast<std::int32_t>(v));
            throw ScriptError(line, fmt::format("expected {}, got {}", type.describe(), t.text));
        case K::Ref: {
            if (t.text == "null" && !t.quoted) return Value(Ref{});
            Target target = resolveReference(rt, t.text, line);
            Trackable* found = target.component ? static_cast<Trackable*>(target.component) : target.standsForObject();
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
            while (start <= t.text.size()) {
                const auto comma = t.text.find(',', start);
                parts.push_back(static_cast<float>(number(ScriptToken{t.text.substr(start, comma - start), false}, line)));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            const std::size_t want = type.kind == K::Vec2 ? 2 : 3;
            if (t.quoted || parts.size() != want)
                throw ScriptError(line, fmt::format("expected {} numbers as x,y{}, got {}", want, want == 3 ? ",z" : "", t.text));
            return want == 2 ? Value(Vec2(parts[0], parts[1])) : Value(Vec3(parts[0], parts[1], parts[2]));
        }
        default: throw ScriptError(line, fmt::format("a {} cannot be written in a script", type.describe()));
    }
}

bool sameValue(const Value& a, const Value& b) {
    if (auto* x = a.get<float>())
        if (auto* y = b.get<float>()) return std::abs(*x - *y) <= 1e-6f * std::max(1.0f, std::abs(*y));
    if (auto* r = a.get<Ref>())
        if (auto* s = b.get<Ref>()) return Trackable::resolve(r->id) == Trackable::resolve(s->id);
    return a == b;
}

void writeField(const Target& t, const Value& v, int line) {
    Value whole = v;
    if (t.index) {
        ValueList list = t.field->get(t.fieldOwner).as<ValueList>();
        list[*t.index] = v;
        whole = Value(std::move(list));
    }
    if (auto err = t.field->set(t.fieldOwner, whole); !err.empty()) throw ScriptError(line, t.text + ": " + err);
}

void printTree(std::ostream& out, Object& o, int depth) {
    std::string comps;
    for (auto& c : o.components()) comps += (comps.empty() ? " [" : ", ") + std::string(c->className());
    if (!comps.empty()) comps += "]";
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name() << (o.activeSelf() ? "" : " (inactive)") << comps
        << "\n";
    for (std::size_t i = 0; i < o.transform().childCount(); ++i) printTree(out, o.transform().child(i).object(), depth + 1);
}

void deliverTrigger(Object& trigger, Object& other, bool enter) {
    auto send = [enter](Object& to, Object& from) {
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

Console::Console(Session& session, std::string fileName, std::ostream& out)
    : session_(session), file_(std::move(fileName)), out_(out) {}

Runtime& Console::runtime(int line) {
    if (!session_.running()) throw ScriptError(line, "the application is not running: boot it first");
    return session_.runtime();
}

Console::Result Console::run(const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& line : lines) {
        try {
            loadsBeforePrevious_ = loadsBeforeThis_;
            loadsBeforeThis_ = session_.running() ? session_.runtime().scenes().loadHistory().size() : 0;
            execute(line);
        } catch (const ScriptError& e) {
            return {2, fmt::format("{}:{}: {}", file_, e.line, e.what())};
        } catch (const Failure& f) {
            return {1, fmt::format("{}:{}: {}", file_, f.line, f.message)};
        } catch (const std::exception& e) {
            return {2, fmt::format("{}:{}: {}", file_, line.number, e.what())};
        }
    }
    return {};
}

void Console::execute(const ScriptLine& l) {
    const std::string& cmd = l.tokens[0].text;
    const auto& tk = l.tokens;
    const int n = l.number;

    if (cmd == "expect") {
        if (tk.size() < 2) throw ScriptError(n, "usage: expect CONDITION");
        std::vector<ScriptToken> cond(tk.begin() + 1, tk.end());
        conditionLoadsFrom_ = loadsBeforePrevious_;
        std::string expected, got;
        if (!holds(cond, n, expected, got)) throw Failure{n, "expected " + expected + ", got " + got};
        return;
    }
    if (cmd == "pref") {
        needArgs(l, 1, 3, "pref int|float|string KEY VALUE");
        const std::string& type = tk[1].text;
        const std::string& key = tk[2].text;
        if (type == "int") session_.store().setInt(key, whole(tk[3], n));
        else if (type == "float") session_.store().setFloat(key, static_cast<float>(number(tk[3], n)));
        else if (type == "string") {
            if (!tk[3].quoted) throw ScriptError(n, "a string pref's value goes in double quotes");
            session_.store().setString(key, tk[3].text);
        } else throw ScriptError(n, "pref type must be int, float or string, got " + type);
        return;
    }
    if (cmd == "fps") {
        needArgs(l, 1, 1, "fps N");
        const double fps = number(tk[1], n);
        if (fps <= 0) throw ScriptError(n, "fps must be above 0");
        session_.setFrameTime(1.0 / fps);
        return;
    }
    if (cmd == "boot") {
        needArgs(l, 1, 0, "boot");
        session_.boot();
        logMark_ = 0;
        return;
    }
    if (cmd == "quit") {
        needArgs(l, 1, 0, "quit");
        session_.quit();
        return;
    }
    if (cmd == "relaunch") {
        needArgs(l, 1, 0, "relaunch");
        session_.relaunch();
        logMark_ = 0;
        return;
    }
    if (cmd == "load") {
        needArgs(l, 1, 1, "load N");
        const int index = whole(tk[1], n);
        if (!session_.running()) {
            // Starting in a scene: the run begins there, without passing through build index 0.
            session_.boot(index);
            logMark_ = 0;
            if (session_.runtime().scenes().current() != index)
                throw ScriptError(n, fmt::format("no scene has build index {}", index));
            return;
        }
        Runtime& rt = session_.runtime();
        if (!rt.scenes().has(index)) throw ScriptError(n, fmt::format("no scene has build index {}", index));
        rt.scenes().load(index);
        rt.frame();
        return;
    }
    if (cmd == "print") {
        needArgs(l, 1, 1, "print prefs|tree|log|ads|notifications|analytics");
        const std::string& what = tk[1].text;
        if (what == "prefs") {
            for (auto& e : session_.store().entries()) out_ << prefLine(e) << "\n";
        } else if (what == "tree") {
            Runtime& rt = runtime(n);
            for (Realm realm : {Realm::Persistent, Realm::Scene})
                for (Object* o : rt.world().roots(realm)) printTree(out_, *o, 0);
        } else if (what == "log") {
            const auto& lines = runtime(n).log().lines();
            for (std::size_t i = logMark_; i < lines.size(); ++i) out_ << formatLogLine(lines[i]) << "\n";
        } else if (!printService(session_, what, out_)) {
            throw ScriptError(n, "print what? prefs, tree, log, ads, notifications or analytics");
        }
        out_.flush();
        return;
    }
    if (runServiceCommand(session_, l)) return;
    if (runScreenshotCommand(session_, l)) return;

    Runtime& rt = runtime(n);
    if (cmd == "frames") {
        needArgs(l, 1, 1, "frames N");
        const int count = whole(tk[1], n);
        for (int i = 0; i < count && session_.running(); ++i) rt.frame();
    } else if (cmd == "advance") {
        needArgs(l, 1, 1, "advance SECONDS");
        const double until = rt.time().realClock() + number(tk[1], n);
        while (rt.time().realClock() + 1e-9 < until) rt.frame();
    } else if (cmd == "wait-until") {
        waitUntil(l);
    } else if (cmd == "call") {
        if (tk.size() < 2) throw ScriptError(n, "usage: call REF.operation [ARG...]");
        auto [ref, opName] = splitOperation(tk[1].text);
        if (opName.empty()) throw ScriptError(n, "call needs REF.operation");
        Target t = resolveReference(rt, ref, n);
        Component* c = t.component;
        if (!c && t.isField())
            if (auto* r = t.value.get<Ref>()) c = dynamic_cast<Component*>(Trackable::resolve(r->id));
        if (!c) throw ScriptError(n, ref + " is not a behaviour or component");
        const OperationInfo* op = c->classInfo().operation(opName);
        if (!op) throw ScriptError(n, fmt::format("{} has no bindable operation {}", c->className(), opName));
        if (tk.size() - 2 != op->params.size())
            throw ScriptError(n, fmt::format("{} takes {} argument(s), got {}", opName, op->params.size(), tk.size() - 2));
        ValueList args;
        for (std::size_t i = 0; i < op->params.size(); ++i) args.push_back(parseValue(rt, op->params[i], tk[2 + i], n));
        if (auto err = op->invoke(*c, args); !err.empty()) throw ScriptError(n, err);
    } else if (cmd == "click") {
        needArgs(l, 1, 1, "click REF");
        Target t = resolveReference(rt, tk[1].text, n);
        auto* b = t.as<Button>();
        if (!b) throw ScriptError(n, tk[1].text + " is not a button");
        b->click();
    } else if (cmd == "set") {
        needArgs(l, 1, 2, "set REF VALUE");
        Target t = resolveReference(rt, tk[1].text, n);
        if (t.isField()) {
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
    } else if (cmd == "activate" || cmd == "deactivate") {
        needArgs(l, 1, 1, "activate|deactivate REF");
        Object* o = resolveReference(rt, tk[1].text, n).standsForObject();
        if (!o) throw ScriptError(n, tk[1].text + " is not an object");
        o->setActive(cmd == "activate");
    } else if (cmd == "move") {
        if (tk.size() != 4 || tk[2].text != "to") throw ScriptError(n, "usage: move REF to REF2");
        Object* o = resolveReference(rt, tk[1].text, n).standsForObject();
        Object* dest = resolveReference(rt, tk[3].text, n).standsForObject();
        if (!o || !dest) throw ScriptError(n, "move needs two objects");
        o->transform().setPosition(dest->transform().position());
    } else if (cmd == "enter" || cmd == "leave") {
        if (tk.size() != 4 || tk[2].text != "with") throw ScriptError(n, "usage: enter|leave TRIGGER with REF");
        Object* trigger = resolveReference(rt, tk[1].text, n).standsForObject();
        Object* other = resolveReference(rt, tk[3].text, n).standsForObject();
        if (!trigger || !other) throw ScriptError(n, cmd + " needs two objects");
        deliverTrigger(*trigger, *other, cmd == "enter");
    } else if (cmd == "joystick") {
        needArgs(l, 1, 2, "joystick H V");
        rt.input().setJoystick(Vec2(static_cast<float>(number(tk[1], n)), static_cast<float>(number(tk[2], n))));
    } else if (cmd == "axis") {
        needArgs(l, 1, 2, "axis NAME V");
        rt.input().setAxis(tk[1].text, static_cast<float>(number(tk[2], n)));
    } else if (cmd == "key") {
        needArgs(l, 1, 2, "key NAME down|up");
        if (tk[2].text != "down" && tk[2].text != "up") throw ScriptError(n, "key NAME takes down or up, got " + tk[2].text);
        rt.input().setKey(tk[1].text, tk[2].text == "down");
    } else if (cmd == "touch") {
        needArgs(l, 1, 4, "touch ID X Y began|moved|stationary|ended|canceled");
        static const std::map<std::string, TouchPhase> phases = {{"began", TouchPhase::Began},
                                                                 {"moved", TouchPhase::Moved},
                                                                 {"stationary", TouchPhase::Stationary},
                                                                 {"ended", TouchPhase::Ended},
                                                                 {"canceled", TouchPhase::Canceled}};
        auto phase = phases.find(tk[4].text);
        if (phase == phases.end()) throw ScriptError(n, "a touch's phase is began, moved, stationary, ended or canceled, got " + tk[4].text);
        rt.input().setTouch(whole(tk[1], n), Vec2(static_cast<float>(number(tk[2], n)), static_cast<float>(number(tk[3], n))),
                            phase->second);
    } else if (cmd == "pause" || cmd == "resume") {
        needArgs(l, 1, 0, "pause|resume");
        rt.deliverApplicationPause(cmd == "pause");
    } else if (cmd == "mark") {
        needArgs(l, 1, 0, "mark");
        logMark_ = rt.log().mark();
    } else {
        throw ScriptError(n, "unknown command " + cmd);
    }
}

bool Console::holds(const std::vector<ScriptToken>& c, int n, std::string& expected, std::string& got) {
    const std::string& what = c[0].text;
    auto need = [&](std::size_t count, const char* usage) {
        if (c.size() != count + 1) throw ScriptError(n, std::string("usage: expect ") + usage);
    };

    if (what == "pref") {
        need(3, "pref int|float|string KEY V");
        SettingsStore& store = session_.store();
        const std::string& type = c[1].text;
        const std::string& key = c[2].text;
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
            return t == SettingsStore::Type::Float && std::abs(store.getFloat(key) - v) <= 1e-6 * std::max(1.0, std::abs(v));
        }
        if (type == "string") {
            if (!c[3].quoted) throw ScriptError(n, "a string pref's value goes in double quotes");
            expected = fmt::format("pref string {} {}", key, quote(c[3].text));
            return t == SettingsStore::Type::String && store.getString(key) == c[3].text;
        }
        throw ScriptError(n, "pref type must be int, float or string, got " + type);
    }
    if (what == "no-pref") {
        need(1, "no-pref KEY");
        expected = "no pref " + c[1].text;
        got = describePref(session_.store(), c[1].text);
        return !session_.store().hasKey(c[1].text);
    }
    // The services' conditions work before boot too (they look at the simulated world).
    if (auto held = serviceCondition(session_, c, n, expected, got)) return *held;

    Runtime& rt = runtime(n);
    if (what == "scene") {
        need(1, "scene N");
        const int index = whole(c[1], n);
        expected = fmt::format("scene {}", index);
        got = fmt::format("scene {}", rt.scenes().current());
        return rt.scenes().current() == index;
    }
    if (what == "loaded") {
        need(1, "loaded N");
        const int index = whole(c[1], n);
        const auto& history = rt.scenes().loadHistory();
        expected = fmt::format("a load of scene {}", index);
        std::string seen;
        for (std::size_t i = std::min(conditionLoadsFrom_, history.size()); i < history.size(); ++i) {
            seen += (seen.empty() ? "" : ", ") + std::to_string(history[i]);
            if (history[i] == index) return true;
        }
        got = seen.empty() ? "no load" : "loads of " + seen;
        return false;
    }
    if (what == "active" || what == "inactive" || what == "active-self" || what == "inactive-self") {
        need(1, "active|inactive|active-self|inactive-self REF");
        Object* o = resolveReference(rt, c[1].text, n).standsForObject();
        if (!o) throw ScriptError(n, c[1].text + " is not an object");
        const bool self = what.ends_with("-self");
        const bool want = what.starts_with("active");
        const bool is = self ? o->activeSelf() : o->activeInHierarchy();
        const char* word = self ? "active-self" : "active";
        expected = fmt::format("{} {}", o->path(), want ? word : (self ? "inactive-self" : "inactive"));
        got = is ? word : (self ? "inactive-self" : "inactive");
        return is == want;
    }
    if (what == "text") {
        need(2, "text REF \"S\"");
        if (!c[2].quoted) throw ScriptError(n, "the expected text goes in double quotes");
        Target t = resolveReference(rt, c[1].text, n);
        std::string shown;
        if (t.isField() && t.value.is<std::string>()) shown = t.value.as<std::string>();
        else if (auto* text = t.as<Text>()) shown = text->text;
        else if (auto* input = t.as<InputField>()) shown = input->text();
        else throw ScriptError(n, c[1].text + " shows no text");
        expected = "text " + quote(c[2].text);
        got = quote(shown);
        return shown == c[2].text;
    }
    if (what == "value") {
        if (c.size() != 3 && c.size() != 4) throw ScriptError(n, "usage: expect value REF X [TOL]");
        const double want = number(c[2], n);
        const double tol = c.size() == 4 ? number(c[3], n) : 1e-6;
        Target t = resolveReference(rt, c[1].text, n);
        double is = 0;
        if (t.isField()) {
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
    }
    if (what == "field") {
        need(2, "field REF V");
        Target t = resolveReference(rt, c[1].text, n);
        if (!t.isField()) throw ScriptError(n, c[1].text + " is not a field");
        const Value want = parseValue(rt, *t.fieldType(), c[2], n);
        expected = fmt::format("{} = {}", c[1].text, toString(want));
        got = toString(t.value);
        return sameValue(t.value, want);
    }
    if (what == "interactable" || what == "not-interactable") {
        need(1, "interactable|not-interactable REF");
        Target t = resolveReference(rt, c[1].text, n);
        bool is = false;
        if (auto* b = t.as<Button>()) is = b->interactable;
        else if (auto* input = t.as<InputField>()) is = input->interactable;
        else throw ScriptError(n, c[1].text + " is not a button");
        const bool want = what == "interactable";
        expected = fmt::format("{} {}", c[1].text, what);
        got = is ? "interactable" : "not interactable";
        return is == want;
    }
    if (what == "playing" || what == "not-playing") {
        need(1, "playing|not-playing REF");
        auto* source = resolveReference(rt, c[1].text, n).as<AudioSource>();
        if (!source) throw ScriptError(n, c[1].text + " is not an audio source");
        const bool want = what == "playing";
        expected = fmt::format("{} {}", c[1].text, what);
        got = source->isPlaying() ? "playing" : "not playing";
        return source->isPlaying() == want;
    }
    if (what == "listener-volume") {
        need(1, "listener-volume X");
        const double want = number(c[1], n);
        expected = fmt::format("listener volume {}", want);
        got = fmt::format("{}", rt.media().listenerVolume());
        return std::abs(rt.media().listenerVolume() - want) <= 1e-6;
    }
    if (what == "timescale") {
        need(1, "timescale X");
        const double want = number(c[1], n);
        expected = fmt::format("time scale {}", want);
        got = fmt::format("{}", rt.time().timeScale());
        return std::abs(rt.time().timeScale() - want) <= 1e-9;
    }
    if (what == "log" || what == "no-log") {
        need(1, "log|no-log \"S\"");
        if (!c[1].quoted) throw ScriptError(n, "the log text goes in double quotes");
        const std::size_t count = rt.log().count(c[1].text, logMark_);
        if (what == "log") {
            expected = "a log line containing " + quote(c[1].text);
            got = "none";
            return count > 0;
        }
        expected = "no log line containing " + quote(c[1].text);
        got = fmt::format("{} such line(s)", count);
        return count == 0;
    }
    if (what == "log-count") {
        need(2, "log-count \"S\" N");
        if (!c[1].quoted) throw ScriptError(n, "the log text goes in double quotes");
        const auto want = static_cast<std::size_t>(whole(c[2], n));
        const std::size_t count = rt.log().count(c[1].text, logMark_);
        expected = fmt::format("{} log line(s) containing {}", want, quote(c[1].text));
        got = std::to_string(count);
        return count == want;
    }
    if (what == "elapsed" || what == "elapsed-game") {
        need(2, "elapsed|elapsed-game A B");
        const double a = number(c[1], n), b = number(c[2], n);
        const double is = what == "elapsed" ? elapsedReal_ : elapsedGame_;
        expected = fmt::format("{} between {} and {} s", what == "elapsed" ? "real time" : "game time", a, b);
        got = fmt::format("{} s", is);
        return is >= a - 1e-9 && is <= b + 1e-9;
    }
    throw ScriptError(n, "unknown condition " + what);
}

void Console::waitUntil(const ScriptLine& l) {
    const int n = l.number;
    std::vector<ScriptToken> cond(l.tokens.begin() + 1, l.tokens.end());
    double bound = kDefaultWaitBound;
    if (cond.size() >= 2 && cond[cond.size() - 2].text == "within" && !cond[cond.size() - 2].quoted) {
        bound = number(cond.back(), n);
        cond.resize(cond.size() - 2);
    }
    if (cond.empty()) throw ScriptError(n, "usage: wait-until CONDITION [within SECONDS]");
    Runtime& rt = runtime(n);
    const double real0 = rt.time().realClock(), game0 = rt.time().gameClock();
    conditionLoadsFrom_ = rt.scenes().loadHistory().size();
    std::string expected, got;
    while (!holds(cond, n, expected, got)) {
        if (rt.time().realClock() - real0 >= bound - 1e-9)
            throw Failure{n, fmt::format("expected {} within {} s, got {}", expected, bound, got)};
        rt.frame();
        if (!session_.running()) throw Failure{n, fmt::format("expected {}, got the application quitting", expected)};
    }
    elapsedReal_ = rt.time().realClock() - real0;
    elapsedGame_ = rt.time().gameClock() - game0;
}

}  // namespace haulage
