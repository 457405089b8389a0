#!/usr/bin/env python3
"""Writes repeated blocks of the world scenes once, as prefabs, and each copy as what is new about it.

A group is a set of like objects (the ten levels of a world, the truck catalogue of every world).
The script writes one prefab per group holding what all its members share (the children every
member starts with, the components each has, the fields and keys equal in most of them) and
replaces each member in its scene file by a copy of that prefab with overrides for what differs
and "children" for what it adds. References inside a member become relative to it ("Trailer"
for "/Levels/Level2/Trailer"), so the shared parts read the same in every member; references
out of a member stay paths from the scene's roots, written in the copy's overrides.

The rest of each scene file is kept as it is, comments included. Run it from the repository's
root on scenes written out in full (it refuses a scene whose members are copies already):

    tools/scenes/shared_prefabs.py            # rewrite assets/scenes and write the prefabs
    tools/scenes/shared_prefabs.py --check    # only say what would change
    tools/scenes/shared_prefabs.py --from REV # take the scenes written in full from a git revision

To see that the game loads the same objects, list the scenes before and after with
tools/scenes/same_objects.sh.
"""

import argparse
import collections
import copy
import json
import os
import subprocess
import sys

ASSETS = os.environ.get("HAULAGE_ASSETS", "assets")

# Each group: the prefab to write, its name and header, the root name of its template, and its
# members as (scene file, parent path, member names or None for every child).
GROUPS = [
    {
        "prefab": "prefabs/cargo/level.json",
        "name": "Cargo level",
        "root": "Level",
        "about": "A driving level of the Cargo world: the yard, the truck and trailer, the intro drive,\n"
                 "the hitch and the drop-offs. Each such level is a copy with its own road, barriers,\n"
                 "hints, checkpoints and drop-off points.",
        "members": [("scenes/cargo_world.json", "/Levels", [f"Level{n}" for n in (3, 5, 7, 8, 9, 10)])],
    },
    {
        "prefab": "prefabs/cargo/loading_level.json",
        "name": "Cargo loading level",
        "root": "Level",
        "about": "A loading level of the Cargo world: the yard where boxes and pallets go onto the truck.\n"
                 "Each such level is a copy with its own loads and drop-off points.",
        "members": [("scenes/cargo_world.json", "/Levels", ["Level4", "Level6"])],
    },
    {
        "prefab": "prefabs/heavy/level.json",
        "name": "Heavy Vehicle level",
        "root": "Level",
        "about": "A level of the Heavy Vehicle world: the road, the trailer and where it couples, the\n"
                 "checkpoints, the finish, the cut-scene trucks and the level's own interface. Each\n"
                 "level of the world is a copy with its own distances, obstacles and texts.",
        "members": [("scenes/heavy_world.json", "/Levels", [f"Level{n}" for n in range(2, 11)])],
    },
    {
        "prefab": "prefabs/oil/level.json",
        "name": "Oil Tanker level",
        "root": "Level",
        "about": "A level of the Oil Tanker world: ground, road, the start with the tanker coupled, the\n"
                 "gate that starts the finale and the finale's rig with its ten trucks. Each level of\n"
                 "the world is a copy with its own road, obstacles, time and texts.",
        "members": [("scenes/oil_world.json", "/Levels", None)],
    },
    {
        "prefab": "prefabs/trucks/catalogue.json",
        "name": "Truck catalogue",
        "root": "Vehicles",
        "about": "The truck catalogue, index 0 to 9 (the stored \"Truck\" picks one); the templates stay\n"
                 "inactive. Every world places a copy and names its driving interface in overrides.",
        "members": [(f"scenes/{w}_world.json", "/", ["Vehicles"]) for w in ("cargo", "heavy", "oil")],
    },
] + [
    {
        "prefab": f"prefabs/worlds/{file}.json",
        "name": name,
        "root": panel,
        "about": f"{about}\nEvery world places a copy on its interface canvas and names what it works on in overrides.",
        "members": [(f"scenes/{w}_world.json", "/UI", [panel]) for w in worlds],
    }
    for panel, file, name, about, worlds in [
        # Where two worlds lay a panel out alike; the third world's, laid out otherwise, stays written in full.
        ("PausePanel", "pause_panel", "Pause panel", "The pause panel over a level: resume, restart, home and the settings.",
         ("heavy", "oil")),
        ("WonPanel", "won_panel", "Won panel", "The panel of a won level: the reward, its doubling by a video, next and home.",
         ("heavy", "oil")),
        ("FailedPanel", "failed_panel", "Failed panel", "The panel of a failed level: restart, skip by a video and home.",
         ("heavy", "oil")),
        ("ModeCompletePanel", "mode_complete_panel", "Mode complete panel",
         "The panel shown when a mode's last level is won: home, and a free truck for a video.", ("cargo", "heavy")),
        ("NewModePanel", "new_mode_panel", "New mode panel", "The panel that offers the next mode.", ("cargo", "heavy")),
        ("RewardedTrucksPanel", "rewarded_trucks_panel", "Rewarded trucks panel",
         "The trucks that videos unlock: one button per truck, with its price in videos.", ("cargo", "heavy", "oil")),
    ]
] + [
    {
        "prefab": "prefabs/oil/instruction.json",
        "name": "Oil Tanker instruction",
        "root": "Instruction",
        "about": "A level's instruction panel in the Oil Tanker world; each level's copy has its own texts.",
        "members": [("scenes/oil_world.json", "/UI/Instructions", None)],
    },
    {
        "prefab": "prefabs/cargo/level_complete.json",
        "name": "Cargo level complete",
        "root": "LevelComplete",
        "about": "The animation that plays when a Cargo level is won; each level has a copy.",
        "members": [("scenes/cargo_world.json", "/LevelCompleteAnimations", None)],
    },
]

