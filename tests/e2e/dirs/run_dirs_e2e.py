#!/usr/bin/env python3
"""End-to-end directory windows: the program headless on the small benchmark tree as D: (and
a throwaway copy as F: for deleting), checked against what the host says about the folders.

usage: run_dirs_e2e.py QUEN CASE   (CASE: listing, sorting, sum, drives, delete)
The data is built once with make-data --small under a lock, in $QUEN_DIRS_DATA or beside the
build (found from this script's place: the nearest parent holding shared/bench/make-data).
"""
import fcntl, os, re, shutil, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def make_data():
    tool = None
    d = HERE
    while d != os.path.dirname(d):
        cand = os.path.join(d, "shared", "bench", "make-data")
        if os.path.exists(cand):
            tool = cand
            break
        d = os.path.dirname(d)
    if not tool:
        sys.exit("make-data not found above " + HERE)
    data = os.environ.get("QUEN_DIRS_DATA", os.path.join(tempfile.gettempdir(), "quen-dirs-data"))
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(os.path.join(data, ".done")):
            subprocess.run([sys.executable, tool, data, "--small"], check=True,
                           stdout=subprocess.DEVNULL)
            open(os.path.join(data, ".done"), "w").close()
    return os.path.join(data, "tree")


def run(quen, drives, lines, args=(), ini=None):
    tmp = tempfile.mkdtemp(prefix="quen-dirs-e2e-")
    try:
        win = os.path.join(tmp, "win")
        os.makedirs(win)
        if ini:
            with open(os.path.join(win, "QUEN.INI"), "w") as f:
                f.write(ini)
        script = os.path.join(tmp, "script")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        cmd = [quen, "--headless", "--windir", win, "--script", script]
        for letter, host in drives.items():
            cmd += ["--drive", "%s=%s" % (letter, host)]
        out = subprocess.run(cmd + list(args), capture_output=True, text=True, timeout=120)
        if out.returncode != 0:
            sys.exit("quen failed: %s\n%s" % (out.returncode, out.stderr))
        return out.stdout
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def items(out, list_id, nth=0):
    """The items of the nth list box with this id in a windows dump."""
    lines = out.splitlines()
    found = -1
    for i, l in enumerate(lines):
        if re.match(r"\s*listbox %d " % list_id, l):
            found += 1
            if found == nth:
                depth = len(l) - len(l.lstrip())
                got = []
                for m in lines[i + 1:]:
                    if len(m) - len(m.lstrip()) <= depth:
                        break
                    s = m.strip()
                    if s.startswith("* "):
                        s = s[2:]
                    if s.startswith('"'):
                        got.append(s[1:-1])
                return got
    return None


def text_at(out, pattern):
    """Screen x, y of the first drawn string matching pattern (in the text dump)."""
    for l in out.splitlines():
        m = re.match(r'\s*(-?\d+) (-?\d+) "(.*)"$', l)
        if m and re.fullmatch(pattern, m.group(3)):
            return int(m.group(1)), int(m.group(2))
    return None


def is83(name):
    m = re.fullmatch(r"([^.]{1,8})(\.([^.]{1,3}))?", name)
    return bool(m) and all(c.isalnum() or c in "_-$~!#%&{}()@'^`" for c in name.replace(".", ""))


def check(cond, what):
    if not cond:
        print("FAILED:", what)
        sys.exit(1)


def visible_files(folder, hidden):
    return [n for n in os.listdir(folder)
            if os.path.isfile(os.path.join(folder, n)) and (hidden or not n.startswith("."))]


