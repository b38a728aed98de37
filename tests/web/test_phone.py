"""The map on a phone and in both colour schemes: a 390 x 844 touch screen where the panels fold
into buttons, nothing covers the zoom buttons, a tap reads the tapped block and marks it, a long
press opens the menu and two fingers zoom, the find box unfolds from its button and finds; and the
screenshots of the desktop and phone sizes in
light and dark mode."""

import json
import subprocess
import time
import unittest

from selenium.common.exceptions import TimeoutException

from browsertest import BIOMEMAP, ServedMapTestCase, catalogue, colour_text, example_world, origin_for_centre

PHONE = (390, 844)
DESKTOP = (1280, 800)


def intersects(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class PhoneTest(ServedMapTestCase):
    PREFIX = "biomemap-phone-"
    SERVER_LOG = "phone-server.log"
    SIZE = PHONE

    @classmethod
    def world_ini(cls, folder):
        return example_world("twolevel")

    def setUp(self):
        self.browser.colour_scheme("light")
        self.browser.resize(PHONE[0], PHONE[1], phone=True)
        self.browser.open(self.server.url)

    def text(self, element_id):
        return self.browser.script("return document.getElementById(arguments[0]).textContent", element_id)

    def panel_boxes(self):
        return [box for box in self.browser.script("""
            return Array.from(document.querySelectorAll('.panel'))
                .map((element) => element.getBoundingClientRect()).filter((box) => box.width > 0)
                .map((box) => [box.left, box.top, box.right, box.bottom]);""")]

    def assertControlsUncovered(self, name):
        zoom = self.browser.box(".leaflet-control-zoom")
        tools = self.browser.box(".map-toolbar")
        for box in self.panel_boxes():
            self.assertFalse(intersects(box, zoom), "%s: a panel %s covers the zoom buttons %s" % (name, box, zoom))
            self.assertFalse(intersects(box, tools), "%s: a panel %s covers the tool buttons %s" % (name, box, tools))
        for selector in [".leaflet-control-zoom-in", ".leaflet-control-zoom-out", "#toggle-grid", "#toggle-help"]:
            box = self.browser.box(selector)
            on_top = self.browser.script(
                "const e = document.elementFromPoint(arguments[0], arguments[1]);"
                "return !!e && !!e.closest(arguments[2]);", (box[0] + box[2]) / 2, (box[1] + box[3]) / 2, selector)
            self.assertTrue(on_top, "%s: %s is covered" % (name, selector))

    def test_panels_fold_into_buttons_and_leave_the_controls_free(self):
        browser = self.browser
        self.assertIsNone(browser.box("#legend-list"), "the legend starts folded on a phone")
        self.assertIsNone(browser.box("#goto"), "the tools start folded on a phone")
        self.assertIsNotNone(browser.box("#tools-fold"))
        self.assertControlsUncovered("folded")
        # Folded, the panels take a small part of the screen.
        area = sum((x1 - x0) * (y1 - y0) for x0, y0, x1, y1 in self.panel_boxes())
        self.assertLess(area, 0.12 * PHONE[0] * PHONE[1])
        browser.screenshot("phone-folded")

        browser.driver.find_element("id", "tools-fold").click()
        browser.driver.find_element("id", "legend-fold").click()
        browser.wait_settled()
        self.assertIsNotNone(browser.box("#goto"))
        self.assertIsNotNone(browser.box("#legend-list"))
        self.assertControlsUncovered("unfolded")
        browser.screenshot("phone-unfolded")
        legend = browser.box("#legend")
        self.assertLessEqual(legend[3] - legend[1], 0.5 * PHONE[1])
        # A long list scrolls within the legend.
        self.assertTrue(browser.script("const l = document.getElementById('legend'); return l.scrollHeight > l.clientHeight"))

    def test_find_box_unfolds_beside_the_controls_and_finds(self):
        browser = self.browser
        self.assertIsNone(browser.box("#find-biome"), "the find box starts folded on a phone")
        expected = json.loads(subprocess.run([BIOMEMAP, "find", self.world.ini, "Swampland", "--format", "json"],
                                             check=True, capture_output=True, text=True).stdout)["results"][0]
        browser.driver.find_element("id", "find-fold").click()
        browser.driver.find_element("css selector", ".seeds-toggle").click()
        self.assertIsNotNone(browser.box("#find-biome"))
        self.assertIsNotNone(browser.box("#seeds-biome"))
        self.assertControlsUncovered("search unfolded")
        field = browser.driver.find_element("id", "find-biome")
        field.send_keys("Swampland")
        browser.driver.find_element("css selector", ".find-nearest").click()
        browser.wait_for(lambda: browser.script("return window.biomemapPage.found()") is not None, "a find result")
        browser.wait_settled()
        self.assertEqual(browser.script("return window.biomemapPage.found().result"), expected)
        centre = browser.state()["centre"]
        self.assertEqual((centre["x"], centre["z"]), (expected["x"], expected["z"]))
        # The found block, at the centre of the screen, is not under a panel.
        on_map = browser.script("const e = document.elementFromPoint(arguments[0], arguments[1]);"
                                "return !!e && !e.closest('.panel, .leaflet-control');", PHONE[0] / 2, PHONE[1] / 2)
        self.assertTrue(on_map, "the found block is covered")
        self.assertControlsUncovered("search result")
        browser.screenshot("phone-find")

    # The input events the page receives, kept for the message of a failed tap.
    RECORD_INPUT = """
        window.recordedInput = [];
        for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'mousemove', 'click',
                            'contextmenu']) {
            document.addEventListener(type, (event) => window.recordedInput.push(
                [Math.round(performance.now()), type, event.pointerType || '', event.clientX, event.clientY]), true);
        }"""

    def input_report(self):
        """What the page received and shows, for the message of a failed tap."""
        return "input events (ms, type, pointer, x, y): %s; menu open: %s" % (
            self.browser.script("return window.recordedInput.slice(-20)"),
            self.browser.box(".context-menu") is not None)

    def test_tap_shows_the_readout_of_the_tapped_block_with_a_mark(self):
        browser = self.browser
        browser.script(self.RECORD_INPUT)
        origin = origin_for_centre(0, 0, 0, PHONE[0], PHONE[1])
        for px, py in [(200, 420), (120, 600), (300, 300)]:
            x, z = origin[0] + px, origin[1] + py
            biome = self.world.biome(x, z)
            colour, name = catalogue()[biome]
            with self.subTest(block=(x, z)):
                browser.tap(px, py)
                wanted = ("X %d  Z %d" % (x, z), "%s (%d) %s" % (name, biome, colour_text(colour)))
                browser.wait_for(lambda: (self.text("cursor-block"), self.text("cursor-name")) == wanted, str(wanted))
                # The mark is placed by the tap's click, which a busy browser may deliver after the readout.
                try:
                    browser.wait_for(lambda: browser.box(".tap-mark") is not None, "the tap's mark")
                except TimeoutException:
                    self.fail("no mark after the tap at %d, %d; %s" % (px, py, self.input_report()))
                mark = browser.box(".tap-mark")
                self.assertAlmostEqual((mark[0] + mark[2]) / 2, px + 0.5, delta=1)
                self.assertAlmostEqual((mark[1] + mark[3]) / 2, py + 0.5, delta=1)
                self.assertLessEqual(mark[2] - mark[0], 16)
        # The readout is clear of the finger: at the bottom of the screen.
        readout = browser.box("#cursor")
        self.assertGreater(readout[1], PHONE[1] - 140)
        browser.screenshot("phone-tap")
        self.assertEqual(browser.state()["markers"], [])

    def test_long_press_opens_the_menu_and_two_fingers_zoom(self):
        browser = self.browser
        browser.tap(200, 500, hold_s=1.0)
        browser.wait_for(lambda: browser.box(".context-menu") is not None, "the menu after a long press")
        origin = origin_for_centre(0, 0, 0, PHONE[0], PHONE[1])
        self.assertEqual(browser.script("return document.querySelector('.context-menu .menu-title').textContent"),
                         "X %d  Z %d" % (origin[0] + 200, origin[1] + 500))
        browser.screenshot("phone-long-press")
        browser.script("window.biomemapPage.map.closePopup()")

        zoom = browser.state()["zoom"]
        browser.touch("touchStart", [(180, 400), (210, 400)])
        for step in range(1, 11):
            browser.touch("touchMove", [(180 - 6 * step, 400 - 6 * step), (210 + 6 * step, 400 + 6 * step)])
            time.sleep(0.02)
        browser.touch("touchEnd", [])
        browser.wait_for(lambda: browser.state()["zoom"] > zoom, "the pinch zoom")
        browser.wait_settled()
        self.assertIsNone(browser.box(".context-menu"))

    def test_screenshots_in_light_and_dark_at_desktop_and_phone_sizes(self):
        browser = self.browser
        fragment = "#x=40&z=-20&zoom=0&grid=1&m=60,40,Home&m=-150,120,Mine"
        for scheme, panel in [("light", (255, 255, 255)), ("dark", (30, 32, 36))]:
            for size, (width, height) in [("desktop", DESKTOP), ("phone", PHONE)]:
                with self.subTest(scheme=scheme, size=size):
                    browser.colour_scheme(scheme)
                    browser.resize(width, height, phone=size == "phone")
                    browser.open(self.server.url + fragment)
                    background = browser.script(
                        "return getComputedStyle(document.getElementById('status')).backgroundColor")
                    self.assertEqual(background, "rgba(%d, %d, %d, 0.94)" % panel)
                    if size == "phone":
                        self.assertControlsUncovered(scheme)
                    shot = browser.screenshot("%s-%s" % (size, scheme))
                    self.assertEqual((shot.width, shot.height), (width, height))


if __name__ == "__main__":
    unittest.main()
