/*
 * Turns script text into events sorted by frame and replays them on a World. parse splits each
 * line into words, parse_event checks them and fills an event, and a bad line ends the parse with
 * a ScriptError. apply then picks the events of one frame by binary search and apply_one carries
 * each out. A script is not changed by being applied, so the caller decides which frames run and
 * must ask for each frame once.
 */
#include "platform/headless/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/object.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"

namespace headless {

namespace {

using Verb = ScriptEvent::Verb;

// Carries a message without its place. The helpers below don't know the line, so parse catches
// this and adds file, line number and text.
struct LineError {
    std::string what;
};

// Being noreturn lets choice end without a return value and lets callers go on as if the check had
// passed.
[[noreturn]] void bad(std::string what) {
    throw LineError{std::move(what)};
}

std::string in_quotes(const std::string& s) {
    return "\"" + s + "\"";
}

// The whole word must be a finite number: "" and "abc" leave end at the start, "1.5x" leaves text
// after it, and "nan", "inf" or an overflowing "1e99" fail isfinite.
float number(const std::string& s, const char* what) {
    const char* b = s.c_str();
    char* end = nullptr;
    const float v = std::strtof(b, &end);
    if (end == b || *end != '\0' || !std::isfinite(v))
        bad(std::string(what) + " must be a number, not " + in_quotes(s));
    return v;
}

bool choice(const std::string& s, const char* yes, const char* no, const char* what) {
    if (s == yes) return true;
    if (s == no) return false;
    bad(std::string(what) + " must be " + yes + " or " + no + ", not " + in_quotes(s));
}

// The count leaves out the frame number and the verb, which parse has already taken off.
void arity(const std::vector<std::string>& a, std::size_t n, const char* usage) {
    if (a.size() != n) bad(std::string("expected \"") + usage + "\"");
}

// Joins the half-open range from..to with single spaces. The line was split on whitespace, so a
// run of spaces inside an object name comes back as one.
std::string join(const std::vector<std::string>& a, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += ' ';
        out += a[i];
    }
    return out;
}

// Fills just the fields its verb uses and leaves the rest at their defaults; parse adds the frame
// and line afterwards. A new verb needs a branch here and a case in apply_one.
ScriptEvent parse_event(const std::string& verb, const std::vector<std::string>& a) {
    ScriptEvent e;
    if (verb == "axis") {
        arity(a, 2, "axis NAME VALUE");
        e.verb = Verb::Axis;
        e.name = a[0];
        e.value = number(a[1], "the axis value");
    } else if (verb == "button") {
        arity(a, 2, "button NAME down|up");
        e.verb = Verb::Button;
        e.name = a[0];
        e.on = choice(a[1], "down", "up", "the button state");
    } else if (verb == "key") {
        // apply_one takes a name other than Escape to be Space, so other keys must be refused
        // here.
        arity(a, 2, "key Escape|Space down|up");
        if (a[0] != "Escape" && a[0] != "Space")
            bad("unknown key " + in_quotes(a[0]) + " (keys are Escape and Space)");
        e.verb = Verb::Key;
        e.name = a[0];
        e.on = choice(a[1], "down", "up", "the key state");
    } else if (verb == "pointer") {
        if (!a.empty() && a[0] == "down") {
            arity(a, 3, "pointer down X Y");
            e.verb = Verb::PointerDown;
            e.v = {number(a[1], "X"), number(a[2], "Y"), 0};
        } else if (!a.empty() && a[0] == "up") {
            arity(a, 1, "pointer up");
            e.verb = Verb::PointerUp;
        } else {
            bad("expected \"pointer down X Y\" or \"pointer up\"");
        }
    } else if (verb == "press") {
        if (a.empty()) bad("expected \"press OBJECT\"");
        e.verb = Verb::Press;
        e.name = join(a, 0, a.size());
    } else if (verb == "release") {
        arity(a, 0, "release");
        e.verb = Verb::Release;
    } else if (verb == "tilt") {
        arity(a, 3, "tilt X Y Z");
        e.verb = Verb::Tilt;
        e.v = {number(a[0], "X"), number(a[1], "Y"), number(a[2], "Z")};
    } else if (verb == "call") {
        // The last two words are split off first, so "call Main Menu Button Click" gives the
        // object "Main Menu", the component "Button" and the operation "Click". Three words is the
        // least that leaves an object name.
        if (a.size() < 3) bad("expected \"call OBJECT COMPONENT OPERATION\"");
        e.verb = Verb::Call;
        e.name = join(a, 0, a.size() - 2);
        e.component = a[a.size() - 2];
        e.operation = a[a.size() - 1];
    } else if (verb == "ad") {
        if (!a.empty() && a[0] == "ready") {
            arity(a, 3, "ad ready video|interstitial yes|no");
            // apply_one treats a kind other than video as interstitial, so a misspelt one has to
            // stop here.
            if (a[1] != "video" && a[1] != "interstitial")
                bad("the ad kind must be video or interstitial, not " + in_quotes(a[1]));
            e.verb = Verb::AdReady;
            e.name = a[1];
            e.on = choice(a[2], "yes", "no", "the readiness");
        } else if (!a.empty() && a[0] == "rewarded") {
            arity(a, 2, "ad rewarded completed|closed");
            e.verb = Verb::AdRewarded;
            e.on = choice(a[1], "completed", "closed", "the ending");
        } else {
            bad("expected \"ad ready ...\" or \"ad rewarded ...\"");
        }
    } else if (verb == "app") {
        arity(a, 1, "app pause|resume");
        e.verb =
            choice(a[0], "pause", "resume", "the app event") ? Verb::AppPause : Verb::AppResume;
    } else {
        bad("unknown event " + in_quotes(verb));
    }
    return e;
}

}  // namespace

