# SPDX-License-Identifier: GPL-3.0-or-later
"""The radio's sound in a real browser: the virtual receiver plays its tone into the tests' own
PulseAudio, the real program captures it from the line input and streams it, and headless
Chromium plays it (into a sink of its own on the same server); the page's analyser must hear the
tone, as Opus and as the plain samples of the fallback, and lose it when the signal goes."""

import time
import unittest

from webfixtures import PROGRAMS, Browsers, PrivatePulseAudio, Vexar, VirtualRadio, by_id, run_tests, stop_all

TONE_HZ = 1000.0  # tools/virtual-r7000's AirSound
ACTIVE = 145_000_000

pulse = None
radio = None
vexar = None
browsers = None

# The analyser's loudest bin: its frequency and level (dB), and how the stream went.
HEARING = """
const sound = window.vexarAudio;
const analyser = sound.analyser;
const bins = new Float32Array(analyser.frequencyBinCount);
analyser.getFloatFrequencyData(bins);
let loudest = 1;
for (let i = 2; i < bins.length; ++i)
  if (bins[i] > bins[loudest]) loudest = i;
const near = Math.round(arguments[0] * analyser.fftSize / sound.context.sampleRate);
return { hz: loudest * sound.context.sampleRate / analyser.fftSize, db: bins[loudest], toneDb: bins[near],
         binHz: sound.context.sampleRate / analyser.fftSize, state: sound.context.state, format: sound.format,
         rate: sound.rate, played: sound.framesPlayed, gain: sound.gain.gain.value };
"""


def setUpModule():
    global pulse, radio, vexar, browsers
    missing = PrivatePulseAudio.missing()
    if missing:
        raise unittest.SkipTest(missing)
    pulse = PrivatePulseAudio()
    radio = VirtualRadio(PROGRAMS.virtual, ["--audio", PrivatePulseAudio.RADIO_SINK], env=pulse.env)
    vexar = Vexar(PROGRAMS.vexar, radio, ["--web", "0", "--audio-input", PrivatePulseAudio.LINE], env=pulse.env)
    vexar.log.wait_for(r"hearing the radio on " + PrivatePulseAudio.LINE, timeout=60)
    browsers = Browsers(env=pulse.env)
    radio.panel(f"tune {ACTIVE}")
    radio.panel(f"active {ACTIVE}")


def tearDownModule():
    stop_all(browsers, vexar, radio, pulse)


def wait_until(driver, condition, what, timeout=30):
    from selenium.webdriver.support.ui import WebDriverWait
    try:
        return WebDriverWait(driver, timeout, poll_frequency=0.1).until(lambda d: condition(d))
    except Exception:
        raise AssertionError(f"{what}: not within {timeout} s; the page hears {hearing(driver)}")


def hearing(driver):
    return driver.execute_script(HEARING, TONE_HZ)


class WebAudioInBrowser(unittest.TestCase):
    def listen(self, query=""):
        driver = browsers.open(vexar.url + query)
        by_id(driver, "listen").click()
        wait_until(driver, lambda d: d.execute_script("return window.vexarAudio.framesPlayed") >= 50,
                   "the page plays the radio's sound")
        return driver

    def assert_hears_the_tone(self, driver):
        heard = wait_until(driver, lambda d: (lambda h: abs(h["hz"] - TONE_HZ) <= 2 * h["binHz"] and h)(hearing(d)),
                           "the analyser hears the tone")
        self.assertEqual(heard["state"], "running")
        return heard

    def assert_sound_follows_the_signal(self, driver):
        with_tone = self.assert_hears_the_tone(driver)
        radio.panel("active")
        try:
            wait_until(driver, lambda d: hearing(d)["toneDb"] < with_tone["toneDb"] - 30, "the tone goes with the signal")
        finally:
            radio.panel(f"active {ACTIVE}")
        self.assert_hears_the_tone(driver)

    def test_opus_where_the_browser_decodes_it(self):
        driver = browsers.open(vexar.url)
        supported = driver.execute_async_script("""const done = arguments[arguments.length - 1];
            AudioDecoder.isConfigSupported({ codec: "opus", sampleRate: 48000, numberOfChannels: 1 })
              .then((answer) => done(answer.supported), () => done(false));""")
        if not supported:
            self.skipTest("this Chromium's WebCodecs do not decode Opus")
        driver = self.listen()
        heard = hearing(driver)
        self.assertEqual((heard["format"], heard["rate"]), ("opus", 48000))
        self.assertEqual(by_id(driver, "sound-format").text, "Opus 48 kHz")
        self.assertEqual(by_id(driver, "listen").get_attribute("aria-pressed"), "true")
        self.assert_sound_follows_the_signal(driver)

    def test_plain_samples_where_opus_is_not_to_be_had(self):
        driver = self.listen("?audio=pcm")
        heard = hearing(driver)
        self.assertEqual((heard["format"], heard["rate"]), ("pcm", 16000))
        self.assertEqual(by_id(driver, "sound-format").text, "PCM 16 kHz")
        self.assert_sound_follows_the_signal(driver)

    def test_volume_and_mute_and_stop(self):
        driver = self.listen("?audio=pcm")
        self.assert_hears_the_tone(driver)
        volume = by_id(driver, "volume")
        driver.execute_script("arguments[0].value = 30; arguments[0].dispatchEvent(new Event('input'))", volume)
        self.assertAlmostEqual(hearing(driver)["gain"], 0.3, places=3)
        by_id(driver, "mute").click()
        self.assertEqual(by_id(driver, "mute").get_attribute("aria-pressed"), "true")
        self.assertEqual(hearing(driver)["gain"], 0)
        # The listener's choice outlives the page.
        driver.refresh()
        self.assertEqual(by_id(driver, "mute").get_attribute("aria-pressed"), "true")
        self.assertEqual(by_id(driver, "volume").get_attribute("value"), "30")
        by_id(driver, "listen").click()
        wait_until(driver, lambda d: d.execute_script("return window.vexarAudio.framesPlayed") >= 10, "sound again")
        self.assertEqual(hearing(driver)["gain"], 0)
        by_id(driver, "mute").click()
        self.assertAlmostEqual(hearing(driver)["gain"], 0.3, places=3)

        # Stopped: the frames stop coming, and the page says so.
        by_id(driver, "listen").click()
        self.assertEqual(by_id(driver, "listen").get_attribute("aria-pressed"), "false")
        time.sleep(0.5)
        played = hearing(driver)["played"]
        time.sleep(1)
        self.assertEqual(hearing(driver)["played"], played)
        self.assertEqual(by_id(driver, "sound-format").text, "")


if __name__ == "__main__":
    raise SystemExit(run_tests())
