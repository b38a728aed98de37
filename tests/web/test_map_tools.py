"""The map's tools in a real browser against `biomemap serve` of the multistepmap example: the
natural palette, the foldable legend and its outlines, the grid and the scale bar, markers, the
ruler, the context menu, the edge of the world and the keyboard."""

import os
import re
import unittest

from browsertest import (ServedMapTestCase, World, catalogue, colour_text, differences, natural, origin_for_centre,
                         uncovered)
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 800, 520
INT_MAX = 2147483647


class MapToolsTest(ServedMapTestCase):
    PREFIX = "biomemap-tools-"
    SERVER_LOG = "tools-server.log"
    SIZE = (WIDTH, HEIGHT)

    def setUp(self):
        self.browser.resize(WIDTH, HEIGHT)
        self.browser.colour_scheme("light")
        self.browser.open(self.server.url)
        self.browser.console_errors()

    def open(self, fragment):
        self.browser.open(self.server.url + fragment)

    def press(self, keys):
        self.browser.script("document.getElementById('map').focus()")
        ActionChains(self.browser.driver).send_keys(keys).perform()

    def context_click(self, x, y):
        actions = self.browser.pointer()
        actions.pointer_action.move_to_location(x, y)
        actions.pointer_action.context_click()
        actions.perform()

    def click(self, x, y):
        actions = self.browser.pointer()
        actions.pointer_action.move_to_location(x, y)
        actions.pointer_action.click()
        actions.perform()

    def text(self, selector):
        return self.browser.script("const e = document.querySelector(arguments[0]); return e ? e.textContent : null",
                                   selector)

    # -- palette --------------------------------------------------------------------------------

    def test_natural_palette_tiles_legend_readout_and_save(self):
        browser = self.browser
        natural_world = World(self.world.ini, "natural")
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        browser.script("const s = document.getElementById('palette'); s.value = 'natural';"
                       "s.dispatchEvent(new Event('change'))")
        browser.wait_for(lambda: browser.state()["palette"] == "natural", "the natural palette")
        browser.wait_settled()
        self.assertIn("palette=natural", browser.fragment())
        expected = natural_world.view(origin, 0, WIDTH, HEIGHT)
        # The natural palette is the classic one with red and blue swapped, pixel for pixel.
        classic = self.world.view(origin, 0, WIDTH, HEIGHT)
        self.assertEqual(expected.rows, [[natural(colour) for colour in row] for row in classic.rows])
        shot = browser.screenshot("palette-natural")
        count, first = differences(shot, expected, browser.overlays())
        self.assertEqual(count, 0, "natural tiles differ in %d pixels, e.g. %s" % (count, first))

        # The legend and the readout name the natural colours.
        swatches = browser.script("return Array.from(document.querySelectorAll('#legend-list li'), (item) => "
                                  "[Number(item.dataset.biome), getComputedStyle(item.querySelector('.swatch'))"
                                  ".backgroundColor])")
        for biome, css in swatches:
            self.assertEqual(css, "rgb(%d, %d, %d)" % catalogue("natural")[biome][0])
        x, z = origin[0] + 300, origin[1] + 200
        biome = self.world.biome(x, z)
        browser.move_to(300, 200)
        colour, name = catalogue("natural")[biome]
        self.assertEqual(colour, natural(catalogue()[biome][0]))
        wanted = "%s (%d) %s" % (name, biome, colour_text(colour))
        browser.wait_for(lambda: self.text("#cursor-name") == wanted, wanted)

        # The address keeps the palette, and Save follows it.
        browser.open(self.server.url + browser.fragment())
        self.assertEqual(browser.state()["palette"], "natural")
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        browser.driver.find_element("id", "save").click()
        browser.wait_for(lambda: [n for n in os.listdir(self.downloads) if n.endswith(".png")], "the download")
        (saved,) = os.listdir(self.downloads)
        with open(os.path.join(self.downloads, saved), "rb") as file:
            self.assertEqual(file.read(), natural_world.render_file(0, 0, WIDTH, HEIGHT, 1))

    def test_palette_switch_asks_for_natural_tiles(self):
        browser = self.browser
        self.open("#x=0&z=0&zoom=0&palette=natural")
        self.assertEqual(browser.state()["palette"], "natural")
        self.assertEqual(browser.script("return document.getElementById('palette').value"), "natural")
        tiles = browser.script("return performance.getEntriesByType('resource').map((e) => e.name)"
                               ".filter((name) => name.includes('/tiles/'))")
        self.assertTrue(tiles)
        self.assertTrue(all(name.endswith("palette=natural") for name in tiles), tiles[:3])
        self.press("p")
        browser.wait_for(lambda: browser.state()["palette"] == "classic", "the classic palette")
        self.assertNotIn("palette", browser.fragment())

    # -- legend ---------------------------------------------------------------------------------

    def test_legend_folds_keeps_it_in_the_address_and_outlines_the_pointed_biome(self):
        browser = self.browser
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        expected = self.world.view(origin, 0, WIDTH, HEIGHT)
        open_box = browser.box("#legend")
        browser.driver.find_element("id", "legend-fold").click()
        browser.wait_for(lambda: "legend=folded" in browser.fragment(), "the folded legend in the address")
        self.assertEqual(browser.script("return document.getElementById('legend-fold').getAttribute('aria-expanded')"),
                         "false")
        self.assertIsNone(browser.box("#legend-list"))
        folded_box = browser.box("#legend")
        self.assertLess(folded_box[3] - folded_box[1], (open_box[3] - open_box[1]) / 4)
        browser.open(self.server.url + browser.fragment())
        self.assertIsNone(browser.box("#legend-list"))
        self.assertShowsExpected("legend-folded", expected)
        browser.driver.find_element("id", "legend-fold").click()
        browser.wait_for(lambda: "legend=open" in browser.fragment(), "the open legend in the address")
        browser.wait_settled()

        # A long name shows in full on hover; the row's title holds it too.
        items = browser.script("return Array.from(document.querySelectorAll('#legend-list li'), (i) => "
                               "[Number(i.dataset.biome), i.title])")
        for biome, title in items:
            self.assertIn(catalogue()[biome][1], title)

        # Pointing at a row outlines that biome: only its own pixels change, to black or white, and
        # only next to other biomes.
        biome = items[1][0]
        colour = catalogue()[biome][0]
        row = browser.driver.find_element("css selector", "#legend-list li[data-biome='%d']" % biome)
        ActionChains(browser.driver).move_to_element(row).perform()
        browser.wait_settled()
        shot = browser.screenshot("legend-outline")
        covered = browser.overlays()
        outlined = 0
        for y in range(HEIGHT):
            for x in range(WIDTH):
                if shot.rows[y][x] != expected.rows[y][x] and uncovered(x, y, covered):
                    self.assertEqual(expected.rows[y][x], colour, "pixel (%d, %d) of another biome changed" % (x, y))
                    self.assertIn(shot.rows[y][x], [(0, 0, 0), (255, 255, 255)])
                    outlined += 1
        self.assertGreater(outlined, 100)
        self.assertNotIn("highlight", browser.fragment())
        browser.move_to(300, 300)
        browser.wait_settled()
        self.assertShowsExpected("legend-outline-gone", expected)

    def assertShowsExpected(self, name, expected, more=""):
        shot = self.browser.screenshot(name)
        count, first = differences(shot, expected, self.browser.overlays(more))
        self.assertEqual(count, 0, "%s: %d pixels differ, e.g. %s" % (name, count, first))
        return shot

    # -- grid and scale -------------------------------------------------------------------------

    def test_grid_lines_at_chunk_and_region_boundaries(self):
        browser = self.browser
        for zoom, centre, spacing in [(0, (256, 100), 16), (1, (-40, 30), 32), (-3, (0, 0), 64)]:
            with self.subTest(zoom=zoom):
                self.open("#x=%d&z=%d&zoom=%d&grid=1" % (centre + (zoom,)))
                self.assertTrue(browser.state()["grid"])
                origin = origin_for_centre(centre[0], centre[1], zoom, WIDTH, HEIGHT)
                expected = self.world.view(origin, zoom, WIDTH, HEIGHT)
                shot = browser.screenshot("grid-zoom%d" % zoom)
                covered = browser.overlays(", .grid-label")
                region = 512 * 2 ** zoom
                lines = regions = 0
                for y in range(0, HEIGHT, 7):
                    for x in range(WIDTH):
                        if not uncovered(x, y, covered):
                            continue
                        on_column = (origin[0] + x) % spacing == 0
                        on_row = (origin[1] + y) % spacing == 0
                        shown, want = shot.rows[y][x], expected.rows[y][x]
                        if on_column or on_row:
                            # Darker in every channel that can be darker.
                            self.assertTrue(all(s < w or w == 0 for s, w in zip(shown, want)) and shown != want
                                            or want == (0, 0, 0), "no line at (%d, %d)" % (x, y))
                            lines += 1
                            if (origin[0] + x) % region == 0 and not on_row:
                                regions += 1
                        else:
                            self.assertEqual(shown, want, "pixel (%d, %d) off the grid changed" % (x, y))
                self.assertGreater(lines, 0)
                self.assertGreater(regions, 0)
                labels = browser.script("return Array.from(document.querySelectorAll('.grid-label-x'), (l) => "
                                        "l.textContent)")
                self.assertTrue(labels and all(re.fullmatch(r"X -?\d+", label) for label in labels), labels)

        # Switched off from the toolbar, the grid leaves the address and the map.
        browser.driver.find_element("id", "toggle-grid").click()
        browser.wait_for(lambda: not browser.state()["grid"], "the grid to go")
        self.assertNotIn("grid", browser.fragment())
        browser.wait_settled()
        self.assertShowsExpected("grid-off", self.world.view(origin_for_centre(0, 0, -3, WIDTH, HEIGHT), -3,
                                                            WIDTH, HEIGHT))

    def test_no_chunk_lines_where_they_would_be_too_dense(self):
        self.open("#x=0&z=0&zoom=-1&grid=1")
        origin = origin_for_centre(0, 0, -1, WIDTH, HEIGHT)
        expected = self.world.view(origin, -1, WIDTH, HEIGHT)
        shot = self.browser.screenshot("grid-zoom-1")
        covered = self.browser.overlays(", .grid-label")
        y = 300
        for x in range(WIDTH):
            if uncovered(x, y, covered) and (origin[0] + x) % 256 != 0:
                self.assertEqual(shot.rows[y][x], expected.rows[y][x], "pixel (%d, %d)" % (x, y))

    def test_scale_bar_has_round_lengths_and_can_be_hidden(self):
        browser = self.browser
        for zoom, blocks in [(3, 16), (0, 128), (-3, 1000), (-8, 20000)]:
            with self.subTest(zoom=zoom):
                self.open("#x=0&z=0&zoom=%d" % zoom)
                self.assertEqual(browser.script("return document.getElementById('scale-bar').dataset.blocks"),
                                 str(blocks))
                width = browser.script("return document.querySelector('.scale-line').getBoundingClientRect().width")
                self.assertAlmostEqual(width, blocks * 2.0 ** zoom, delta=0.5)
                self.assertIn("{:,} blocks".format(blocks), self.text("#scale-bar"))
        self.press("s")
        browser.wait_for(lambda: not browser.state()["scale"], "the hidden scale bar")
        self.assertIn("scale=0", browser.fragment())
        browser.open(self.server.url + browser.fragment())
        self.assertIsNone(browser.box("#scale-bar"))

    # -- markers, menu and ruler ----------------------------------------------------------------

    def test_marker_placed_from_the_menu_survives_a_reload_of_its_address(self):
        browser = self.browser
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        self.context_click(250, 300)
        browser.wait_for(lambda: browser.box(".context-menu") is not None, "the context menu")
        block = (origin[0] + 250, origin[1] + 300)
        self.assertEqual(self.text(".context-menu .menu-title"), "X %d  Z %d" % block)
        field = browser.driver.find_element("id", "marker-name")
        field.send_keys("Camp, by the river & ;sea" + Keys.ENTER)
        browser.wait_for(lambda: browser.state()["markers"], "the marker")
        self.assertEqual(browser.state()["markers"], [{"x": block[0], "z": block[1], "name": "Camp, by the river & ;sea"}])
        self.assertIn("m=%d,%d," % block, browser.fragment())
        browser.screenshot("marker-placed")

        browser.open(self.server.url + browser.fragment())
        self.assertEqual(browser.state()["markers"], [{"x": block[0], "z": block[1], "name": "Camp, by the river & ;sea"}])
        pin = browser.box(".block-marker")
        self.assertAlmostEqual((pin[0] + pin[2]) / 2, 250.5, delta=1)
        self.assertAlmostEqual((pin[1] + pin[3]) / 2, 300.5, delta=1)
        self.assertIn("Camp, by the river & ;sea", self.text(".marker-name"))

        # The list jumps to a marker and deletes it.
        self.press("k")
        browser.wait_for(lambda: browser.box("#marker-list li") is not None, "the marker list")
        self.press(Keys.ARROW_RIGHT * 3)
        browser.wait_settled()
        browser.driver.find_element("css selector", "#marker-list .marker-jump").click()
        browser.wait_for(lambda: browser.state()["centre"] == {"x": block[0], "z": block[1]}, "the jump")
        # The list stands below the legend, which changes its height once it has counted the new view.
        browser.wait_settled()
        browser.driver.find_element("css selector", "#marker-list .marker-delete").click()
        browser.wait_for(lambda: not browser.state()["markers"], "the deleted marker")
        self.assertNotIn("&m=", browser.fragment())
        self.assertIsNone(browser.box(".block-marker"))

    def test_copy_coordinates_puts_x_and_z_on_the_clipboard(self):
        browser = self.browser
        browser.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.server.url.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        # A panel is not the map: right-clicking it opens no menu.
        legend = browser.box("#legend")
        self.context_click(int(legend[0]) + 20, int(legend[1]) + 40)
        browser.wait_settled()
        self.assertIsNone(browser.box(".context-menu"))
        self.context_click(323, 356)
        browser.wait_for(lambda: browser.box("#menu-copy") is not None, "the context menu")
        # The menu may pan the map to fit in the view: it is clicked once it stands still.
        browser.wait_settled()
        browser.driver.find_element("id", "menu-copy").click()
        wanted = "%d %d" % (origin[0] + 323, origin[1] + 356)
        browser.wait_for(lambda: "Copied" in self.text("#menu-copy"), "the copy")
        self.assertEqual(browser.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('failed: ' + e))"), wanted)

    def test_ruler_measures_click_to_click(self):
        browser = self.browser
        origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)
        browser.driver.find_element("id", "toggle-ruler").click()
        browser.wait_for(lambda: browser.box("#ruler") is not None, "the ruler")
        self.assertEqual(browser.script("return document.getElementById('toggle-ruler').getAttribute('aria-pressed')"),
                         "true")
        for (a, b), text in [(((100, 150), (400, 300)), "Distance 335.4 blocks · ΔX +300 · ΔZ +150"),
                             (((500, 400), (200, 100)), "Distance 424.3 blocks · ΔX −300 · ΔZ −300"),
                             (((300, 300), (300, 300)), "Distance 0.0 blocks · ΔX 0 · ΔZ 0")]:
            with self.subTest(a=a, b=b):
                self.click(*a)
                browser.wait_for(lambda: "From X %d Z %d" % (origin[0] + a[0], origin[1] + a[1])
                                 in self.text("#ruler-text"), "the start")
                self.click(*b)
                browser.wait_for(lambda: self.text("#ruler-text") == text, text)
        self.click(100, 150)
        self.click(400, 400)
        browser.wait_for(lambda: "Distance" in self.text("#ruler-text"), "a measurement")
        browser.screenshot("ruler")
        self.press(Keys.ESCAPE)
        browser.wait_for(lambda: browser.box("#ruler") is None, "the ruler to close")
        self.assertIsNone(browser.box(".ruler-line"))

    # -- the edge of the world ------------------------------------------------------------------

    def test_edge_of_the_world_is_hatched_and_asks_for_no_tile(self):
        browser = self.browser
        field = browser.driver.find_element("id", "goto")
        field.clear()
        field.send_keys("2147483647, 2147483647\n")
        browser.wait_for(lambda: browser.state()["centre"] == {"x": INT_MAX, "z": INT_MAX}, "the go-to")
        browser.wait_settled()
        shot = browser.screenshot("edge-of-the-world")
        self.assertEqual(browser.console_errors(), [])
        self.assertEqual(browser.state()["failedTiles"], 0)
        tiles = browser.script("return performance.getEntriesByType('resource').map((e) => e.name)"
                               ".filter((name) => name.includes('/tiles/'))")
        for name in tiles:
            x, y = map(int, re.search(r"/(-?\d+)/(-?\d+)\.png", name).groups())
            self.assertTrue(x < 2 ** 31 // 256 and y < 2 ** 31 // 256, name)
        covered = browser.overlays()
        colours = {colour for colour, _ in catalogue().values()}
        # The block at the centre pixel is the last one; beyond it the hatching is grey.
        for x, y in [(WIDTH // 2, HEIGHT // 2), (WIDTH // 2 - 50, HEIGHT // 2 - 50)]:
            self.assertIn(shot.pixel(x, y), colours)
        hatch = set()
        for y in range(HEIGHT // 2 + 1, HEIGHT, 3):
            for x in range(0, WIDTH, 3):
                if uncovered(x, y, covered):
                    hatch.add(shot.pixel(x, y))
        self.assertTrue(all(r == g == b for r, g, b in hatch), sorted(hatch)[:5])
        self.assertGreater(len(hatch), 1)
        labels = browser.script("return document.querySelectorAll('.edge-tile').length")
        self.assertGreater(labels, 0)
        browser.move_to(WIDTH // 2 + 20, HEIGHT // 2 + 20)
        browser.wait_for(lambda: self.text("#cursor-name") == "beyond the edge of the world", "the readout beyond")

    # -- keyboard -------------------------------------------------------------------------------

    def test_keyboard_shortcuts_and_every_control_named_and_reachable(self):
        browser = self.browser
        self.press("?")
        browser.wait_for(lambda: browser.box("#help") is not None, "the shortcuts")
        self.assertIn("Show or hide these shortcuts", self.text("#help"))
        self.assertIn("Find the nearest block of a biome", self.text("#help"))
        browser.screenshot("shortcuts")
        ActionChains(browser.driver).send_keys(Keys.ESCAPE).perform()
        browser.wait_for(lambda: browser.box("#help") is None, "the shortcuts to close")

        self.press("c")
        browser.wait_for(lambda: browser.state()["grid"], "the grid from the keyboard")
        self.press("l")
        browser.wait_for(lambda: "legend=folded" in browser.fragment(), "the legend folded from the keyboard")
        self.press("g")
        self.assertEqual(browser.script("return document.activeElement.id"), "goto")
        for key, field in [("f", "find-biome"), ("e", "seeds-biome")]:
            self.press(key)
            self.assertEqual(browser.script("return document.activeElement.id"), field, "after %s" % key)

        unnamed = browser.script("""
            const name = (e) => (e.getAttribute('aria-label') || (e.labels && e.labels.length && e.labels[0].textContent)
                || e.textContent || e.title || '').trim();
            return Array.from(document.querySelectorAll('a[href], button, input, select, [tabindex]'))
                .filter((e) => e.getClientRects().length && e.tabIndex >= 0 && !name(e)).map((e) => e.outerHTML);""")
        self.assertEqual(unnamed, [])

        # Tab reaches every control in turn.
        browser.script("document.getElementById('map').focus()")
        reached = set()
        for _ in range(80):
            ActionChains(browser.driver).send_keys(Keys.TAB).perform()
            reached.add(browser.script("const e = document.activeElement; return e.id || e.className"))
        for wanted in ["goto", "seed", "save", "palette", "legend-fold", "toggle-grid", "toggle-scale", "toggle-ruler",
                       "toggle-markers", "toggle-help", "leaflet-control-zoom-in", "leaflet-control-zoom-out",
                       "find-biome", "find-nearest", "seeds-toggle"]:
            self.assertTrue(any(wanted in item for item in reached), "Tab never reaches %s: %s" % (wanted, reached))

        # Space on a toolbar button switches it; Enter on the menu key's field places a marker.
        browser.driver.find_element("id", "toggle-scale").send_keys(Keys.SPACE)
        browser.wait_for(lambda: not browser.state()["scale"], "the scale bar switched off")
        self.press("m")
        browser.wait_for(lambda: browser.script("return document.activeElement.id") == "marker-name", "the menu")
        ActionChains(browser.driver).send_keys("Centre" + Keys.ENTER).perform()
        browser.wait_for(lambda: browser.state()["markers"], "the marker from the keyboard")
        centre = browser.state()["centre"]
        self.assertEqual(browser.state()["markers"], [{"x": centre["x"], "z": centre["z"], "name": "Centre"}])


if __name__ == "__main__":
    unittest.main()
