#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""web-bench: the browser remote against the virtual receiver, on a private PulseAudio.

  (a) command latency: an arrow key in the page (headless Chromium, driven by selenium) to the
      set-frequency frame heard by the virtual receiver;
  (b) sound latency: the virtual receiver's tone switched on to the page's analyser hearing it;
  (c) twenty listeners: twenty WebSocket clients of this script speaking the page's protocol (the
      state, then {"type":"audio","on":true}: Opus) for 30 s: Vexar's CPU, and a tuning step's
      round trip (a step sent on another socket until the state shows it) with them and without.

Times come from one clock: the page's performance.timeOrigin + now(), the virtual receiver's
log stamps and this script's time.time() are all the system's wall clock. Each figure is printed
with the load average at its end, as a Markdown table.

  web_bench.py --vexar build-rel/app/vexar --virtual build-rel/tools/virtual-r7000/virtual-r7000
"""

import argparse
import base64
import datetime
import json
import os
import re
import selectors
import shutil
import socket
import statistics
import struct
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
from webfixtures import Browsers, PrivatePulseAudio, Vexar, VirtualRadio, missing_browser  # noqa: E402

ACTIVE = 145_000_000
LISTENERS = 20


def load_average():
    with open("/proc/loadavg") as file:
        return " ".join(file.read().split()[:3])


def log_time(line):
    """The wall-clock time of a virtual-r7000 log line (HH:mm:ss.zzz, local time)."""
    stamp = datetime.datetime.strptime(line[:12], "%H:%M:%S.%f").time()
    return datetime.datetime.combine(datetime.date.today(), stamp).timestamp()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def median_and_worst(values):
    return f"{statistics.median(values):.1f}", f"{max(values):.1f}"


class PageSocket:
    """The page's WebSocket as this script speaks it: masked text out, frames in."""

    def __init__(self, url):
        host, port = re.match(r"https?://([^:/]+):(\d+)/", url).groups()
        self.sock = socket.create_connection((host, int(port)))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /socket HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
                           f"Origin: http://{host}:{port}\r\n\r\n").encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self.buffer += self.sock.recv(4096)
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError(f"the socket was refused: {head!r}")
        self.frames = 0
        # Binary payloads kept here when a list is put in place of None.
        self.kept = None

    def send(self, message):
        payload = json.dumps(message).encode()
        mask = os.urandom(4)
        masked = bytes(byte ^ mask[i % 4] for i, byte in enumerate(payload))
        self.sock.sendall(bytes([0x81, 0x80 | len(payload)]) + mask + masked)

    def take(self):
        """Reads what has come; the text messages in it, binary ones counted."""
        data = self.sock.recv(1 << 16)
        if not data:
            raise RuntimeError("the server closed the socket")
        self.buffer += data
        texts = []
        while len(self.buffer) >= 2:
            opcode, length = self.buffer[0] & 0x0F, self.buffer[1] & 0x7F
            start = 2
            if length == 126:
                if len(self.buffer) < 4:
                    break
                length, start = struct.unpack(">H", self.buffer[2:4])[0], 4
            elif length == 127:
                if len(self.buffer) < 10:
                    break
                length, start = struct.unpack(">Q", self.buffer[2:10])[0], 10
            if len(self.buffer) < start + length:
                break
            payload, self.buffer = self.buffer[start:start + length], self.buffer[start + length:]
            if opcode == 1:
                texts.append(json.loads(payload))
            elif opcode == 2:
                self.frames += 1
                if self.kept is not None:
                    self.kept.append((time.time(), payload))
        return texts

    def close(self):
        self.sock.close()


