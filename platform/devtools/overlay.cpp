/*
 * Draws the developer panels over the game and feeds them from the live world. Before a frame
 * runs, the F1 key, the profiler, the physics recording and the content reload are brought up to
 * date; after the world is drawn, the panels are built, and edits go straight into its objects.
 * One State object holds what the panels share, such as the selection, the last edit error and the
 * recorded contacts and rays. The physics world and the global profiler slot may point into that
 * State, so both are detached before it goes away.
 */
#include "platform/devtools/overlay.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/base/profile.h"
#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/parts.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/picking.h"
#include "engine/scene/world.h"
#include "platform/devtools/field_edits.h"
#include "platform/devtools/physics_lines.h"
#include "platform/devtools/reload.h"
#include "platform/render/scene_renderer.h"

namespace devtools {

using nlohmann::json;

struct DevOverlay::State {
    GLFWwindow* window;
    bool visible;
    bool f1_was_down = false;
    LiveReload reload;
    // Held weakly so that the overlay does not keep a destroyed object alive. Users lock it first
    // and must cope with null.
    std::weak_ptr<engine::GameObject> selected;
    char filter[64] = "";
    bool picking = false;
    bool draw_physics = true;
    PhysicsLineOptions lines;
    // The watched physics world gets a pointer to this, so it must stay at a fixed address while
    // seen_by is set. It is emptied before each frame, which keeps the drawn contacts and rays to
    // one frame.
    engine::PhysicsWorld::Seen seen;
    // The physics world that now holds a pointer to seen, or null. It is not owned, so it has to
    // be let go while that world still exists.
    engine::PhysicsWorld* seen_by = nullptr;
    engine::FrameProfiler profiler;
    // True from when this overlay installs its profiler until it takes it out, so a profiler set
    // by someone else is never removed.
    bool own_profiler = false;
    int capture_frames = 120;
    std::string capture_note;
    std::string edit_error;

    State(GLFWwindow* w, session::StartOptions start, bool v)
        : window(w), visible(v), reload(std::move(start)) {}

    // The profiler runs while the graph is shown or a capture is under way, unless the command
    // line's --profile has one set already.
    void keep_profiler() {
        const bool want = visible || profiler.capturing();
        engine::FrameProfiler* set = engine::profiler();
        if (want && !set) {
            engine::set_profiler(&profiler);
            own_profiler = true;
        } else if (!want && own_profiler && set == &profiler) {
            // The slot is cleared only if it still holds this profiler; another one may have been
            // installed since.
            engine::set_profiler(nullptr);
            own_profiler = false;
        }
    }
    void watch_physics(engine::World& world) {
        // Null while the overlay is hidden or drawing is off, so nothing is recorded that nobody
        // looks at. The pointers are touched only when the target changes, the old world being
        // released before the new one is attached.
        engine::PhysicsWorld* want = visible && draw_physics ? &world.physics() : nullptr;
        if (seen_by != want) {
            if (seen_by) seen_by->set_seen(nullptr);
            if (want) want->set_seen(&seen);
            seen_by = want;
        }
    }

    void tree(engine::World& world);
    void inspector(engine::World& world);
    void game(engine::World& world);
    void physics(engine::World& world, glm::ivec2 fb);
    void profile();
    void content();
};

namespace {

// One value edited by the kind its JSON has (statics) or its field's kind (components).
bool edit_json(const char* label, json& v, engine::FieldType type) {
    using engine::FieldType;
    if (v.is_boolean()) {
        bool b = v.get<bool>();
        if (!ImGui::Checkbox(label, &b)) return false;
        v = b;
        return true;
    }
    // A float field may hold a whole number in its JSON. It is passed on to the float branch, so
    // that 1 can be dragged to 1.05 instead of moving in whole steps.
    if (v.is_number_integer() && type != FieldType::Float) {
        int i = v.get<int>();
        if (!ImGui::DragInt(label, &i)) return false;
        v = i;
        return true;
    }
    if (v.is_number()) {
        float f = v.get<float>();
        if (!ImGui::DragFloat(label, &f, 0.05f)) return false;
        v = f;
        return true;
    }
    if (v.is_string()) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s", v.get<std::string>().c_str());
        // With this flag ImGui reports a change only on Enter and keeps the text being typed
        // itself, so refilling buf on each frame does no harm and half-typed text is not written.
        if (!ImGui::InputText(label, buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue))
            return false;
        v = std::string(buf);
        return true;
    }
    // Only arrays of two to four numbers fit the drag widgets and the four floats below. Anything
    // else falls through to read-only text.
    if (v.is_array() && v.size() >= 2 && v.size() <= 4 &&
        std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
        float f[4] = {};
        for (std::size_t i = 0; i < v.size(); ++i) f[i] = v[i].get<float>();
        bool changed = false;
        if (type == FieldType::Color && v.size() == 4)
            changed = ImGui::ColorEdit4(label, f);
        else if (v.size() == 2)
            changed = ImGui::DragFloat2(label, f, 0.05f);
        else if (v.size() == 3)
            changed = ImGui::DragFloat3(label, f, 0.05f);
        else
            changed = ImGui::DragFloat4(label, f, 0.05f);
        if (!changed) return false;
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = f[i];
        return true;
    }
    // Shown but not editable: the JSON is cut to 80 characters to keep the row short, and false
    // tells the caller there is nothing to write.
    ImGui::Text("%s: %s", label, v.dump().substr(0, 80).c_str());
    return false;
}

// A static carries no field type, so String is passed merely as a kind that triggers no special
// case, and the JSON value alone picks the widget: 3 gets an integer drag, 3.5 a float drag.
void statics(const engine::ClassInfo& info, std::string& error) {
    for (StaticView& s : statics_of(info)) {
        json v = s.value;
        if (edit_json(s.name.c_str(), v, engine::FieldType::String))
            if (!set_static(info, s.name, v, error)) return;
    }
}

}  // namespace

