#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser remote's page for the README: docs/screenshots/vexar-web-desktop.png (1024 x 420)
and vexar-web-phone.png (390 x 640, a phone emulated through the DevTools protocol), taken in
headless Chromium from the real program hearing the virtual receiver's tone, the sound on.

  scripts/web-screenshots.py --vexar build-test/app/vexar --virtual build-test/tools/virtual-r7000/virtual-r7000
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(root, "tests", "browser"))
from webfixtures import Browsers, PrivatePulseAudio, Vexar, VirtualRadio  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vexar", required=True)
    parser.add_argument("--virtual", required=True)
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="vexar-web-screenshots-")
    for name in ("XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"):
        os.environ[name] = os.path.join(scratch, name.lower())
        os.mkdir(os.environ[name], 0o700)
    pulse = PrivatePulseAudio()
    radio = VirtualRadio(args.virtual, ["--audio", PrivatePulseAudio.RADIO_SINK], env=pulse.env)
    vexar = Vexar(args.vexar, radio, ["--web", "0", "--audio-input", PrivatePulseAudio.LINE, "--squelch",
                                      "-40:-43:300"], env=pulse.env)
    browsers = Browsers(env=pulse.env)
    try:
        radio.panel("tune 145500000")
        radio.panel("mode FMN")
        radio.panel("active 145500000")
        for name, width, height in (("desktop", 1024, 420), ("phone", 390, 640)):
            driver = browsers.open(None, width, height)
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": width, "height": height, "deviceScaleFactor": 1,
                                    "mobile": name == "phone"})
            driver.get(vexar.url)
            driver.find_element("id", "listen").click()
            time.sleep(3)
            driver.save_screenshot(os.path.join(root, "docs", "screenshots", f"vexar-web-{name}.png"))
    finally:
        browsers.close()
        vexar.stop()
        radio.stop()
        pulse.stop()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
