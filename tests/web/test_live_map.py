"""The live map in a real browser: what it draws, panning, zooming, the cursor readout, the legend,
the address and Save, against `biomemap serve` of the multistepmap example."""

import os
import re
import shutil
import tempfile
import unittest

from browsertest import (SCREENSHOT_DIR, Browser, MapServer, ServedMapTestCase, World, biome_of_colour, catalogue,
                         colour_text, differences, origin_for_centre, uncovered, write_world)
from pngread import read_png
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 800, 520


class LiveMapTest(ServedMapTestCase):
    PREFIX = "biomemap-live-"
    SERVER_LOG = "live-server.log"
    SIZE = (WIDTH, HEIGHT)

    def setUp(self):
        self.browser.resize(WIDTH, HEIGHT)
        self.browser.open(self.server.url)

    def assertShows(self, name, origin, zoom, world=None, covered=None):
        """The window, outside the panels, is exactly the tool's picture of that view."""
        browser = self.browser
        expected = (world or self.world).view(origin, zoom, browser.width, browser.height)
        shot = browser.screenshot(name)
        self.assertEqual((shot.width, shot.height), (browser.width, browser.height))
        count, first = differences(shot, expected, browser.overlays() if covered is None else covered)
        self.assertEqual(count, 0, "%s: %d pixels differ from the render, e.g. (pixel, shown, expected) %s"
                         % (name, count, first))
        return expected

    def test_start_view_is_the_render_around_block_zero(self):
        # Block (0, 0) sits at pixel (W/2, H/2) with integer halves, also for odd sizes.
        for width, height in [(WIDTH, HEIGHT), (641, 401)]:
            with self.subTest(size=(width, height)):
                self.browser.resize(width, height)
                self.browser.open(self.server.url)
                self.assertEqual(self.browser.state()["zoom"], 0)
                self.assertEqual(self.browser.state()["centre"], {"x": 0, "z": 0})
                self.assertShows("start-%dx%d" % (width, height), origin_for_centre(0, 0, 0, width, height), 0)

    def test_views_from_the_address_at_several_zooms_and_sizes(self):
        for (width, height), zoom, (x, z) in [((641, 401), 3, (5.375, -7)), ((WIDTH, HEIGHT), -2, (-1236, 568)),
                                              ((700, 450), 1, (-100000, 250000))]:
            with self.subTest(size=(width, height), zoom=zoom, centre=(x, z)):
                self.browser.resize(width, height)
                self.browser.open(self.server.url + "#x=%s&z=%s&zoom=%d" % (x, z, zoom))
                self.assertEqual(self.browser.state()["centre"], {"x": x, "z": z})
                self.assertShows("address-zoom%d" % zoom, origin_for_centre(x, z, zoom, width, height), zoom)

    def test_known_blocks_have_their_catalogue_colour(self):
        shot = self.browser.screenshot("known-blocks")
        covered = self.browser.overlays()
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        for x, z in [(0, 0), (-340, 40), (-100, -50), (123, 77), (120, -190), (-17, 16)]:
            with self.subTest(block=(x, z)):
                px, py = x - origin[0], z - origin[1]
                self.assertTrue(uncovered(px, py, covered), "block (%d, %d) is under a panel" % (x, z))
                self.assertEqual(colour_text(shot.pixel(px, py)), colour_text(catalogue()[self.world.biome(x, z)][0]))

    def test_drag_moves_the_map_by_the_dragged_pixels(self):
        self.browser.drag((400, 300), (-137, 61))
        self.browser.wait_settled()
        self.assertEqual(self.browser.state()["centre"], {"x": 137, "z": -61})
        self.assertShows("dragged", origin_for_centre(137, -61, 0, WIDTH, HEIGHT), 0)
        self.assertIn("x=137&z=-61&zoom=0", self.browser.fragment())

    def test_zoom_with_buttons_keys_and_wheel(self):
        browser = self.browser
        zoom_in = "document.querySelector('.leaflet-control-zoom-in').click()"
        cases = [
            # (name, action, expected zoom, expected world pixel at the window's top-left)
            ("button-in", lambda: browser.script(zoom_in), 1, origin_for_centre(0, 0, 1, WIDTH, HEIGHT)),
            ("key-out", lambda: self.press("-"), -1,
             origin_for_centre(0, 0, -1, WIDTH, HEIGHT)),
            ("key-pan", lambda: self.press(Keys.ARROW_RIGHT), 0,
             origin_for_centre(128, 0, 0, WIDTH, HEIGHT)),
            # The wheel zooms about the pointer: the block under it stays under it.
            ("wheel-in", lambda: self.wheel(200, 150, -100), 1, (2 * (200 - 400) - 200, 2 * (150 - 260) - 150)),
        ]
        for name, action, zoom, origin in cases:
            with self.subTest(name):
                browser.open(self.server.url)
                action()
                browser.wait_for(lambda: browser.state()["zoom"] == zoom, "zoom %d" % zoom)
                browser.wait_settled()
                self.assertShows("zoom-" + name, origin, zoom)

    def press(self, key):
        self.browser.script("document.getElementById('map').focus()")
        ActionChains(self.browser.driver).send_keys(key).perform()

    def wheel(self, x, y, delta):
        ActionChains(self.browser.driver).scroll_from_origin(ScrollOrigin.from_viewport(x, y), 0, delta).perform()

    def test_cursor_shows_block_chunk_and_biome(self):
        browser = self.browser
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        for px, py in [(400, 260), (70, 310), (300, 200), (150, 420), (455, 333)]:
            x, z = origin[0] + px, origin[1] + py
            biome = self.world.biome(x, z)
            colour, name = catalogue()[biome]
            with self.subTest(block=(x, z)):
                browser.move_to(px, py)
                expected = ("X %d  Z %d" % (x, z), "chunk %d, %d" % (x // 16, z // 16),
                            "%s (%d) %s" % (name, biome, colour_text(colour)))
                browser.wait_for(lambda: self.readout() == expected, "the readout %s" % (expected,))
        browser.screenshot("cursor")

    def readout(self):
        return tuple(self.browser.script("return document.getElementById(arguments[0]).textContent", part)
                     for part in ("cursor-block", "cursor-chunk", "cursor-name"))

    def legend(self):
        return self.browser.script("""
            return Array.from(document.querySelectorAll('#legend-list li')).map((item) =>
                [Number(item.dataset.biome), Number(item.dataset.pixels), item.textContent,
                 item.classList.contains('highlighted')]);""")

    def test_legend_counts_the_view_and_highlights_a_biome(self):
        browser = self.browser
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        expected = self.world.view(origin, 0, WIDTH, HEIGHT)
        counts = {}
        for row in expected.rows:
            for colour in row:
                biome = biome_of_colour(colour)
                counts[biome] = counts.get(biome, 0) + 1
        legend = self.legend()
        self.assertEqual({biome: pixels for biome, pixels, _, _ in legend}, counts)
        self.assertEqual([pixels for _, pixels, _, _ in legend], sorted(counts.values(), reverse=True))
        for biome, pixels, text, _ in legend:
            share = float(re.search(r"([\d.]+)%$", text).group(1)) if "<0.1%" not in text else 0.0
            self.assertAlmostEqual(share, 100.0 * pixels / (WIDTH * HEIGHT), delta=0.051)
            self.assertIn("%s (%d)" % (catalogue()[biome][1], biome), text)

        chosen = legend[1][0]
        chosen_colour = catalogue()[chosen][0]
        browser.script("document.querySelector('#legend-list li[data-biome=\"%d\"]').click()" % chosen)
        browser.wait_settled()
        self.assertIn("highlight=%d" % chosen, browser.fragment())
        self.assertEqual([biome for biome, _, _, lit in self.legend() if lit], [chosen])
        shot = browser.screenshot("legend-highlight")
        covered = browser.overlays()
        kept = dimmed = 0
        for y in range(HEIGHT):
            for x in range(WIDTH):
                if not uncovered(x, y, covered):
                    continue
                want = expected.rows[y][x]
                if want == chosen_colour:
                    self.assertEqual(shot.rows[y][x], want, "highlighted pixel (%d, %d)" % (x, y))
                    kept += 1
                else:
                    self.assertNotEqual(shot.rows[y][x], want, "pixel (%d, %d) is not dimmed" % (x, y))
                    dimmed += 1
        self.assertGreater(kept, 0)
        self.assertGreater(dimmed, 0)

        # The highlight is part of the address: a copied link shows the same picture.
        fragment = browser.fragment()
        browser.open(self.server.url + fragment)
        self.assertEqual(browser.state()["highlight"], chosen)
        count, first = differences(browser.screenshot("legend-highlight-from-address"), shot, covered)
        self.assertEqual(count, 0, "the highlighted view from %s differs in %d pixels: %s" % (fragment, count, first))

        browser.script("document.querySelector('#legend-list li[data-biome=\"%d\"]').click()" % chosen)
        browser.wait_settled()
        self.assertNotIn("highlight", browser.fragment())
        self.assertShows("legend-cleared", origin, 0)

    def test_address_holds_the_view_and_go_to_moves_it(self):
        browser = self.browser
        seeded = World(write_world(os.path.join(self.folder, "seed7.ini"), seed=7))
        browser.open(self.server.url + "#x=1000&z=-500&zoom=-1&seed=7")
        self.assertEqual(browser.state()["seed"], 7)
        self.assertShows("address", origin_for_centre(1000, -500, -1, WIDTH, HEIGHT), -1, world=seeded)
        browser.driver.refresh()
        browser.wait_settled()
        self.assertShows("address-reloaded", origin_for_centre(1000, -500, -1, WIDTH, HEIGHT), -1, world=seeded)

        field = browser.driver.find_element("id", "goto")
        field.clear()
        field.send_keys("-3000, 2000\n")
        browser.wait_for(lambda: browser.state()["centre"] == {"x": -3000, "z": 2000}, "the go-to")
        browser.wait_settled()
        self.assertShows("go-to", origin_for_centre(-3000, 2000, -1, WIDTH, HEIGHT), -1, world=seeded)
        self.assertIn("x=-3000&z=2000&zoom=-1", browser.fragment())
        self.assertIn("seed=7", browser.fragment())

        field = browser.driver.find_element("id", "seed")
        field.clear()
        field.send_keys("\n")
        browser.wait_for(lambda: browser.state()["seed"] is None, "the file's seed")
        browser.wait_settled()
        self.assertShows("seed-cleared", origin_for_centre(-3000, 2000, -1, WIDTH, HEIGHT), -1)

        for field_id, text in [("seed", "12abc"), ("seed", "2147483648"), ("goto", "1, 2, 3"), ("goto", "x, 5")]:
            with self.subTest(field=field_id, text=text):
                browser.script("document.getElementById('tools-message').hidden = true")
                field = browser.driver.find_element("id", field_id)
                field.clear()
                field.send_keys(text + "\n")
                browser.wait_for(lambda: browser.script("return !document.getElementById('tools-message').hidden"),
                                 "the complaint about %r" % text)
                self.assertEqual(browser.state()["seed"], None)
                self.assertEqual(browser.state()["centre"], {"x": -3000, "z": 2000})

    def test_save_downloads_the_view_at_window_size(self):
        browser = self.browser
        for zoom, centre in [(-1, (300, -120)), (0, (-45, 17)), (2, (10, 20))]:
            with self.subTest(zoom=zoom):
                for name in os.listdir(self.downloads):
                    os.remove(os.path.join(self.downloads, name))
                browser.open(self.server.url + "#x=%d&z=%d&zoom=%d" % (centre + (zoom,)))
                browser.drag((300, 300), (-31, 17))
                browser.wait_settled()
                browser.driver.find_element("id", "save").click()
                browser.wait_for(lambda: [n for n in os.listdir(self.downloads) if n.endswith(".png")],
                                 "the download")
                (name,) = os.listdir(self.downloads)
                with open(os.path.join(self.downloads, name), "rb") as file:
                    saved_file = file.read()
                saved = read_png(saved_file)
                ox, oy = origin_for_centre(centre[0], centre[1], zoom, WIDTH, HEIGHT)
                origin = (ox + 31, oy - 17)
                if zoom <= 0:
                    # Zoomed out, Save is the tool's own file for the view's centre and scale.
                    bpp = 2 ** -zoom
                    self.assertEqual(saved_file, self.world.render_file(
                        (origin[0] + WIDTH // 2) * bpp, (origin[1] + HEIGHT // 2) * bpp, WIDTH, HEIGHT, bpp))
                expected = self.world.view(origin, zoom, WIDTH, HEIGHT)
                self.assertEqual((saved.width, saved.height), (WIDTH, HEIGHT))
                count, first = differences(saved, expected)
                self.assertEqual(count, 0, "saved %s differs in %d pixels, e.g. %s" % (name, count, first))


class SharedColourTest(unittest.TestCase):
    """JungleEdge (23) and JungleEdgeM (151) share a colour: the live readout asks the server."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="biomemap-shared-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        ini = write_world(os.path.join(self.folder, "world.ini"), text=(
            "[Generator]\nBiomeGen=Checkerboard\nCheckerBoardBiomes=JungleEdge, JungleEdgeM\n"
            "CheckerboardBiomeSize=64\n"))
        self.world = World(ini)
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        server = MapServer(ini, os.path.join(SCREENSHOT_DIR, "shared-colour-server.log"))
        self.addCleanup(lambda: self.assertEqual(server.stop(), 0, "biomemap serve after SIGTERM"))
        self.browser = Browser(WIDTH, HEIGHT, self.folder)
        self.addCleanup(self.browser.quit)
        self.browser.open(server.url)

    def test_readout_names_the_biome_that_shares_a_colour(self):
        browser = self.browser
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        seen = set()
        for px, py in [(300, 200), (300 + 64, 200), (300, 200 + 64), (300 + 64, 200 + 64)]:
            x, z = origin[0] + px, origin[1] + py
            biome = self.world.biome(x, z)
            seen.add(biome)
            colour, name = catalogue()[biome]
            with self.subTest(block=(x, z)):
                browser.move_to(px, py)
                expected = "%s (%d) %s" % (name, biome, colour_text(colour))
                browser.wait_for(lambda: browser.script(
                    "return document.getElementById('cursor-name').textContent") == expected, expected)
        self.assertEqual(seen, {23, 151})
        legend = browser.script("return Array.from(document.querySelectorAll('#legend-list li'), (i) => i.textContent)")
        self.assertEqual(legend, ["JungleEdge / JungleEdgeM (23 / 151)100.0%"])
        browser.screenshot("shared-colour")


if __name__ == "__main__":
    unittest.main()