void DevOverlay::State::tree(engine::World& world) {
    // FirstUseEver sets the place only the first time the window appears, so a panel the user has
    // moved stays where it was put.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 420), ImGuiCond_FirstUseEver);
    ImGui::Begin("Scene");
    ImGui::Text("%s: %zu objects", world.scene_name().c_str(), world.objects().size());
    ImGui::InputText("filter", filter, sizeof filter);
    ImGui::Checkbox("pick in the view", &picking);
    ImGui::BeginChild("tree");
    const auto chosen = selected.lock();
    for (const TreeRow& row : scene_tree(world, filter)) {
        engine::GameObject& o = *row.object;
        // ImGui derives widget identity from the label, and objects may share a name, tag and
        // layer. The address keeps their rows apart.
        ImGui::PushID(&o);
        // An indent of 0 makes ImGui use its default spacing, hence the extra 1: depth 0 gives 1
        // and depth 2 gives 25. Unindent must be given the same amount.
        ImGui::Indent(float(row.depth) * 12.0f + 1);
        // The pop below repeats this test, so nothing between the two may change whether the
        // object is active, or ImGui's style stack goes out of balance.
        if (!o.active()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
        char label[160];
        std::snprintf(label, sizeof label, "%s  [%s, %d]", o.name().c_str(), o.tag().c_str(),
                      o.layer());
        if (ImGui::Selectable(label, chosen.get() == &o)) selected = o.weak_from_this();
        if (!o.active()) ImGui::PopStyleColor();
        ImGui::Unindent(float(row.depth) * 12.0f + 1);
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::End();
}

void DevOverlay::State::inspector(engine::World& world) {
    if (selected.expired()) {
        // Until one is chosen: the first object that runs code.
        for (const auto& o : world.objects())
            if (!o->removed() && !o->components().empty()) {
                selected = o;
                break;
            }
    }
    auto obj = selected.lock();
    // An object can be removed yet still held by someone, in which case the weak pointer has not
    // expired. The panel is left out then.
    if (!obj || obj->removed()) return;
    ImGui::SetNextWindowPos(ImVec2(316, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(340, 520), ImGuiCond_FirstUseEver);
    ImGui::Begin("Object");
    engine::GameObject& o = *obj;
    bool active = o.active_self();
    // This box edits the object's own flag, read through active_self, whereas the tree greys its
    // rows by active.
    if (ImGui::Checkbox(o.name().c_str(), &active)) o.set_active(active);
    ImGui::Text("tag %s  layer %d  serial %llu", o.tag().c_str(), o.layer(),
                static_cast<unsigned long long>(o.serial()));
    if (ImGui::CollapsingHeader("transform", ImGuiTreeNodeFlags_DefaultOpen)) {
        // These are copies, and each is written back only when its row was dragged, so merely
        // looking at an object does not rewrite its transform. DragFloat3 takes the address of x
        // and edits the three floats that follow from it.
        engine::vec3 p = o.local_position(), e = o.local_euler(), s = o.local_scale();
        if (ImGui::DragFloat3("position", &p.x, 0.05f)) o.set_local_position(p);
        if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) o.set_local_euler(e);
        if (ImGui::DragFloat3("scale", &s.x, 0.01f)) o.set_local_scale(s);
    }
    if (ImGui::CollapsingHeader("parts")) {
        if (engine::Body* b = o.body()) {
            ImGui::Text("body: mass %.2f%s%s", b->mass(), b->kinematic() ? ", kinematic" : "",
                        o.world().physics().sleeping(*b) ? ", asleep" : "");
            engine::vec3 v = b->velocity();
            if (ImGui::DragFloat3("velocity", &v.x, 0.05f)) b->set_velocity(v);
        }
        if (engine::Collider* c = o.collider()) {
            // Indexed by the numeric value of the shape, so the names must follow the order of
            // engine::Shape and grow with it.
            const char* shapes[] = {"box", "sphere", "capsule"};
            ImGui::Text("volume: %s%s", shapes[int(c->shape)], c->trigger() ? ", trigger" : "");
        }
        ImGui::Text("%s%s%s%s%s%s", o.renderer() ? "renderer " : "", o.camera() ? "camera " : "",
                    o.animator() ? "animator " : "", o.audio() ? "audio " : "", o.ui() ? "ui " : "",
                    o.text3d() ? "text " : "");
    }
    for (std::size_t k = 0; k < o.components().size(); ++k) {
        engine::Component& c = *o.components()[k];
        const engine::ClassInfo* info = class_of(c);
        // Two components of one class have the same header and field labels; the index keeps their
        // widgets apart.
        ImGui::PushID(int(k));
        if (ImGui::CollapsingHeader(info ? info->name.c_str() : "(unregistered)",
                                    ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::Checkbox("enabled", &c.enabled);
            for (FieldView& f : fields_of(c)) {
                if (!f.editable) {
                    ImGui::TextDisabled("%s: %s", f.name.c_str(),
                                        f.value.dump().substr(0, 60).c_str());
                    continue;
                }
                json v = f.value;
                // The edit is made on a copy and goes through set_field, which checks it. A
                // refusal leaves its message in edit_error, shown at the foot of this panel.
                if (edit_json(f.name.c_str(), v, f.type)) set_field(c, f.name, v, edit_error);
            }
            // Statics belong to the class, so a change made here reaches every component of that
            // class, not just the selected object's.
            if (info && !info->statics.empty() && ImGui::TreeNode("shared")) {
                statics(*info, edit_error);
                ImGui::TreePop();
            }
        }
        ImGui::PopID();
    }
    if (!edit_error.empty()) ImGui::TextColored(ImVec4(1, 0.4f, 0.3f, 1), "%s", edit_error.c_str());
    ImGui::End();
}

void DevOverlay::State::game(engine::World& world) {
    ImGui::SetNextWindowPos(ImVec2(8, 436), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 260), ImGuiCond_FirstUseEver);
    ImGui::Begin("Game");
    // The class is looked up by name, and this part of the panel is skipped when the content does
    // not register it. A value missing from the class shows as "-".
    if (const engine::ClassInfo* g = engine::Registry::instance().find("gameOn")) {
        auto get = [&](const char* n) {
            const engine::StaticInfo* s = g->shared(n);
            return s ? s->get().dump() : std::string("-");
        };
        ImGui::Text("life %s / %s   level %s", get("life").c_str(), get("life_lim").c_str(),
                    get("level").c_str());
        ImGui::Text("on %s  win %s  over %s  pause %s  start %s", get("gameon").c_str(),
                    get("gameWin").c_str(), get("gameOver").c_str(), get("gamePause").c_str(),
                    get("gameStart").c_str());
        if (ImGui::TreeNode("gameOn's shared values")) {
            statics(*g, edit_error);
            ImGui::TreePop();
        }
    }
    if (ImGui::TreeNode("stored keys")) {
        for (auto& [key, value] : stored_keys(world))
            ImGui::Text("%s = %s", key.c_str(), value.c_str());
        ImGui::TreePop();
    }
    ImGui::End();
}

void DevOverlay::State::physics(engine::World& world, glm::ivec2 fb) {
    ImGui::SetNextWindowPos(ImVec2(316, 536), ImGuiCond_FirstUseEver);
    ImGui::Begin("Physics");
    ImGui::Checkbox("draw", &draw_physics);
    ImGui::SameLine();
    ImGui::Checkbox("shapes", &lines.shapes);
    ImGui::SameLine();
    ImGui::Checkbox("contacts", &lines.contacts);
    ImGui::SameLine();
    ImGui::Checkbox("rays", &lines.rays);
    const auto counts = world.physics().counts();
    ImGui::Text("bodies %zu  volumes %zu  pairs %zu", counts.bodies, counts.volumes, counts.pairs);
    ImGui::End();
    engine::GameObject* cam = world.main_camera();
    // Leaves only after the panel is finished, so the checkboxes stay usable. The size test also
    // guards the aspect ratio below against a division by zero.
    if (!draw_physics || !cam || fb.x <= 0 || fb.y <= 0) return;
    const glm::mat4 vp = render::camera_view_projection(*cam, float(fb.x) / float(fb.y));
    // ImGui places lines in its own display units, which can differ from framebuffer pixels on a
    // scaled display, so fb serves only for the aspect ratio.
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // The background list is drawn beneath the panels, so the lines cover the game but not the
    // controls.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    auto screen = [&](engine::vec3 p, ImVec2& out) {
        const glm::vec4 c = vp * glm::vec4(p, 1);
        if (c.w < 1e-3f) return false;  // behind the camera
        // From clip space to display units, with y turned over because ImGui counts down from the
        // top. On a 1280 by 720 display, x = 1, y = 1, w = 2 lands at (960, 180).
        out = ImVec2((c.x / c.w * 0.5f + 0.5f) * size.x, (0.5f - c.y / c.w * 0.5f) * size.y);
        return true;
    };
    for (const Line& l : physics_lines(world, &seen, lines)) {
        ImVec2 a, b;
        // A line with either end behind the camera is dropped whole rather than cut at the view's
        // edge.
        if (!screen(l.a, a) || !screen(l.b, b)) continue;
        dl->AddLine(
            a, b,
            ImGui::ColorConvertFloat4ToU32(ImVec4(l.color.x, l.color.y, l.color.z, l.color.w)),
            1.5f);
    }
}

void DevOverlay::State::profile() {
    ImGui::SetNextWindowPos(ImVec2(672, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 330), ImGuiCond_FirstUseEver);
    ImGui::Begin("Profiler");
    const engine::FrameProfiler* p = engine::profiler();
    // With no profiler installed the list is empty, and the graphs and tallies are skipped.
    const auto frames = p ? p->history() : std::vector<engine::FrameProfiler::Frame>{};
    if (!frames.empty()) {
        std::vector<float> total(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) total[i] = float(frames[i].total_us / 1000);
        // The scale is the slowest frame in the history but at least 1 ms, so very short frames do
        // not fill the graph. The phase plots below use the same top, which makes their heights
        // comparable with the total.
        const float top = std::max(*std::max_element(total.begin(), total.end()), 1.0f);
        ImGui::PlotLines("frame ms", total.data(), int(total.size()), 0, nullptr, 0, top,
                         ImVec2(0, 70));
        for (std::size_t ph = 0; ph < engine::kPhaseCount; ++ph) {
            std::vector<float> v(frames.size());
            double sum = 0;
            for (std::size_t i = 0; i < frames.size(); ++i) {
                v[i] = float(frames[i].phase_us[ph] / 1000);
                sum += frames[i].phase_us[ph];
            }
            char label[64];
            // The mean over the history, from microseconds: 6000 summed over 4 frames gives 1.500
            // ms.
            std::snprintf(label, sizeof label, "%-12s %6.3f ms",
                          engine::phase_name(engine::Phase(ph)),
                          sum / 1000 / double(frames.size()));
            ImGui::PlotLines(label, v.data(), int(v.size()), 0, nullptr, 0, top, ImVec2(180, 14));
        }
        const auto& last = frames.back();
        ImGui::Text("objects %lld  bodies %lld  volumes %lld  pairs %lld",
                    static_cast<long long>(last.tally[0]), static_cast<long long>(last.tally[1]),
                    static_cast<long long>(last.tally[2]), static_cast<long long>(last.tally[3]));
    }
    ImGui::InputInt("frames", &capture_frames);
    capture_frames = std::clamp(capture_frames, 1, 36000);
    if (profiler.capturing()) {
        ImGui::Text("capturing: %zu of %d", profiler.captured_frames(), capture_frames);
    } else if (ImGui::Button("capture") && engine::profiler() == &profiler) {
        // Started only while the overlay's own profiler is the installed one. When another holds
        // the slot, no frames would be recorded here and the capture would not end.
        profiler.start_capture(capture_frames);
        capture_note = "capturing";
    }
    // A finished capture is written the next time this panel is drawn, so one that ends while the
    // overlay is hidden waits until it is shown again. Clearing it afterwards keeps it from being
    // written anew on each frame.
    if (!profiler.capturing() && profiler.captured_frames() > 0) {
        char name[64];
        std::snprintf(name, sizeof name, "zedfront-profile-%lld.json",
                      static_cast<long long>(std::time(nullptr)));
        std::string error;
        capture_note =
            profiler.write_trace_file(name, error) ? std::string("wrote ") + name : error;
        profiler.clear_capture();
    }
    if (!capture_note.empty()) ImGui::TextWrapped("%s", capture_note.c_str());
    ImGui::End();
}

void DevOverlay::State::content() {
    // The panel stays away until there has been a reload or an error to report.
    if (reload.errors().empty() && reload.reloads() == 0) return;
    ImGui::SetNextWindowPos(ImVec2(672, 346), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 160), ImGuiCond_FirstUseEver);
    ImGui::Begin("Content");
    ImGui::Text("reloaded %d times", reload.reloads());
    for (const std::string& c : reload.last_changed()) ImGui::BulletText("%s", c.c_str());
    for (const std::string& e : reload.errors())
        ImGui::TextColored(ImVec4(1, 0.4f, 0.3f, 1), "%s", e.c_str());
    ImGui::End();
}