def case_listing(quen, tree):
    folder = os.path.join(tree, "d03", "s04")
    for hidden in (0, 1):
        out = run(quen, {"D": tree}, ["wait 1500", "windows", "text"], ["D:\\d03\\s04"],
                  ini="[QUEN for Windows]\nHiddenFiles=%d\n" % hidden)
        check(re.search(r'QuenDirClass \d+ "d:\\\\d03\\\\s04"', out), "title d:\\d03\\s04")
        got = items(out, 42)
        files = visible_files(folder, hidden)
        check(got is not None and len(got) == len(files), "count %s vs %d" % (got and len(got), len(files)))
        natives = sorted(n.lower() for n in files if is83(n) and not n.startswith("."))
        check([g for g in got if g in natives] == natives, "8.3 names lower-cased, in order")
        aliases = [g for g in got if "~" in g]
        check(len(aliases) == len([n for n in files if not is83(n) or n.startswith(".")]),
              "one ~N alias per long name")
        check(len(set(got)) == len(got), "distinct names")
        if hidden:
            caps = [g for g in got if g.upper() == g and any(c.isalpha() for c in g)]
            check(len(caps) == len([n for n in files if n.startswith(".")]), "hidden in capitals")
        total = sum(os.path.getsize(os.path.join(folder, n)) for n in files)
        want = "%d Files (%s bytes)" % (len(files), format(total, ","))
        check(want in out, "summary " + want)
        st = os.statvfs(tree)
        check(" (of %s)" % format(st.f_blocks * st.f_frsize, ",") in out, "drive bytes")


def case_sorting(quen, tree):
    folder = os.path.join(tree, "d03", "s04")
    files = visible_files(folder, 0)
    out = run(quen, {"D": tree}, ["wait 1500", "text"], ["D:\\d03\\s04"], ini="[QUEN for Windows]\nHiddenFiles=0\n")
    pos = {k: text_at(out, k) for k in ("Name", "Type", "Date", "Size")}
    check(all(pos.values()), "sort buttons drawn")
    natives = {n.lower(): n for n in files if is83(n)}
    keys = {
        "Size": lambda n: (os.path.getsize(os.path.join(folder, n)), n.lower()),
        "Date": lambda n: int(os.path.getmtime(os.path.join(folder, n))) // 2,
    }
    for button, key in keys.items():
        x, y = pos[button]
        out = run(quen, {"D": tree}, ["wait 1500", "click %d %d" % (x + 5, y + 3), "windows"],
                  ["D:\\d03\\s04"], ini="[QUEN for Windows]\nHiddenFiles=0\n")
        got = [natives[g] for g in items(out, 42) if g in natives]
        ks = [key(n) for n in got]
        check(ks == sorted(ks), button + " order as stat gives it")
    for mask, pred in (("*.c;*.h", lambda n: n.endswith((".c", ".h"))),
                       ("*000*", lambda n: "000" in n)):
        out = run(quen, {"D": tree}, ["wait 1500",
                                      "type " + mask, "key Enter", "windows"],
                  ["D:\\d03\\s04"], ini="[QUEN for Windows]\nHiddenFiles=0\n")
        got = [g for g in items(out, 42) if g in natives]
        want = sorted(n.lower() for n in natives.values() if pred(n))
        check(got == want, "mask " + mask)


def case_sum(quen, tree):
    d03 = os.path.join(tree, "d03")
    nfiles = sum(len(fs) for _, _, fs in os.walk(d03))
    ndirs = sum(1 for _ in os.walk(d03))
    nbytes = sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(d03) for f in fs)
    out = run(quen, {"D": tree}, ["wait 1500", "text"], ["D:\\d03"])
    x, y = text_at(out, "Sum")
    out = run(quen, {"D": tree}, ["wait 1500", "click %d %d" % (x + 3, y + 3), "text",
                                  "screenshot " + os.environ.get("QUEN_SHOT", "/dev/null")],
              ["D:\\d03"])
    want = "%s Files in %s Dirs (%s bytes)" % (format(nfiles, ","), format(ndirs, ","),
                                              format(nbytes, ","))
    check(want in out, "Sum reads " + want)