OBJECT_KEYS = ["active", "tag", "layer", "position", "rotation", "scale"]
MISSING = object()


# ---- JSON with comments, keeping where each object and array starts and ends ----------------

class Parser:
    def __init__(self, text, file):
        self.t, self.i, self.file = text, 0, file
        self.spans = {}  # pointer (tuple of keys and indices) -> (start, end) offsets

    def fail(self, what):
        line = self.t.count("\n", 0, self.i) + 1
        sys.exit(f"{self.file}:{line}: {what}")

    def skip(self):
        while self.i < len(self.t):
            c = self.t[self.i]
            if c in " \t\r\n":
                self.i += 1
            elif self.t.startswith("//", self.i):
                end = self.t.find("\n", self.i)
                self.i = len(self.t) if end < 0 else end
            elif self.t.startswith("/*", self.i):
                self.i = self.t.index("*/", self.i) + 2
            else:
                break

    def value(self, ptr=()):
        self.skip()
        start = self.i
        c = self.t[self.i]
        if c == "{":
            self.i += 1
            out = {}
            while True:
                self.skip()
                if self.t[self.i] == "}":
                    self.i += 1
                    break
                key = self.string()
                self.skip()
                if self.t[self.i] != ":":
                    self.fail("expected :")
                self.i += 1
                out[key] = self.value(ptr + (key,))
                self.skip()
                if self.t[self.i] == ",":
                    self.i += 1
        elif c == "[":
            self.i += 1
            out = []
            while True:
                self.skip()
                if self.t[self.i] == "]":
                    self.i += 1
                    break
                out.append(self.value(ptr + (len(out),)))
                self.skip()
                if self.t[self.i] == ",":
                    self.i += 1
        elif c == '"':
            return self.string()
        else:
            dec = json.JSONDecoder()
            out, end = dec.raw_decode(self.t, self.i)
            self.i = end
            return out
        self.spans[ptr] = (start, self.i)
        return out

    def string(self):
        dec = json.JSONDecoder()
        if self.t[self.i] != '"':
            self.fail("expected a string")
        out, end = dec.raw_decode(self.t, self.i)
        self.i = end
        return out


# ---- writing JSON in the scenes' own style ----------------------------------------------------

WIDTH = 130


