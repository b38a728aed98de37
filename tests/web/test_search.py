"""The find box and the seed finder in a real browser: a known match of a known seed is found, shown
at the centre of the view and marked at its block, Next goes on to the next one, and the seed finder
lists the seeds that `biomemap seeds` finds, a click showing that seed."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from browsertest import BIOMEMAP, SCREENSHOT_DIR, Browser, MapServer, World, write_world

WIDTH, HEIGHT = 900, 600
# Its three nearest mushroom islands lie within 600 blocks of the origin, so every search stays well
# inside the server's time budget, also in a sanitizer build on a busy machine.
SEED = 18


def tool(*args):
    return subprocess.run([BIOMEMAP] + list(args), check=True, capture_output=True, text=True).stdout


class SearchTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="biomemap-search-")
        self.ini = write_world(os.path.join(self.folder, "world.ini"))
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        self.server = MapServer(self.ini, os.path.join(SCREENSHOT_DIR, "search-server.log"))
        self.addCleanup(self.stop_server)
        self.browser = Browser(WIDTH, HEIGHT, self.folder)
        self.addCleanup(self.browser.quit)

    def stop_server(self):
        status = self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.assertEqual(status, 0, "biomemap serve after SIGTERM")

    def type_into(self, selector, text):
        field = self.browser.driver.find_element("css selector", selector)
        field.clear()
        field.send_keys(text)

    def click(self, selector):
        self.browser.driver.find_element("css selector", selector).click()

    def test_find_shows_and_marks_the_known_match_of_a_seed(self):
        browser = self.browser
        # The match as the command line finds it, in the same settings with the same seed.
        expected = json.loads(tool("find", self.ini, "MushroomIsland", "--seed", str(SEED), "--count", "3",
                                   "--format", "json"))["results"]
        self.assertEqual(len(expected), 3)
        first = expected[0]
        seeded = write_world(os.path.join(self.folder, "seeded.ini"), seed=SEED)
        self.assertEqual(World(seeded).biome(first["x"], first["z"]), 14, "dump agrees that it is a mushroom island")

        browser.open(self.server.url + "#x=0&z=0&zoom=0&seed=%d" % SEED)
        self.assertEqual(browser.state()["seed"], SEED)
        # F puts the keyboard in the field, and Enter there searches.
        browser.driver.switch_to.active_element.send_keys("f")
        self.assertEqual(browser.script("return document.activeElement.id"), "find-biome")
        browser.driver.switch_to.active_element.send_keys("MushroomIsland\n")
        browser.wait_for(lambda: browser.script("return window.biomemapPage.found()") is not None, "a find result")
        browser.wait_settled()
        found = browser.script("return window.biomemapPage.found()")
        self.assertEqual(found["result"], first)
        # Shown at the centre of the view, and the marker on the middle of the block.
        centre = browser.state()["centre"]
        self.assertEqual((centre["x"], centre["z"]), (first["x"], first["z"]))
        self.assertEqual((found["marker"]["lng"], found["marker"]["lat"]), (first["x"] + 0.5, first["z"] + 0.5))
        self.assertEqual(found["text"], "MushroomIsland (14): %d blocks" % first["distance"])
        marker = browser.script("""
            const map = window.biomemapPage.map;
            const at = map.latLngToContainerPoint(window.biomemapPage.found().marker);
            return [at.x, at.y];""")
        self.assertEqual([round(marker[0] - 0.5), round(marker[1] - 0.5)], [WIDTH // 2, HEIGHT // 2])
        browser.screenshot("find-nearest")
        status = browser.script("return document.querySelector('.find-status').textContent")
        self.assertIn("at X %d, Z %d: %d blocks away" % (first["x"], first["z"], first["distance"]), status)

        self.click(".find-next")
        browser.wait_for(lambda: browser.script("return window.biomemapPage.found().result")["x"] != first["x"]
                         or browser.script("return window.biomemapPage.found().result")["z"] != first["z"],
                         "the next result")
        browser.wait_settled()
        self.assertEqual(browser.script("return window.biomemapPage.found().result"), expected[1])
        browser.screenshot("find-next")

        # N goes on to the one after, as the Next button does, once the map has the keyboard.
        browser.script("document.getElementById('map').focus()")
        browser.driver.switch_to.active_element.send_keys("n")
        browser.wait_for(lambda: browser.script("return window.biomemapPage.found().result") == expected[2],
                         "the third result")

    def test_seed_finder_lists_the_seeds_and_shows_the_one_clicked(self):
        browser = self.browser
        expected = [json.loads(line)["seed"] for line in
                    tool("seeds", self.ini, "--seeds", "0:2147483647", "--where", "MushroomIsland within 300",
                         "--limit", "4", "--format", "jsonl").splitlines()]
        self.assertEqual(len(expected), 4)
        browser.open(self.server.url)
        self.assertIsNone(browser.box(".seeds-biome"), "the seed finder starts folded")
        self.click(".seeds-toggle")
        self.type_into(".seeds-biome", "MushroomIsland")
        self.type_into(".seeds-radius", "300")
        self.click(".seeds-run")
        listed = lambda: browser.script(
            "return Array.from(document.querySelectorAll('.seeds-list li')).map((item) => Number(item.dataset.seed))")
        browser.wait_for(lambda: len(listed()) >= 4, "four seeds in the list")
        self.assertEqual(listed()[:4], expected)
        browser.screenshot("seeds-listed")
        self.click(".seeds-run")  # Stop

        browser.driver.find_elements("css selector", ".seeds-list li")[2].click()
        browser.wait_for(lambda: browser.state()["seed"] == expected[2], "the clicked seed on show")
        browser.wait_settled()
        self.assertEqual(browser.script("return document.getElementById('seed').value"), str(expected[2]))
        self.assertIn("seed=%d" % expected[2], browser.fragment())
        browser.screenshot("seeds-shown")


if __name__ == "__main__":
    unittest.main()
