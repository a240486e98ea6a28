#!/usr/bin/env python3
"""The monkey: drives the headless reader with random keys, clicks, typed text
and waits, on the sample book and on damaged copies of it, on each adapter
(and on VGA with /V), and checks every run:

- it ends by itself (no hang) with exit code 0, the run-time error report of
  a damaged book (100) or a declined retry of a file it names (9, 10), never
  through a signal or a sanitizer report;
- the trace agrees with itself: each page the main loop reports as shown was
  the page last drawn, and the section held then was that page's section.

usage: monkey.py BUILD_DIR [--steps N] [--rounds R] [--seed S] [--work DIR]
A failing run leaves its script, book and output in WORK/failed-*/ and the
command that repeats it is printed.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys

ADAPTERS = [("vga", []), ("vga", ["/V"]), ("ega", []), ("cga", []), ("herc", []), ("8514", [])]
SCREEN = {"vga": (640, 480), "ega": (640, 350), "cga": (640, 200), "herc": (720, 348), "8514": (1024, 768)}
KEYS = ["PgDn"] * 6 + ["PgUp"] * 3 + ["Home", "End", "Up", "Down", "Left", "Right", "Enter", "Enter", "Tab",
        "Shift+Tab", "Backspace", "Ins", "Del", "Space", "Ctrl+Left", "Ctrl+Right", "Ctrl+Home",
        "Ctrl+End", "Ctrl+PgUp", "Ctrl+PgDn"] + ["F%d" % i for i in range(1, 11)] + \
       ["Shift+F%d" % i for i in range(1, 5)] + ["Alt+%s" % c for c in "BCDGHINOPSTXZ"] + \
       ["Ctrl+%s" % c for c in "ABNPY"]
CHARS = list("0123456789SNsnAZ+-*/?") + ["ñ", "á"]
WORDS = ["1", "12", "47", "100", "999", "-1", "0", "faro", "NOTA", "página", "abc def", "13", "1000"]


def make_script(rng, steps, size):
    w, h = size
    out = []
    for _ in range(steps):
        r = rng.random()
        if r < 0.45:
            out.append(rng.choice(KEYS))
        elif r < 0.55:
            out.append(rng.choice(CHARS))
        elif r < 0.62:
            out.append('"%s"' % rng.choice(WORDS))
        elif r < 0.80:
            # Clicks mostly on the button bar at the bottom, some anywhere.
            x = rng.randrange(w)
            y = rng.randrange(h - 30, h) if rng.random() < 0.6 else rng.randrange(h)
            out.append("click %d %d%s" % (x, y, rng.choice(["", "", " right"])))
        elif r < 0.85:
            out.append("move %d %d" % (rng.randrange(w), rng.randrange(h)))
        elif r < 0.97:
            out.append("wait %dms" % rng.choice([50, 200, 500, 1500, 3000]))
        elif r < 0.99:
            out.append("Esc")
        else:
            out.append("wait %ds" % rng.choice([30, 130, 400]))   # idle time-out to the intro
    return " ".join(out)


def damage(rng, src, dst, kind):
    """A copy of the book in dst with one kind of damage."""
    shutil.rmtree(dst, ignore_errors=True)
    os.makedirs(dst)
    for name in os.listdir(src):
        if name == "13.cpz" or name.endswith(".mod"):
            shutil.copy(os.path.join(src, name), dst)
    if kind == "intact":
        return
    path = os.path.join(dst, "13.cpz")
    data = bytearray(open(path, "rb").read())
    if kind == "flips":
        for _ in range(rng.randrange(1, 40)):
            data[rng.randrange(len(data) - 2000)] ^= 1 << rng.randrange(8)
    elif kind == "zeros":
        at = rng.randrange(len(data) - 2000)
        n = rng.randrange(16, 2048)
        data[at:at + n] = bytes(min(n, len(data) - at))
    elif kind == "catalogue":
        for _ in range(rng.randrange(1, 6)):
            data[len(data) - 1 - rng.randrange(2000)] = rng.randrange(256)
    elif kind == "cut":
        at = rng.randrange(2000, len(data) - 2000)
        data = data[:at] + data[-2000:]
    elif kind == "module":
        mods = sorted(n for n in os.listdir(dst) if n.endswith(".mod"))
        if mods:
            m = os.path.join(dst, rng.choice(mods))
            md = bytearray(open(m, "rb").read())
            for _ in range(rng.randrange(1, 200)):
                md[rng.randrange(len(md))] = rng.randrange(256)
            open(m, "wb").write(bytes(md[:rng.randrange(600, len(md) + 1)]))
    open(path, "wb").write(bytes(data))


def check_trace(err):
    """'' or what is inconsistent between the pages shown and drawn."""
    drawn = None
    for line in err.splitlines():
        parts = line.split()
        if len(parts) >= 5 and parts[0] == "drawn" and parts[2] == "section":
            drawn = (int(parts[1]), int(parts[3]), int(parts[5]))
            if drawn[1] != drawn[2]:
                return "page %d drawn with section %d held, its section is %d" % drawn
        elif len(parts) >= 2 and parts[0] == "page" and parts[1].lstrip("-").isdigit():
            page = int(parts[1])
            if drawn is None or drawn[0] != page:
                return "page %d shown, page %s drawn" % (page, drawn[0] if drawn else "none")
    return ""


SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")


def run_one(lector, book, adapter, extra, script, seed, cwd, timeout):
    args = [lector, "--headless", "--trace", "--adapter=" + adapter, "--seed=%d" % seed, "--book=" + book,
            "--keys=" + script, "/DELAY=1"] + extra
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "exitcode=86:detect_leaks=1:abort_on_error=0"
    env["UBSAN_OPTIONS"] = "halt_on_error=1:exitcode=87:print_stacktrace=1"
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    try:
        p = subprocess.run(args, cwd=cwd, env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "hang (more than %d s)" % timeout, "", args
    err = p.stderr.decode("latin-1")
    if p.returncode < 0:
        return "killed by signal %d" % -p.returncode, err, args
    if any(m in err for m in SANITIZER_MARKS):
        return "sanitizer report", err, args
    # 9 and 10: a file the damaged book names is missing and the retry was
    # declined; 100: the report of a damaged book.
    if p.returncode not in (0, 9, 10, 100):
        return "exit code %d" % p.returncode, err, args
    fault = check_trace(err)
    if fault:
        return fault, err, args
    return "", err, args


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--steps", type=int, default=150)
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--work", default=None)
    ap.add_argument("--timeout", type=int, default=120)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    lector = os.path.join(build, "lector")
    if not os.path.exists(os.path.join(build, "13.cpz")):
        print("monkey: %s/13.cpz is missing" % build)
        return 2
    work = os.path.abspath(a.work or os.path.join(build, "monkey"))
    os.makedirs(work, exist_ok=True)
    seed = a.seed if a.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    print("monkey: seed %d, %d steps a run" % (seed, a.steps))
    kinds = ["intact", "flips", "zeros", "catalogue", "cut", "module"]
    runs = failures = 0
    shown = set()
    commands = 0
    for rnd in range(a.rounds):
        for adapter, extra in ADAPTERS:
            for kind in kinds:
                book = os.path.join(work, "book")
                damage(rng, build, book, kind)
                script = make_script(rng, a.steps, SCREEN[adapter])
                cwd = os.path.join(work, "cwd")
                os.makedirs(cwd, exist_ok=True)
                fault, err, args = run_one(lector, book, adapter, extra, script, rng.randrange(1 << 31), cwd,
                                           a.timeout)
                runs += 1
                for line in err.splitlines():
                    if line.startswith("page "):
                        shown.add(line.split()[1])
                    elif line.startswith("command "):
                        commands += 1
                if fault:
                    failures += 1
                    keep = os.path.join(work, "failed-%d" % failures)
                    shutil.rmtree(keep, ignore_errors=True)
                    shutil.copytree(book, os.path.join(keep, "book"))
                    open(os.path.join(keep, "script.txt"), "w").write(script + "\n")
                    open(os.path.join(keep, "stderr.txt"), "w").write(err)
                    print("monkey: FAIL %s (%s %s, %s book): %s" % (keep, adapter, " ".join(extra), kind, fault))
                    print("  repeat: " + " ".join(("'%s'" % x if " " in x else x) for x in args)
                          .replace(book, os.path.join(keep, "book")))
    print("monkey: %d runs, %d commands, %d different pages shown, %d failed" %
          (runs, commands, len(shown), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
