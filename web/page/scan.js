// SPDX-License-Identifier: GPL-3.0-or-later
// The program's scan, started on the list the program has chosen, stopped, skipped on and locked
// out of from here; what it does as the program says it.
"use strict";

const scan = {
  state: document.getElementById("scan-state"),
  start: document.getElementById("scan-start"),
  stop: document.getElementById("scan-stop"),
  skip: document.getElementById("scan-skip"),
  lockout: document.getElementById("scan-lockout"),
};

function channelText(channel) {
  return channel.name ? `${channel.frequency} MHz (${channel.name})` : `${channel.frequency} MHz`;
}

function scanText(state) {
  if (!state.active)
    return state.message || (state.list ? `Not scanning: Start scans ${state.list}` : "Not scanning");
  if (state.state === "stopped" && state.stoppedAt)
    return `Stopped at ${channelText(state.stoppedAt)}`;
  if (state.state === "held" && state.channel)
    return `Held at ${channelText(state.channel)}`;
  if (state.state === "paused")
    return state.message || "Paused";
  return state.channel ? `Scanning ${state.list}: ${channelText(state.channel)}` : `Scanning ${state.list}`;
}

listen("scan", (state) => {
  scan.state.textContent = scanText(state);
  scan.state.classList.toggle("active", state.active);
  scan.state.parentElement.classList.toggle("scanning", state.active);
  scan.state.parentElement.hidden = false;
  scan.start.disabled = state.active;
  for (const button of [scan.stop, scan.skip, scan.lockout])
    button.disabled = !state.active;
});

scan.start.addEventListener("click", () => send({ type: "scan", do: "start" }));
scan.stop.addEventListener("click", () => send({ type: "scan", do: "stop" }));
scan.skip.addEventListener("click", () => send({ type: "scan", do: "skip" }));
scan.lockout.addEventListener("click", () => send({ type: "scan", do: "lockout" }));
