# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser remote beyond loopback, in a real browser: the password asked for, a wrong one
refused and the next try slowed down, the right one letting the page in; the password file holds
only a salted hash, and the one clear-text warning is logged."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from webfixtures import PROGRAMS, Browsers, Vexar, VirtualRadio, by_id, display_text, run_tests, stop_all

radio = None
vexar = None
browsers = None
PASSWORD = "sofa and shack"


def setUpModule():
    global radio, vexar, browsers
    folder = tempfile.mkdtemp(prefix="vexar-web-login-")
    password_file = os.path.join(folder, "web-password")
    made = subprocess.run([PROGRAMS.vexar, "--web-hash-password"], input=(PASSWORD + "\n").encode(),
                          capture_output=True, check=True)
    with open(password_file, "wb") as file:
        file.write(made.stdout)
    radio = VirtualRadio(PROGRAMS.virtual)
    vexar = Vexar(PROGRAMS.vexar, radio, ["--web", "0.0.0.0:0", "--web-password-file", password_file])
    vexar.url = vexar.url.replace("0.0.0.0", "127.0.0.1")
    browsers = Browsers()


def tearDownModule():
    stop_all(browsers, vexar, radio)


def log_in(driver, password):
    from selenium.webdriver.common.keys import Keys
    field = by_id(driver, "password")
    field.clear()
    field.send_keys(password, Keys.ENTER)


class WebLogin(unittest.TestCase):
    def test_password_file_holds_only_a_hash(self):
        made = subprocess.run([PROGRAMS.vexar, "--web-hash-password"], input=(PASSWORD + "\n").encode(),
                              capture_output=True, check=True)
        line = made.stdout.decode().strip()
        self.assertTrue(line.startswith("pbkdf2-sha256$"), line)
        self.assertNotIn("sofa", line)
        self.assertNotIn(PASSWORD, "\n".join(vexar.log.lines))

    def test_one_clear_text_warning(self):
        vexar.log.wait_for(r"\(password required\)")
        warnings = [line for line in vexar.log.lines if "travels in the clear" in line]
        self.assertEqual(len(warnings), 1, warnings)

    def test_wrong_password_refused_then_right_one_lets_in(self):
        from selenium.common.exceptions import NoSuchElementException
        from selenium.webdriver.support.ui import WebDriverWait
        driver = browsers.open(vexar.url)
        self.assertEqual(driver.title, "Vexar: log in")
        with self.assertRaises(NoSuchElementException):
            by_id(driver, "frequency")
        log_in(driver, "sofa and shed")
        WebDriverWait(driver, 20).until(lambda d: by_id(d, "message").text == "Wrong password.")
        # At once again, even with the right password: slowed down.
        log_in(driver, PASSWORD)
        WebDriverWait(driver, 20).until(lambda d: "try again in" in by_id(d, "message").text)
        time.sleep(1.2)
        log_in(driver, PASSWORD)
        WebDriverWait(driver, 20).until(lambda d: d.title == "Vexar")
        radio.panel("tune 145500000")
        WebDriverWait(driver, 20).until(lambda d: by_id(d, "frequency").text == display_text(145_500_000))
        # The session cookie is out of the page's scripts' reach.
        self.assertEqual(driver.execute_script("return document.cookie"), "")


if __name__ == "__main__":
    sys.exit(run_tests())
