#!/usr/bin/env python3
"""A local promotion server for playing with house ads: serves tools/promo/promo_site on
127.0.0.1, so the game's default base address http://127.0.0.1:8765/ad_images/ finds the feed
and the pictures.

    python3 tools/promo/promo_server.py [--port 8765] [--dir tools/promo/promo_site]
"""
import argparse
import functools
import http.server
from pathlib import Path

SITE = Path(__file__).resolve().parent / "promo_site"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--dir", default=str(SITE), help="folder holding ad_images/")
    args = parser.parse_args()
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=args.dir)
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        print(f"promotion server on http://127.0.0.1:{args.port}/ad_images/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
