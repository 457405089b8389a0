#!/usr/bin/env python3
"""Writes the non-driving copies of the trucks that intros and cut scenes show.

Each copy follows its driving prefab (prefabs/trucks/truckN.json): the body model painted as the
truck is, and a wheel model at every Wheel* child, but no collider, body or controller, so a
clip can move it anywhere. With no suspension to settle them, the wheels are put where the
driving truck's come to rest, and each copy is lifted to the height at which the driving
truck's body rests above the ground. The trailer in tow follows prefabs/trailer.json the same
way, its coupling on the truck's hitch, pitched so that its wheels stand on the ground too.

Written from the prefabs (run it from the repository's root after changing a truck's or the
trailer's wheels, hitch or suspension, and commit what it writes):

    tools/scenes/display_trucks.py            # write the files
    tools/scenes/display_trucks.py --check    # only say which files would change

It writes prefabs/display_trucks/truckN.json and trailer.json, the Cargo intro's trucks
(prefabs/cargo/intro_truck.json), the Heavy Vehicle cut scene's (prefabs/heavy/cut_scene_trucks.json)
and the Oil Tanker finale's (prefabs/oil/finale_trucks.json).
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shared_prefabs import dump  # noqa: E402  (the scenes' own JSON layout)

ASSETS = os.environ.get("HAULAGE_ASSETS", "assets")
TRUCKS = range(10)
GRAVITY = 9.81
# What the vehicle classes take when a prefab leaves it out.
REST_LENGTH = 0.4
TRUCK_STIFFNESS = 30.0
WHEEL_RADIUS = 0.5
# The height above the ground at which the intro's and the cut scene's rigs are placed and moved
# (the levels' AnimTruckPos and the clips' keys): the copies are lowered from it to ride height.
RIG_HEIGHT = 1.3


def read(path):
    with open(os.path.join(ASSETS, path)) as f:
        text = "\n".join(line for line in f if not line.lstrip().startswith("//"))
    return json.loads(text)["object"]


class Vehicle:
    """A driving prefab's layout: its renderers, wheels, suspension and coupling point."""

    def __init__(self, path, controller, coupling):
        obj = read(path)
        self.obj = obj
        c = next((c for c in obj.get("components", []) if c["class"] == controller), {})
        self.radius = c.get("wheelRadius", WHEEL_RADIUS)
        rest = c.get("suspensionRestLength", REST_LENGTH)
        stiffness = c.get("suspensionStiffness", TRUCK_STIFFNESS)
        self.wheels = [ch for ch in obj["children"] if ch["name"].startswith("Wheel")]
        # The springs of every wheel share the body's weight: g / (wheels x stiffness) each,
        # stiffness being per kilogram of the body.
        compression = min(0.35, GRAVITY / (len(self.wheels) * max(stiffness, 1.0)))
        self.wheel_y = self.wheels[0]["position"][1] - (rest - compression)
        self.ride_height = self.radius - self.wheel_y  # of the root above the ground
        self.coupling = next(ch["position"] for ch in obj["children"] if ch["name"] == coupling)

    def wheel_copies(self):
        out = []
        for w in self.wheels:
            x, _, z = w["position"]
            renderer = next(c for c in w["components"] if c["class"] == "MeshRenderer")
            out.append({"name": w["name"], "position": [x, r4(self.wheel_y), z],
                        "components": [{"class": "MeshRenderer", "model": renderer["model"]}]})
        return out


def r4(v):
    v = round(v, 4)
    return 0 if v == 0 else v


def renderer_of(obj):
    return next(c for c in obj.get("components", []) if c["class"] == "MeshRenderer")


def truck(n):
    return Vehicle(f"prefabs/trucks/truck{n}.json", "VehicleController", "Hitch")


def trailer():
    return Vehicle("prefabs/trailer.json", "TrailerLink", "Coupling")


def display_truck(n, t):
    body = renderer_of(next(ch for ch in t.obj["children"] if ch["name"] == "Body"))
    return {
        "prefab": f"DisplayTruck{n}",
        "object": {
            "name": f"Truck{n}",
            "children": [{"name": "Body", "components": [{"class": "MeshRenderer", "model": body["model"],
                                                          "materials": [f"truck{n}-paint"]}]}] + t.wheel_copies(),
        },
    }


def display_trailer(l):
    body = renderer_of(l.obj)
    return {
        "prefab": "DisplayTrailer",
        "object": {
            "name": "Trailer",
            "components": [{"class": "MeshRenderer", "model": body["model"], "materials": body["materials"]}],
            "children": l.wheel_copies(),
        },
    }


def towed(t, l):
    """The trailer's pose under a truck's root: its coupling on the hitch, its wheels on the ground.

    Pitching by a (degrees about X, positive = nose down) turns a point (y, z) of the trailer
    to (y cos a - z sin a, y sin a + z cos a). The axles' middle, seen from the coupling, must
    come down to where the wheels stand on the ground below the truck's root."""
    cy, cz = l.coupling[1], l.coupling[2]
    axle_z = sum(w["position"][2] for w in l.wheels) / len(l.wheels)
    dy, dz = l.wheel_y - cy, axle_z - cz
    want = (l.radius - t.ride_height) - t.coupling[1]  # the axles' height below the hitch
    # dy cos a - dz sin a = R cos(a + phi), with R = |(dy, dz)| and phi = atan2(dz, dy).
    r, phi = math.hypot(dy, dz), math.atan2(dz, dy)
    turn = math.acos(max(-1.0, min(1.0, want / r)))
    a = min((turn - phi, -turn - phi), key=abs)
    s, c = math.sin(a), math.cos(a)
    # Root = hitch - R(coupling).
    y = t.coupling[1] - (cy * c - cz * s)
    z = t.coupling[2] - (cy * s + cz * c)
    return [0, r4(y), r4(z)], [r4(math.degrees(a)), 0, 0]


