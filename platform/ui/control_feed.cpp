/*
 * Merges device and on-screen controls by name and writes to the input just what differs from the
 * previous feed, whose result axes_ and buttons_ hold.
 */
#include "platform/ui/control_feed.h"

#include "engine/base/input.h"

namespace ui {

void ControlFeed::feed(const DeviceControls& devices, const ScreenControls& screen,
                       engine::Input& in) {
    std::map<std::string, float, std::less<>> axes = devices.axes;
    std::map<std::string, bool, std::less<>> buttons = devices.buttons;
    for (auto& [name, v] : screen.axes) axes[name] = v;
    // A screen button can add a press but not cancel one, while a screen axis replaces the
    // device's value outright.
    for (auto& name : screen.buttons) buttons[name] = true;
    // try_emplace leaves reported names alone, so an axis last written as 0.7 and now absent
    // becomes 0 and is written once.
    for (auto& [name, v] : axes_) axes.try_emplace(name, 0.0f);
    for (auto& [name, held] : buttons_) buttons.try_emplace(name, false);

    for (auto& [name, v] : axes) {
        auto it = axes_.find(name);
        const float before = it == axes_.end() ? 0.0f : it->second;
        if (v != before) in.set_axis(name, v);
        axes_[name] = v;
    }
    for (auto& [name, held] : buttons) {
        auto it = buttons_.find(name);
        const bool before = it != buttons_.end() && it->second;
        if (held != before) in.set_button(name, held);
        buttons_[name] = held;
    }
}

void ControlFeed::release_all(engine::Input& in) {
    for (auto& [name, v] : axes_)
        if (v != 0) in.set_axis(name, 0);
    for (auto& [name, held] : buttons_)
        if (held) in.set_button(name, false);
    axes_.clear();
    buttons_.clear();
}

}  // namespace ui