DevOverlay::DevOverlay(GLFWwindow* window, session::StartOptions start, bool visible)
    : s_(std::make_unique<State>(window, std::move(start), visible)) {
    IMGUI_CHECKVERSION();
    // The context must exist before the style and the two backends are set up, since they all work
    // on the current one.
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // the layout is the code's, not a file in the cwd
    ImGui::StyleColorsDark();
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Installs the profiler at once if the overlay starts visible, rather than at the first
    // before_frame.
    s_->keep_profiler();
}

DevOverlay::~DevOverlay() {
    // The pointers into State are withdrawn first, because s_ is freed right after this body. The
    // watched world must therefore still be alive here. ImGui is then taken down in reverse order,
    // the context last because the backends need it.
    if (s_->seen_by) s_->seen_by->set_seen(nullptr);
    if (s_->own_profiler && engine::profiler() == &s_->profiler) engine::set_profiler(nullptr);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::visible() const {
    return s_->visible;
}

bool DevOverlay::takes_mouse() const {
    // ImGui updates WantCaptureMouse when it begins a frame, so the answer reflects the last frame
    // drawn.
    return s_->visible && (ImGui::GetIO().WantCaptureMouse || s_->picking);
}

std::unique_ptr<engine::World> DevOverlay::before_frame(engine::World& world) {
    const bool f1 = glfwGetKey(s_->window, GLFW_KEY_F1) == GLFW_PRESS;
    // Toggles on the press only; without the remembered state, holding the key would flip the
    // overlay on every frame.
    if (f1 && !s_->f1_was_down) s_->visible = !s_->visible;
    s_->f1_was_down = f1;
    s_->keep_profiler();
    // The contacts and rays of the frame about to run.
    s_->seen.contacts.clear();
    s_->seen.rays.clear();
    auto next = s_->reload.poll(world);
    if (next) {
        // The old world is still alive at this point, as the caller swaps it only after the
        // return. Left attached, the next watch_physics would call into a destroyed world.
        if (s_->seen_by) s_->seen_by->set_seen(nullptr);
        s_->seen_by = nullptr;
        s_->selected.reset();
        s_->watch_physics(*next);
    } else {
        s_->watch_physics(world);
    }
    return next;
}

void DevOverlay::draw(engine::World& world, glm::ivec2 fb) {
    if (!s_->visible) return;
    // Both backends start their frame before ImGui::NewFrame, which uses the display size and
    // input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Done before the panels are built, so a new choice shows in this same frame. Clicks over a
    // panel do not pick, and a click that hits nothing keeps the current selection.
    if (s_->picking && !io.WantCaptureMouse && ImGui::IsMouseClicked(0)) {
        const float sx = io.DisplaySize.x > 0 ? float(fb.x) / io.DisplaySize.x : 1;
        const float sy = io.DisplaySize.y > 0 ? float(fb.y) / io.DisplaySize.y : 1;
        // The mouse is in display units from the top left, while the pick gets framebuffer pixels
        // from the bottom left. With a 1280 by 720 display and a 2560 by 1440 framebuffer, (100,
        // 50) becomes (200, 1340).
        const engine::vec2 pixel(io.MousePos.x * sx, float(fb.y) - io.MousePos.y * sy);
        if (engine::GameObject* hit = engine::pick(world, pixel, engine::vec2(fb)))
            s_->selected = hit->weak_from_this();
    }
    s_->tree(world);
    s_->inspector(world);
    s_->game(world);
    s_->physics(world, fb);
    s_->profile();
    s_->content();
    // Render closes the ImGui frame, and the draw data is valid only after it.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace devtools
