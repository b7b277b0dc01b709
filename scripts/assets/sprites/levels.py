# The level list's pictures (content/sprites/levels/levelN.png, 320x180): each level's place
# built from the generated models and drawn by kit.raster, so the list shows what a level
# is about before it is played; and the main menu's view of the yard behind its buttons
# (content/sprites/menu_yard.png, 640x360).
from kit import paths, png, raster
from kit.mesh import Xf

SIZE = (320, 180)


def model(name, at=(0, 0, 0), rot=(0, 0, 0), size=1):
    return raster.place(raster.load(paths.out(f"models/{name}.glb")), Xf(at=at, rot=rot, size=size))


def yard():
    """Asphalt, and behind it (towards -Z) the quay's edge and the harbour."""
    return model("yard_ground") + model("quay", (0, 0, -30)) + model("water", (0, -1.0, -130))


def truck(at, rot=0):
    parts = model("truck_body")
    for x, z in ((-1.3, 1.6), (1.3, 1.6), (-1.3, -1.8), (1.3, -1.8)):
        parts += model("truck_wheel", (x, 0.5, z))
    return raster.place(parts, Xf(at=at, rot=(0, rot, 0)))


def crane(bridge_z=0, trolley_x=4, rope=5):
    at = (0, 0, bridge_z)
    return (model("crane_rails", (0, 0, -12)) + model("crane_frame", at) + model("crane_bridge", (0, 10, bridge_z)) +
            model("crane_trolley", (trolley_x, 10, bridge_z)) + model("crane_hook", (trolley_x, 10 - rope, bridge_z)))


# Each place with its camera (eye, target); fronts of the models face +Z, towards the camera.
SCENES = {
    1: lambda: (yard() + model("office") + model("dock_marker", (-6.5, 0, 6)) + model("dock_marker", (6.5, 0, 7)) +
                model("container_blue", (-10, 0, -3), (0, 90, 0)) + model("container_red", (11, 0, -2)) +
                model("crew_foreman", (1.5, 0, 7), (0, 20, 0)),
                (7, 3.2, 19), (0, 3.2, 0)),
    2: lambda: (yard() + model("store_shed") + model("crate", (-2.5, 0, 6)) + model("crate", (2, 0, 7), (0, 25, 0)) +
                model("pallet", (0, 0, 5)) + model("container_green", (-11, 0, 0)) +
                model("container_orange", (-11, 2.59, 0)),
                (-6, 3.2, 17), (0, 2.4, 0)),
    3: lambda: (yard() + model("ship_hull", (0, 0, 0), (0, 90, 0)) +
                model("crane_rails", (0, 0, -4), size=(0.2, 1, 0.4)) + model("dock_marker", (0, 0, 9), size=(2, 1, 1.2)) +
                model("hull_block", (-2, 1, 9)) + model("hull_block", (2, 1, 9)) +
                model("crew_worker", (-3, 0, 12), (0, -20, 0)),
                (-14, 8, 22), (0, 3, 0)),
    4: lambda: (yard() + crane(0, 3, 5) + model("hull_block", (3, 3.2, 0)) + model("ship_hull", (-9, 0, -6)) +
                model("pallet", (-9, 0, 8)) + model("plate", (-9, 0.3, 8)),
                (14, 10, 24), (0, 5.5, 0)),
    5: lambda: (yard() + truck((2, 0, 0), 30) + model("plate", (1.4, 1.3, -1.2), (0, 30, 0)) +
                model("container_red", (-8, 0, -6)) + model("crew_worker", (-2.5, 0, 4), (0, 30, 0)) +
                model("dock_marker", (6, 0, -7)),
                (-5, 3.2, 12), (1, 1.6, 0)),
    6: lambda: (model("savannah_ground") + model("lookout", (-7, 0, 6)) + model("acacia", (7, 0, -12)) +
                model("acacia", (-12, 0, -26), size=1.2) + model("lion", (1, 0, 2), (0, 20, 0)) +
                model("lion", (5, 0, -5), (0, -30, 0)) + model("rock_large", (-3, 0, -7)) +
                model("rock_small", (3, 0, 5)) + model("bush", (9, 0, 2)),
                (1, 2.4, 13), (2, 1.2, 0)),
}


def menu_yard():
    """The whole yard at a glance: the crane over a hull, containers, the office, the store,
    the truck and the crew."""
    tris = (yard() + crane(0, 2, 6) + model("ship_hull", (0, 0, -2), (0, 90, 0)) +
            model("hull_block", (2, 4.2, 0)) + model("office", (-22, 0, 6), (0, 30, 0)) +
            model("store_shed", (22, 0, 4), (0, -30, 0)) + truck((9, 0, 12), -35) +
            model("container_red", (-12, 0, 14), (0, 80, 0)) + model("container_blue", (-12, 2.59, 14), (0, 80, 0)) +
            model("container_green", (14, 0, 18), (0, 15, 0)) + model("crate", (5, 0, 16)) +
            model("crew_foreman", (2, 0, 15), (0, 10, 0)) + model("crew_worker", (-3, 0, 14), (0, -20, 0)))
    return raster.render(tris, (640, 360), (6, 9, 36), (0, 4, 0), fov=50)


def generate():
    png.write(paths.out("sprites/menu_yard.png"), 640, 360, menu_yard(), 3)
    for level, make in SCENES.items():
        tris, eye, target = make()
        sky = ((0.55, 0.72, 0.92), (0.95, 0.86, 0.7)) if level == 6 else ((0.45, 0.65, 0.9), (0.85, 0.9, 0.95))
        png.write(paths.out(f"sprites/levels/level{level}.png"), *SIZE,
                  raster.render(tris, SIZE, eye, target, fov=55, sky=sky), 3)


if __name__ == "__main__":
    generate()
