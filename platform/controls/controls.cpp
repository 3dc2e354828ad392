/*
 * Turns the bindings table and the raw device state into game input, one call to feed per round of
 * input. Each binding's source is read as a deflection, then added to a named axis or the tilt, or
 * merged into a named button or a key. Named axes and buttons go on through named_ together with
 * the on-screen controls, while keys and tilt go straight to the engine input. What was last sent
 * is remembered, so feed passes on only changes of keys and tilt, and release_all knows what to
 * undo.
 */
#include "platform/controls/controls.h"

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

float dead_zone(float v) {
    if (std::fabs(v) < kPadDeadZone) return 0;
    // Rescale so the edge of the dead zone reads 0 and full deflection still reads 1.
    const float s = (std::fabs(v) - kPadDeadZone) / (1 - kPadDeadZone);
    // With a dead zone of 0.2, a reading of -0.6 would give -0.5; the min caps readings beyond
    // full deflection.
    return std::copysign(std::min(s, 1.0f), v);
}

}  // namespace

void Controls::feed(const DeviceState& dev, const ui::ScreenControls& screen, bool car_level,
                    engine::Input& in, const ui::DeviceControls* script) {
    // A swallowed key stays ignored until it is seen released, so one long press cannot leak
    // through to its binding.
    for (auto it = swallowed_.begin(); it != swallowed_.end();) {
        if (!dev.key_held || !dev.key_held(*it))
            it = swallowed_.erase(it);
        else
            ++it;
    }
    ui::DeviceControls named;
    auto& axes = named.axes;
    auto& buttons = named.buttons;
    std::array<bool, int(engine::Key::Count)> keys{};
    float tilt = 0;

    for (const Binding& b : bindings_) {
        if (b.car_only && !car_level) continue;
        // A name the game did not give drives nothing.
        if ((b.target == Target::Axis || b.target == Target::Button) && b.name.empty()) continue;
        float value = 0;  // how far this source is deflected, 0..1 (or -1..1 for pad axes)
        switch (b.source) {
            case Source::Key:
                if (dev.key_held && !swallowed_.count(b.code) && dev.key_held(b.code)) value = 1;
                break;
            case Source::PadButton:
                if (dev.pad && dev.pad_buttons[std::size_t(b.code)]) value = 1;
                break;
            case Source::PadAxis:
                if (dev.pad) value = dead_zone(dev.pad_axes[std::size_t(b.code)]);
                break;
            case Source::PadTrigger:
                if (dev.pad && dev.pad_axes[std::size_t(b.code)] > 0) value = 1;
                break;
        }
        switch (b.target) {
            case Target::Axis:
                // Sources add up: opposite keys bound with amounts -1 and 1 cancel out, and key
                // plus stick may pass 1 until the clamp below.
                axes[b.name] += value * b.amount;
                break;
            case Target::Button:
                buttons[b.name] = buttons[b.name] || value != 0;
                break;
            case Target::Key:
                if (value != 0) keys[int(b.key)] = true;
                break;
            case Target::Tilt:
                tilt += value * b.amount;
                break;
        }
    }
    for (auto& [name, v] : axes) v = std::clamp(v, -1.0f, 1.0f);
    if (script) {
        // Script values replace the devices' by name, after the clamp, so they go on as given.
        for (auto& [name, v] : script->axes) axes[name] = v;
        for (auto& [name, held] : script->buttons) buttons[name] = held;
    }
    named_.feed(named, screen, in);
    for (int k = 0; k < int(engine::Key::Count); ++k) {
        if (keys[k] != keys_[k]) in.set_key(engine::Key(k), keys[k]);
        keys_[k] = keys[k];
    }
    tilt = std::clamp(tilt, -1.0f, 1.0f);
    // Written only on a change, so an unchanged tilt leaves the acceleration's x alone.
    if (tilt != tilt_) {
        engine::vec3 a = in.acceleration();
        a.x = tilt;
        in.set_acceleration(a);
        tilt_ = tilt;
    }
}

void Controls::release_all(engine::Input& in) {
    named_.release_all(in);
    for (int k = 0; k < int(engine::Key::Count); ++k)
        if (keys_[k]) in.set_key(engine::Key(k), false);
    if (tilt_ != 0) {
        engine::vec3 a = in.acceleration();
        a.x = 0;
        in.set_acceleration(a);
    }
    keys_ = {};
    tilt_ = 0;
}

}  // namespace controls
