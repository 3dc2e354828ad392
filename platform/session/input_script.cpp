/*
 * Turns a text script of timed input into events sorted by frame, feeds them to a World one frame
 * at a time and prints events back as text. Each line's words go to parse_start on frame 0 or to
 * parse_event on later frames; a complaint from either travels up as a LineError, to which parse
 * adds file and line. apply and frame_length both find their events through events_at, which
 * relies on the sorted order. On replay some verbs go through a ScriptTarget that a back end may
 * override, while the rest act on the World or its input directly.
 */
#include "platform/session/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/base/text.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "platform/session/names.h"
#include "platform/session/trace.h"

namespace session {

using engine::quote;

namespace {

using Verb = ScriptEvent::Verb;

// Carries only the complaint, since the helpers below do not know which line they work on. It does
// not derive from std::exception, so parse's handler picks up these alone and lets the likes of
// std::bad_alloc pass.
struct LineError {
    std::string what;
};

[[noreturn]] void bad(std::string what) {
    throw LineError{std::move(what)};
}

// The whole word must be digits, with at most a minus sign in front: "12x", "+5" and a value
// beyond 64 bits all give nullopt, and the caller words the complaint.
std::optional<std::int64_t> integer(const std::string& s) {
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return n;
}

// strtof also reads "inf" and "nan" and turns "1e99" into infinity; isfinite refuses these, so
// later range checks need not think of NaN. The *end test makes trailing letters an error, as in
// "1.5s".
float number(const std::string& s, const char* what) {
    const char* b = s.c_str();
    char* end = nullptr;
    const float v = std::strtof(b, &end);
    if (end == b || *end != '\0' || !std::isfinite(v))
        bad(std::string(what) + " must be a number, not " + quote(s));
    return v;
}

bool choice(const std::string& s, const char* yes, const char* no, const char* what) {
    if (s == yes) return true;
    if (s == no) return false;
    bad(std::string(what) + " must be " + yes + " or " + no + ", not " + quote(s));
}

void arity(const std::vector<std::string>& a, std::size_t n, const char* usage) {
    if (a.size() != n) bad(std::string("expected \"") + usage + "\"");
}

// Joins the words from `from` up to but not including `to`. The line was split on whitespace, so a
// run of blanks inside a name comes back as one space.
std::string join(const std::vector<std::string>& a, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += ' ';
        out += a[i];
    }
    return out;
}

// Fills only the fields the verb uses; frame and line stay at their defaults until parse sets
// them. apply_one takes the names and values as already checked, so limits on them belong here.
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
        arity(a, 2, "key Escape|Space down|up");
        if (a[0] != "Escape" && a[0] != "Space")
            bad("unknown key " + quote(a[0]) + " (keys are Escape and Space)");
        e.verb = Verb::Key;
        e.name = a[0];
        e.on = choice(a[1], "down", "up", "the key state");
    } else if (verb == "pointer") {
        if (!a.empty() && (a[0] == "down" || a[0] == "move")) {
            const bool down = a[0] == "down";
            arity(a, 3, down ? "pointer down X Y" : "pointer move X Y");
            e.verb = down ? Verb::PointerDown : Verb::PointerMove;
            e.v = {number(a[1], "X"), number(a[2], "Y"), 0};
        } else if (!a.empty() && a[0] == "up") {
            arity(a, 1, "pointer up");
            e.verb = Verb::PointerUp;
        } else if (!a.empty() && a[0] == "cancel") {
            arity(a, 1, "pointer cancel");
            e.verb = Verb::PointerCancel;
        } else {
            bad("expected \"pointer down X Y\", \"pointer move X Y\", \"pointer up\" or "
                "\"pointer cancel\"");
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
        // The name takes whatever precedes the last two words: "call Big Door Hinge Open" gives 4
        // words, so words 0 and 1 make "Big Door", word 2 is the component and word 3 the
        // operation. The size check also keeps a.size() - 2, which is unsigned, from wrapping
        // round.
        if (a.size() < 3) bad("expected \"call OBJECT COMPONENT OPERATION\"");
        e.verb = Verb::Call;
        e.name = join(a, 0, a.size() - 2);
        e.component = a[a.size() - 2];
        e.operation = a[a.size() - 1];
    } else if (verb == "ad") {
        if (!a.empty() && a[0] == "ready") {
            arity(a, 3, "ad ready video|interstitial yes|no");
            if (a[1] != "video" && a[1] != "interstitial")
                bad("the ad kind must be video or interstitial, not " + quote(a[1]));
            e.verb = Verb::AdReady;
            e.name = a[1];
            e.on = choice(a[2], "yes", "no", "the readiness");
        } else if (!a.empty() && a[0] == "rewarded") {
            arity(a, 2, "ad rewarded completed|closed");
            e.verb = Verb::AdRewarded;
            e.on = choice(a[1], "completed", "closed", "the ending");
        } else if (!a.empty() && a[0] == "interstitial") {
            arity(a, 2, "ad interstitial closed");
            if (a[1] != "closed") bad("expected \"ad interstitial closed\"");
            e.verb = Verb::AdInterstitialClosed;
        } else {
            bad("expected \"ad ready ...\", \"ad rewarded ...\" or \"ad interstitial closed\"");
        }
    } else if (verb == "app") {
        arity(a, 1, "app pause|resume");
        e.verb =
            choice(a[0], "pause", "resume", "the app event") ? Verb::AppPause : Verb::AppResume;
    } else if (verb == "dt") {
        arity(a, 1, "dt SECONDS");
        e.verb = Verb::Dt;
        e.value = number(a[0], "the frame length");
        if (e.value <= 0) bad("the frame length must be above 0, not " + a[0]);
    } else if (verb == "screen") {
        arity(a, 2, "screen W H");
        e.verb = Verb::Screen;
        e.v = {number(a[0], "W"), number(a[1], "H"), 0};
        if (e.v.x < 1 || e.v.y < 1) bad("the screen must be at least 1 x 1 pixels");
    } else if (verb == "seed" || verb == "scene" || verb == "store-int" || verb == "store-float") {
        bad(quote(verb) + " belongs on frame 0, where a run starts");
    } else {
        bad("unknown event " + quote(verb));
    }
    return e;
}

