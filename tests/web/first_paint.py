#!/usr/bin/python3
"""Measures the map page's first full paint in headless Chromium: from the start of navigation to
the moment the last tile of the view has been drawn (the page's performance mark
"biomemap-view-drawn"). Each run starts a new server (an empty tile cache) and loads the page
with the browser's cache disabled; the best and the median of the runs are printed, per zoom.

  first_paint.py --biomemap build/release/src/cli/biomemap [--world WORLD_INI]
                 [--size 1280x800] [--zoom 0 --zoom -8] [--runs 5] [--uncompressed]

--uncompressed makes the browser ask for replies without content encoding, to tell the cost of
compressing the page's files from the rest.

Not a test: the figures depend on the machine and its load (printed with them).
"""

import argparse
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--biomemap", required=True)
    parser.add_argument("--world", default=None, help="default: the multistepmap example")
    parser.add_argument("--size", default="1280x800")
    parser.add_argument("--zoom", type=int, action="append", help="default: 0 and -8")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--uncompressed", action="store_true")
    args = parser.parse_args()
    os.environ["BIOMEMAP_EXECUTABLE"] = args.biomemap

    import browsertest

    width, height = (int(part) for part in args.size.split("x"))
    world = args.world or browsertest.example_world()
    with tempfile.TemporaryDirectory() as folder:
        browser = browsertest.Browser(width, height, folder)
        try:
            browser.driver.execute_cdp_cmd("Network.enable", {})
            browser.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            if args.uncompressed:
                browser.driver.execute_cdp_cmd("Network.setExtraHTTPHeaders",
                                               {"headers": {"Accept-Encoding": "identity"}})
            for zoom in args.zoom or [0, -8]:
                times = [first_paint(browser, world, zoom, os.path.join(folder, "server.log"))
                         for _ in range(args.runs)]
                print("zoom %d (%d blocks per pixel), %dx%d: best %.0f ms, median %.0f ms over %d runs: %s"
                      % (zoom, 2 ** -zoom if zoom <= 0 else 1, width, height, min(times), statistics.median(times),
                         len(times), ", ".join("%.0f" % t for t in times)))
        finally:
            browser.quit()
    with open("/proc/loadavg") as load:
        print("load average:", " ".join(load.read().split()[:3]))


def first_paint(browser, world, zoom, log):
    import browsertest

    server = browsertest.MapServer(world, log, threads=None)
    try:
        browser.driver.get("about:blank")
        browser.driver.get(server.url + "#x=0&z=0&zoom=%d" % zoom)
        browser.wait_for(lambda: browser.script(
            "return performance.getEntriesByName('biomemap-view-drawn').length > 0"), "the first paint")
        if browser.state()["failedTiles"]:
            raise RuntimeError("tiles failed to load")
        return browser.script("return performance.getEntriesByName('biomemap-view-drawn')[0].startTime")
    finally:
        server.stop()


if __name__ == "__main__":
    main()
