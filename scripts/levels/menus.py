#!/usr/bin/env python3
"""The settings panel every screen with settings shares, and the title scene built around it.

    python3 scripts/levels/menus.py     # rewrites content/scenes/Home.json

make.py puts the same panel over each level's pause panel. The texts are written in English;
the string table (content/strings) draws them in the player's language.
"""
import json
import os

import jsonfmt

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")

WHITE = [1, 1, 1, 1]
DARK = [0.1, 0.1, 0.1, 1]
BLUE = [0.204, 0.251, 0.298, 0.95]  # docs/art.md's slate
KEY = [0.9, 0.9, 0.9, 0.9]

# (label, kind, operations): kind "step" has - and + buttons, "pick" one button that steps on.
ROWS = [
    ("Music", "step", ("music_less", "music_more")),
    ("Effects", "step", ("effects_less", "effects_more")),
    ("Look speed", "step", ("look_less", "look_more")),
    ("Stick size", "step", ("size_less", "size_more")),
    ("Stick opacity", "step", ("opacity_less", "opacity_more")),
    ("Left-handed", "pick", ("left_toggle",)),
    ("Vibration", "pick", ("vibrate_toggle",)),
    ("Aim assist", "pick", ("aim_next",)),
    ("Quality", "pick", ("quality_next",)),
    ("Shadows", "pick", ("shadows_toggle",)),
    ("Effects detail", "pick", ("fx_toggle",)),
    ("Language", "pick", ("lang_next",)),
]


def button(name, anchor, offset, size, text, target, component, operation, font=24,
           image=BLUE, color=WHITE, oid=None):
    o = {"name": name,
         "ui": {"anchor": anchor, "offset": list(offset), "size": size, "image": image, "text": text,
                "font_size": font, "color": color,
                "button": {"target": target, "component": component, "operation": operation}}}
    if size[0] < 1280:  # the skin: rounded, outlined and lifted; a full-screen backdrop stays flat
        o["ui"].update(radius=16, outline=2, shadow=True)
    if oid:
        o["id"] = oid
    return o


def label(name, anchor, offset, size, text, font=24, color=WHITE, oid=None, pivot=None):
    o = {"name": name,
         "ui": {"anchor": anchor, "offset": list(offset), "size": size, "text": text, "font_size": font,
                "color": color, "outline": 2}}
    if pivot:
        o["ui"]["pivot"] = pivot
    if oid:
        o["id"] = oid
    return o


def settings_panel(p):
    """The panel (inactive) with ids prefixed by `p`; its BACK is the menu_panel "#{p}nav".
    Two pages of six rows, so every button keeps a thumb's size and room on a phone held
    sideways; the tabs at the top turn them."""
    screen = f"#{p}screen"
    children = [
        # the backdrop takes the taps meant for what the panel covers
        button("settings backdrop", [0.5, 0.5], [0, 0], [1280, 720], "", f"#{p}nav", "menu_panel",
               "hold", image=[0.03, 0.03, 0.05, 0.92]),
        button("settings back", [0.08, 0.88], [0, 0], [150, 60], "BACK", f"#{p}nav", "menu_panel",
               "hide"),
        button("settings controls", [0.38, 0.88], [0, 0], [220, 60], "CONTROLS", f"#{p}tab0",
               "menu_panel", "show", image=[0.2, 0.3, 0.45, 0.95]),
        button("settings display", [0.62, 0.88], [0, 0], [220, 60], "DISPLAY", f"#{p}tab1",
               "menu_panel", "show", image=[0.2, 0.3, 0.45, 0.95]),
    ]
    values = []
    pages = [{"id": f"{p}page{k}", "name": f"settings page {k}", "active": k == 0,
              "ui": {"anchor": [0.5, 0.5], "size": [1280, 720]}, "children": []} for k in (0, 1)]
    for i, (text, kind, ops) in enumerate(ROWS):
        page, at = divmod(i, 6)
        col, row = divmod(at, 3)
        anchor = [0.25 + 0.5 * col, 0.64 - 0.22 * row]
        rows = pages[page]["children"]
        rows.append(label(f"{text} label", anchor, [-190, 0], [240, 50], text, font=22))
        vid = f"{p}v{i}"
        values.append("#" + vid)
        if kind == "step":
            rows.append(button(f"{text} less", anchor, [0, 0], [64, 64], "-", screen,
                               "settings_screen", ops[0], font=32, image=KEY, color=DARK))
            rows.append(label(f"{text} value", anchor, [125, 0], [110, 50], "", oid=vid))
            rows.append(button(f"{text} more", anchor, [250, 0], [64, 64], "+", screen,
                               "settings_screen", ops[1], font=32, image=KEY, color=DARK))
        else:
            rows.append(button(f"{text} value", anchor, [125, 0], [300, 64], "", screen,
                               "settings_screen", ops[0], font=22, image=KEY, color=DARK,
                               oid=vid))
    tabs = [{"id": f"{p}tab{k}", "name": f"settings tab {k}",
             "components": [{"type": "menu_panel", "fields": {
                 "panel": f"#{p}page{k}", "covered": [f"#{p}page{1 - k}"]}}]} for k in (0, 1)]
    return {"id": f"{p}panel", "name": "settings", "active": False,
            "ui": {"anchor": [0.5, 0.5], "size": [1280, 720]},
            "components": [], "children": children + pages + tabs + [
                {"id": f"{p}screen", "name": "settings values",
                 "components": [{"type": "settings_screen", "fields": {"values": values}}]}]}