// A frame-0 line: what the run starts from.
void parse_start(const std::string& verb, const std::vector<std::string>& a, ScriptStart& s) {
    // seed and scene are optionals, so a value already there shows that the line came twice. Store
    // lines are appended without a look at earlier keys, so a repeated key keeps both entries in
    // script order.
    if (verb == "seed") {
        arity(a, 1, "seed N");
        auto n = integer(a[0]);
        if (!n || *n < 0) bad("the seed must be a whole number of 0 or more, not " + quote(a[0]));
        if (s.seed) bad("the seed is given twice");
        s.seed = static_cast<std::uint64_t>(*n);
    } else if (verb == "scene") {
        if (a.empty()) bad("expected \"scene NAME\"");
        if (s.scene) bad("the scene is given twice");
        s.scene = join(a, 0, a.size());
    } else if ((verb == "store-int" || verb == "store-float") && !a.empty() && !valid_utf8(a[0])) {
        bad("a stored key must be UTF-8 text");
    } else if (verb == "store-int") {
        arity(a, 2, "store-int KEY N");
        auto n = integer(a[1]);
        // The range is checked on the 64-bit value, as the cast below would keep just the low 32
        // bits: 4294967297 would be stored as 1.
        if (!n || *n < INT32_MIN || *n > INT32_MAX)
            bad("the stored int must be a 32-bit integer, not " + quote(a[1]));
        s.store.emplace_back(a[0], static_cast<std::int32_t>(*n));
    } else if (verb == "store-float") {
        arity(a, 2, "store-float KEY X");
        s.store.emplace_back(a[0], number(a[1], "the stored float"));
    } else {
        bad("frame numbers count from 1; frame 0 holds only seed, scene, store-int and "
            "store-float, "
            "not " +
            quote(verb));
    }
}

}  // namespace

InputScript InputScript::parse_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(file.string() + ": cannot read the input script");
    return parse(in, file.string());
}