def case_delete(quen, tree):
    work = tempfile.mkdtemp(prefix="quen-dirs-del-")
    try:
        f = os.path.join(work, "tree")
        shutil.copytree(os.path.join(tree, "d05"), f, symlinks=True)
        outside = os.path.join(work, "outside")
        os.makedirs(outside)
        open(os.path.join(outside, "keep.txt"), "w").write("keep\n")
        os.symlink(outside, os.path.join(f, "s02", "lnk"))
        open(os.path.join(f, "s02x.txt"), "w").write("sibling\n")
        before = set()
        for r, ds, fs in os.walk(f):
            for n in ds + fs:
                before.add(os.path.relpath(os.path.join(r, n), f))
        # Delete Dirs & Contents of s02 from the tree (focus there), answering Yes.
        out = run(quen, {"F": f}, ["wait 1500", "text"], ["F:\\"])
        x, y = text_at(out, "s02")
        lines = ["wait 1500", "click %d %d" % (x + 3, y + 3), "wait 600", "command 141",
                 "key Alt+Y", "key Alt+F", "key Alt+D", "windows", "msgbox"]
        out = run(quen, {"F": f}, lines, ["F:\\"], ini="[QUEN for Windows]\nConfirmDelete=1\n")
        after = set()
        for r, ds, fs in os.walk(f):
            for n in ds + fs:
                after.add(os.path.relpath(os.path.join(r, n), f))
        gone = before - after
        check(all(g == "s02" or g.startswith("s02" + os.sep) for g in gone), "only s02 went")
        check("s02" in gone, "s02 went")
        check("s02x.txt" in after, "the sibling s02x.txt stays")
        check(os.path.exists(os.path.join(outside, "keep.txt")), "the link's target stays")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def window_rect(out, cls, text=None, child_id=None, nth=0):
    """x, y, w, h of a window in the windows dump."""
    n = -1
    for l in out.splitlines():
        m = re.match(r'\s*(\S+) (\d+) "(.*)" (-?\d+) (-?\d+) (\d+) (\d+)', l)
        if not m or m.group(1) != cls:
            continue
        if text is not None and m.group(3) != text:
            continue
        if child_id is not None and int(m.group(2)) != child_id:
            continue
        n += 1
        if n == nth:
            return tuple(int(m.group(i)) for i in range(4, 8))
    return None


def case_views(quen, tree):
    folder = os.path.join(tree, "d03", "s04")
    args = ["D:\\d03\\s04"]
    ini = "[QUEN for Windows]\nHiddenFiles=0\n"
    out = run(quen, {"D": tree, "E": folder}, ["wait 1500", "text", "windows"], args, ini=ini)
    x, y = text_at(out, "f03400.log")
    out = run(quen, {"D": tree, "E": folder},
              ["wait 1500", "dblclick %d %d" % (x + 5, y + 3), "wait 600", "text"], args, ini=ini)
    with open(os.path.join(folder, "f03400.log"), "rb") as f:
        first = f.readline().decode("latin-1").rstrip("\r\n")
    check(('"%s"' % first[:40]) in out or first[:40] in out, "the view shows head -1")
    # A click on E: switches the window; a double click on D: then opens a second window.
    out = run(quen, {"D": tree, "E": folder}, ["wait 1500", "text"], args, ini=ini)
    ex, ey = text_at(out, "E")
    dx, dy = text_at(out, "D")
    out = run(quen, {"D": tree, "E": folder},
              ["wait 1500", "click %d %d" % (ex - 20, ey + 5), "wait 600", "windows",
               "dblclick %d %d" % (dx - 20, dy + 5), "wait 600", "windows"], args, ini=ini)
    first_dump, second_dump = out.split("QuenMainClass 0", 2)[1:3]
    check(re.search(r'QuenDirClass \d+ "e:', first_dump), "a click switches to E:")
    check(len(re.findall(r"QuenDirClass \d+", second_dump)) == 2, "a double click opens a second window")
    # Dragging the splitter 100 px moves both lists by 100.
    out = run(quen, {"D": tree}, ["wait 1500", "windows"], args, ini=ini)
    sx, sy, sw, sh = window_rect(out, "QuenSplitClass")
    tree_before = window_rect(out, "listbox", child_id=41)
    files_before = window_rect(out, "listbox", child_id=42)
    out = run(quen, {"D": tree}, ["wait 1500", "drag %d %d %d %d" % (sx + 2, sy + 50, sx + 102, sy + 50),
                                  "windows"], args, ini=ini)
    tree_after = window_rect(out, "listbox", child_id=41)
    files_after = window_rect(out, "listbox", child_id=42)
    check(tree_after[2] == tree_before[2] + 100, "the tree is 100 wider")
    check(files_after[0] == files_before[0] + 100, "the file list starts 100 further right")


def main():
    quen, case = sys.argv[1], sys.argv[2]
    tree = make_data()
    {"listing": case_listing, "sorting": case_sorting, "sum": case_sum,
     "delete": case_delete, "views": case_views}[case](quen, tree)
    print("ok", case)


if __name__ == "__main__":
    main()
