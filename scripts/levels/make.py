#!/usr/bin/env python3
"""Writes the level scenes content/scenes/1.json .. 12.json from the plans in levels.py.

Every level shares one HUD (hud.json: the seven panels, the controls, weapons and ads objects); the
plans only say what is different: the place, the zombies, the pick-ups and the hazards. Run it after
editing a plan and commit the scenes it writes:  python3 scripts/levels/make.py
"""
import copy
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
sys.path.insert(0, HERE)
import jsonfmt
import menus  # noqa: E402

TRIGGER_LAYER = 2  # ray casts skip it: shots and the aim ray pass through trigger zones


def template_name(path):
    with open(os.path.join(CONTENT, "resources", path + ".json")) as f:
        return json.load(f)["name"]


class Level:
    def __init__(self, number, title, hint, music=2, car=False, look=None, par=0):
        self.number = number
        # seconds for the time star (the plans: the bot's median win over 20 seeds x 1.25)
        self.par = par
        # textures of content/textures: (ground, walls) of the level's look, or none
        self.look = {"town": ("ground_town", "wall_town"), "desert": ("ground_desert", "wall_desert"),
                     "night": ("ground_night", "wall_night"), "snow": ("ground_snow", "wall_snow"),
                     "road": ("road", "wall_town"), "metal": ("metal", "wall_night")}.get(look)
        self.title = title
        self.hint = hint
        # the music player's choice (0 silence, 1 title and map, 2 levels on foot), or the path of a
        # clip the player does not hold, which the level then plays itself
        self.music = music
        self.car = car
        self.objects = []
        self.play_ui = []  # extra objects on the play panel (zone buttons)
        self.start_bar = None
        self.counter = {}

    def uid(self, stem):
        n = self.counter.get(stem, 0) + 1
        self.counter[stem] = n
        return f"{stem}{n}"

    # --- places -------------------------------------------------------------------------------
    def ground(self, pos, size, color=(0.32, 0.36, 0.28), name="ground", rot=None):
        o = {"name": name, "tag": "ground", "position": list(pos), "scale": list(size),
             "colliders": [{"shape": "box"}],
             "renderer": {"mesh": "box", "color": list(color) + [1]}}
        if rot:
            o["rotation"] = list(rot)
        self.objects.append(o)
        return o

    def wall(self, pos, size, color=(0.45, 0.42, 0.4), name="wall", rot=None, tag="wall"):
        o = {"name": name, "tag": tag, "position": list(pos), "scale": list(size),
             "colliders": [{"shape": "box"}],
             "renderer": {"mesh": "box", "color": list(color) + [1]}}
        if rot:
            o["rotation"] = list(rot)
        self.objects.append(o)
        return o

    def deco(self, name, pos, size, color, mesh="box", emission=None, rot=None, texture=None):
        """Scenery without a volume."""
        r = {"mesh": mesh, "color": list(color) + [1]}
        if emission:
            r["emission"] = list(emission)
        if texture:
            r["texture"] = texture
        o = {"name": name, "position": list(pos), "scale": list(size), "renderer": r}
        if rot:
            o["rotation"] = list(rot)
        self.objects.append(o)
        return o

    def corridor(self, x0, x1, z0, z1, height=3, color=(0.45, 0.42, 0.4), ground=(0.32, 0.36, 0.28),
                 open_ends=False):
        """A walled rectangle of floor from (x0, z0) to (x1, z1)."""
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        w, d = x1 - x0, z1 - z0
        self.area = ((x0 + 1, z0 + 1), (x1 - 1, z1 - 1))
        walls = [self.wall((x0 - 0.5, height / 2, cz), (1, height, d + 2), color, "wall_left"),
                 self.wall((x1 + 0.5, height / 2, cz), (1, height, d + 2), color, "wall_right")]
        floor = self.ground((cx, -0.5, cz), (w + 2, 1, d + 2), ground)
        if not open_ends:
            walls.append(self.wall((cx, height / 2, z0 - 0.5), (w + 2, height, 1), color, "wall_back"))
            walls.append(self.wall((cx, height / 2, z1 + 0.5), (w + 2, height, 1), color, "wall_end"))
        if self.look:
            # textured surfaces keep a light tint of the level's colours
            floor["renderer"]["texture"] = f"textures/{self.look[0]}.png"
            floor["renderer"]["color"] = [min(1, 0.5 + c) for c in ground] + [1]
            for o in walls:
                o["renderer"]["texture"] = f"textures/{self.look[1]}.png"
                o["renderer"]["color"] = [min(1, 0.5 + c) for c in color] + [1]

    def lamps(self, x, zs, height=4):
        for z in zs:
            self.deco(self.uid("lamp"), (x, 0, z), (0.3, height, 0.3), (0.2, 0.2, 0.25), "cylinder",
                      emission=(0.1, 0.1, 0.05))
            self.deco(self.uid("lamplight"), (x, height, z), (0.5, 0.5, 0.5), (1, 0.9, 0.6), "sphere",
                      emission=(1, 0.85, 0.5))

    # --- things from templates ----------------------------------------------------------------
    def place(self, path, pos, yaw=0, name=None):
        o = {"name": name or template_name(path), "prefab": path, "position": list(pos)}
        if yaw:
            o["rotation"] = [0, yaw, 0]
        self.objects.append(o)
        return o

    def zombie(self, pos, fat=False, yaw=180):
        # zombies come down the middle of the way, one behind the other, where the soldier aims
        pos = (max(-0.5, min(0.5, pos[0])), pos[1], pos[2])
        return self.place("Prefab/zombie_fat" if fat else "Prefab/zombie", pos, yaw, "enemy")

    def zombies(self, points, fat_every=0):
        for i, p in enumerate(points):
            self.zombie(p, fat=bool(fat_every) and (i + 1) % fat_every == 0)

    def pickups(self, kind, points):
        for p in points:
            self.place("Prefab/pick_" + kind, (p[0], 0.5, p[1]))

    def coins(self, points):
        for p in points:
            self.place("Prefab/coin", (p[0], 0.8, p[1]))

    def drums(self, points):
        for p in points:
            self.place("Prefab/drum", (p[0], 0, p[1]))

    def crate(self, pos, yaw=0):
        self.place("Prefab/crate", (pos[0], 0, pos[1]), yaw)

    def door(self, pos, slow=False, yaw=0):
        self.place("Prefab/door_slow" if slow else "Prefab/door", (pos[0], 0, pos[1]), yaw)

    def boxes(self, points):
        """Breakable stacks that burst when the soldier runs into them."""
        for p in points:
            self.place("Prefab/boxes", (p[0], 0, p[1]))

    def bins(self, points):
        for p in points:
            self.place("Prefab/bin", (p[0], 0, p[1]))

    def finish(self, z, x=0, movie=None):
        if self.car:
            # open from the start: a car cannot clear the road of zombies
            self.place("Prefab/finish_car", (x, 0, z))
        elif movie:
            self.place("Prefab/finish_movie", (x, 0, z))
        else:
            self.place("Prefab/finish", (x, 0, z))

    # --- spawners and hazards -----------------------------------------------------------------
    def spawner(self, pos, fat=False, count=1, yaw=180):
        """Proximity spawner: releases its zombies once the player is within 25 units."""
        pos = (max(-1, min(1, pos[0])), pos[1], pos[2])
        self.objects.append({
            "name": self.uid("spawner_near"), "position": list(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "create_zombie", "fields": {
                "zom": ["Prefab/zombie_fat" if fat else "Prefab/zombie"], "zom_lim": count}}]})

    def ray_spawner(self, pos, fat=False, interval=1.5, yaw=180):
        """Ray-woken spawner: wakes when one of its four rays meets the player; all of a level's
        ray spawners release three zombies between them."""
        second = "Prefab/zombie_fat" if fat else "Prefab/zombie"
        # each release moves the spawner up to one unit toward -x and -z: start it a unit to the right
        pos = (pos[0] + 1, pos[1])
        self.objects.append({
            "name": self.uid("spawner_rays"), "position": [pos[0], 1, pos[1]], "rotation": [0, yaw, 0],
            "components": [{"type": "c_zom", "fields": {"obj": ["Prefab/zombie", second],
                                                       "tim_lim": interval}}],
            "children": [{"name": "hole", "position": [0, -0.98, 0], "scale": [1.6, 0.02, 1.6],
                          "renderer": {"mesh": "cylinder", "color": [0.08, 0.07, 0.06, 1]}}]})

    def acid(self, pos, yaw, height=1.0):
        """A broken pipe that spits acid along its forward axis."""
        self.objects.append({
            "name": self.uid("acid_spout"), "position": [pos[0], height, pos[1]], "rotation": [0, yaw, 0],
            "components": [{"type": "acidthrough"}],
            "children": [{"name": "pipe", "rotation": [90, 0, 0], "scale": [0.35, 0.5, 0.35],
                          "renderer": {"mesh": "cylinder", "color": [0.35, 0.4, 0.3, 1],
                                       "emission": [0.1, 0.3, 0.02]}}]})

    def fan(self, pos, size=3, rate=(0, 0, 120), color=(0.3, 0.3, 0.32), yaw=0):
        """Spinning blades: a ventilation fan or a windmill."""
        blades = [{"name": "blade", "rotation": [0, 0, a], "scale": [size, 0.3, 0.1],
                   "renderer": {"mesh": "box", "color": list(color) + [1]}} for a in (0, 60, 120)]
        self.objects.append({"name": self.uid("fan"), "position": list(pos), "rotation": [0, yaw, 0],
                             "components": [{"type": "roll1", "fields": {"dir": list(rate)}}],
                             "children": blades})

    def belt(self, pos, size, speed=(0, 0.6), color=(0.55, 0.55, 0.55), tag=None):
        """Scrolling texture: a conveyor belt, running water or a flowing sludge channel."""
        o = {"name": self.uid("belt"), "position": list(pos), "scale": list(size),
             "renderer": {"mesh": "box", "color": list(color) + [1], "texture": "textures/stripes.png"},
             "components": [{"type": "offetroll", "fields": {"speedx": speed[0], "speedy": speed[1]}}]}
        if tag:
            o["tag"] = tag
            o["colliders"] = [{"shape": "box"}]
        self.objects.append(o)

    def zone(self, pos, lev, label, size=(3, 3, 3)):
        """Zone button: standing in it shows a play button that leaves for scene `lev`."""
        zid = self.uid("zone")
        self.objects.append({
            "id": zid, "name": "zone_" + lev, "layer": TRIGGER_LAYER, "position": list(pos),
            "colliders": [{"shape": "box", "size": list(size), "center": [0, size[1] / 2, 0],
                           "trigger": True}],
            "components": [{"type": "goscene1", "fields": {"lev": lev, "playbut": "#" + zid + "_btn"}}],
            "children": [{"name": "mat", "position": [0, 0.02, 0], "scale": [size[0], 0.04, size[2]],
                          "renderer": {"mesh": "box", "color": [0.15, 0.35, 0.7, 1],
                                       "emission": [0.05, 0.15, 0.4]}},
                         {"name": "sign", "position": [0, 2.6, 0], "rotation": [0, 180, 0],
                          "text3d": {"text": label, "size": 0.5, "color": [0.9, 0.9, 1, 1]}}]})
        self.play_ui.append({
            "id": zid + "_btn", "name": "zone_button", "ui": {
                "anchor": [0.5, 0.3], "size": [320, 80], "image": [1, 0.761, 0.2, 1],
                "radius": 16, "outline": 2, "shadow": True,
                "text": label, "font_size": 28, "color": [0.086, 0.102, 0.122, 1],
                "button": {"target": "#" + zid, "component": "goscene1", "operation": "onclick"}}})

    def boss(self, z, hp, speed, windup, hurt):
        """The level's boss, its numbers set for this level: a copy of Prefab/boss in place."""
        with open(os.path.join(CONTENT, "resources", "Prefab", "boss.json")) as f:
            o = json.load(f)
        # the template's ids become the scene's own
        def rename(node):
            if "id" in node:
                node["id"] = "boss_" + node["id"]
            for c in node.get("components", []):
                for k, v in c.get("fields", {}).items():
                    if isinstance(v, str) and v.startswith("#"):
                        c["fields"][k] = "#boss_" + v[1:]
            for ch in node.get("children", []):
                rename(ch)
        rename(o)
        o["position"] = [0, 0, z]
        o["rotation"] = [0, 180, 0]
        o["components"][0]["fields"].update({"hp": hp, "speed": speed, "windup": windup, "slam_hurt": hurt})
        self.objects.append(o)
        return o

    def ambush(self, still, count, grow=1, fat_every=0, area=None):
        """Packs that close in on a player who stands still; `area` (the floor unless given)
        bounds where they come up."""
        area = area or self.area
        zom = ["Prefab/zombie"] * max(fat_every - 1, 1) + (["Prefab/zombie_fat"] if fat_every else [])
        self.objects.append({"name": "ambush", "components": [{"type": "ambush", "fields": {
            "zom": zom, "still": still, "count": count, "grow": grow,
            "area_lo": [area[0][0], 0, area[0][1]], "area_hi": [area[1][0], 0, area[1][1]]}}]})

    def horde(self, area, picks, pick_at):
        """The horde's director over an arena from area[0] to area[1] (x, z), and its HUD line."""
        self.objects.append({
            "name": "horde", "components": [{"type": "horde_dir", "fields": {
                "zom": "Prefab/zombie", "fat": "Prefab/zombie_fat", "nest": "Prefab/nest",
                "picks": ["Prefab/pick_" + k for k in picks],
                "pick_at": [[x, 0.5, z] for x, z in pick_at],
                "area_lo": [area[0][0], 0, area[0][1]], "area_hi": [area[1][0], 0, area[1][1]],
                "label": "#horde_label"}}]})
        self.play_ui.append({"id": "horde_label", "name": "horde_label", "ui": {
            # under the weapon row and its name
            "anchor": [0.5, 0.74], "size": [700, 40], "text": "", "font_size": 28, "color": [1, 0.9, 0.6, 1],
            "outline": 2}})

    def auto_start(self, speed=0.01):
        """A loading bar on the start panel that starts the level by itself once full."""
        self.start_bar = speed

    # --- the scene ----------------------------------------------------------------------------
    def build(self, player_pos=(0, 0, 0), player_yaw=0):
        scene = []
        scene += self.objects
        if self.car:
            scene.append({"name": "camrig", "prefab": "Prefab/camrig_car"})
            p = {"name": "Player", "prefab": "Prefab/car",
                 "position": [player_pos[0], 0.45, player_pos[2]]}
        else:
            scene.append({"name": "camrig", "prefab": "Prefab/camrig"})
            p = {"name": "Player", "prefab": "Prefab/soldier",
                 "position": [player_pos[0], 0.9, player_pos[2]]}
        if player_yaw:
            p["rotation"] = [0, player_yaw, 0]
        scene.append(p)
        own_music = isinstance(self.music, str)
        scene.append({"name": "music choice",
                      "components": [{"type": "selectSound",
                                      "fields": {"soundnum": 0 if own_music else self.music}}]})
        if own_music:
            # The keep-alive player holds two tracks; for any other, it falls silent and the level
            # plays its own, looped, as loud as the player would.
            scene.append({"name": "level music",
                          "audio": {"clip": self.music, "loop": True, "volume": 0.6, "play_on_start": True,
                                    "bus": "music"}})
        scene.append({"id": "sounds", "name": "sounds",
                      "components": [{"type": "gOver_s", "fields": {"sou": ["#snd_play", "#snd_over"]}}],
                      "children": [
                          # heard each time gOver_s shows them, not when the level loads
                          {"id": "snd_play", "name": "play sound",
                           "audio": {"clip": "sound/play", "volume": 0.5},
                           "components": [{"type": "playshown"}]},
                          {"id": "snd_over", "name": "game over sound",
                           "audio": {"clip": "sound/gameover", "ducks": True},
                           "components": [{"type": "playshown"}]}]})
        scene += self.hud()
        # Last, so every object before it keeps its place: tension as the last zombies remain,
        # the victory sting on a win, and sounds placed in the world.
        scene.append({"id": "mood", "name": "music mood",
                      "components": [{"type": "music_mood", "fields": {
                          "tension": "#mood_tension", "sting": "#mood_sting",
                          "victory": "sound/victory"}},
                          {"type": "sound_space"}],
                      "children": [
                          {"id": "mood_tension", "name": "tension music",
                           "audio": {"clip": "sound/music_tension", "loop": True, "volume": 0,
                                     "bus": "music"}},
                          {"id": "mood_sting", "name": "sting", "audio": {"volume": 0.8}}]})
        return {"objects": scene}

    def welcome(self, ui, controls, objs):
        """The first play's hints: by the sticks and FIRE (so they follow a left-handed layout),
        then pick-ups and the finish in the middle of the screen, and SKIP."""
        def hint(hid, text, anchor, offset, size=(320, 40)):
            return {"id": hid, "name": "hint", "active": False,
                    "ui": {"anchor": anchor, "offset": list(offset), "size": list(size), "text": text, "font_size": 24,
                           "color": [1, 0.92, 0.5, 1], "outline": 2}}
        by_name = {c["name"]: c for c in controls["children"]}
        by_name["movestick"].setdefault("children", []).append(
            hint("hint_move", "Drag here to move", [0.5, 1], [0, 30]))
        by_name["lookstick"].setdefault("children", []).append(
            hint("hint_look", "Drag here to look around", [0.5, 1], [0, 30], (380, 40)))
        by_name["shoot"].setdefault("children", []).append(
            hint("hint_fire", "Hold FIRE", [0.5, 1], [0, 30]))
        ui["children"].append({"name": "welcome", "ui": {"anchor": [0.5, 0.5], "size": [1280, 720]},
                               "children": [
            hint("hint_pick", "Walk into pick-ups to take them", [0.5, 0.7], [0, 0], (700, 40)),
            hint("hint_finish", "Reach the finish", [0.5, 0.7], [0, 0], (700, 40)),
            {"id": "hint_skip", "name": "skip hints", "active": False,
             "ui": {"anchor": [0.5, 0.62], "size": [220, 56], "image": [0.957, 0.945, 0.918, 0.9],
                    "text": "Skip hints", "font_size": 24, "color": [0.086, 0.102, 0.122, 1],
                    "radius": 14, "outline": 2, "shadow": True,
                    "button": {"target": "#welcome", "component": "welcome", "operation": "skip"}}}]})
        objs.append({"id": "welcome", "name": "welcome", "components": [{"type": "welcome", "fields": {
            "hints": ["#hint_move", "#hint_look", "#hint_fire", "#hint_pick", "#hint_finish"],
            "skip_button": "#hint_skip"}}]})

    def hud(self):
        with open(os.environ.get("ZF_HUD", os.path.join(HERE, "hud.json"))) as f:
            objs = json.load(f)["objects"]
        state = next(o for o in objs if o["name"] == "gameOn")
        state["components"][0]["fields"]["car_mode"] = self.car
        result = next(o for o in objs if o["name"] == "level result")
        if isinstance(self.number, int):
            result["components"][0]["fields"].update(levelnumber=self.number, par=self.par)
        else:  # the horde is never won: no stars to decide
            objs.remove(result)
        ui = next(o for o in objs if o["name"] == "ui")
        panels = {c["id"]: c for c in ui["children"]}
        start = panels["p6"]
        for c in start["children"]:
            if c["name"] == "start_title":
                c["ui"]["text"] = (f"LEVEL {self.number}: {self.title}" if isinstance(self.number, int)
                                   else self.title)
                c["ui"]["size"] = [1100, 90]
                c["ui"]["font_size"] = 54
            if c["name"] == "start_hint":
                c["ui"]["text"] = self.hint
                c["ui"]["size"] = [1200, 40]
        if self.start_bar:
            start["children"] += [
                {"name": "startbar_back", "ui": {"anchor": [0.5, 0.24], "size": [600, 16],
                                                 "image": [0.09, 0.1, 0.12, 0.85], "radius": 8,
                                                 "outline": 2}},
                {"name": "startbar", "ui": {"anchor": [0.5, 0.24], "size": [600, 16],
                                            "image": [1, 0.761, 0.2, 1], "radius": 8},
                 "components": [{"type": "loading2", "fields": {"load_speed": self.start_bar,
                                                                "gamestart": "#startbtn"}}]},
                {"name": "startbar_label", "ui": {"anchor": [0.5, 0.19], "size": [600, 30],
                                                  "text": "get ready...", "font_size": 24, "outline": 2,
                                                  "color": [1, 1, 1, 1]}}]
        # The sound switch sits on the pause card, under Resume and Home, above the host's row.
        pause = next(c for c in panels["p2"]["children"] if c["name"] == "pause_card")
        look = {"anchor": [0.5, 0.32], "size": [300, 64], "radius": 16, "outline": 2, "shadow": True,
                "font_size": 26, "color": [0.957, 0.945, 0.918, 1]}
        pause["children"] += [
            {"id": "snd_on", "name": "sound on", "ui": {
                **look, "image": [0.25, 0.5, 0.3, 0.95], "text": "SOUND: ON"}},
            {"id": "snd_off", "name": "sound off", "ui": {
                **look, "image": [0.55, 0.2, 0.2, 0.95], "text": "SOUND: OFF"}},
            {"id": "snd_btn", "name": "sound button", "ui": {
                "anchor": [0.5, 0.32], "size": [300, 64], "image": [0, 0, 0, 0],
                "button": {"target": "#snd_btn", "component": "sound_on_of", "operation": "soundon_off"}},
             "components": [{"type": "sound_on_of", "fields": {"sound_obj": ["#snd_on", "#snd_off"]}},
                            {"type": "ui_tap", "fields": {"clip": "sound/tap_toggle", "key": "vol"}}]}]
        panels["p3"]["children"] += self.play_ui
        # The settings over the pause panel, drawn last so it covers every panel.
        ui["children"].append(menus.settings_panel("set_"))
        objs += [menus.settings_nav("set_"),
                 {"name": "back key", "components": [{"type": "back_key",
                                                      "fields": {"overlays": ["#set_panel"]}}]},
                 {"name": "rumble", "components": [{"type": "rumble"}]},
                 {"name": "aim assist", "components": [{"type": "aim_assist"}]}]
        if self.number == 1 and not self.car:
            self.welcome(ui, panels["controls"], objs)
        if self.car:
            objs = [o for o in objs if o["name"] != "weapons"]
            controls = panels["controls"]
            controls["children"] = [
                {"name": "drive_hint", "ui": {"anchor": [0.25, 0.08], "size": [500, 40],
                                              "text": "hold left half: drive", "font_size": 24, "outline": 2,
                                              "color": [1, 1, 1, 0.8]}},
                {"name": "reverse_hint", "ui": {"anchor": [0.75, 0.08], "size": [500, 40],
                                                "text": "hold right half: reverse", "font_size": 24, "outline": 2,
                                                "color": [1, 1, 1, 0.8]}},
                {"name": "steer_hint", "ui": {"anchor": [0.5, 0.16], "size": [600, 36],
                                              "text": "tilt the phone (Q / E) to steer", "font_size": 24, "outline": 2,
                                              "color": [1, 1, 1, 0.7]}}]
        return objs


def write(level, **build):
    scene = level.build(**build)
    path = os.path.join(CONTENT, "scenes", f"{level.number}.json")
    jsonfmt.write(path, scene)
    return path


if __name__ == "__main__":
    import levels
    wanted = set(sys.argv[1:])
    plans = dict(levels.PLANS)
    plans["horde"] = levels.horde
    for number, plan in plans.items():
        if wanted and str(number) not in wanted:
            continue
        lv, build = plan()
        print(write(lv, **build))
