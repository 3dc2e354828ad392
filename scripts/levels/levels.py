"""The twelve level plans. Each returns (Level, build arguments); make.py writes the scenes.

Rules of thumb the plans follow (they come from the zombies and spawners themselves):
- a zombie farther than 35 units from the player removes itself, and one farther than 20 stands idle,
  so zombies placed at the start stand within 30 units; the rest come from proximity spawners
  (released once the player is within 25 units) and ray spawners (three zombies per level at most);
- the finish opens once no zombie is left, so every zombie must be reachable;
- trigger zones sit on the layer that ray casts skip, so shots pass through them.
"""
from make import Level

PLANS = {}


def plan(fn):
    PLANS[int(fn.__name__.split("_")[1])] = fn
    return fn


@plan
def level_1():
    lv = Level(1, "THE ROAD", "Knife the dead on the road, then reach the finish. Pistol ammo lies by the walls.", look="road")
    lv.corridor(-4.5, 4.5, -5.5, 57.5)
    lv.lamps(-4.2, (8, 18, 30, 42))
    # one walker close to the start to learn the knife on; the next stands farther up the road
    # and only comes once the first is behind you; one more is released near the middle
    lv.zombie((0, 0, 11))
    lv.zombie((0, 0, 32))
    lv.spawner((0, 0, 40))
    # the pistol: its ammunition in the side bays, where a player who looks around finds it
    lv.pickups("pistol", [(3.4, 6), (-3.4, 24)])
    lv.pickups("life", [(0, 30), (-3.4, 44)])
    lv.crate((3.2, 3))
    lv.drums([(-3.6, 14), (-3.6, 15.2)])
    lv.boxes([(3.4, 36)])
    lv.coins([(1.5, 6), (-1.5, 20), (1.5, 33), (-1.5, 46)])
    lv.finish(52)
    lv.par = 33  # the bot's median 26.4 s x 1.25
    return lv, {}


def door_wall(lv, z, x0, x1, door_x=0, slow=False, color=(0.45, 0.42, 0.4), height=3):
    """A wall across the way at z from x0 to x1 with a door (3 wide) at door_x."""
    left, right = door_x - 1.5, door_x + 1.5
    if left > x0:
        lv.wall(((x0 + left) / 2, height / 2, z), (left - x0, height, 0.6), color, "wall_cross")
    if right < x1:
        lv.wall(((right + x1) / 2, height / 2, z), (x1 - right, height, 0.6), color, "wall_cross")
    lv.deco("lintel", (door_x, height + 0.6, z), (3.4, 1.2, 0.6), color)
    lv.door((door_x, z), slow=slow)


TOWN = dict(color=(0.5, 0.46, 0.42), ground=(0.3, 0.3, 0.31))
INDOOR = dict(color=(0.55, 0.55, 0.6), ground=(0.38, 0.36, 0.33))


@plan
def level_2():
    lv = Level(2, "BACK ALLEYS", "Doors open as you reach them. Rifle ammo waits behind each one.", look="town")
    lv.corridor(-5, 5, -5, 110, height=4, **TOWN)
    for z in (10, 30, 52, 70, 92):
        lv.deco(lv.uid("window"), (-4.45, 2.2, z), (0.1, 1.2, 2), (0.9, 0.8, 0.4), emission=(0.5, 0.4, 0.1))
    lv.zombies([(0, 0, 12), (0, 0, 19)])
    door_wall(lv, 26, -5, 5, color=TOWN["color"], height=4)
    # spawners lie more than 25 past each door, so nothing waits behind a shut one
    lv.spawner((0, 0, 54))
    door_wall(lv, 62, -5, 5, color=TOWN["color"], height=4)
    lv.spawner((0, 0, 90))
    lv.spawner((0, 0, 98))
    lv.pickups("rifel", [(0, 4), (3.5, 31), (0, 66)])
    lv.pickups("pistol", [(3.5, 8)])
    lv.pickups("life", [(-3.5, 44), (0, 80)])
    lv.crate((3.4, 44))
    lv.drums([(-3.8, 36), (-3.8, 37.2), (3.8, 72)])
    lv.bins([(3.8, 14), (-3.8, 76)])
    lv.coins([(0, 5), (1, 28), (-1, 40), (2, 56), (0, 70), (0, 95)])
    lv.lamps(4.4, (18, 42, 62, 86), height=4.5)
    lv.finish(104)
    lv.par = 47  # the bot's median 37.6 s x 1.25
    return lv, {}


