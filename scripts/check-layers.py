#!/usr/bin/env python3
"""Fails on an arrow that points up between the layers of the source tree.

Every source folder has a layer (the table below, lowest first). A header or
source file may include headers of its own layer and of the layers below it,
and a library may link libraries of its own layer and below; anything else is
an upward arrow and is listed. A folder missing from the table is an error as
well, so a new folder gets its place on purpose.

Usage: check-layers.py <source dir>
"""

import os
import re
import sys

# Lowest first; a folder is matched by its longest prefix in this table.
LAYERS = [
    ["bytes", "sim"],
    ["domain"],
    ["transport"],
    ["link"],
    ["resources", "platform", "datafile", "app/settings"],
    ["app/common"],
    ["app/device"],
    ["app/devices"],
    ["app/shell"],
    ["app/download", "app/monitor", "app/recording", "app/device_settings", "app/adjust"],
    ["app/core"],
    # The widgets and the programs' own code.
    ["app/common/ui", "app/shell/ui", "app/download/ui", "app/download/tab", "app/monitor/ui", "app/recording/ui",
     "app/device_settings/ui", "app/adjust/ui", "launcher", "graphtool", "cli"],
    ["app/main"],
]

# Folders that only group layers: their own build file has no layer.
GROUPS = ("app",)

# Folders outside the layers: they may use everything.
OUTSIDE = ("tests", "bench", "fuzz", "examples", "build", "cmake", "packaging", "docs", "help", "scripts")

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
ADD_LIBRARY = re.compile(r"\badd_library\s*\(\s*([A-Za-z0-9_]+)", re.IGNORECASE)
LINK = re.compile(r"\btarget_link_libraries\s*\(\s*([A-Za-z0-9_]+)([^)]*)\)", re.IGNORECASE | re.DOTALL)

RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}


def folder_of(rel_path):
    """The layer folder a file belongs to, or None outside the layers."""
    parts = rel_path.replace(os.sep, "/").split("/")
    if parts[0] in OUTSIDE or parts[0].startswith("."):
        return None
    for n in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in RANK:
            return candidate
    return ""


def walk(root):
    for base, dirs, files in os.walk(root):
        rel_base = os.path.relpath(base, root)
        dirs[:] = [d for d in dirs if not d.startswith(".") and
                   (rel_base != "." or (d not in OUTSIDE and not d.startswith("build")))]
        for name in files:
            yield os.path.normpath(os.path.join(rel_base, name)).replace(os.sep, "/")


def main(root):
    files = list(walk(root))
    headers = [f for f in files if f.endswith((".h", ".hpp"))]
    problems = []

    def resolve(including, include):
        """The layer folder of the header an include names: its own folder
        first, then any header whose path ends with the include's text."""
        own = os.path.normpath(os.path.join(os.path.dirname(including), include)).replace(os.sep, "/")
        if own in headers:
            return folder_of(own)
        found = {folder_of(h) for h in headers if h == include or h.endswith("/" + include)}
        found.discard(None)
        return found.pop() if len(found) == 1 else None

    for path in files:
        folder = folder_of(path)
        if folder is None:
            continue
        if folder == "" and (path.endswith(SOURCE_SUFFIXES) or os.path.basename(path) == "CMakeLists.txt"):
            if "/" in path and os.path.dirname(path) not in GROUPS:
                problems.append(f"{path}: its folder has no layer in scripts/check-layers.py")
            continue
        if not path.endswith(SOURCE_SUFFIXES):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            text = source.read()
        for include in INCLUDE.findall(text):
            target = resolve(path, include)
            if target and RANK[target] > RANK[folder]:
                problems.append(f"{path} ({folder}) includes {include} ({target}), a higher layer")

    # Libraries: where each is made, then what each links.
    made_in = {}
    links = []
    for path in files:
        if os.path.basename(path) != "CMakeLists.txt":
            continue
        folder = folder_of(path)
        if not folder:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as cmake:
            text = re.sub(r"#[^\n]*", "", cmake.read())
        for name in ADD_LIBRARY.findall(text):
            made_in[name] = folder
        for name, rest in LINK.findall(text):
            links.append((path, name, rest.split()))
    for path, name, used in links:
        if name not in made_in:
            continue
        for lib in used:
            if lib in made_in and RANK[made_in[lib]] > RANK[made_in[name]]:
                problems.append(f"{path}: {name} ({made_in[name]}) links {lib} ({made_in[lib]}), a higher layer")

    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} upward arrow(s)")
        return 1
    print(f"no upward arrow among {len(made_in)} libraries and their sources")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
