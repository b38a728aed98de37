"""Live reload in a real browser: editing the world file redraws the open page without reloading it;
a broken file keeps the last good map and shows the error; configuration warnings are shown."""

import http.client
import os
import shutil
import tempfile
import unittest
import urllib.parse

from browsertest import SCREENSHOT_DIR, Browser, MapServer, World, differences, origin_for_centre, write_world

WIDTH, HEIGHT = 800, 520


class LiveReloadTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="biomemap-reload-")
        self.ini = write_world(os.path.join(self.folder, "world.ini"))
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        self.server = MapServer(self.ini, os.path.join(SCREENSHOT_DIR, "reload-server.log"))
        self.addCleanup(self.stop_server)
        self.browser = Browser(WIDTH, HEIGHT, self.folder)
        self.addCleanup(self.browser.quit)
        self.origin = origin_for_centre(0, 0, 0, WIDTH, HEIGHT)

    def stop_server(self):
        status = self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.assertEqual(status, 0, "biomemap serve after SIGTERM")

    def assertShows(self, name, expected):
        shot = self.browser.screenshot(name)
        count, first = differences(shot, expected, self.browser.overlays())
        self.assertEqual(count, 0, "%s: %d pixels differ, e.g. (pixel, shown, expected) %s" % (name, count, first))

    def text(self, element_id):
        return self.browser.script(
            "const e = document.getElementById(arguments[0]); return e.hidden ? null : e.textContent;", element_id)

    def wait_for_generation_after(self, generation):
        self.browser.wait_for(lambda: self.browser.state()["generation"] != generation, "a new generation")
        self.browser.wait_settled()

    def test_edits_redraw_the_open_page(self):
        browser = self.browser
        browser.open(self.server.url)
        # Set on the page: it survives only as long as the page is not reloaded.
        browser.script("window.notReloaded = true")
        first = browser.state()["generation"]
        self.assertShows("reload-before", World(self.ini).view(self.origin, 0, WIDTH, HEIGHT))

        write_world(self.ini, seed=4321)
        self.wait_for_generation_after(first)
        reseeded = World(self.ini).view(self.origin, 0, WIDTH, HEIGHT)
        self.assertShows("reload-new-seed", reseeded)
        self.assertIn("seed 4321", self.text("world-summary"))
        second = browser.state()["generation"]

        # No INI content: the server keeps the last good world and the page says why.
        write_world(self.ini, text=b"\x01\x02 not a configuration\n")
        browser.wait_for(lambda: self.text("world-error") is not None, "the reload error")
        self.assertIn("could not be read again", self.text("world-error"))
        self.assertEqual(browser.state()["generation"], second)
        browser.wait_settled()
        self.assertShows("reload-broken-file", reseeded)

        # A usable file with an unknown generator: the error goes, the warning shows, the map changes.
        write_world(self.ini, text="[Seed]\nSeed=5\n\n[Generator]\nBiomeGen=NoSuchGenerator\n")
        self.wait_for_generation_after(second)
        self.assertIsNone(self.text("world-error"))
        self.assertIn("NoSuchGenerator", self.text("world-warnings"))
        warned = World(self.ini).view(self.origin, 0, WIDTH, HEIGHT)
        self.assertShows("reload-warning", warned)
        self.assertTrue(browser.script("return window.notReloaded === true"))

        # The server goes away: the page keeps its map and says so.
        self.assertEqual(self.server.stop(), 0, "biomemap serve after SIGTERM")
        browser.wait_for(lambda: "Lost the connection" in (self.text("world-error") or ""), "the lost connection")
        self.assertShows("reload-server-gone", warned)

    def test_a_reload_says_what_changed_and_the_notice_goes_away(self):
        browser = self.browser
        browser.open(self.server.url)
        self.assertIsNone(self.text("notice"))
        first = browser.state()["generation"]
        write_world(self.ini, seed=13)
        self.wait_for_generation_after(first)
        browser.wait_for(lambda: self.text("notice") is not None, "the notice")
        self.assertEqual(self.text("notice"), "The world file changed: seed 12 → 13")
        self.assertEqual(browser.script("return document.getElementById('notice').getAttribute('role')"), "status")
        browser.screenshot("reload-notice")
        browser.wait_for(lambda: self.text("notice") is None, "the notice to go away")

    def test_a_stream_turned_away_reconnects_and_catches_up(self):
        # Every event stream of the server is taken before the page opens.
        address = urllib.parse.urlparse(self.server.url)
        held = []
        for _ in range(32):
            connection = http.client.HTTPConnection(address.hostname, address.port, timeout=30)
            connection.request("GET", "/api/events")
            reply = connection.getresponse()
            self.assertEqual(reply.status, 200)
            held.append(connection)
        browser = self.browser
        browser.open(self.server.url)
        browser.wait_for(lambda: "retrying" in (self.text("world-error") or ""), "the turned-away stream")
        first = browser.state()["generation"]

        # The map changes while the page has no stream; once the streams are given back, the page
        # gets one of its own and shows the current map.
        write_world(self.ini, seed=777)
        browser.wait_for(lambda: self.server.world()["seed"] == 777, "the server's reload")
        for connection in held:
            connection.close()
        self.wait_for_generation_after(first)
        browser.wait_for(lambda: self.text("world-error") is None, "the stream to reconnect")
        self.assertIn("seed 777", self.text("world-summary"))
        self.assertShows("reload-after-reconnecting", World(self.ini).view(self.origin, 0, WIDTH, HEIGHT))


if __name__ == "__main__":
    unittest.main()