@plan
def level_3():
    lv = Level(3, "THE WAREHOUSE", "Wait at the red door until its bar runs out. Shotgun shells on the belts.",
               music=2, look="metal")
    lv.corridor(-8, 8, -5, 90, height=6, **INDOOR)
    lv.belt((-6, 0.45, 20), (2, 0.9, 30), speed=(0, 0.5))
    lv.belt((6, 0.45, 62), (2, 0.9, 30), speed=(0, -0.5))
    for z in (8, 16, 30, 40):
        lv.deco(lv.uid("shelf"), (6.5, 1.5, z), (2.5, 3, 5), (0.35, 0.3, 0.25))
    lv.zombies([(0, 0, 10), (0, 0, 26), (0, 0, 38)], fat_every=3)
    lv.spawner((0, 0, 56))  # released behind you as you pass the slow door
    lv.ambush(still=10, count=2)
    lv.boxes([(-3, 6), (4, 24), (-4, 33)])
    lv.bins([(3, 3), (-2, 40)])
    door_wall(lv, 46, -8, 8, slow=True, color=INDOOR["color"], height=6)
    lv.spawner((0, 0, 74))
    lv.spawner((0, 0, 82), fat=True)
    lv.pickups("shot", [(0, 12), (6, 50), (-5, 66)])
    lv.pickups("rifel", [(0, 5), (-6, 52)])
    lv.pickups("life", [(0, 42), (0, 64)])
    lv.crate((-6, 40))
    lv.drums([(6.5, 70), (6.5, 71.2), (-6.5, 80)])
    lv.coins([(0, 8), (2, 30), (-2, 55), (0, 75), (3, 82)])
    lv.finish(86)
    lv.par = 48  # the bot's median 38.4 s x 1.25
    return lv, {}


@plan
def level_4():
    lv = Level(4, "GAS STATION", "Hand bombs are yours now. Keep clear of the drums and the leaking pipes.", look="desert")
    lv.corridor(-10, 10, -5, 90, height=3, color=(0.6, 0.55, 0.45), ground=(0.4, 0.37, 0.3))
    # pumps and a canopy
    for x in (-4, 4):
        for z in (24, 32):
            lv.wall((x, 0.9, z), (1, 1.8, 0.8), (0.8, 0.2, 0.15), "pump")
    lv.deco("canopy", (0, 4.2, 28), (14, 0.4, 14), (0.85, 0.85, 0.8))
    for x in (-6.5, 6.5):
        lv.deco(lv.uid("pillar"), (x, 2, 28), (0.5, 4, 0.5), (0.85, 0.85, 0.8))
    lv.zombies([(0, 0, 12), (0, 0, 27), (0, 0, 40), (0, 0, 52)], fat_every=2)
    lv.drums([(-8.5, 28), (-8.5, 29.2), (-7.4, 28.6), (8.5, 46), (8.5, 47.2), (2.5, 58)])
    lv.acid((-9.4, 40), 90)
    lv.acid((9.4, 52), -90)
    lv.ray_spawner((0, 70), interval=3)
    lv.ambush(still=10, count=2)
    lv.boss(76, hp=20, speed=1.2, windup=1.1, hurt=0.2)
    lv.pickups("rifel", [(-4, 66)])
    lv.pickups("shot", [(0, 10), (5, 44)])
    lv.pickups("rifel", [(0, 20)])
    lv.pickups("life", [(0, 44), (0, 63)])
    lv.crate((7.5, 8))
    lv.boxes([(-6, 50), (6, 78)])
    lv.coins([(0, 10), (3, 30), (-3, 48), (0, 62), (2, 80)])
    lv.finish(85)
    lv.par = 46  # the bot's median 37.1 s x 1.25
    return lv, {}


