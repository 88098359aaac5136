#!/usr/bin/env python3
"""Makes the browser build's site an installable app: run by tools/web/build_web.sh once the site
folder holds everything else.

    python3 tools/web/write_web_app.py SITE_DIR

Copies the web app manifest and its icons (tools/art/make_app_icons.py) into SITE_DIR, then
writes SITE_DIR/sw.js from engine/platform/web/service_worker.js with the list of every file
the folder then holds and the build's version, a hash of their names and contents: a build
that changes any file is a new version, one that changes none is the same. Prints the version.
"""
import hashlib
import json
import shutil
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WEB = ROOT / "engine" / "platform" / "web"
WORKER = "sw.js"


def site_files(site):
    """Every file of the site but the worker, as sorted paths relative to it."""
    return sorted(p.relative_to(site).as_posix() for p in site.rglob("*")
                  if p.is_file() and p.relative_to(site).as_posix() != WORKER)


def build_version(site, files):
    h = hashlib.sha256()
    for name in files:
        h.update(name.encode() + b"\0" + hashlib.sha256((site / name).read_bytes()).digest())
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
    version = build_version(site, files)
    worker = (WEB / "service_worker.js").read_text()
    worker = worker.replace("@UPDRAFT_BUILD_VERSION@", version)
    worker = worker.replace("@UPDRAFT_BUILD_FILES@", json.dumps(files))
    (site / WORKER).write_text(worker)
    print(f"web app: version {version}, {len(files)} files cached by {WORKER}")


if __name__ == "__main__":
    main(sys.argv)