def one_line(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def dump(v, indent=0):
    flat = one_line(v)
    if len(flat) + indent <= WIDTH or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        items = [f"{pad}{json.dumps(k)}: {dump(x, indent + 2)}" for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if all(not isinstance(x, (dict, list)) for x in v):
        lines, line = [], ""
        for x in v:
            piece = one_line(x)
            if line and len(pad) + len(line) + len(piece) + 2 > WIDTH:
                lines.append(line + ",")
                line = ""
            line = piece if not line else line + ", " + piece
        lines.append(line)
        return "[\n" + "\n".join(pad + l for l in lines) + "\n" + " " * indent + "]"
    return "[\n" + ",\n".join(pad + dump(x, indent + 2) for x in v) + "\n" + " " * indent + "]"


# ---- the shared part and what is new in each member -------------------------------------------

prefab_names = {}


def name_of(node):
    if "name" in node:
        return node["name"]
    file = node["prefab"]
    if file not in prefab_names:
        prefab_names[file] = Parser(open(os.path.join(ASSETS, file)).read(), file).value()["object"]["name"]
    return prefab_names[file]


def ident(node):
    return (name_of(node), node.get("prefab"))


class Rel(str):
    """A reference made relative to a member."""


def relative(v, at):
    """`v` with every path into the member at `at` written relative to it."""
    if isinstance(v, str):
        if v == at:
            return Rel(".")
        if v.startswith(at + ":"):
            return Rel("." + v[len(at):])
        if v.startswith(at + "/"):
            return Rel(v[len(at) + 1:])
        return v
    if isinstance(v, list):
        return [relative(x, at) for x in v]
    if isinstance(v, dict):
        return {k: relative(x, at) if k not in ("path",) else x for k, x in v.items()}
    return v


def leads_out(v, roots):
    """Whether `v` holds a path from the scene's roots (which a prefab file cannot resolve)."""
    if isinstance(v, str):
        return v.startswith("/") and v[1:].split("/")[0].split(":")[0] in roots
    if isinstance(v, list):
        return any(leads_out(x, roots) for x in v)
    if isinstance(v, dict):
        return any(leads_out(x, roots) for x in v.values())
    return False


def has_rel(v):
    return any(True for _ in refs_in(v))


def to_scene(v, roots):
    """`v` with its paths from the scene's roots written as the prefab writes them ("scene:/UI")."""
    if isinstance(v, Rel):
        return v
    if isinstance(v, str):
        return "scene:" + v if leads_out(v, roots) else v
    if isinstance(v, list):
        return [to_scene(x, roots) for x in v]
    if isinstance(v, dict):
        return {k: to_scene(x, roots) for k, x in v.items()}
    return v


def common(values):
    """The value at least half the members (and two of them) share, or MISSING. A key one member
    leaves out stays out: the prefab cannot give it back its default."""
    if any(v is MISSING for v in values):
        return MISSING
    counts = collections.Counter(one_line(v) for v in values)
    best, count = counts.most_common(1)[0]
    if count < 2 or count * 2 < len(values):
        return MISSING
    return next(v for v in values if one_line(v) == best)


def prefix(seqs):
    n = min(len(s) for s in seqs)
    k = 0
    while k < n and all(s[k] == seqs[0][k] for s in seqs):
        k += 1
    return k


def shared(nodes, roots):
    """The part of `nodes` (like objects, members or their children at one place) they share."""
    out = {}
    if "prefab" in nodes[0]:
        out["prefab"] = nodes[0]["prefab"]
    out["name"] = name_of(nodes[0])
    for key in OBJECT_KEYS:
        v = common([n.get(key, MISSING) for n in nodes])
        if v is not MISSING and not leads_out(v, roots):
            out[key] = v
    if "prefab" in nodes[0]:
        ovs = [one_line(n.get("overrides", [])) for n in nodes]
        if len(set(ovs)) == 1 and nodes[0].get("overrides") and not leads_out(nodes[0]["overrides"], roots):
            out["overrides"] = nodes[0]["overrides"]
    comps = [n.get("components", []) for n in nodes]
    k = prefix([[c["class"] for c in cs] for cs in comps])
    if k:
        out["components"] = []
        for i in range(k):
            c = {"class": comps[0][i]["class"]}
            keys = [key for key in comps[0][i] if key != "class"]
            for key in keys:
                v = common([cs[i].get(key, MISSING) for cs in comps])
                if v is MISSING:
                    continue
                if not leads_out(v, roots):
                    c[key] = v
                elif not has_rel(v):  # names objects of the scene only: each copy's scene resolves them
                    c[key] = to_scene(v, roots)
            out["components"].append(c)
    kids = [n.get("children", []) for n in nodes]
    k = prefix([[ident(c) for c in ks] for ks in kids])
    if k:
        names = [name_of(c) for c in kids[0][:k]]
        if len(set(names)) != len(names):
            sys.exit(f"two children named alike under {out['name']}: an override could not tell them apart")
        out["children"] = [shared([ks[i] for ks in kids], roots) for i in range(k)]
    return out


def names_below(node):
    """The tree of names a node builds: its own children and, for a prefab copy, the prefab's."""
    out = []
    if "prefab" in node:
        inner = Parser(open(os.path.join(ASSETS, node["prefab"])).read(), node["prefab"]).value()["object"]
        out += names_below(inner)
        for o in node.get("overrides", []):
            for c in o.get("children", []):
                at = out
                for part in [p for p in o["path"].split("/") if p]:
                    at = next((t for n, t in at if n == part), [])
                at.append((name_of(c), names_below(c)))
    out += [(name_of(c), names_below(c)) for c in node.get("children", [])]
    return out


def resolves(ref, tree):
    path = ref.split(":")[0]
    if path == ".":
        return True
    for part in path.split("/"):
        found = [t for n, t in tree if n == part]
        if len(found) != 1:
            return False
        tree = found[0]
    return True


def refs_in(v):
    if isinstance(v, Rel):
        yield v
    elif isinstance(v, list):
        for x in v:
            yield from refs_in(x)
    elif isinstance(v, dict):
        for x in v.values():
            yield from refs_in(x)


def drop_unresolved(tmpl):
    """Leaves out of the prefab the values whose references reach what only some members have
    (each member then sets its own); repeats until every reference left resolves in the prefab."""
    while True:
        tree = names_below(tmpl)
        bad = []

        def walk(node):
            if "overrides" in node and not all(resolves(r, tree) for r in refs_in(node["overrides"])):
                bad.append((node, "overrides"))
            for c in node.get("components", []):
                for key, v in c.items():
                    if not all(resolves(r, tree) for r in refs_in(v)):
                        bad.append((c, key))
            for c in node.get("children", []):
                walk(c)

        walk(tmpl)
        if not bad:
            return
        for d, key in bad:
            d.pop(key, None)


def join(path, name):
    return name if not path else path + "/" + name


def differences(node, tmpl, path, overrides, copy_node, roots):
    """Adds to `overrides` (or, for the member's root, to `copy_node`) what `node` has beyond `tmpl`."""
    at_root = copy_node is not None
    ov = {"path": path}
    for key in OBJECT_KEYS:
        if key in node and tmpl.get(key, MISSING) != node[key]:
            (copy_node if at_root else ov)[key] = node[key]
        elif key not in node and key in tmpl:
            sys.exit(f"{path}: the prefab sets {key} that a member leaves as it is")
    changed, added = [], []
    comps = node.get("components", [])
    tcomps = tmpl.get("components", [])
    seen = collections.Counter()
    for i, c in enumerate(comps):
        if i >= len(tcomps):
            added.append(dict(c, add=True) if not at_root else c)
            continue
        t = tcomps[i]
        index = seen[c["class"]]
        seen[c["class"]] += 1
        change = {"class": c["class"]}
        if index:
            change["index"] = index
        for key, v in c.items():
            if key != "class" and (key not in t or one_line(t[key]) != one_line(to_scene(v, roots))):
                change[key] = v
        for key in t:
            if key not in c:
                sys.exit(f"{path}: the prefab sets {c['class']}.{key} that a member leaves as it is")
        if len(change) > (2 if index else 1):
            changed.append(change)
    if changed or (added and not at_root):
        ov["components"] = changed + ([] if at_root else added)
    nested = []
    if "prefab" in node and "overrides" not in tmpl:
        for o in node.get("overrides", []):
            nested.append(dict(o, path=join(path, o["path"]) if o["path"] else path))
    kids = node.get("children", [])
    tkids = tmpl.get("children", [])
    extra = kids[len(tkids):]
    if extra and not at_root:
        ov["children"] = extra
    if len(ov) > 1:
        overrides.append(ov)
    overrides.extend(nested)
    if at_root:
        if added:
            copy_node["components"] = added
        if extra:
            copy_node["children"] = extra
    for c, t in zip(kids, tkids):
        differences(c, t, join(path, name_of(c)), overrides, None, roots)


def as_copy(node, tmpl, prefab_file, roots):
    out = {"prefab": prefab_file, "name": node["name"]}
    overrides = []
    differences(node, tmpl, "", overrides, out, roots)
    tail = {k: out.pop(k) for k in ("components", "children") if k in out}
    if overrides:
        out["overrides"] = overrides
    out.update(tail)
    return out


# ---- the files -------------------------------------------------------------------------------

def find_members(doc, parent, names):
    """(pointer, node, path) of each member under `parent` in a scene document."""
    if parent == "/":
        base, ptr, items = "", ("objects",), doc["objects"]
    else:
        ptr, items, base = ("objects",), doc["objects"], ""
        for part in parent.strip("/").split("/"):
            i = next(i for i, n in enumerate(items) if n.get("name") == part)
            ptr, base = ptr + (i, "children"), base + "/" + part
            items = items[i].get("children", [])
    out = []
    for i, n in enumerate(items):
        if names is None or n.get("name") in names:
            if "prefab" in n:
                sys.exit(f"{parent}/{name_of(n)} is a prefab copy already: run this on scenes written out in full")
            out.append((ptr + (i,), n, base + "/" + n["name"]))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="say what would change, write nothing")
    ap.add_argument("--from", dest="rev", metavar="REV",
                    help="read the scenes written out in full from this git revision (a branch that edited them)")
    args = ap.parse_args()

    def read_scene(scene):
        if not args.rev:
            return open(os.path.join(ASSETS, scene)).read()
        return subprocess.run(["git", "show", f"{args.rev}:assets/{scene}"], check=True, capture_output=True, text=True).stdout

    texts, docs, parsers = {}, {}, {}
    edits = collections.defaultdict(list)  # scene file -> [(start, end, text)]
    prefabs = {}
    for g in GROUPS:
        members = []
        for scene, parent, names in g["members"]:
            if scene not in texts:
                texts[scene] = read_scene(scene)
                parsers[scene] = Parser(texts[scene], scene)
                docs[scene] = parsers[scene].value()
            roots = {n.get("name") or name_of(n) for n in docs[scene]["objects"]}
            for ptr, node, path in find_members(docs[scene], parent, names):
                members.append((scene, ptr, relative(node, path), roots))
        if not members:
            sys.exit(f"no members for {g['prefab']}")
        roots = set().union(*(m[3] for m in members))
        tmpl = shared([m[2] for m in members], roots)
        tmpl["name"] = g["root"]
        tmpl.pop("prefab", None)
        drop_unresolved(tmpl)
        pending = []
        prefabs[g["prefab"]] = (g, tmpl)
        for scene, ptr, node, _ in members:
            start, end = parsers[scene].spans[ptr]
            text = texts[scene]
            line_start = text.rfind("\n", 0, start) + 1
            indent = start - line_start
            # Keep the comments that open the member's own object.
            # The member's comments: those every member shares go to the prefab, the others
            # before the copy.
            notes = [l.strip() for l in text[start:end].split("\n") if l.strip().startswith("//")]
            pending.append((scene, start, end, indent, dump(as_copy(node, tmpl, g["prefab"], roots), indent), notes))
        shared_notes = [n for n in dict.fromkeys(pending[0][5]) if all(n in p[5] for p in pending)] if len(pending) > 1 else []
        g["notes"] = shared_notes
        for scene, start, end, indent, new, notes in pending:
            own = [n for n in dict.fromkeys(notes) if n not in shared_notes]
            if own:
                new = ("\n" + " " * indent).join(own + [new])
            edits[scene].append((start, end, new))

    for file, (g, tmpl) in prefabs.items():
        header = "".join(f"// {l}\n" for l in g["about"].split("\n")) + "".join(n + "\n" for n in g["notes"])
        body = dump({"prefab": g["name"], "object": tmpl}, 0)
        out = header + body + "\n"
        print(f"{file}: {out.count(chr(10))} lines")
        if not args.check:
            os.makedirs(os.path.dirname(os.path.join(ASSETS, file)), exist_ok=True)
            open(os.path.join(ASSETS, file), "w").write(out)
    for scene, changes in edits.items():
        text = texts[scene]
        for start, end, new in sorted(changes, reverse=True):
            text = text[:start] + new + text[end:]
        print(f"{scene}: {texts[scene].count(chr(10))} -> {text.count(chr(10))} lines")
        if not args.check:
            open(os.path.join(ASSETS, scene), "w").write(text)


if __name__ == "__main__":
    main()
