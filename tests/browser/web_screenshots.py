# SPDX-License-Identifier: GPL-3.0-or-later
"""Pictures of the browser remote's page, as README shows them: headless Chromium on the page
that the real program serves (headless, scanning a bookmark tag, its listening log filled, the
sound on), at a
desktop's 1024 pixels and a phone's 390 (emulated through the DevTools protocol), saved as
docs/screenshots/vexar-web-desktop.png and vexar-web-phone.png. Run by scripts/web-screenshots.sh."""

import argparse
import os
import sys
import tempfile
import time

from webfixtures import Browsers, PrivatePulseAudio, Vexar, VirtualRadio, write_bookmarks

BOOKMARKS = [
    ("Ch 16", 156_800_000, "FMN", "Marine", "distress and calling"),
    ("Ch 9", 156_450_000, "FMN", "Marine", ""),
    ("Ch 6", 156_300_000, "FMN", "Marine", "ship to ship"),
    ("Tower", 118_100_000, "AM", "Air", "the field's tower"),
    ("ATIS", 127_825_000, "AM", "Air", ""),
    ("Club repeater", 145_500_000, "FMN", "Club", "Tuesday net at eight"),
    ("NOAA 7", 162_550_000, "FMN", "Weather", ""),
    ("Satellite downlink", 437_800_000, "FMN", "Space", ""),
]

LOG = [
    ("2026-12-18T19:58:05+01:00", 145_500_000, "FMN", "62.4", "Club repeater"),
    ("2026-12-18T20:03:41+01:00", 118_100_000, "AM", "8.0", "Tower"),
    ("2026-12-18T20:05:12+01:00", 156_800_000, "FMN", "14.6", "Ch 16"),
    ("2026-12-18T20:07:30+01:00", 162_550_000, "FMN", "31.2", "NOAA 7"),
]


def write_log(rows):
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "vexar")
    with open(os.path.join(folder, "listening-log.csv"), "w", encoding="utf-8") as file:
        file.write("Start,Hertz,Mode,Seconds,Bookmark,Recordings\r\n")
        for start, hertz, mode, seconds, bookmark in rows:
            file.write(f"{start},{hertz},{mode},{seconds},{bookmark},\r\n")


def shoot(browsers, url, path, width, height, phone):
    driver = browsers.open(None, width=width, height=height)
    if phone:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
    driver.get(url)
    driver.find_element("id", "listen").click()
    time.sleep(3)
    full = driver.execute_script("return document.documentElement.scrollHeight")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": full, "deviceScaleFactor": 2 if phone else 1, "mobile": phone})
    time.sleep(1)
    driver.save_screenshot(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vexar", required=True)
    parser.add_argument("--virtual", required=True)
    parser.add_argument("--into", required=True)
    args = parser.parse_args()
    config = tempfile.mkdtemp(prefix="vexar-web-shots-")
    os.environ["XDG_CONFIG_HOME"] = config
    write_bookmarks(BOOKMARKS)
    write_log(LOG)
    pulse = PrivatePulseAudio()
    radio = VirtualRadio(args.virtual, ["--audio", PrivatePulseAudio.RADIO_SINK], env=pulse.env)
    radio.panel("active 156450000")
    vexar = Vexar(args.vexar, radio, ["--web", "0", "--audio-input", PrivatePulseAudio.LINE,
                                      "--scan", "Marine", "--scan-timing", "200:40:60000"], env=pulse.env)
    browsers = Browsers(env=pulse.env)
    try:
        vexar.log.wait_for(r"scan stopped at 156\.4500 MHz", timeout=60)
        shoot(browsers, vexar.url, os.path.join(args.into, "vexar-web-desktop.png"), 1024, 768, False)
        shoot(browsers, vexar.url, os.path.join(args.into, "vexar-web-phone.png"), 390, 844, True)
    finally:
        browsers.close()
        vexar.stop()
        radio.stop()
        pulse.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
