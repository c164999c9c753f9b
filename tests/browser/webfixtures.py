# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program and the virtual receiver for the browser tests, and headless Chromium."""

import argparse
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests


def missing_browser():
    """What is missing to drive a real browser, or None."""
    for program in ("chromium", "chromedriver"):
        if not shutil.which(program):
            return f"{program} is not installed (Debian: chromium, chromium-driver)"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "selenium is not installed for this Python (Debian: python3-selenium)"
    return None


class LineLog:
    """A process's output, read line by line on a thread, to wait for a line."""

    def __init__(self, stream):
        self.lines = []
        self._new = queue.Queue()
        self._lock = threading.Lock()
        thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        thread.start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            line = raw.decode("utf-8", "replace").rstrip("\n")
            with self._lock:
                self.lines.append(line)
            self._new.put(line)

    def mark(self):
        with self._lock:
            return len(self.lines)

    def wait_for(self, pattern, since=0, timeout=30.0):
        """The first match of pattern in a line from index since on; raises on time-out."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            with self._lock:
                for line in self.lines[since:]:
                    found = regex.search(line)
                    if found:
                        return found
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no line matching {pattern!r} in {timeout} s; last lines:\n"
                                     + "\n".join(self.lines[-15:]))
            try:
                self._new.get(timeout=min(left, 0.2))
            except queue.Empty:
                pass


class PrivatePulseAudio:
    """A sound server of the tests' own, as tests/fixtures/PrivatePulseAudio makes it: the radio's
    speaker (a null sink) and, as the line input the program captures, its monitor remapped; and a
    second null sink, the default, where browsers play, so that what they play never reaches the
    line. env is what a program needs to use it."""

    RADIO_SINK = "vexar_radio"
    LINE = "Receiver-line"
    BROWSER_SINK = "vexar_browser"

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="vexar-pulse-")
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        socket = os.path.join(runtime, "native")
        env = dict(os.environ, HOME=self.folder, XDG_RUNTIME_DIR=runtime, PULSE_RUNTIME_PATH=runtime)
        env.pop("PULSE_SERVER", None)
        self.log = open(os.path.join(self.folder, "pulseaudio.log"), "wb")
        self.process = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "--use-pid-file=no",
             "--disallow-exit=no", "--realtime=no", "--high-priority=no", "-n", "-F", "/dev/null",
             f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1",
             f"--load=module-null-sink sink_name={self.RADIO_SINK} rate=48000 channels=1 "
             "sink_properties=device.description=Receiver-speaker",
             f"--load=module-remap-source source_name=vexar_line master={self.RADIO_SINK}.monitor channels=1 "
             f"source_properties=device.description={self.LINE}",
             f"--load=module-null-sink sink_name={self.BROWSER_SINK} rate=48000 channels=2 "
             "sink_properties=device.description=Browser-speaker"],
            stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.env = {"PULSE_SERVER": f"unix:{socket}", "PULSE_RUNTIME_PATH": runtime}
        deadline = time.monotonic() + 20
        while self.pactl("info") is None:
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("the private pulseaudio did not start")
            time.sleep(0.1)
        self.pactl("set-default-sink", self.BROWSER_SINK)

    @staticmethod
    def missing():
        """What is missing to run one, or None."""
        for program in ("pulseaudio", "pactl"):
            if not shutil.which(program):
                return f"{program} is not installed (Debian: pulseaudio, pulseaudio-utils)"
        return None

    def pactl(self, *arguments):
        done = subprocess.run(["pactl", *arguments], env=dict(os.environ, **self.env), capture_output=True)
        return done.stdout.decode() if done.returncode == 0 else None

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class VirtualRadio:
    """tools/virtual-r7000 on a pseudo-terminal, listed as a COM port; its front panel on stdin."""

    def __init__(self, program, extra=(), env=None):
        self.process = subprocess.Popen([program, "--register", *extra], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        env=dict(os.environ, **(env or {})))
        self.device = self.process.stdout.readline().decode().strip()
        self.port = self.process.stdout.readline().decode().strip()
        if not self.port.startswith("COM"):
            raise RuntimeError(f"virtual-r7000 did not register: {self.device!r} {self.port!r}")
        self.log = LineLog(self.process.stderr)

    def panel(self, command):
        self.process.stdin.write((command + "\n").encode())
        self.process.stdin.flush()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class Vexar:
    """The program without a window, serving the page, once it has found the radio."""

    def __init__(self, program, radio, options=(), env=None):
        env = dict(os.environ, **(env or {}))
        for name in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        self.process = subprocess.Popen(
            [program, "--headless", "--port", radio.port, "--rigctld", "0", *options],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        self.log = LineLog(self.process.stderr)
        self.url = self.log.wait_for(r"serving the web page on (\S+)", timeout=60).group(1)
        self.log.wait_for(r"found the radio", timeout=60)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def write_bookmarks(rows):
    """The window's bookmarks file in this run's settings folder: (name, hertz, mode, tags, note)."""
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "vexar")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "bookmarks.csv"), "w", encoding="utf-8", newline="") as file:
        file.write("Name,Frequency,Mode,Tags,Note\r\n")
        for name, hertz, mode, tags, note in rows:
            file.write(f'"{name}",{hertz},{mode},"{tags}","{note}"\r\n')


def display_text(hertz, ghz=False):
    """The window's display text for a frequency (GHz digit, MHz, kHz and 100 Hz digits)."""
    below = hertz % 1_000_000_000
    return f"{1 if ghz else 0}{below // 1_000_000:03d}.{below // 1000 % 1000:03d}.{below // 100 % 10}"


