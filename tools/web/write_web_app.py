#!/usr/bin/env python3
"""Makes the browser build's site an installable app: run by tools/web/build_web.sh once the site
folder holds everything else.

    python3 tools/web/write_web_app.py SITE_DIR

Copies the web app manifest and its icons (tools/art/make_app_icons.py) into SITE_DIR, then
writes SITE_DIR/sw.js from engine/platform/web/service_worker.js with the list of every file
the folder then holds, each with its size and SHA-256 (the worker takes none that differs),
and the build's version, a hash of their names and contents and of the worker: a build that
changes any of them is a new version, one that changes none is the same. SITE_DIR/build.json
says the same for whatever else wants to know which files make this build:
{"version": ..., "files": {NAME: {"size": BYTES, "sha256": HEX}}}. Prints the version.

The .gz and .br copies beside the files (tools/web/build_web.sh makes them afterwards) stand in for
their originals on the wire and are not listed.
"""
import hashlib
import json
import shutil
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WEB = ROOT / "engine" / "platform" / "web"
WORKER = "sw.js"
BUILD = "build.json"


def site_files(site):
    """Every file of the site but the worker, build.json and compressed copies, as sorted paths
    relative to it, each with its size and SHA-256."""
    names = sorted(p.relative_to(site).as_posix() for p in site.rglob("*")
                   if p.is_file() and p.relative_to(site).as_posix() not in (WORKER, BUILD)
                   and p.suffix not in (".gz", ".br"))
    files = {}
    for name in names:
        data = (site / name).read_bytes()
        files[name] = {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
    return files


def build_version(files, worker):
    h = hashlib.sha256(hashlib.sha256(worker.encode()).digest())
    for name, f in files.items():
        h.update(name.encode() + b"\0" + bytes.fromhex(f["sha256"]))
    return h.hexdigest()[:16]


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: write_web_app.py SITE_DIR")
    site = Path(argv[1])
    shutil.copy(WEB / "manifest.webmanifest", site / "manifest.webmanifest")
    (site / "icons").mkdir(exist_ok=True)
    for icon in sorted((WEB / "icons").glob("*.png")):
        shutil.copy(icon, site / "icons" / icon.name)
    files = site_files(site)
    template = (WEB / "service_worker.js").read_text()
    version = build_version(files, template)
    worker = template.replace("@UPDRAFT_BUILD_VERSION@", version)
    worker = worker.replace("@UPDRAFT_BUILD_FILES@", json.dumps(files, indent=1))
    (site / WORKER).write_text(worker)
    (site / BUILD).write_text(json.dumps({"version": version, "files": files}, indent=1) + "\n")
    print(f"web app: version {version}, {len(files)} files cached by {WORKER}")


if __name__ == "__main__":
    main(sys.argv)