@plan
def level_5():
    lv = Level(5, "THE SEWER", "Acid drips from the pipes. The blue mat by the ladder takes you back to the map.",
               music=2, look="night")
    green = dict(color=(0.3, 0.36, 0.32), ground=(0.25, 0.28, 0.24))
    lv.corridor(-4, 4, -5, 100, height=4, **green)
    for z in (25, 50, 75):  # the tunnel's rings
        lv.deco(lv.uid("ring"), (0, 3.8, z), (8, 0.4, 0.6), (0.25, 0.3, 0.27))
    lv.belt((0, 0.02, 50), (2.5, 0.06, 98), speed=(0, 0.3), color=(0.3, 0.55, 0.2))
    lv.fan((0, 3, 30), size=3, yaw=0)
    lv.fan((0, 3, 70), size=3, yaw=0)
    lv.zone((-2.5, 0, -3), "Levels", "BACK TO MAP", size=(2.5, 3, 2.5))
    lv.auto_start(0.008)
    lv.zombies([(0, 0, 12), (0, 0, 19), (0, 0, 27)])
    lv.acid((-3.6, 20), 90, height=2.5)
    # its side rays meet you as you pass: three come out beside and behind you
    lv.ray_spawner((2.5, 30), interval=1.5)
    lv.ambush(still=12, count=2, grow=3)
    lv.acid((3.6, 36), -90, height=2.5)
    lv.acid((-3.6, 58), 90, height=2.5)
    lv.acid((3.6, 80), -90, height=2.5)
    lv.spawner((0, 0, 48))
    lv.spawner((0, 0, 66), fat=True)
    lv.spawner((0, 0, 78))
    lv.spawner((0, 0, 86))
    lv.pickups("shot", [(0, 10), (-2.5, 52)])
    lv.pickups("rifel", [(0, 30), (2.5, 72)])
    lv.pickups("bom", [(2.5, 62)])
    lv.pickups("life", [(-2.5, 44), (2.5, 88)])
    lv.crate((-2.8, 76), yaw=90)
    lv.coins([(0, 8), (0, 34), (0, 60), (0, 90)])
    lv.finish(95)
    lv.par = 47  # the bot's median 37.9 s x 1.25
    return lv, {}


@plan
def level_6():
    lv = Level(6, "HIGHWAY", "Drive! Hold the left half to go, the right half to back up; tilt to steer.",
               music="sound/music3", car=True, look="road")
    lv.corridor(-7, 7, -10, 330, height=1.2, color=(0.6, 0.6, 0.62), ground=(0.2, 0.2, 0.22))
    for z in range(0, 330, 12):
        lv.deco(lv.uid("stripe"), (0, 0.01, z), (0.25, 0.02, 5), (0.9, 0.85, 0.5))
    # wrecks across half the road, left and right by turns: steer round them
    for i, z in enumerate(range(40, 310, 24)):
        x = -3.5 if i % 2 == 0 else 3.5
        lv.wall((x, 0.7, z), (7, 1.4, 2.5), (0.5, 0.15, 0.1), "wreck")
    lv.zombies([(-3, 0, 25), (3, 0, 30)])
    lv.ambush(still=12, count=2, grow=3)
    lv.spawner((-3, 0, 70), count=2)
    lv.spawner((3, 0, 120), count=2)
    lv.spawner((0, 0, 170), fat=True)
    lv.boxes([(4, 45), (3, 102), (-3, 130)])
    lv.drums([(-5.5, 60), (5.5, 110), (-5.5, 160)])
    lv.acid((-6.5, 85), 90, height=0.8)
    lv.acid((6.5, 150), -90, height=0.8)
    lv.pickups("life", [(0, 100), (2, 190)])
    lv.spawner((0, 0, 230), count=2)
    lv.spawner((0, 0, 280), fat=True, count=2)
    lv.acid((6.5, 250), -90, height=0.8)
    lv.acid((-6.5, 290), 90, height=0.8)
    lv.coins([(0, 20), (0, 80), (0, 130), (0, 200), (0, 300)])
    lv.finish(320)
    lv.par = 37  # the bot's median 29.7 s x 1.25
    return lv, {}


