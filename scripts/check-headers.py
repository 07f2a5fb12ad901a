#!/usr/bin/env python3
"""Compiles every header of the source tree on its own, so that each one
includes what it uses. A header takes the flags of a source file of its own
folder (or the nearest folder above that has one) from the build's
compile_commands.json.

usage: check-headers.py SOURCE_ROOT BUILD_FOLDER [JOBS]
"""
import json, os, shlex, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

root = os.path.realpath(sys.argv[1])
build = os.path.realpath(sys.argv[2])
jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count()
skip_dirs = {"build", ".git", "gen", "__pycache__"}

with open(os.path.join(build, "compile_commands.json")) as f:
    commands = json.load(f)

# Folder -> the argument list of one C++ source compiled there. Headers of
# fuzz targets take the flags of a fuzz target's source (only the sanitizer
# build has them).
by_folder, fuzz_by_folder = {}, {}
for c in commands:
    src = os.path.realpath(c["file"])
    if not src.endswith(".cpp") or not src.startswith(root + os.sep):
        continue
    args = c.get("arguments") or shlex.split(c["command"])
    table = fuzz_by_folder if src.endswith("_fuzz.cpp") else by_folder
    table.setdefault(os.path.dirname(src), (args, c["directory"]))

def flags_for(folder, by_folder):
    # The header's own folder, then the folders above it, then any folder of
    # its room below the one it sits in (a public Inc/ beside Src/).
    here = folder
    while here.startswith(root + os.sep):
        if here in by_folder:
            return by_folder[here]
        parent = os.path.dirname(here)
        for f in sorted(by_folder):
            if f.startswith(parent + os.sep) and parent != root:
                return by_folder[f]
        here = parent
    return None

def strip(args):
    out, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a.endswith(".cpp") or a in ("-MD", "-MMD"):
            continue
        out.append(a)
    return [args[0]] + out

headers = []
for dirpath, dirnames, filenames in os.walk(root):
    dirnames[:] = [d for d in dirnames if d not in skip_dirs]
    for n in filenames:
        if n.endswith(".h"):
            headers.append(os.path.join(dirpath, n))
headers.sort()

def check(header):
    fuzz = header.endswith("_fuzz.h")
    found = flags_for(os.path.dirname(header), fuzz_by_folder if fuzz else by_folder)
    if found is None:
        return header, None
    args, cwd = found
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as tu:
        tu.write('#include "%s"\n' % header)
        name = tu.name
    try:
        cmd = strip(args) + ["-fsyntax-only", "-x", "c++", name]
        r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
        return header, (r.returncode, r.stderr)
    finally:
        os.unlink(name)

failed = unchecked = 0
with ThreadPoolExecutor(jobs) as pool:
    for header, result in pool.map(check, headers):
        rel = os.path.relpath(header, root)
        if result is None:
            unchecked += 1
            print("SKIP %s (no source of its room in this build)" % rel)
            continue
        code, err = result
        if code != 0:
            failed += 1
            first = "\n".join([l for l in err.splitlines() if "error" in l][:3])
            print("FAIL %s\n%s" % (rel, first))
print("%d headers, %d failed, %d without a source folder" % (len(headers), failed, unchecked))
sys.exit(1 if failed else 0)