InputScript InputScript::parse_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(file.string() + ": cannot read the input script");
    return parse(in, file.string());
}

// Blank and comment-only lines are skipped but still counted, so line numbers match the file. A
// carriage return at the end of a line is whitespace to the word split and does no harm.
InputScript InputScript::parse(std::istream& in, const std::string& display_name) {
    InputScript s;
    s.name_ = display_name;
    std::string text;
    int line_no = 0;
    while (std::getline(in, text)) {
        ++line_no;
        // Without a '#', find gives npos and substr keeps the whole line. The cut is made wherever
        // a '#' stands, so an object name cannot hold one.
        std::string body = text.substr(0, text.find('#'));
        std::istringstream words(body);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        try {
            std::int64_t frame = 0;
            auto [end, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), frame);
            // The number must fill the word: "12a" stops early and is refused, and a value too
            // large for 64 bits sets ec.
            if (ec != std::errc() || end != w[0].data() + w[0].size())
                bad("the line must start with a frame number, not " + in_quotes(w[0]));
            if (frame < 1) bad("frame numbers count from 1, not " + w[0]);
            if (w.size() < 2) bad("an event must follow the frame number");
            // For "5 axis Steer 1" the frame is 5, the verb "axis" and the arguments {"Steer",
            // "1"}. The size check above keeps begin() + 2 within the vector.
            ScriptEvent e = parse_event(w[1], {w.begin() + 2, w.end()});
            e.frame = frame;
            e.line = line_no;
            s.events_.push_back(std::move(e));
        } catch (const LineError& err) {
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
            // Reads like: run.txt:7: unknown event "jmp" (in "3 jmp").
            throw ScriptError(display_name + ":" + std::to_string(line_no) + ": " + err.what +
                              " (in \"" + text + "\")");
        }
    }
    // Reaching the end of the stream doesn't set bad, so this fires for a real read failure and
    // not for a finished script.
    if (in.bad()) throw ScriptError(display_name + ": read error");
    // Lines may stand in any frame order. The binary search in apply needs them sorted, and a
    // stable sort keeps events of the same frame in script order.
    std::stable_sort(s.events_.begin(), s.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return s;
}

// With events at frames 1, 3, 3 and 7, frame 3 starts at the second event and applies two; frame 4
// lands on the event of 7 and applies none.
void InputScript::apply(std::int64_t frame, engine::World& world, PointerTarget* pointer) const {
    auto lo = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const ScriptEvent& e, std::int64_t f) { return e.frame < f; });
    for (auto it = lo; it != events_.end() && it->frame == frame; ++it)
        apply_one(*it, world, pointer);
}

void InputScript::apply_one(const ScriptEvent& e, engine::World& world,
                            PointerTarget* pointer) const {
    engine::Input& in = world.input();
    // The script line goes into the log, so an event that found nothing can be traced back to its
    // source.
    auto note = [&](const std::string& what) {
        world.log().debug("input line " + std::to_string(e.line) + ": " + what);
    };
    switch (e.verb) {
        case Verb::Axis:
            in.set_axis(e.name, e.value);
            break;
        case Verb::Button:
            in.set_button(e.name, e.on);
            break;
        case Verb::Key:
            in.set_key(e.name == "Escape" ? engine::Key::Escape : engine::Key::Space, e.on);
            break;
        case Verb::PointerDown:
            if (pointer)
                pointer->pointer_down(world, {e.v.x, e.v.y});
            else
                in.set_pointer(true, {e.v.x, e.v.y});
            break;
        // A lift has no coordinates in the script, so without a target the last pointer position
        // is kept.
        case Verb::PointerUp:
            if (pointer)
                pointer->pointer_up(world);
            else
                in.set_pointer(false, in.pointer_position());
            break;
        case Verb::Press:
            if (engine::GameObject* o = world.find(e.name))
                world.press(o);
            else
                note("press: no active object named " + in_quotes(e.name));
            break;
        case Verb::Release:
            world.release();
            break;
        case Verb::Tilt:
            in.set_acceleration(e.v);
            break;
        // Object, component and operation are tested in that order, so the note names the first
        // one that failed. The call itself happens inside the last condition.
        case Verb::Call: {
            engine::GameObject* o = world.find(e.name);
            if (!o) {
                note("call: no active object named " + in_quotes(e.name));
            } else if (!o->get_by_type(e.component)) {
                note("call: " + in_quotes(e.name) + " has no component " + in_quotes(e.component));
            } else if (!world.call(*o, e.component, e.operation)) {
                note("call: component " + in_quotes(e.component) + " has no operation " +
                     in_quotes(e.operation));
            }
            break;
        }
        case Verb::AdReady: {
            engine::SimulatedAds* ads = world.simulated_ads();
            if (!ads) {
                note("ad: the ads network is not simulated");
            } else if (e.name == "video") {
                ads->video_ready = e.on;
            } else {
                ads->interstitial_is_ready = e.on;
            }
            break;
        }
        // An ending is passed on just while a video is showing; at other times the event is
        // dropped with a note.
        case Verb::AdRewarded: {
            engine::SimulatedAds* ads = world.simulated_ads();
            if (!ads)
                note("ad: the ads network is not simulated");
            else if (!ads->showing_video())
                note("ad rewarded: no rewarded video is showing");
            else
                ads->finish_video(e.on);
            break;
        }
        case Verb::AppPause:
            world.application_pause(true);
            break;
        case Verb::AppResume:
            world.application_pause(false);
            break;
    }
}

}  // namespace headless