@plan
def level_7():
    lv = Level(7, "THE PARK", "The dead crawl out of the ground here. Fat ones take a lot of lead.", look="snow")
    lv.corridor(-14, 14, -5, 95, height=2, color=(0.3, 0.25, 0.18), ground=(0.22, 0.34, 0.18))
    for i, (x, z) in enumerate([(-10, 10), (9, 18), (-8, 34), (11, 44), (-11, 58), (8, 70), (-9, 84)]):
        lv.wall((x, 1.5, z), (0.6, 3, 0.6), (0.3, 0.22, 0.12), "trunk")
        lv.deco(lv.uid("crown"), (x, 3.8, z), (3, 2.6, 3), (0.15, 0.35, 0.12), "sphere")
    lv.wall((-8, 0.4, 50), (5, 0.8, 5), (0.5, 0.5, 0.55), "fountain")
    lv.fan((-8, 1.6, 50), size=2, rate=(0, 90, 0), color=(0.6, 0.8, 1.0))
    lv.zombies([(0, 0, 12), (0, 0, 18), (0, 0, 24), (0, 0, 30)], fat_every=3)
    lv.ray_spawner((0, 60), fat=True, interval=2)
    lv.zombie((0, 0, -3.5), yaw=0)
    lv.ambush(still=12, count=2, grow=3, fat_every=4)
    lv.spawner((0, 0, 42))
    lv.spawner((0, 0, 74))
    lv.spawner((0, 0, 82), fat=True)
    lv.pickups("shot", [(0, 6), (6, 38), (-4, 64)])
    lv.pickups("rifel", [(0, 8), (-6, 46)])
    lv.pickups("bom", [(0, 30), (4, 72)])
    lv.pickups("life", [(-8, 52), (8, 80)])
    lv.crate((11, 30), yaw=90)
    lv.bins([(-12, 20), (12, 56), (-12, 76)])
    lv.coins([(0, 10), (-5, 36), (5, 56), (0, 74), (0, 86)])
    lv.finish(90)
    lv.par = 64  # the bot's median 51.2 s x 1.25
    return lv, {}