def set_frequency_frame(hertz, address="08"):
    """The set-frequency frame's bytes as the virtual receiver logs them: five BCD bytes, least
    significant first."""
    digits = f"{hertz:010d}"
    pairs = [digits[i:i + 2] for i in range(0, 10, 2)]
    return f"FE FE {address} 01 05 " + " ".join(reversed(pairs)) + " FD"


class Browsers:
    """Headless Chromium windows, each with its own profile, closed together."""

    FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--autoplay-policy=no-user-gesture-required"]

    def __init__(self, env=None):
        self.drivers = []
        self.folders = []
        self.env = env

    def open(self, url, width=1024, height=768):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        folder = tempfile.mkdtemp(prefix="vexar-chromium-")
        self.folders.append(folder)
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for flag in self.FLAGS:
            options.add_argument(flag)
        options.add_argument(f"--user-data-dir={folder}")
        options.add_argument(f"--window-size={width},{height}")
        service = Service(shutil.which("chromedriver"), env=dict(os.environ, **self.env) if self.env else None)
        driver = webdriver.Chrome(service=service, options=options)
        self.drivers.append(driver)
        driver.set_page_load_timeout(60)
        if url:
            driver.get(url)
        return driver

    def close(self):
        for driver in self.drivers:
            try:
                driver.quit()
            except Exception as error:  # a browser that died is closed already
                print(f"closing a browser: {error}", file=sys.stderr)
        for folder in self.folders:
            shutil.rmtree(folder, ignore_errors=True)


# The programs under test, from the command line of the script that runs the tests.
PROGRAMS = argparse.Namespace(vexar=None, virtual=None)


def by_id(driver, element_id):
    from selenium.webdriver.common.by import By
    return driver.find_element(By.ID, element_id)


def stop_all(*started):
    """Ends what a test module started, in the order given; what never started is None."""
    for thing in started:
        if isinstance(thing, Browsers):
            thing.close()
        elif thing is not None:
            thing.stop()


def run_tests():
    """Takes --vexar and --virtual into PROGRAMS and runs the calling script's tests; SKIP where
    there is no browser to drive."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--vexar", required=True)
    parser.add_argument("--virtual", required=True)
    args, rest = parser.parse_known_args()
    PROGRAMS.vexar, PROGRAMS.virtual = args.vexar, args.virtual
    problem = missing_browser()
    if problem:
        print(f"SKIP: {problem}")
        return SKIP
    result = unittest.main(module="__main__", argv=[sys.argv[0], "-v", *rest], exit=False).result
    return 0 if result.wasSuccessful() else 1
