# SPDX-License-Identifier: GPL-3.0-or-later
"""The page's bookmarks and scan in a real browser: headless Chromium on the page that the real
program serves, headless with --scan, the virtual receiver on the line and its sound heard through
a private sound server. A bookmark chosen on the page tunes the radio to its frequency and mode;
the scan started on the page runs, and the page says so."""

import re
import sys
import unittest

from webfixtures import (PROGRAMS, Browsers, PrivatePulseAudio, Vexar, VirtualRadio, by_id, display_text, run_tests,
                         set_frequency_frame, stop_all, write_bookmarks)

BOOKMARKS = [
    ("Ch 16", 156_800_000, "FMN", "Marine", "distress and calling"),
    ("Ch 9", 156_450_000, "FMN", "Marine", ""),
    ("Tower", 118_100_000, "AM", "Air", "the field's tower"),
    ("Repeater", 145_500_000, "FMN", "", "club net"),
]

pulse = None
radio = None
vexar = None
browsers = None


def setUpModule():
    global pulse, radio, vexar, browsers
    missing = PrivatePulseAudio.missing()
    if missing:
        raise unittest.SkipTest(missing)
    pulse = PrivatePulseAudio()
    write_bookmarks(BOOKMARKS)
    radio = VirtualRadio(PROGRAMS.virtual, ["--audio", PrivatePulseAudio.RADIO_SINK], env=pulse.env)
    vexar = Vexar(PROGRAMS.vexar, radio, ["--web", "0", "--audio-input", PrivatePulseAudio.LINE,
                                          "--scan", "Marine", "--scan-timing", "200:40:500"], env=pulse.env)
    # --scan starts once the radio's sound is heard; each test stops it from the page first.
    vexar.log.wait_for(r"scanning Marine: 2 channels", timeout=60)
    browsers = Browsers(env=pulse.env)


def tearDownModule():
    stop_all(browsers, vexar, radio, pulse)


def wait_until(driver, what, check, timeout=30):
    from selenium.webdriver.support.ui import WebDriverWait
    try:
        WebDriverWait(driver, timeout).until(lambda d: check(d))
    except Exception:
        raise AssertionError(f"{what}: the page shows scan {by_id(driver, 'scan-state').text!r}, "
                             f"bookmarks {by_id(driver, 'bookmark-count').text!r}")


def bookmark_names(driver):
    # Read in one go: the list is built anew with each page the program sends.
    return driver.execute_script(
        'return [...document.querySelectorAll("#bookmark-list .bookmark .name")].map((name) => name.textContent);')


def stop_scan(driver):
    """The scan that --scan started is stopped from the page, so that it leaves the radio alone."""
    if by_id(driver, "scan-stop").is_enabled():
        by_id(driver, "scan-stop").click()
    wait_until(driver, "the scan stops", lambda d: "active" not in by_id(d, "scan-state").get_attribute("class"))


class ListsInBrowser(unittest.TestCase):
    def test_scan_started_from_the_page_shows_active(self):
        driver = browsers.open(vexar.url)
        stop_scan(driver)
        self.assertTrue(by_id(driver, "scan-start").is_enabled())
        self.assertFalse(by_id(driver, "scan-skip").is_enabled())
        mark = radio.log.mark()
        by_id(driver, "scan-start").click()
        # The list the program scans (--scan), channel after channel on the line.
        radio.log.wait_for(r"in\s+" + re.escape(set_frequency_frame(156_800_000)), since=mark)
        radio.log.wait_for(r"in\s+" + re.escape(set_frequency_frame(156_450_000)), since=mark)
        wait_until(driver, "the scan shows active",
                   lambda d: "active" in by_id(d, "scan-state").get_attribute("class")
                   and by_id(d, "scan-state").text.startswith("Scanning Marine"))
        self.assertFalse(by_id(driver, "scan-start").is_enabled())
        self.assertTrue(by_id(driver, "scan-stop").is_enabled())
        # A second page sees the same scan.
        second = browsers.open(vexar.url)
        wait_until(second, "the second page shows it", lambda d: by_id(d, "scan-state").text.startswith("Scanning Marine"))
        stop_scan(driver)

    def test_bookmark_chosen_on_the_page_tunes_the_radio(self):
        from selenium.webdriver.common.keys import Keys
        driver = browsers.open(vexar.url)
        wait_until(driver, "the bookmarks listed", lambda d: len(bookmark_names(d)) == len(BOOKMARKS))
        self.assertEqual(bookmark_names(driver), [row[0] for row in BOOKMARKS])
        stop_scan(driver)

        # Filtered by the program as the window's dock filters: a word of the note.
        by_id(driver, "bookmark-filter").send_keys("tower")
        wait_until(driver, "the filter applied", lambda d: bookmark_names(d) == ["Tower"])
        # Down from the filter to the list, and Enter tunes, as the keyboard alone would.
        mark = radio.log.mark()
        by_id(driver, "bookmark-filter").send_keys(Keys.ARROW_DOWN)
        focused = driver.switch_to.active_element
        self.assertEqual(focused.get_attribute("class"), "bookmark")
        focused.send_keys(Keys.ENTER)
        radio.log.wait_for(r"in\s+" + re.escape(set_frequency_frame(118_100_000)), since=mark)
        radio.log.wait_for(r"in\s+FE FE 08 01 06 02 FD", since=mark)
        wait_until(driver, "the page follows the radio",
                   lambda d: by_id(d, "frequency").text == display_text(118_100_000)
                   and by_id(d, "mode").get_attribute("value") == "AM")

        # A tag chosen filters by it; a click tunes.
        by_id(driver, "bookmark-filter").clear()
        by_id(driver, "bookmark-filter").send_keys("ch 16")
        wait_until(driver, "one match", lambda d: bookmark_names(d) == ["Ch 16"])
        from selenium.webdriver.common.by import By
        driver.find_element(By.CSS_SELECTOR, "#bookmark-list .tag").click()
        wait_until(driver, "the tag's bookmarks", lambda d: bookmark_names(d) == ["Ch 16", "Ch 9"])
        self.assertEqual(by_id(driver, "bookmark-filter").get_attribute("value"), "Marine")
        mark = radio.log.mark()
        driver.find_elements(By.CSS_SELECTOR, "#bookmark-list .bookmark")[1].click()
        radio.log.wait_for(r"in\s+" + re.escape(set_frequency_frame(156_450_000)), since=mark)
        wait_until(driver, "the page follows", lambda d: by_id(d, "frequency").text == display_text(156_450_000))


if __name__ == "__main__":
    sys.exit(run_tests())