@plan
def level_8():
    lv = Level(8, "THE FACTORY", "Belts, gears and two slow doors. Hold your ground while the bars run out.",
               music=2, look="metal")
    lv.corridor(-9, 9, -5, 110, height=7, color=(0.42, 0.4, 0.38), ground=(0.3, 0.3, 0.3))
    lv.belt((-6.5, 0.45, 20), (2, 0.9, 36), speed=(0, 0.8))
    lv.belt((6.5, 0.45, 60), (2, 0.9, 30), speed=(0, -0.8))
    lv.belt((-6.5, 0.45, 92), (2, 0.9, 26), speed=(0, 0.8))
    lv.fan((8.3, 4, 20), size=3, rate=(60, 0, 0), yaw=90)
    lv.fan((-8.3, 4, 60), size=3, rate=(-60, 0, 0), yaw=90)
    lv.fan((0, 6, 85), size=4, rate=(0, 0, 45))
    lv.zombies([(0, 0, 12), (0, 0, 18), (0, 0, 25)], fat_every=2)
    door_wall(lv, 34, -9, 9, slow=True, color=(0.42, 0.4, 0.38), height=7)
    lv.ambush(still=12, count=2, grow=3, fat_every=4)
    lv.boss(96, hp=30, speed=1.5, windup=0.95, hurt=0.3)
    lv.pickups("rifel", [(0, 74), (3, 75)])
    lv.pickups("shot", [(-3, 75)])
    lv.ray_spawner((0, 58), interval=3)
    lv.spawner((0, 0, 64), fat=True)
    door_wall(lv, 70, -9, 9, slow=True, color=(0.42, 0.4, 0.38), height=7)
    lv.spawner((0, 0, 97))
    lv.spawner((0, 0, 104), fat=True)
    lv.pickups("shot", [(0, 8), (-4, 40), (4, 76)])
    lv.pickups("rifel", [(0, 6), (0, 38), (4, 44), (-4, 80)])
    lv.pickups("bom", [(2, 28), (-2, 88)])
    lv.pickups("pistol", [(0, 62)])
    lv.pickups("life", [(-5, 30), (5, 66), (0, 100)])
    lv.crate((5, 28))
    lv.crate((-5, 64))
    lv.drums([(7.5, 44), (7.5, 45.2), (-7.5, 100)])
    lv.boxes([(-4, 14), (5, 90)])
    lv.coins([(0, 10), (0, 40), (0, 60), (0, 80), (0, 100)])
    lv.finish(105)
    lv.par = 79  # the bot's median 63.1 s x 1.25
    return lv, {}


@plan
def level_9():
    lv = Level(9, "THE HOSPITAL", "Ward by ward: every door hides more of them. Medkits help.", look="snow")
    wall = (0.8, 0.82, 0.8)
    lv.corridor(-6, 6, -5, 128, height=3.5, color=wall, ground=(0.55, 0.6, 0.58))
    for z in (8, 20, 44, 56, 80, 92):
        for x in (-5.2, 5.2):
            lv.wall((x, 0.4, z), (1.4, 0.8, 2.2), (0.9, 0.9, 0.95), "bed")
    lv.zombies([(0, 0, 10), (0, 0, 16), (0, 0, 22), (0, 0, 28)], fat_every=4)
    door_wall(lv, 30, -6, 6, color=wall, height=3.5)
    lv.zombie((0, 0, -3.5), yaw=0)
    lv.ambush(still=12, count=2, grow=3, fat_every=4)
    lv.spawner((0, 0, 58))
    lv.spawner((0, 0, 65))
    door_wall(lv, 72, -6, 6, slow=True, color=wall, height=3.5)
    lv.ray_spawner((0, 86), interval=2)
    lv.spawner((0, 0, 100))
    door_wall(lv, 106, -6, 6, color=wall, height=3.5)
    lv.pickups("life", [(4, 12), (0, 50), (4, 70), (0, 92), (-4, 104)])
    lv.pickups("rifel", [(0, 6), (4, 36), (-4, 72)])
    lv.pickups("shot", [(0, 28), (-4, 60), (4, 100)])
    lv.pickups("bom", [(0, 42), (0, 88)])
    lv.crate((-4.5, 28), yaw=90)
    lv.crate((4.5, 94), yaw=90)
    lv.bins([(-5, 50), (5, 86)])
    lv.boxes([(3, 40), (-3, 110)])
    lv.coins([(0, 8), (0, 36), (0, 62), (0, 90), (0, 112)])
    lv.finish(122)
    lv.par = 78  # the bot's median 62.1 s x 1.25
    return lv, {}


