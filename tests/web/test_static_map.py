"""The static map that `biomemap tiles` writes, hosted by a plain file server: the same pictures as
the live map where the folder has tiles, the readout from tile pixels, and no live-only controls."""

import os
import shutil
import subprocess
import tempfile
import unittest

from browsertest import (BIOMEMAP, SCREENSHOT_DIR, Browser, StaticServer, World, catalogue, colour_text,
                         differences, example_world, origin_for_centre)
from selenium.webdriver.common.action_chains import ActionChains

WIDTH, HEIGHT = 800, 520
AREA = (-1000, -700, 1000, 700)
ZOOMS = (-2, 1)
# The map's background where no tile is drawn (#202020 in the page's style).
BACKGROUND = (0x20, 0x20, 0x20)


class StaticMapTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="biomemap-static-")
        cls.site = os.path.join(cls.folder, "site")
        cls.world = World(example_world())
        subprocess.run([BIOMEMAP, "tiles", cls.world.ini, "-o", cls.site, "--area", "%d,%d:%d,%d" % AREA,
                        "--zoom", "%d:%d" % ZOOMS], check=True, capture_output=True)
        cls.server = StaticServer(cls.site)
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        cls.browser = Browser(WIDTH, HEIGHT, cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.browser.open(self.server.url)

    def expected(self, origin, zoom):
        """The live map's picture where the folder holds a tile, the background elsewhere."""
        picture = self.world.view(origin, zoom, WIDTH, HEIGHT)
        present = {}
        for y in range(HEIGHT):
            row = picture.rows[y]
            tile_y = (origin[1] + y) // 256
            for x in range(WIDTH):
                tile = ((origin[0] + x) // 256, tile_y)
                if tile not in present:
                    present[tile] = os.path.exists(
                        os.path.join(self.site, "tiles", "0", str(zoom), str(tile[0]), "%d.png" % tile[1]))
                if not present[tile]:
                    row[x] = BACKGROUND
        return picture

    def assertShows(self, name, origin, zoom):
        browser = self.browser
        shot = browser.screenshot(name)
        count, first = differences(shot, self.expected(origin, zoom), browser.overlays())
        self.assertEqual(count, 0, "%s: %d pixels differ, e.g. (pixel, shown, expected) %s" % (name, count, first))

    def press(self, key, times):
        self.browser.script("document.getElementById('map').focus()")
        for _ in range(times):
            zoom = self.browser.state()["zoom"]
            ActionChains(self.browser.driver).send_keys(key).perform()
            if zoom > ZOOMS[0]:
                self.browser.wait_for(lambda: self.browser.state()["zoom"] == zoom - 1, "zoom %d" % (zoom - 1))
            self.browser.wait_settled()

    def test_static_folder_shows_the_live_pictures_within_its_zooms(self):
        self.assertShows("static-start", origin_for_centre(0, 0, 0, WIDTH, HEIGHT), 0)
        # Three steps out stop at the folder's lowest zoom.
        self.press("-", 3)
        self.assertEqual(self.browser.state()["zoom"], ZOOMS[0])
        self.assertShows("static-zoomed-out", origin_for_centre(0, 0, ZOOMS[0], WIDTH, HEIGHT), ZOOMS[0])

    def test_readout_comes_from_the_tile_pixels(self):
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        for px, py in [(400, 260), (120, 400), (333, 111)]:
            x, z = origin[0] + px, origin[1] + py
            biome = self.world.biome(x, z)
            colour, name = catalogue()[biome]
            with self.subTest(block=(x, z)):
                self.browser.move_to(px, py)
                expected = ["X %d  Z %d" % (x, z), "chunk %d, %d" % (x // 16, z // 16),
                            "%s (%d) %s" % (name, biome, colour_text(colour))]
                self.browser.wait_for(lambda: self.readout() == expected, "the readout %s" % expected)

    def readout(self):
        return self.browser.script("return ['cursor-block', 'cursor-chunk', 'cursor-name'].map("
                                   "(id) => document.getElementById(id).textContent)")

    def test_no_live_controls_and_the_folder_world_is_named(self):
        visible = self.browser.script("return ['seed', 'save', 'goto'].map((id) => "
                                      "document.getElementById(id).getClientRects().length > 0)")
        self.assertEqual(visible, [False, False, True])
        self.assertEqual(self.browser.script("return document.getElementById('world-summary').textContent"),
                         "MultiStepMap · seed 12")


class StaticNaturalMapTest(unittest.TestCase):
    """A folder written with --palette natural shows, reads and names the natural colours."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="biomemap-static-natural-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        site = os.path.join(self.folder, "site")
        self.world = World(example_world(), "natural")
        subprocess.run([BIOMEMAP, "tiles", self.world.ini, "-o", site, "--area", "-600,-400:600,400",
                        "--zoom", "0:0", "--palette", "natural"], check=True, capture_output=True)
        server = StaticServer(site)
        self.addCleanup(server.stop)
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        self.browser = Browser(WIDTH, HEIGHT, self.folder)
        self.addCleanup(self.browser.quit)
        self.browser.open(server.url)

    def test_natural_folder_shows_and_reads_its_palette(self):
        browser = self.browser
        self.assertEqual(browser.state()["palette"], "natural")
        self.assertNotIn("palette", browser.fragment())
        self.assertEqual(browser.script("return document.getElementById('palette').getClientRects().length"), 0)
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        shot = browser.screenshot("static-natural")
        count, first = differences(shot, self.world.view(origin, 0, WIDTH, HEIGHT), browser.overlays())
        self.assertEqual(count, 0, "%d pixels differ, e.g. %s" % (count, first))
        x, z = origin[0] + 333, origin[1] + 111
        biome = self.world.biome(x, z)
        colour, name = catalogue("natural")[biome]
        browser.move_to(333, 111)
        wanted = "%s (%d) %s" % (name, biome, colour_text(colour))
        browser.wait_for(lambda: browser.script("return document.getElementById('cursor-name').textContent")
                         == wanted, wanted)


if __name__ == "__main__":
    unittest.main()
