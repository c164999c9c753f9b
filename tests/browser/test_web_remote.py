# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser remote in a real browser: headless Chromium on the page that the real program
serves, with the virtual receiver on the line. What a listener sees and does on the page reaches
the radio, and what the radio does reaches every page."""

import http.server
import re
import sys
import threading
import unittest

from webfixtures import (PROGRAMS, Browsers, Vexar, VirtualRadio, by_id, display_text, run_tests, set_frequency_frame,
                         stop_all)

radio = None
vexar = None
browsers = None


def setUpModule():
    global radio, vexar, browsers
    radio = VirtualRadio(PROGRAMS.virtual)
    vexar = Vexar(PROGRAMS.vexar, radio, ["--web", "0"])
    browsers = Browsers()


def tearDownModule():
    stop_all(browsers, vexar, radio)


def wait_for_text(driver, element_id, text, timeout=20):
    from selenium.webdriver.support.ui import WebDriverWait
    try:
        WebDriverWait(driver, timeout).until(lambda d: by_id(d, element_id).text == text)
    except Exception:
        raise AssertionError(f"#{element_id} shows {by_id(driver, element_id).text!r}, not {text!r}")


def wait_for_value(driver, element_id, value, timeout=20):
    from selenium.webdriver.support.ui import WebDriverWait
    try:
        WebDriverWait(driver, timeout).until(lambda d: by_id(d, element_id).get_attribute("value") == value)
    except Exception:
        raise AssertionError(f"#{element_id} holds {by_id(driver, element_id).get_attribute('value')!r}, "
                             f"not {value!r}")


class WebRemoteInBrowser(unittest.TestCase):
    def tune_radio(self, hertz, driver):
        """Puts the radio at hertz from its front panel and waits until the page shows it."""
        radio.panel(f"tune {hertz}")
        wait_for_text(driver, "frequency", display_text(hertz))

    def test_page_shows_the_frequency_as_the_window_does(self):
        radio.panel("tune 433920000")
        driver = browsers.open(vexar.url)
        self.assertEqual(driver.title, "Vexar")
        wait_for_text(driver, "frequency", "0433.920.0")
        self.assertEqual(display_text(433_920_000), "0433.920.0")

    def test_front_panel_change_shows_on_the_page(self):
        driver = browsers.open(vexar.url)
        self.tune_radio(430_000_000, driver)
        radio.panel("mode FMN")
        wait_for_value(driver, "mode", "FMN")
        radio.panel("mode AM")
        wait_for_value(driver, "mode", "AM")

    def test_arrow_keys_tune_the_radio(self):
        from selenium.webdriver.common.keys import Keys
        driver = browsers.open(vexar.url)
        self.tune_radio(145_000_000, driver)
        cases = [
            ("up at the 1 MHz digit", [Keys.ARROW_UP], 146_000_000),
            ("down at the 100 kHz digit", [Keys.ARROW_RIGHT, Keys.ARROW_DOWN], 145_900_000),
            ("down at the 10 kHz digit", [Keys.ARROW_RIGHT, Keys.ARROW_DOWN], 145_890_000),
        ]
        display = by_id(driver, "display")
        # Focused as the Tab key would: a click would pick the digit under the pointer.
        driver.execute_script("arguments[0].focus()", display)
        for name, keys, hertz in cases:
            with self.subTest(name):
                mark = radio.log.mark()
                display.send_keys(*keys)
                # The set-frequency frame on the line, and the page following the radio's report.
                radio.log.wait_for(r"in\s+" + re.escape(set_frequency_frame(hertz)), since=mark)
                wait_for_text(driver, "frequency", display_text(hertz))

    def test_typed_frequency_tunes_and_two_browsers_follow_each_other(self):
        from selenium.webdriver.common.keys import Keys
        from selenium.webdriver.support.ui import Select
        first = browsers.open(vexar.url)
        second = browsers.open(vexar.url)
        self.tune_radio(145_000_000, first)
        wait_for_text(second, "frequency", display_text(145_000_000))

        mark = radio.log.mark()
        typed = by_id(second, "typed")
        typed.clear()
        typed.send_keys("118.1", Keys.ENTER)
        radio.log.wait_for(r"in\s+" + re.escape(set_frequency_frame(118_100_000)), since=mark)
        wait_for_text(first, "frequency", display_text(118_100_000))
        wait_for_text(second, "frequency", display_text(118_100_000))

        Select(by_id(first, "mode")).select_by_value("FMN")
        radio.log.wait_for(r"in\s+FE FE 08 01 06 05 02 FD", since=mark)
        wait_for_value(second, "mode", "FMN")
        Select(by_id(second, "mode")).select_by_value("AM")
        wait_for_value(first, "mode", "AM")

    def test_clicking_a_digit_steps_that_digit(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        driver = browsers.open(vexar.url)
        self.tune_radio(145_000_000, driver)
        # The 10 kHz digit: the seventh cell of "0145.000.0".
        by_id(driver, "frequency").find_elements(By.CSS_SELECTOR, "span")[6].click()
        self.assertEqual(by_id(driver, "step").text, "10 kHz")
        mark = radio.log.mark()
        by_id(driver, "display").send_keys(Keys.ARROW_UP)
        radio.log.wait_for(r"in\s+" + re.escape(set_frequency_frame(145_010_000)), since=mark)
        wait_for_text(driver, "frequency", display_text(145_010_000))

    def test_typed_nonsense_is_refused_on_that_page_only(self):
        from selenium.webdriver.common.keys import Keys
        first = browsers.open(vexar.url)
        second = browsers.open(vexar.url)
        self.tune_radio(145_000_000, first)
        typed = by_id(first, "typed")
        typed.clear()
        typed.send_keys("14x5", Keys.ENTER)
        from selenium.webdriver.support.ui import WebDriverWait
        WebDriverWait(first, 20).until(lambda d: by_id(d, "message").text != "")
        self.assertEqual(by_id(second, "message").text, "")
        self.assertEqual(by_id(first, "frequency").text, display_text(145_000_000))
        # Outside both bands: the window's words.
        typed.clear()
        typed.send_keys("10 MHz", Keys.ENTER)
        WebDriverWait(first, 20).until(lambda d: "band" in by_id(d, "message").text)
        self.assertEqual(by_id(first, "frequency").text, display_text(145_000_000))

    def test_another_sites_page_cannot_open_the_socket(self):
        # A page served from elsewhere (another port is another origin) tries the radio's socket.
        class Blank(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.end_headers()
                self.wfile.write(b"<!DOCTYPE html><title>elsewhere</title>")

            def log_message(self, *args):
                pass

        elsewhere = http.server.HTTPServer(("127.0.0.1", 0), Blank)
        threading.Thread(target=elsewhere.serve_forever, daemon=True).start()
        try:
            driver = browsers.open(f"http://127.0.0.1:{elsewhere.server_port}/")
            socket_url = vexar.url.replace("http://", "ws://") + "socket"
            result = driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const messages = [];
                const socket = new WebSocket(arguments[0]);
                socket.onmessage = (event) => messages.push(event.data);
                socket.onclose = (event) => done({code: event.code, reason: event.reason, messages});
                setTimeout(() => done({code: -1, reason: "still open", messages}), 15000);
            """, socket_url)
        finally:
            elsewhere.shutdown()
        self.assertEqual(result["code"], 1008, result)
        self.assertEqual(result["reason"], "origin refused")
        self.assertEqual(result["messages"], [])


if __name__ == "__main__":
    sys.exit(run_tests())
