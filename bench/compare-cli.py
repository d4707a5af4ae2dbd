#!/usr/bin/env python3
"""Runs random states through two corvane-cli programs and compares their answers byte for byte.

    bench/compare-cli.py OLD_CLI NEW_CLI [--states N] [--seed S] [--batch N] [--keep DIR]

Every state is a random set of inputs within (and now and then just outside) their ranges:
three- and five-layer board, the direct and the inverse task, composition mode on a paper
catalogue with ring crush, SCT and their spreads, both GOST editions. Each state runs as
`calc`, `series` (a random seed; spreads drawn too), `report`, `grades` (now and then with a
grade's series) and a few `op` calls; the batch gets one file of random box documents, good and
bad, some asking for the board choice. Standard output, standard error and the
exit status must agree; a few states also write a PDF report whose bytes must agree.
Ends with status 1 and the first differences when anything differs.
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

THREE_LAYER_GRADES = ["Т22", "т-231", "T 242", "Т-251", "Т263", "Т-272", "Т-21"]
FIVE_LAYER_GRADES = ["П-32", "п 322", "П-31"]
GRADES = THREE_LAYER_GRADES + FIVE_LAYER_GRADES + ["Т23", "X9", ""]
PAPER_IDS = list(range(30, 134))
TIME = "2025-03-01T10:00:00"  # the time a report names


def number(rng, low, high, digits=3):
    """A number text in [low, high], now and then with a comma or blanks."""
    text = f"{rng.uniform(low, high):.{digits}f}".rstrip("0").rstrip(".") or "0"
    roll = rng.random()
    if roll < 0.08:
        text = text.replace(".", ",")
    elif roll < 0.1:
        text = " " + text + " "
    return text


def paper_catalogue(rng, folder):
    """The built-in paper catalogue with ring crush, SCT, spreads and profiles filled in."""
    with open(os.path.join(os.path.dirname(__file__), "..", "data", "seeds", "raw.json"), encoding="utf-8") as f:
        raw = json.load(f)
    for row in raw["rows"]:
        row["RCT"] = round(rng.uniform(80, 320), 1)
        row["RCTvar"] = rng.choice([0, 0, round(rng.uniform(1, 25), 2)])
        row["WUvar"] = rng.choice([0, round(rng.uniform(1, 8), 2)])
        row["SCT"] = round(rng.uniform(1.5, 5), 2)
        row["SCTVar"] = rng.choice([0, round(rng.uniform(0.05, 0.4), 3)])
        row["Prof"] = rng.choice(["", "B", "C", "E", "B", "C"])
        if rng.random() < 0.1:
            row["KGof"] = rng.choice([1, 2, 1.48])
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "raw.json"), "w", encoding="utf-8") as f:
        json.dump(raw, f, ensure_ascii=False)


def random_state(rng, data_dir):
    """STATE options and the kind of the state."""
    sets = {}
    five = rng.random() < 0.2
    profile = rng.choice([2, 3]) if five else rng.choice([0, 1])
    sets["RadioGroup3"] = profile
    sets["RadioGroup6"] = 1 if five else 0
    if rng.random() < 0.03:  # type and profile that disagree
        sets["RadioGroup6"] = 1 - sets["RadioGroup6"]
    sets["Edit4"] = number(rng, 4, 9) if five else number(rng, 2.5, 5)
    for slot, low, high in (("Edit1", 120, 800), ("Edit2", 100, 600), ("Edit3", 80, 600)):
        sets[slot] = number(rng, low, high, rng.choice([0, 0, 1, 2]))
    sets["Edit6"] = number(rng, 0.2, 25)
    sets["Edit18"] = number(rng, 1000, 2400, 0)
    if rng.random() < 0.25:
        sets["CheckBox7"] = 1
        sets["Edit5"] = str(rng.randint(2, 30))
    sets["Edit34"] = str(rng.choice([1, 1, 1, 2, 3]))
    sets["Edit35"] = number(rng, 0, 40)
    for slot, low, high, p in (("Edit7", 0, 400, 0.2), ("Edit8", 20, 98, 0.6), ("Edit9", 0, 5000, 0.3),
                               ("Edit10", 0, 150, 0.3), ("Edit11", 0, 250, 0.3), ("Edit13", 0, 0.5, 0.3),
                               ("Edit14", 3, 12, 0.3), ("Edit15", 0, 1, 0.3), ("Edit17", 0, 3000, 0.3),
                               ("Edit36", 300, 3000, 0.1)):
        if rng.random() < p:
            sets[slot] = number(rng, low, high)
    if rng.random() < 0.5:
        sets["Edit12"] = str(rng.choice([-1, 0, rng.randint(1, 800)]))
    sets["Edit16"] = rng.choice(FIVE_LAYER_GRADES if five else THREE_LAYER_GRADES) if rng.random() < 0.9 \
        else rng.choice(GRADES)
    if rng.random() < 0.3:
        sets["Edit33"] = rng.choice(["Ящик \"Б\"\\1", "box\ttab", "клин 7", "x" * 40])
    for group, items in ((1, 3), (2, 6), (4, 2), (5, 3), (7, 2), (8, 5), (9, 3), (10, 2), (11, 2)):
        if rng.random() < 0.4:
            sets[f"RadioGroup{group}"] = rng.randint(-1 if group == 9 else 0, items - 1)
    for box in (1, 2, 4, 5, 6, 9):
        if rng.random() < 0.15:
            sets[f"CheckBox{box}"] = rng.randint(0, 1)
    if rng.random() < 0.5:
        sets["GostLoadEdition"] = 2014
    if rng.random() < 0.15:
        sets["PalletL"], sets["PalletB"] = rng.choice([("1200", "800"), ("1600", "1200"), ("1240", "835")])
    # Spreads: mostly none, some drawn, one written as a zero in another way.
    for slot, high in ((19, 6), (20, 40), (21, 2), (22, 2), (23, 3), (24, 0.5), (25, 20), (26, 5),
                       (27, 0.05), (28, 0.1), (29, 0.5), (30, 0.2)):
        roll = rng.random()
        if roll < 0.35:
            sets[f"Edit{slot}"] = number(rng, 0, high)
        elif roll < 0.38:
            sets[f"Edit{slot}"] = "0.0"
    if "Edit20" in sets:  # an overhang drawn below zero stops the series
        sets["Edit9"] = number(rng, 400, 3000)
    sets["Edit31"] = number(rng, 0.5, 0.99)
    sets["Edit32"] = str(rng.choice([1, 50, 300, 1000, 2500, 10000]))
    kind = "direct"
    options = []
    roll = rng.random()
    if roll < 0.12:
        kind = "inverse"
        sets["CheckBox8"] = 1
    elif roll < 0.4:
        kind = "composition"
        sets["CheckBox3"] = 1
        if five and rng.random() < 0.85:
            sets["RadioGroup9"] = rng.randint(0, 2)
        options += ["--data", data_dir, "--select", ",".join(map(str, rng.sample(PAPER_IDS, rng.randint(1, 6))))]
    if rng.random() < 0.02:
        sets["Edit" + str(rng.choice([1, 6, 8, 13]))] = rng.choice(["abc", "-5", "1e999", ""])
    for name, value in sets.items():
        options += ["--set", f"{name}={value}"]
    return kind, options


def op_calls(rng, options):
    """A few engine operations with random arguments, on the state."""
    pr = rng.randint(0, 3)
    st = rng.choice([-1, 0, 20, 90, 400])
    base = [str(pr), str(st), str(rng.randint(0, 2)), number(rng, 0.5, 20), str(rng.randint(1, 40)),
            number(rng, 150, 800), number(rng, 100, 500), number(rng, 0, 0.4)]
    wcrd = number(rng, 2, 8)
    look = [number(rng, 100, 700), wcrd, rng.choice("LBH"), rng.choice("FQ"), str(rng.randint(0, 5))]
    calls = [
        ["ECT"] + base,
        ["McKee"] + base + [wcrd],
        ["LabComp"] + base[:7] + [look[0], base[7], wcrd] + look[2:],
        ["BoxPerf"] + base[:7] + [look[0], base[7], wcrd] + look[2:]
        + [str(rng.randint(0, 2)), number(rng, 0, 120), number(rng, 10, 110), number(rng, 0, 260),
           number(rng, 0, 7000), number(rng, 0, 300)],
        ["CTK3"], ["Calculate"], ["PackagingMass"],
        ["LBR", number(rng, 0.3, 12)], ["FlapGap", number(rng, -20, 160)], ["humif", number(rng, 0, 120)],
        ["StorTime", str(rng.randint(-2, 800))], ["PalSpac", number(rng, -5, 300)],
        ["overhang", number(rng, 0, 9000)], ["PP", str(st), str(rng.randint(0, 2)), number(rng, 0, 30),
                                             str(rng.randint(0, 255))],
        ["CubicSpline", number(rng, -5, 15), "0,1,2.5,4,7,11", "1,0.9,0.7,0.72,0.5,0.1", str(rng.randint(0, 6))],
        ["Q_alpha", ",".join(number(rng, 0, 1000) for _ in range(rng.randint(1, 60))), str(rng.randint(1, 60)),
         number(rng, 0.05, 0.99)],
        ["Statistics", str(rng.randint(-2**31, 2**31 - 1))],
    ]
    for call in rng.sample(calls, 5):
        yield ["op"] + call + options


def box_document(rng):
    """One line of a batch: mostly a valid box document, now and then a broken one."""
    roll = rng.random()
    if roll < 0.03:
        return rng.choice(["", "   ", "not json", "[1,2]", "{\"dimensionsMm\": {}}", "{\"length\": \"x\"}"])
    doc = {"dimensionsMm": {"length": round(rng.uniform(100, 800), rng.choice([0, 1])),
                            "width": round(rng.uniform(100, 600), 1), "height": round(rng.uniform(80, 600))}}
    if rng.random() < 0.7:
        doc["profile"] = rng.choice(["B", "C", "CE", "CB"])
    if rng.random() < 0.5:
        doc["description"] = rng.choice(["box", "Ящик \"1\"", "клин\n2", ""])
    corvane = {}
    if rng.random() < 0.8:
        corvane["netMassKg"] = round(rng.uniform(0.2, 30), 2)
    if rng.random() < 0.3:
        corvane["humidity"] = round(rng.uniform(30, 95))
    if corvane:
        doc["corvane"] = corvane
    if rng.random() < 0.2:
        doc["mark"] = rng.choice(GRADES)
    if rng.random() < 0.1:
        doc["chooseGrade"] = True
        if rng.random() < 0.5:
            doc["requiredMarginPercent"] = round(rng.uniform(0, 30), 1)
    return json.dumps(doc, ensure_ascii=rng.random() < 0.5)


def run(cli, args, stdin=None, cwd=None):
    p = subprocess.run([cli] + args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG="C.UTF-8"))
    return p.returncode, p.stdout, p.stderr


class Comparison:
    def __init__(self, old, new):
        self.old, self.new = old, new
        self.cases = 0
        self.differences = []

    def check(self, args, stdin=None, files=()):
        """Runs both programs; `files` are outputs whose bytes must agree too."""
        self.cases += 1
        outputs = []
        for cli in (self.old, self.new):
            for name in files:
                if os.path.exists(name):
                    os.remove(name)
            result = run(cli, args, stdin)
            contents = []
            for name in files:
                with open(name, "rb") if os.path.exists(name) else open(os.devnull, "rb") as f:
                    contents.append(f.read())
            outputs.append((result, contents))
        if outputs[0] != outputs[1]:
            self.differences.append((args, outputs))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--states", type=int, default=300)
    parser.add_argument("--seed", type=int, default=26)
    parser.add_argument("--batch", type=int, default=3000, help="box documents in the batch file")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    c = Comparison(os.path.abspath(args.old), os.path.abspath(args.new))
    with tempfile.TemporaryDirectory() as tmp:
        data_dir = os.path.join(tmp, "data")
        paper_catalogue(rng, data_dir)
        user_dir = ["--userdata", os.path.join(tmp, "no-user-folder")]
        c.check(["inputs", "--json"])
        c.check(["op", "--list"])
        for i in range(args.states):
            kind, options = random_state(rng, data_dir)
            options += user_dir
            c.check(["calc"] + options)
            seed = str(rng.randint(-2**31, 2**31 - 1))
            if kind != "inverse":
                c.check(["series", "--seed", seed] + options)
            c.check(["report", "--time", TIME] + options + (["--series", "--seed", seed] if rng.random() < 0.3 else []))
            if kind != "inverse" and rng.random() < 0.5:
                grades = ["grades", "--margin", number(rng, 0, 40)] + options
                if rng.random() < 0.3:
                    grades += ["--series", rng.choice(THREE_LAYER_GRADES[:-1] + FIVE_LAYER_GRADES[:-1]), "--seed", seed]
                c.check(grades)
            for call in op_calls(rng, options):
                c.check(call)
            if i % 50 == 0:
                pdf = os.path.join(tmp, "report.pdf")
                c.check(["calc", "--report", pdf, "--time", TIME] + options, files=[pdf])
            print(f"\r{i + 1}/{args.states} states, {c.cases} runs, {len(c.differences)} differ", end="",
                  file=sys.stderr, flush=True)
        print(file=sys.stderr)
        lines = "\n".join(box_document(rng) for _ in range(args.batch)) + "\n"
        c.check(["batch"] + user_dir, stdin=lines.encode())
        c.check(["batch", "--set", "GostLoadEdition=2014", "--set", "Edit24=0.3", "--margin", "12"] + user_dir,
                stdin=lines.encode())
        c.check(["batch", "--data", data_dir, "--set", "CheckBox3=1", "--select", "30,79,106"] + user_dir,
                stdin=lines.encode())
    print(f"{c.cases} runs compared, {len(c.differences)} differ")
    for args_, (old, new) in c.differences[:5]:
        print("differs:", " ".join(args_)[:600])
        for name, a, b in (("status", old[0][0], new[0][0]), ("stdout", old[0][1], new[0][1]),
                           ("stderr", old[0][2], new[0][2]), ("files", b"".join(old[1]), b"".join(new[1]))):
            if a != b:
                at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b))) \
                    if isinstance(a, bytes) else 0
                print(f"  {name} from byte {at}:\n    old: {a[at - 80 if at > 80 else 0:at + 160]!r}\n"
                      f"    new: {b[at - 80 if at > 80 else 0:at + 160]!r}")
    return 1 if c.differences else 0


if __name__ == "__main__":
    sys.exit(main())