InputScript InputScript::parse(std::istream& in, const std::string& display_name) {
    InputScript s;
    s.name_ = display_name;
    std::string text;
    int line_no = 0;
    std::set<std::int64_t> dt_frames;
    while (std::getline(in, text)) {
        ++line_no;
        // With no '#' find gives npos and substr takes the whole line. A '#' cuts wherever it
        // stands, even inside a word: "5 press Door#2" names the object "Door".
        std::string body = text.substr(0, text.find('#'));
        std::istringstream words(body);
        std::vector<std::string> w;
        // Splitting on whitespace also drops the '\r' of a Windows line end, which getline leaves
        // on the text.
        for (std::string t; words >> t;) w.push_back(t);
        // Blank and comment-only lines are skipped, but not when they hold a NUL: the test looks
        // at the whole line, so one inside a comment is an error too.
        if (w.empty() && text.find('\0') == std::string::npos) continue;
        try {
            // A NUL would cut names short wherever they are used as C strings.
            if (text.find('\0') != std::string::npos) bad("a NUL byte is not allowed in a line");
            std::int64_t frame = 0;
            auto [end, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), frame);
            if (ec != std::errc() || end != w[0].data() + w[0].size())
                bad("the line must start with a frame number, not " + quote(w[0]));
            if (frame < 0) bad("frame numbers count from 1 (0 for the start), not " + w[0]);
            if (frame > kMaxScriptFrame)
                bad("frame numbers go up to " + std::to_string(kMaxScriptFrame) + ", not " + w[0]);
            if (w.size() < 2) bad("an event must follow the frame number");
            // Start lines fill start_ and do not become events, so a parsed event has a frame of 1
            // or more. They may stand anywhere in the file, not just at the top.
            if (frame == 0) {
                parse_start(w[1], {w.begin() + 2, w.end()}, s.start_);
                continue;
            }
            ScriptEvent e = parse_event(w[1], {w.begin() + 2, w.end()});
            e.frame = frame;
            e.line = line_no;
            // A second length for the same frame is refused even when other lines lie between the
            // two, which is why the frames are kept in a set. frame_length can then stop at the
            // first Dt it meets.
            if (e.verb == Verb::Dt && dt_frames.count(frame))
                bad("frame " + w[0] + " has a length already");
            if (e.verb == Verb::Dt) dt_frames.insert(frame);
            s.events_.push_back(std::move(e));
        } catch (const LineError& err) {
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
            std::replace(text.begin(), text.end(), '\0', ' ');
            throw ScriptError(display_name + ":" + std::to_string(line_no) + ": " + err.what +
                              " (in \"" + text + "\")");
        }
    }
    // getline stops at the end of the file and on a failed read alike; badbit tells the second,
    // and without this check a script cut off by an error would pass for a whole one.
    if (in.bad()) throw ScriptError(display_name + ": read error");
    // Lines may come in any frame order. The sort has to be stable so that two events on one frame
    // keep their script order, such as a pointer down before its up.
    std::stable_sort(s.events_.begin(), s.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return s;
}

// Finds the frame's first event by binary search and walks to the end of its group. With events on
// frames 1, 3, 3 and 7, frame 3 gives indexes 1 and 2, while frame 5 gives lo == hi at index 3, an
// empty span. The span points into events_, so it must not outlive the script.
std::span<const ScriptEvent> InputScript::events_at(std::int64_t frame) const {
    auto lo = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const ScriptEvent& e, std::int64_t f) { return e.frame < f; });
    auto hi = lo;
    while (hi != events_.end() && hi->frame == frame) ++hi;
    return {events_.data() + (lo - events_.begin()), std::size_t(hi - lo)};
}

std::optional<float> InputScript::frame_length(std::int64_t frame) const {
    for (const ScriptEvent& e : events_at(frame))
        if (e.verb == Verb::Dt) return e.value;
    return std::nullopt;
}

void InputScript::apply(std::int64_t frame, engine::World& world, ScriptTarget& target) const {
    for (const ScriptEvent& e : events_at(frame)) apply_one(e, world, target);
}

void InputScript::apply(std::int64_t frame, engine::World& world) const {
    ScriptTarget direct;
    apply(frame, world, direct);
}

void ScriptTarget::pointer_down(engine::World& world, engine::vec2 pos) {
    world.input().set_pointer(true, pos);
}
void ScriptTarget::pointer_move(engine::World& world, engine::vec2 pos) {
    world.input().move_pointer(pos);
}
// An up line carries no position, so the pointer is let go where it last was.
void ScriptTarget::pointer_up(engine::World& world) {
    world.input().set_pointer(false, world.input().pointer_position());
}
// A cancel ends as a release. The call is virtual, so a target that overrides pointer_up alone
// gets cancels there as well.
void ScriptTarget::pointer_cancel(engine::World& world) {
    pointer_up(world);
}
void ScriptTarget::axis(engine::World& world, const std::string& name, float value) {
    world.input().set_axis(name, value);
}
void ScriptTarget::button(engine::World& world, const std::string& name, bool held) {
    world.input().set_button(name, held);
}
void ScriptTarget::screen(engine::World& world, engine::vec2 size) {
    world.input().set_screen(size);
}