def intro_trucks(trucks, l):
    copies = []
    for n, t in zip(TRUCKS, trucks):
        position, rotation = towed(t, l)
        copies.append({
            "prefab": f"prefabs/display_trucks/truck{n}.json", "name": f"Truck{n}", "active": False,
            "position": [0, r4(t.ride_height - RIG_HEIGHT), 0],
            "children": [{"prefab": "prefabs/display_trucks/trailer.json", "name": "Trailer",
                          "position": position, "rotation": rotation}],
        })
    return {
        "prefab": "AnimTruck",
        "object": {
            "name": "AnimTruck",
            "children": [
                {"name": "Drive", "children": copies},
                {"name": "Dust", "position": [0, 0.3, -2], "components": [{"class": "ParticleSystem", "duration": 2, "loop": True}]},
            ],
        },
    }


def finale_trucks(trucks):
    # The finale rig stands on the ground, so each copy is placed at its ride height.
    copies = [{"prefab": f"prefabs/display_trucks/truck{n}.json", "name": f"Truck{n}", "active": False,
               "position": [0, r4(t.ride_height), 0]} for n, t in zip(TRUCKS, trucks)]
    return {"prefab": "FinaleTrucks", "object": {"name": "AnimTrucks", "children": copies}}


def cut_scene_trucks(trucks):
    copies = []
    for n, t in zip(TRUCKS, trucks):
        copy = {"prefab": f"prefabs/display_trucks/truck{n}.json", "name": f"AnimTruck{n}", "active": False}
        if n == 4:
            copy["tag"] = "truck4tag"
        copy["position"] = [0, r4(t.ride_height - RIG_HEIGHT), 0]
        copies.append(copy)
    return {"prefab": "CutSceneTrucks", "object": {"name": "AnimTruck", "children": copies}}


HEADER = "// Written by tools/scenes/display_trucks.py from the truck and trailer prefabs; run it again\n" \
         "// after changing them, rather than editing this file.\n"

ABOUT = {
    "display_trucks/truck": "// A non-driving copy of truck {n}: its body, painted as in the garage, and its wheels where the\n"
                            "// driving truck's rest. No colliders, body or controller, so a clip can move it anywhere;\n"
                            "// the root is the driving truck's root, to be placed at its ride height.\n",
    "display_trucks/trailer": "// A non-driving copy of the trailer: its body and load, and its wheels where the driving\n"
                              "// trailer's rest. No colliders or body; a truck's copy tows it, coupled at its hitch.\n",
    "cargo/intro_truck": "// The intro's truck: a drive-in copy of every truck of the garage (index 0 to 9) with a trailer\n"
                         "// in tow, none of them driven by physics. The level script shows the selected one; the level's\n"
                         "// intro clip moves \"Drive\" along the road and the intro camera round it. The rig stands at\n"
                         "// AnimTruckPos, 1.3 m up; each truck is lowered from there to its ride height.\n",
    "heavy/cut_scene_trucks": "// The Heavy Vehicle cut-scene's trucks: one non-driving truck per truck index, all hidden; the\n"
                              "// level script shows the one of the selected index while its clip moves this rig, 1.3 m above\n"
                              "// the road; each truck is lowered from there to its ride height. Truck 4's copy carries the\n"
                              "// tag the diagnostic truck-4 check looks for.\n",
    "oil/finale_trucks": "// The Oil Tanker finale's trucks: one non-driving truck per truck index, all hidden, standing on\n"
                         "// the ground at their ride heights; the level script shows the one of the selected index while\n"
                         "// the level's clip moves this rig to the filling bay.\n",
}


def files():
    trucks = [truck(n) for n in TRUCKS]
    l = trailer()
    out = {}
    for n, t in zip(TRUCKS, trucks):
        out[f"prefabs/display_trucks/truck{n}.json"] = ABOUT["display_trucks/truck"].format(n=n) + HEADER, display_truck(n, t)
    out["prefabs/display_trucks/trailer.json"] = ABOUT["display_trucks/trailer"] + HEADER, display_trailer(l)
    out["prefabs/cargo/intro_truck.json"] = ABOUT["cargo/intro_truck"] + HEADER, intro_trucks(trucks, l)
    out["prefabs/heavy/cut_scene_trucks.json"] = ABOUT["heavy/cut_scene_trucks"] + HEADER, cut_scene_trucks(trucks)
    out["prefabs/oil/finale_trucks.json"] = ABOUT["oil/finale_trucks"] + HEADER, finale_trucks(trucks)
    return {path: header + dump(doc) + "\n" for path, (header, doc) in out.items()}


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--check", action="store_true", help="only say which files would change (exit 1 if any)")
    args = p.parse_args()
    changed = []
    for path, text in files().items():
        full = os.path.join(ASSETS, path)
        old = open(full).read() if os.path.exists(full) else None
        if old == text:
            continue
        changed.append(path)
        if not args.check:
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
    for path in changed:
        print(("would change " if args.check else "wrote ") + path)
    sys.exit(1 if args.check and changed else 0)


if __name__ == "__main__":
    main()