def settings_nav(p, covered=()):
    """What opens and closes the panel: its SETTINGS button targets this."""
    return {"id": f"{p}nav", "name": "settings nav",
            "components": [{"type": "menu_panel",
                            "fields": {"panel": f"#{p}panel", "covered": list(covered)}}]}


def home():
    path = os.path.join(CONTENT, "scenes", "Home.json")
    with open(path) as f:
        scene = json.load(f)
    # the 3D title gives way to the logo
    ours = {"ui", "loader", "loadingbar_back", "loadingbar", "settings nav", "quit nav", "back key",
            "play nav", "quitter", "title3d"}
    kept = [o for o in scene["objects"] if o["name"] not in ours]
    old = {o["name"]: o for o in scene["objects"]}
    bar_back = old.get("loadingbar_back") or next(
        c for c in old["loader"]["children"] if c["name"] == "loadingbar_back")
    bar = old.get("loadingbar") or next(
        c for c in old["loader"]["children"] if c["name"] == "loadingbar")
    # tapped PLAY, the bar fills quickly: the player has asked to go
    for c in bar["children"]:
        for comp in c.get("components", []):
            if comp["type"] == "loading":
                comp["fields"]["load_speed"] = 0.02
    loader = {"id": "loader", "name": "loader", "active": False, "children": [
        bar_back, bar,
        label("loading_label", [0.5, 0.22], [0, 0], [400, 40], "Loading...",
              color=[0.92, 0.86, 0.7, 1])]}
    menu = {"id": "menu", "name": "menu", "ui": {"anchor": [0.5, 0.5], "size": [1280, 720]},
            "children": [
                {"name": "logo", "ui": {"anchor": [0.5, 0.8], "size": [720, 180],
                                        "texture": "textures/ui/logo.png"}},
                label("tagline", [0.5, 0.64], [0, 0], [900, 50],
                      "The roads are full of the dead. Clear them.", font=26,
                      color=[0.92, 0.86, 0.7, 1]),
                button("play", [0.5, 0.42], [0, 0], [320, 100], "PLAY", "#play_nav", "menu_panel",
                       "show", font=48, image=[0.15, 0.6, 0.25, 0.95]),
                button("settings button", [0.5, 0.24], [0, 0], [280, 70], "SETTINGS", "#set_nav",
                       "menu_panel", "show", font=28),
                # top right, side by side: each keeps a thumb's width on the narrowest phone
                dict(button("website", [1, 1], [-270, -45], [210, 56], "MORE GAMES", "#site",
                            "url_go", "gourl", font=24, image=[0.15, 0.35, 0.6, 0.95], oid="site"),
                     components=[{"type": "url_go"}, {"type": "more_games"}]),
                {"id": "sound_on", "name": "sound on", "ui": {"anchor": [1, 1], "offset": [-88, -45], "size": [146, 56], "image": [0.2, 0.5, 0.25, 0.95],
                        "text": "SOUND", "font_size": 24, "color": WHITE, "radius": 16, "outline": 2, "shadow": True}},
                {"id": "sound_off", "name": "sound off", "ui": {"anchor": [1, 1], "offset": [-88, -45], "size": [146, 56], "image": [0.4, 0.15, 0.15, 0.95],
                        "text": "MUTED", "font_size": 24, "color": WHITE, "radius": 16, "outline": 2, "shadow": True}},
                {"id": "sound_btn", "name": "sound button", "ui": {"anchor": [1, 1], "offset": [-88, -45], "size": [146, 56], "image": [0, 0, 0, 0],
                        "button": {"target": "#sound_btn", "component": "sound_on_of",
                                   "operation": "soundon_off"}},
                 "components": [{"type": "sound_on_of",
                                 "fields": {"sound_obj": ["#sound_on", "#sound_off"]}},
                                {"type": "ui_tap",
                                 "fields": {"clip": "sound/tap_toggle", "key": "vol"}}]}]}
    ask = {"id": "ask_quit", "name": "quit question", "active": False,
           "ui": {"anchor": [0.5, 0.5], "size": [1280, 720]}, "children": [
               button("quit backdrop", [0.5, 0.5], [0, 0], [1280, 720], "", "#quit_nav",
                      "menu_panel", "hold", image=[0, 0, 0, 0.75]),
               label("quit title", [0.5, 0.6], [0, 0], [700, 70], "Quit the game?", font=44),
               button("quit yes", [0.5, 0.42], [-150, 0], [240, 70], "QUIT", "#quitter", "quit",
                      "gameQuit_yes", font=28, image=[0.6, 0.15, 0.12, 0.9]),
               button("quit no", [0.5, 0.42], [150, 0], [240, 70], "CANCEL", "#quit_nav",
                      "menu_panel", "hide", font=28)]}
    ui = {"name": "ui", "ui": {"anchor": [0.5, 0.5], "size": [1280, 720]},
          "children": [menu, settings_panel("set_"), ask]}
    scene["objects"] = kept + [
        loader, ui,
        {"id": "play_nav", "name": "play nav",
         "components": [{"type": "menu_panel", "fields": {"panel": "#loader", "covered": ["#menu"]}}]},
        settings_nav("set_", ["#menu"]),
        {"id": "quit_nav", "name": "quit nav",
         "components": [{"type": "menu_panel", "fields": {"panel": "#ask_quit"}}]},
        {"id": "quitter", "name": "quitter", "components": [{"type": "quit"}]},
        # back: closes settings or the question; with neither open, asks before quitting
        {"name": "back key", "components": [{"type": "back_key", "fields": {
            "overlays": ["#set_panel", "#ask_quit"], "ask": "#ask_quit"}}]}]
    jsonfmt.write(path, scene)
    return path


if __name__ == "__main__":
    print(home())