void InputScript::apply_one(const ScriptEvent& e, engine::World& world,
                            ScriptTarget& target) const {
    engine::Input& in = world.input();
    auto note = [&](const std::string& what) {
        world.log().debug("input line " + std::to_string(e.line) + ": " + what);
    };
    switch (e.verb) {
        case Verb::Axis:
            target.axis(world, e.name, e.value);
            break;
        case Verb::Button:
            target.button(world, e.name, e.on);
            break;
        case Verb::Key:
            // parse_event lets only Escape and Space through, so whatever is not Escape can be
            // taken as Space. A third key would need a change here, in parse_event and in
            // RecordedControls::record.
            in.set_key(e.name == "Escape" ? engine::Key::Escape : engine::Key::Space, e.on);
            break;
        case Verb::PointerDown:
            target.pointer_down(world, {e.v.x, e.v.y});
            break;
        case Verb::PointerMove:
            target.pointer_move(world, {e.v.x, e.v.y});
            break;
        case Verb::PointerUp:
            target.pointer_up(world);
            break;
        case Verb::PointerCancel:
            target.pointer_cancel(world);
            break;
        case Verb::Screen:
            target.screen(world, {e.v.x, e.v.y});
            break;
        case Verb::Dt:  // the caller runs the frame for this long
            break;
        case Verb::Press:
            if (engine::GameObject* o = world.find(e.name))
                world.press(o);
            else
                note("press: no active object named " + quote(e.name));
            break;
        case Verb::Release:
            world.release();
            break;
        case Verb::Tilt:
            in.set_acceleration(e.v);
            break;
        case Verb::Call: {
            engine::GameObject* o = world.find(e.name);
            // The object, its component and the operation are checked in turn, so the log names
            // the part that was missing. A false from world.call is read as an unknown operation,
            // as the component has been found by then.
            if (!o) {
                note("call: no active object named " + quote(e.name));
            } else if (!o->get_by_type(e.component)) {
                note("call: " + quote(e.name) + " has no component " + quote(e.component));
            } else if (!world.call(*o, e.component, e.operation)) {
                note("call: component " + quote(e.component) + " has no operation " +
                     quote(e.operation));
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
        case Verb::AdInterstitialClosed: {
            engine::SimulatedAds* ads = world.simulated_ads();
            if (!ads)
                note("ad: the ads network is not simulated");
            else if (!ads->showing_interstitial())
                note("ad interstitial closed: no interstitial is showing");
            else
                ads->close_interstitial();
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

// The reverse of parse_event: an event on frame 12 with verb Key, name Space and `on` set gives
// "12 key Space down". A new Verb needs a case here and in apply_one and a branch in parse_event,
// or its recorded lines will not read back.
std::string format_event(const ScriptEvent& e) {
    const std::string f = std::to_string(e.frame) + " ";
    auto xy = [&] { return format_float(e.v.x) + " " + format_float(e.v.y); };
    switch (e.verb) {
        case Verb::Axis:
            return f + "axis " + e.name + " " + format_float(e.value);
        case Verb::Button:
            return f + "button " + e.name + (e.on ? " down" : " up");
        case Verb::Key:
            return f + "key " + e.name + (e.on ? " down" : " up");
        case Verb::PointerDown:
            return f + "pointer down " + xy();
        case Verb::PointerMove:
            return f + "pointer move " + xy();
        case Verb::PointerUp:
            return f + "pointer up";
        case Verb::PointerCancel:
            return f + "pointer cancel";
        case Verb::Press:
            return f + "press " + e.name;
        case Verb::Release:
            return f + "release";
        case Verb::Tilt:
            return f + "tilt " + xy() + " " + format_float(e.v.z);
        case Verb::Call:
            return f + "call " + e.name + " " + e.component + " " + e.operation;
        case Verb::AdReady:
            return f + "ad ready " + e.name + (e.on ? " yes" : " no");
        case Verb::AdRewarded:
            return f + "ad rewarded " + (e.on ? "completed" : "closed");
        case Verb::AdInterstitialClosed:
            return f + "ad interstitial closed";
        case Verb::AppPause:
            return f + "app pause";
        case Verb::AppResume:
            return f + "app resume";
        case Verb::Dt:
            return f + "dt " + format_float(e.value);
        case Verb::Screen:
            return f + "screen " + xy();
    }
    return f;
}

std::string format_start(const ScriptStart& s) {
    std::string out;
    if (s.seed) out += "0 seed " + std::to_string(*s.seed) + "\n";
    if (s.scene) out += "0 scene " + *s.scene + "\n";
    for (auto& [key, value] : s.store) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            out += "0 store-int " + key + " " + std::to_string(*i) + "\n";
        else
            out += "0 store-float " + key + " " + format_float(std::get<float>(value)) + "\n";
    }
    return out;
}

}  // namespace session