@plan
def level_10():
    lv = Level(10, "THE BRIDGE", "Floor it across the bridge. Acid pipes hang from the girders.",
               music="sound/music3", car=True, look="road")
    lv.corridor(-6, 6, -10, 380, height=1.4, color=(0.5, 0.3, 0.2), ground=(0.32, 0.3, 0.28))
    lv.deco("river", (0, -3, 185), (80, 0.2, 420), (0.15, 0.25, 0.4))
    for z in range(10, 380, 20):
        for x in (-6.5, 6.5):
            lv.deco(lv.uid("girder"), (x, 4, z), (0.5, 8, 0.5), (0.5, 0.3, 0.2))
        lv.deco(lv.uid("beam"), (0, 8, z), (13.5, 0.5, 0.5), (0.5, 0.3, 0.2))
    # fallen girders across half the deck, left and right by turns
    for i, z in enumerate(range(36, 350, 28)):
        x = 3 if i % 2 == 0 else -3
        lv.wall((x, 0.6, z), (6, 1.2, 1.2), (0.45, 0.28, 0.18), "girder_fallen")
    lv.zombies([(-2, 0, 22), (2, 0, 28), (0, 0, 32)], fat_every=3)
    lv.ambush(still=12, count=2, grow=3)
    for z, x in ((60, -2), (100, 2), (140, -2), (180, 2), (220, 0), (270, 1), (320, -1)):
        lv.spawner((x, 0, z), fat=(z % 80 == 20))
    for z, side in ((50, 1), (90, -1), (130, 1), (170, -1), (210, 1), (250, -1), (290, 1), (330, -1)):
        lv.acid((-5.6 * side, z), 90 * side, height=0.8)
    lv.boxes([(3, 75), (-3, 115), (3, 155), (-3, 195)])
    lv.drums([(-4.5, 120), (4.5, 200)])
    lv.pickups("life", [(0, 110), (0, 190)])
    lv.coins([(0, 40), (0, 120), (0, 200), (0, 240), (0, 320)])
    lv.finish(366)
    lv.par = 45  # the bot's median 35.8 s x 1.25
    return lv, {}


@plan
def level_11():
    lv = Level(11, "THE BARRACKS", "The army base fell first. Take its crates and hold the yard.", look="desert")
    olive = dict(color=(0.4, 0.42, 0.3), ground=(0.36, 0.34, 0.26))
    lv.corridor(-12, 12, -5, 115, height=3, **olive)
    for z in (20, 50, 80):
        lv.wall((-7, 1.2, z), (4, 2.4, 8), (0.35, 0.38, 0.28), "hut")
        lv.wall((7, 1.2, z + 12), (4, 2.4, 8), (0.35, 0.38, 0.28), "hut")
    lv.fan((-7, 3.2, 50), size=1.5, rate=(0, 200, 0), color=(0.2, 0.2, 0.2))
    lv.auto_start(0.006)
    lv.zombies([(0, 0, 10), (0, 0, 16), (0, 0, 22), (0, 0, 28)], fat_every=2)
    lv.ray_spawner((0, 64), fat=True, interval=2)
    lv.zombie((0, 0, -3.5), yaw=0)
    lv.ambush(still=12, count=2, grow=3, fat_every=3)
    lv.spawner((0, 0, 44))
    lv.spawner((0, 0, 52), fat=True)
    lv.spawner((0, 0, 84))
    lv.spawner((0, 0, 100), fat=True)
    lv.crate((10, 8), yaw=90)
    lv.crate((-10, 36), yaw=90)
    lv.crate((10, 60), yaw=90)
    lv.crate((-10, 96), yaw=90)
    lv.drums([(3, 34), (3, 35.2), (-4, 74), (-4, 75.2), (6, 100)])
    lv.pickups("bom", [(0, 6), (0, 56), (-4, 84)])
    lv.pickups("shot", [(0, 30), (-4, 66)])
    lv.pickups("rifel", [(0, 44), (4, 92)])
    lv.pickups("life", [(0, 40), (0, 60), (0, 76), (-4, 106)])
    lv.boxes([(-6, 30), (8, 46), (-8, 104)])
    lv.coins([(0, 8), (0, 38), (0, 58), (0, 78), (0, 98)])
    lv.finish(110)
    lv.par = 63  # the bot's median 50.4 s x 1.25
    return lv, {}