class Bench:
    def __init__(self, vexar_program, virtual_program):
        self.pulse = PrivatePulseAudio()
        self.radio = VirtualRadio(virtual_program, ["--audio", PrivatePulseAudio.RADIO_SINK], env=self.pulse.env)
        self.vexar = Vexar(vexar_program, self.radio, ["--web", "0", "--audio-input", PrivatePulseAudio.LINE],
                           env=self.pulse.env)
        self.vexar.log.wait_for(r"hearing the radio on " + PrivatePulseAudio.LINE, timeout=60)
        self.browsers = Browsers(env=self.pulse.env)
        self.radio.panel(f"tune {ACTIVE}")
        self.rows = []

    def close(self):
        self.browsers.close()
        self.vexar.stop()
        self.radio.stop()
        self.pulse.stop()

    def row(self, *cells):
        self.rows.append(cells)
        print(" | ".join(str(cell) for cell in cells), file=sys.stderr, flush=True)

    def command_latency(self, presses):
        from selenium.webdriver.common.keys import Keys
        driver = self.browsers.open(self.vexar.url)
        self.radio.panel(f"tune {ACTIVE}")
        driver.execute_script("""window.benchKeys = [];
            window.addEventListener("keydown", () => window.benchKeys.push(performance.timeOrigin + performance.now()),
                                    { capture: true });""")
        display = driver.find_element("id", "display")
        driver.execute_script("arguments[0].focus()", display)
        time.sleep(1)
        latencies = []
        for press in range(presses):
            mark = self.radio.log.mark()
            display.send_keys(Keys.ARROW_UP if press % 2 == 0 else Keys.ARROW_DOWN)
            heard = self.radio.log.wait_for(r"in\s+FE FE 08 \w\w 05 ", since=mark, timeout=10)
            line = next(line for line in self.radio.log.lines[mark:] if heard.group(0) in line)
            key_ms = driver.execute_script("return window.benchKeys[window.benchKeys.length - 1]")
            latencies.append(log_time(line) * 1000 - key_ms)
            time.sleep(0.4)
        # The virtual receiver takes the controller's bytes as they come: no line time to take off.
        self.row("(a) arrow key in the page to the set-frequency frame at the radio", presses,
                 *median_and_worst(latencies), "≤ 10", load_average())

    def sound_latency(self, openings):
        driver = self.browsers.open(self.vexar.url)
        self.radio.panel(f"tune {ACTIVE}")
        self.radio.panel("active")
        driver.find_element("id", "listen").click()
        time.sleep(3)
        latencies = []
        for _ in range(openings):
            self.radio.panel("active")
            time.sleep(1.2)
            driver.execute_script("""const sound = window.vexarAudio;
                const samples = new Float32Array(sound.analyser.fftSize);
                window.benchHeard = 0;
                clearInterval(window.benchWatch);
                // The newest 10 ms the analyser holds: the tone is at -10 dBFS, the hiss near -66.
                window.benchWatch = setInterval(() => {
                  sound.analyser.getFloatTimeDomainData(samples);
                  let sum = 0;
                  const count = Math.round(sound.context.sampleRate / 100);
                  for (let i = samples.length - count; i < samples.length; ++i) sum += samples[i] * samples[i];
                  if (Math.sqrt(sum / count) > 0.05) {
                    window.benchHeard = performance.timeOrigin + performance.now();
                    clearInterval(window.benchWatch);
                  }
                }, 2);""")
            mark = self.radio.log.mark()
            self.radio.panel(f"active {ACTIVE}")
            logged = self.radio.log.wait_for(r"^\S+ panel: active \d+", since=mark, timeout=10)
            deadline = time.monotonic() + 10
            heard = 0
            while not heard and time.monotonic() < deadline:
                time.sleep(0.05)
                heard = driver.execute_script("return window.benchHeard")
            if not heard:
                raise RuntimeError("the page never heard the tone: " + str(driver.execute_script(
                    "const a = window.vexarAudio; return [a.format, a.framesPlayed, a.listening, a.context.state,"
                    " document.getElementById('message').textContent]")))
            latencies.append(heard - log_time(logged.group(0)) * 1000)
        fmt = driver.execute_script("return window.vexarAudio.format")
        self.row(f"(b) tone switched on at the radio to the page's analyser hearing it ({fmt})", openings,
                 *median_and_worst(latencies), "≤ 250", load_average())
        driver.find_element("id", "listen").click()

        # The program's part of it: the same to the first frame holding the tone on a socket of this
        # script (plain samples, so that the tone is seen without a decoder).
        client = PageSocket(self.vexar.url)
        client.send({"type": "audio", "on": True, "format": "pcm"})
        server = []
        for _ in range(openings):
            self.radio.panel("active")
            time.sleep(1.2)
            # What came during the silence is read and forgotten.
            client.sock.setblocking(False)
            try:
                while True:
                    client.take()
            except BlockingIOError:
                pass
            client.sock.setblocking(True)
            client.kept = []
            mark = self.radio.log.mark()
            self.radio.panel(f"active {ACTIVE}")
            logged = self.radio.log.wait_for(r"^\S+ panel: active \d+", since=mark, timeout=10)
            arrived = None
            while arrived is None:
                client.take()
                for at, payload in client.kept:
                    samples = struct.unpack(f"<{(len(payload) - 8) // 2}h", payload[8:])
                    if max(abs(sample) for sample in samples) > 3000:
                        arrived = at
                        break
            server.append((arrived - log_time(logged.group(0))) * 1000)
        client.close()
        self.row("(b) of which: tone switched on to the first frame holding it leaving Vexar (PCM)", openings,
                 *median_and_worst(server), "", load_average())

    def steps(self, count):
        """A tuning step's round trip: sent on a socket of its own until the state shows it."""
        tuner = PageSocket(self.vexar.url)
        tuner.sock.settimeout(10)
        state = None
        while state is None:
            state = next((m for m in tuner.take() if m["type"] == "state"), None)
        hertz = state["hertz"]
        times = []
        for step in range(count):
            delta = 1000 if step % 2 == 0 else -1000
            hertz += delta
            start = time.monotonic()
            tuner.send({"type": "step", "hertz": delta})
            seen = []
            while not any(m["type"] == "state" and m["hertz"] == hertz for m in seen[-5:]):
                if time.monotonic() - start > 10:
                    raise RuntimeError(f"no state at {hertz} Hz after a step; last messages: {seen[-5:]}")
                seen += tuner.take()
            times.append((time.monotonic() - start) * 1000)
            time.sleep(0.1)
        tuner.close()
        return times

    def listeners(self, seconds, steps, blocks=4):
        self.radio.panel(f"tune {ACTIVE}")
        self.radio.panel(f"active {ACTIVE}")
        pid = self.vexar.process.pid

        def connect():
            clients = [PageSocket(self.vexar.url) for _ in range(LISTENERS)]
            selector = selectors.DefaultSelector()
            for client in clients:
                client.send({"type": "audio", "on": True})
                selector.register(client.sock, selectors.EVENT_READ, client)
            done = threading.Event()

            def pump():
                while not done.is_set():
                    for key, _ in selector.select(timeout=0.05):
                        key.data.take()

            reader = threading.Thread(target=pump, daemon=True)
            reader.start()
            return clients, done, reader

        def disconnect(clients, done, reader):
            done.set()
            reader.join()
            for client in clients:
                client.close()

        # The CPU and the frames, over seconds with the listeners served.
        clients, done, reader = connect()
        time.sleep(3)
        frames_before = sum(client.frames for client in clients)
        cpu_before, wall_before = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - wall_before
        cpu = (cpu_seconds(pid) - cpu_before) / elapsed * 100
        frames = (sum(client.frames for client in clients) - frames_before) / LISTENERS / elapsed
        disconnect(clients, done, reader)
        self.row(f"(c) Vexar's CPU, {LISTENERS} listeners (Opus) for {seconds} s, % of a core", 1, f"{cpu:.1f}", "",
                 "≤ 10", load_average())
        self.row("(c) frames a second each listener received (50 sent)", LISTENERS, f"{frames:.1f}", "", "50",
                 load_average())

        # Tuning steps without and with the listeners, by turns, so that the machine's other load
        # weighs on both alike.
        without, loaded = [], []
        for _ in range(blocks):
            without += self.steps(steps // blocks)
            served = connect()
            time.sleep(1)
            loaded += self.steps(steps // blocks)
            disconnect(*served)
        ratio = statistics.median(loaded) / statistics.median(without)
        self.row("(c) tuning step round trip, no listener", len(without), *median_and_worst(without), "",
                 load_average())
        self.row(f"(c) tuning step round trip, {LISTENERS} listeners", len(loaded), *median_and_worst(loaded), "",
                 load_average())
        self.row(f"(c) ratio of the medians, {LISTENERS} listeners to none", 1, f"{ratio:.3f}", "", "≤ 1.05",
                 load_average())

    def table(self):
        lines = ["| Measure | Runs | Median (ms, or as named) | Worst | Goal | Load average (1, 5, 15 min) |",
                 "|---|---:|---:|---:|---|---|"]
        lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in self.rows]
        return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vexar", required=True)
    parser.add_argument("--virtual", required=True)
    parser.add_argument("--presses", type=int, default=40)
    parser.add_argument("--openings", type=int, default=20)
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--steps", type=int, default=80)
    args = parser.parse_args()
    problem = missing_browser()
    if problem:
        sys.exit(f"web-bench: {problem}")
    # Settings folders of the bench's own: the virtual receiver lists its port in the settings.
    scratch = tempfile.mkdtemp(prefix="vexar-web-bench-")
    for name in ("XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"):
        os.environ[name] = os.path.join(scratch, name.lower())
        os.mkdir(os.environ[name], 0o700)
    bench = Bench(args.vexar, args.virtual)
    try:
        bench.command_latency(args.presses)
        bench.sound_latency(args.openings)
        bench.listeners(args.seconds, args.steps)
    finally:
        bench.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print(bench.table())


if __name__ == "__main__":
    main()
