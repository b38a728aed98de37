"""What the browser tests share: the biomemap server, headless Chromium, and the pictures that the
map must show, made with `biomemap render` and `biomemap dump`.

Settings come from the environment (CTest sets them):
  BIOMEMAP_EXECUTABLE      the biomemap tool to test
  BIOMEVIEWER_SOURCE_DIR   the repository (for the example worlds)
  BROWSER_SCREENSHOT_DIR   where the screenshots of each step are kept
  CHROMIUM, CHROMEDRIVER   the browser and its driver (default: found on PATH)
"""

import base64
import functools
import http.server
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.support.ui import WebDriverWait

from pngread import read_png

BIOMEMAP = os.environ.get("BIOMEMAP_EXECUTABLE", "biomemap")
SOURCE_DIR = os.environ.get("BIOMEVIEWER_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SCREENSHOT_DIR = os.environ.get("BROWSER_SCREENSHOT_DIR", os.path.join(tempfile.gettempdir(), "browser-screenshots"))

# Generous bounds for a page or a server that hangs; sanitizer builds are many times slower.
PAGE_TIMEOUT_S = 120
SERVER_START_TIMEOUT_S = 60

# Leaflet's zoom buttons cast a shadow of a few pixels beyond their box.
OVERLAY_MARGIN = 8


def example_world(name="multistepmap"):
    return os.path.join(SOURCE_DIR, "examples", name, "world.ini")


def program(variable, name):
    path = os.environ.get(variable) or shutil.which(name)
    if not path:
        raise RuntimeError("%s not found: install it or set %s" % (name, variable))
    return path


def write_world(path, seed=None, source=None, text=None):
    """Writes a world file: a copy of a_Source (default: the multistepmap example) with another seed, or a_Text."""
    if text is None:
        with open(source or example_world(), encoding="utf-8") as file:
            text = file.read()
        if seed is not None:
            text = re.sub(r"(?m)^Seed=.*$", "Seed=%d" % seed, text)
    mode = "wb" if isinstance(text, bytes) else "w"
    with open(path, mode) as file:
        file.write(text)
    return path


# ---------------------------------------------------------------------------------------------
# What the map must show


@functools.lru_cache(maxsize=None)
def natural(colour):
    """The natural palette's colour of a classic colour: its red and blue swapped."""
    return (colour[2], colour[1], colour[0])


@functools.lru_cache(maxsize=None)
def catalogue(palette="classic"):
    """{id: (colour (r, g, b), first name)} from `biomemap biomes` in a_Palette."""
    listing = subprocess.run([BIOMEMAP, "biomes"] + ([] if palette == "classic" else ["--palette", palette]),
                             check=True, capture_output=True, text=True).stdout
    biomes = {}
    for line in listing.splitlines():
        fields = line.split()
        colour = int(fields[1][1:], 16)
        biomes[int(fields[0])] = (((colour >> 16) & 255, (colour >> 8) & 255, colour & 255), fields[2])
    return biomes


def colour_text(colour):
    return "#%02X%02X%02X" % colour


def biome_of_colour(colour):
    """The lowest biome id painted in a_Colour."""
    return min(biome for biome, (own, _) in catalogue().items() if own == colour)


def origin_for_centre(x, z, zoom, width, height):
    """The world pixel at the window's top-left when block position (x, z) is at pixel (W/2, H/2)."""
    scale = 2.0 ** zoom
    return (int(x * scale // 1) - width // 2, int(z * scale // 1) - height // 2)


class World:
    """The pictures and biomes of one world file, from the command-line tool, in one palette."""

    def __init__(self, ini, palette="classic"):
        self.ini = ini
        self.palette = palette
        self.chunks = {}

    def render(self, x, z, width, height, bpp):
        return read_png(self.render_file(x, z, width, height, bpp))

    def render_file(self, x, z, width, height, bpp):
        """The bytes of the PNG file that `biomemap render` writes."""
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "render.png")
            subprocess.run(
                [BIOMEMAP, "render", self.ini, "-o", out, "--size", "%dx%d" % (width, height),
                 "--center", "%d,%d" % (x, z), "--blocks-per-pixel", str(bpp)]
                + ([] if self.palette == "classic" else ["--palette", self.palette]),
                check=True, capture_output=True)
            with open(out, "rb") as file:
                return file.read()

    def view(self, origin, zoom, width, height):
        """What a width x height window shows at a_Zoom with world pixel a_Origin at its top-left."""
        ox, oy = origin
        if zoom <= 0:
            bpp = 2 ** -zoom
            return self.render((ox + width // 2) * bpp, (oy + height // 2) * bpp, width, height, bpp)
        # Zoomed in, each block is a square of 2^zoom pixels: enlarge the render of the blocks.
        scale = 2 ** zoom
        first_x, first_z = ox // scale, oy // scale
        blocks_x = (ox + width - 1) // scale - first_x + 1
        blocks_z = (oy + height - 1) // scale - first_z + 1
        blocks = self.render(first_x + blocks_x // 2, first_z + blocks_z // 2, blocks_x, blocks_z, 1)
        rows = []
        for y in range(height):
            source = blocks.rows[(oy + y) // scale - first_z]
            rows.append([source[(ox + x) // scale - first_x] for x in range(width)])
        return type(blocks)(width, height, rows)

    def biome(self, x, z):
        """The biome id of block column (x, z), from `biomemap dump`."""
        chunk = (x // 16, z // 16)
        if chunk not in self.chunks:
            dump = subprocess.run(
                [BIOMEMAP, "dump", self.ini, "--chunks", "%d,%d:%d,%d" % (chunk + chunk), "--format", "json"],
                check=True, capture_output=True, text=True).stdout
            self.chunks[chunk] = json.loads(dump)["chunks"][0]["biomes"]
        return self.chunks[chunk][(x - 16 * chunk[0]) + 16 * (z - 16 * chunk[1])]


# ---------------------------------------------------------------------------------------------
# Servers


class MapServer:
    """`biomemap serve WORLD --port 0` on 127.0.0.1, stopped with SIGTERM."""

    def __init__(self, world_ini, log_path, threads=4):
        """a_Threads: the server's tile threads; None for its default (all hardware threads)."""
        self.log = open(log_path, "wb")
        self.process = subprocess.Popen(
            [BIOMEMAP, "serve", world_ini, "--port", "0"] + (["--threads", str(threads)] if threads else []),
            stdout=subprocess.PIPE, stderr=self.log)
        lines = queue.Queue()
        threading.Thread(target=self._read, args=(lines,), daemon=True).start()
        deadline = time.monotonic() + SERVER_START_TIMEOUT_S
        while True:
            try:
                line = lines.get(timeout=max(0.1, deadline - time.monotonic()))
            except queue.Empty:
                self.stop()
                raise RuntimeError("biomemap serve did not report its address")
            if line is None:
                raise RuntimeError("biomemap serve ended with status %s" % self.process.wait())
            found = re.match(r"Serving (http://[^/ ]+/) - press Ctrl\+C to stop", line)
            if found:
                self.url = found.group(1)
                return

    def _read(self, lines):
        for raw in self.process.stdout:
            lines.put(raw.decode("utf-8", "replace").strip())
        lines.put(None)

    def world(self):
        with urllib.request.urlopen(self.url + "api/world", timeout=PAGE_TIMEOUT_S) as reply:
            return json.load(reply)

    def stop(self):
        """Stops the server as Ctrl+C does; returns its exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            status = self.process.wait(timeout=SERVER_START_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            status = "still running after SIGTERM"
        self.process.stdout.close()
        self.log.close()
        return status


class StaticServer:
    """Serves a folder as plain files, as any web server would host the output of `biomemap tiles`."""

    def __init__(self, folder):
        handler = functools.partial(_QuietFileHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _QuietFileHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


# ---------------------------------------------------------------------------------------------
# The browser


class Browser:
    """Headless Chromium with a fresh profile and a window of exactly a_Width x a_Height CSS pixels."""

    def __init__(self, width, height, download_dir):
        self.profile = tempfile.mkdtemp(prefix="biomemap-chromium-")
        self.download_dir = download_dir
        options = webdriver.ChromeOptions()
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        options.binary_location = program("CHROMIUM", "chromium")
        for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--force-device-scale-factor=1", "--force-color-profile=srgb", "--hide-scrollbars",
                     "--user-data-dir=" + self.profile]:
            options.add_argument(flag)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        self.driver = webdriver.Chrome(service=Service(executable_path=program("CHROMEDRIVER", "chromedriver")),
                                       options=options)
        self.driver.set_script_timeout(PAGE_TIMEOUT_S)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": download_dir})
        self.resize(width, height)

    def resize(self, width, height, phone=False):
        """A window of a_Width x a_Height; a_Phone: a mobile screen with touch instead of a mouse."""
        self.width, self.height = width, height
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": phone})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": phone, "maxTouchPoints": 5})

    def colour_scheme(self, scheme):
        """Makes the page see the system's colour scheme a_Scheme: "light" or "dark"."""
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                    {"features": [{"name": "prefers-color-scheme", "value": scheme}]})

    def touch(self, kind, points):
        """One touch event: a_Kind is touchStart, touchMove or touchEnd; a_Points the fingers (x, y)."""
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": kind, "touchPoints": [{"x": x, "y": y} for x, y in points]})

    # A touch held this long is a long press to the page (its menu opens at 0.6 s).
    LONGEST_TAP_S = 0.45

    def tap(self, x, y, hold_s=0.0):
        """A tap at (x, y), or a press held for a_Hold_s. On a loaded machine the two touch events of
        a plain tap can arrive so far apart that the page sees a long press; such a tap is undone
        (the menu it opened is closed) and made again."""
        for _ in range(5):
            started = time.monotonic()
            self.touch("touchStart", [(x, y)])
            if hold_s:
                time.sleep(hold_s)
            self.touch("touchEnd", [])
            if hold_s or time.monotonic() - started < self.LONGEST_TAP_S:
                return
            time.sleep(0.7)
            self.script("window.biomemapPage.map.closePopup()")
        raise AssertionError("the browser was too slow for a tap at (%d, %d)" % (x, y))

    def console_errors(self):
        """The browser console's errors since the last call."""
        return [entry["message"] for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def box(self, selector):
        """(x0, y0, x1, y1) of the first element matching a_Selector, or None if there is none or it is hidden."""
        box = self.script("""
            const element = document.querySelector(arguments[0]);
            const box = element && element.getBoundingClientRect();
            return box && box.width > 0 ? [box.left, box.top, box.right, box.bottom] : null;""", selector)
        return tuple(box) if box else None

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, url):
        """Loads a_Url afresh (also when only its fragment differs) and waits for the map."""
        self.driver.get("about:blank")
        self.driver.get(url)
        self.wait_settled()

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def wait_for(self, condition, what):
        WebDriverWait(self.driver, PAGE_TIMEOUT_S, poll_frequency=0.05).until(
            lambda driver: condition(), "timed out waiting for " + what)

    def wait_settled(self):
        """Waits until every visible tile is drawn, the legend is counted and a frame has been painted."""
        self.wait_for(lambda: self.script("return !!window.biomemapPage && window.biomemapPage.settled()"),
                      "the map to settle")
        self.driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")

    def state(self):
        return self.script("return window.biomemapPage.state()")

    def fragment(self):
        return self.script("return window.location.hash")

    def screenshot(self, name):
        """The window's pixels now; kept as BROWSER_SCREENSHOT_DIR/NAME.png."""
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        data = base64.b64decode(shot["data"])
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        with open(os.path.join(SCREENSHOT_DIR, name + ".png"), "wb") as file:
            file.write(data)
        return read_png(data)

    def overlays(self, more=""):
        """The boxes (x0, y0, x1, y1) of the panels and controls that cover the map, widened by their shadows;
        a_More: a selector of other elements to count, e.g. ", .grid-label"."""
        boxes = self.script("""
            return Array.from(document.querySelectorAll('.panel, .leaflet-control' + arguments[0]))
                .map((element) => element.getBoundingClientRect())
                .filter((box) => box.width > 0 && box.height > 0)
                .map((box) => [box.left, box.top, box.right, box.bottom]);""", more)
        return [(x0 - OVERLAY_MARGIN, y0 - OVERLAY_MARGIN, x1 + OVERLAY_MARGIN, y1 + OVERLAY_MARGIN)
                for x0, y0, x1, y1 in boxes]

    def pointer(self):
        return ActionBuilder(self.driver)

    def move_to(self, x, y):
        actions = self.pointer()
        actions.pointer_action.move_to_location(x, y)
        actions.perform()

    def drag(self, start, offset):
        """Drags the map by a_Offset pixels, and holds still before releasing so that it does not glide on.

        The map starts to follow at the first move past the click tolerance, so a first nudge of a
        few pixels only starts the drag and the moves after it shift the map. The release is sent
        only once the page has followed every move, so that a busy machine cannot make the moves and
        the release look like a flick."""
        pane = "return L.DomUtil.getPosition(window.biomemapPage.map.getPane('mapPane'))"
        before = self.script(pane)
        actions = self.pointer()
        pointer = actions.pointer_action
        pointer.move_to_location(*start)
        pointer.pointer_down()
        nudge = (start[0] + 4, start[1])
        pointer.move_to_location(*nudge)
        steps = 8
        for step in range(1, steps + 1):
            pointer.move_to_location(nudge[0] + offset[0] * step // steps, nudge[1] + offset[1] * step // steps)
        actions.perform()
        wanted = {"x": before["x"] + offset[0], "y": before["y"] + offset[1]}
        self.wait_for(lambda: {k: v for k, v in self.script(pane).items() if k in "xy"} == wanted, "the drag")
        # Leaflet glides on after a release only if the pointer moved within the last 50 ms.
        time.sleep(0.2)
        actions = self.pointer()
        actions.pointer_action.pointer_up()
        actions.perform()


class ServedMapTestCase(unittest.TestCase):
    """Tests that share one `biomemap serve` of a world and one browser for their whole class.
    Subclasses name the temporary folder's PREFIX, the SERVER_LOG in the screenshot folder, the
    browser's SIZE, and the world to serve with world_ini(folder). Downloads land in
    cls.downloads."""

    PREFIX = "biomemap-"
    SERVER_LOG = "server.log"
    SIZE = (800, 520)

    @classmethod
    def world_ini(cls, folder):
        return write_world(os.path.join(folder, "world.ini"))

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix=cls.PREFIX)
        cls.world = World(cls.world_ini(cls.folder))
        cls.downloads = os.path.join(cls.folder, "downloads")
        os.makedirs(cls.downloads)
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        cls.server = MapServer(cls.world.ini, os.path.join(SCREENSHOT_DIR, cls.SERVER_LOG))
        try:
            cls.browser = Browser(cls.SIZE[0], cls.SIZE[1], cls.downloads)
        except Exception:
            cls.server.stop()
            shutil.rmtree(cls.folder, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        status = cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)
        if status != 0:
            raise AssertionError("biomemap serve exited with %s after SIGTERM" % status)


def differences(actual, expected, covered=(), limit=5):
    """(count, first few) of the pixels that differ, skipping those inside the boxes a_Covered."""
    count = 0
    first = []
    for y in range(expected.height):
        boxes = [(x0, x1) for x0, y0, x1, y1 in covered if y0 <= y < y1]
        actual_row = actual.rows[y]
        expected_row = expected.rows[y]
        if actual_row == expected_row:
            continue
        for x in range(expected.width):
            if actual_row[x] != expected_row[x] and not any(x0 <= x < x1 for x0, x1 in boxes):
                count += 1
                if len(first) < limit:
                    first.append(((x, y), actual_row[x], expected_row[x]))
    return count, first


def uncovered(x, y, covered):
    return not any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in covered)