@plan
def level_12():
    lv = Level(12, "THE ROOFTOP", "The helicopter waits on the roof. Clear the helipad and get aboard.",
               music=2, look="night")
    roof = dict(color=(0.35, 0.35, 0.38), ground=(0.28, 0.28, 0.3))
    lv.corridor(-12, 12, -5, 110, height=1.2, **roof)
    lv.deco("skyline1", (-40, 10, 60), (20, 20, 120), (0.12, 0.12, 0.16))
    lv.deco("skyline2", (40, 14, 60), (20, 28, 120), (0.12, 0.12, 0.16))
    for z in (20, 45, 70):
        lv.wall((-6, 1.5, z), (3, 3, 3), (0.45, 0.45, 0.48), "vent")
        lv.fan((-6, 3.05, z), size=1.2, rate=(0, 240, 0), color=(0.2, 0.2, 0.22))
        lv.wall((6, 1.5, z + 10), (3, 3, 3), (0.45, 0.45, 0.48), "vent")
    lv.deco("helipad", (0, 0.02, 100), (12, 0.04, 12), (0.2, 0.2, 0.2), "cylinder")
    lv.deco("helipad_h", (0, 0.05, 100), (1, 0.02, 5), (0.95, 0.95, 0.95))
    lv.zombies([(0, 0, 10), (0, 0, 16), (0, 0, 22), (0, 0, 28)], fat_every=2)
    lv.ray_spawner((0, 62), fat=True, interval=2)
    lv.zombie((0, 0, -3.5), yaw=0)
    lv.ambush(still=12, count=2, grow=3, fat_every=3)
    lv.boss(92, hp=50, speed=1.8, windup=0.85, hurt=0.35)
    lv.pickups("rifel", [(4, 76), (-4, 84)])
    lv.spawner((0, 0, 42), fat=True)
    lv.spawner((0, 0, 54))
    lv.spawner((0, 0, 78), fat=True)
    lv.spawner((0, 0, 88))
    lv.spawner((0, 0, 98))
    lv.acid((-11.4, 64), 90, height=1)
    lv.acid((11.4, 84), -90, height=1)
    lv.crate((10, 6), yaw=90)
    lv.crate((-10, 50), yaw=90)
    lv.crate((10, 82), yaw=90)
    lv.drums([(8, 40), (8, 41.2), (-8, 66), (-8, 67.2), (9, 92)])
    lv.pickups("bom", [(0, 6), (0, 50), (-4, 80)])
    lv.pickups("shot", [(0, 26), (-4, 60), (4, 88)])
    lv.pickups("rifel", [(0, 34), (0, 66)])
    lv.pickups("life", [(0, 38), (0, 60), (0, 74), (0, 86)])
    lv.boxes([(-9, 30), (9, 54), (-9, 86)])
    lv.coins([(0, 8), (0, 32), (0, 56), (0, 80), (0, 104)])
    lv.finish(102, movie="mov")
    lv.par = 66  # the bot's median 52.4 s x 1.25
    return lv, {}


def horde():
    """The endless arena: reached from the map once level 3 is won."""
    lv = Level("horde", "THE HORDE", "They keep coming, more each wave. Pick-ups fall between waves.",
               music=2, look="night")
    lv.corridor(-20, 20, -20, 20, height=3, color=(0.35, 0.3, 0.3), ground=(0.26, 0.25, 0.25))
    # a little cover, open all round so the crowd can always reach you
    for x, z in ((-9, -9), (9, -9), (-9, 9), (9, 9)):
        lv.wall((x, 1, z), (2, 2, 2), (0.4, 0.35, 0.3), "pillar")
    lv.lamps(-19.5, (-12, 0, 12))
    lv.lamps(19.5, (-12, 0, 12))
    lv.horde(((-19, -19), (19, 19)), ["rifel", "shot", "life", "bom", "pistol", "life"],
             [(0, 6), (6, 0), (0, -6), (-6, 0)])
    lv.pickups("rifel", [(2, 2)])
    return lv, {}
