// SPDX-License-Identifier: GPL-3.0-or-later
// Vexar's browser remote: the radio's state as the program sends it, and the listener's tuning
// sent back as small JSON messages on one WebSocket. Nothing is fetched from anywhere else.
"use strict";

const page = {
  display: document.getElementById("display"),
  frequency: document.getElementById("frequency"),
  squelch: document.getElementById("squelch"),
  level: document.getElementById("level"),
  typed: document.getElementById("typed"),
  tuning: document.getElementById("tuning"),
  mode: document.getElementById("mode"),
  step: document.getElementById("step"),
  up: document.getElementById("up"),
  down: document.getElementById("down"),
  message: document.getElementById("message"),
  link: document.getElementById("link"),
};

// The radio as last told, and the digit the arrows step (the display's 1 MHz digit at first).
const radio = { ready: false, text: "", decades: [], cursor: 3 };
let socket = null;
let retryMs = 500;
let messageTimer = 0;

// What the page's other scripts (bookmarks.js, log.js, scan.js) are sent, by message type.
const handlers = new Map();
function listen(type, handler) {
  handlers.set(type, handler);
}

function send(message) {
  if (socket && socket.readyState === WebSocket.OPEN)
    socket.send(JSON.stringify(message));
}

function say(text) {
  page.message.textContent = text;
  clearTimeout(messageTimer);
  if (text)
    messageTimer = setTimeout(() => { page.message.textContent = ""; }, 6000);
}

function stepText(hertz) {
  if (hertz >= 1e6) return `${hertz / 1e6} MHz`;
  if (hertz >= 1e3) return `${hertz / 1e3} kHz`;
  return `${hertz} Hz`;
}

function steppable(cell) {
  return radio.decades[cell] !== undefined && radio.decades[cell] !== null;
}

// The display's text, one element per character cell so that the stepped digit can be marked;
// its text stays exactly what the program sent.
function showFrequency() {
  const cells = [...radio.text].map((character, cell) => {
    const span = document.createElement("span");
    span.textContent = character;
    // A simulated radio's plain number has no digit cells to mark.
    if (radio.ready && cell === radio.cursor && steppable(cell) && radio.text.length === radio.decades.length)
      span.className = "cursor";
    span.dataset.cell = cell;
    return span;
  });
  page.frequency.replaceChildren(...cells);
  const step = radio.decades[radio.cursor];
  page.step.textContent = step ? stepText(step) : "–";
}

function takeState(state) {
  radio.ready = state.ready;
  radio.text = state.frequency;
  radio.decades = state.decades || [];
  showFrequency();
  page.mode.value = state.mode || "";
  page.squelch.classList.toggle("open", state.squelch === true);
  page.squelch.title = state.squelch === null ? "No audio" : state.squelch ? "Squelch open" : "Squelch closed";
}

function take(event) {
  // The radio's sound and what the program says of it belong to audio.js.
  if (typeof event.data !== "string") {
    window.vexarAudio?.takeFrame(event.data);
    return;
  }
  let message;
  try {
    message = JSON.parse(event.data);
  } catch {
    return;
  }
  if (message.type === "state")
    takeState(message);
  else if (message.type === "level")
    page.level.value = message.db;
  else if (message.type === "error")
    say(message.text);
  else if (message.type === "audio")
    window.vexarAudio?.takeNotice(message);
  else if (handlers.has(message.type))
    handlers.get(message.type)(message);
}

function connect() {
  const scheme = location.protocol === "https:" ? "wss:" : "ws:";
  socket = new WebSocket(`${scheme}//${location.host}/socket`);
  socket.binaryType = "arraybuffer";
  socket.addEventListener("open", () => {
    retryMs = 500;
    window.vexarAudio?.connected();
    page.link.textContent = "connected";
    page.link.classList.add("up");
  });
  socket.addEventListener("message", take);
  socket.addEventListener("close", (event) => {
    page.link.textContent = event.reason ? `disconnected: ${event.reason}` : "disconnected: trying again";
    page.link.classList.remove("up");
    socket = null;
    setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, 10000);
  });
}

function stepBy(count) {
  const decade = radio.decades[radio.cursor];
  if (radio.ready && decade)
    send({ type: "step", hertz: count * decade });
}

function moveCursor(direction) {
  for (let cell = radio.cursor + direction; cell >= 0 && cell < radio.decades.length; cell += direction) {
    if (steppable(cell)) {
      radio.cursor = cell;
      showFrequency();
      return;
    }
  }
}

// Keys tune wherever the listener is not typing: up and down step, left and right pick the digit.
function key(event) {
  // The lists below the receiver take their own keys.
  const typing = event.target === page.typed || event.target === page.mode || event.target.closest(".lists");
  if (typing || event.altKey || event.ctrlKey || event.metaKey)
    return;
  const moves = { ArrowUp: () => stepBy(1), ArrowDown: () => stepBy(-1), PageUp: () => stepBy(10),
                  PageDown: () => stepBy(-10), ArrowLeft: () => moveCursor(-1), ArrowRight: () => moveCursor(1) };
  const move = moves[event.key];
  if (!move)
    return;
  event.preventDefault();
  move();
}

// One step per notch of the wheel, whatever unit the browser counts in; a touchpad's small
// movements add up to notches.
let wheelRest = 0;
function wheel(event) {
  event.preventDefault();
  const notch = event.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? 100 : event.deltaMode === WheelEvent.DOM_DELTA_LINE ? 3 : 1;
  wheelRest += event.deltaY / notch;
  const notches = Math.trunc(wheelRest);
  if (!notches)
    return;
  wheelRest -= notches;
  stepBy(-notches);
}

function pickDigit(event) {
  const cell = Number(event.target.dataset.cell);
  if (Number.isInteger(cell) && steppable(cell)) {
    radio.cursor = cell;
    showFrequency();
  }
}

page.tuning.addEventListener("submit", (event) => {
  event.preventDefault();
  const text = page.typed.value.trim();
  if (!text)
    return;
  send({ type: "typed", text });
  page.typed.select();
});
page.mode.addEventListener("change", () => {
  if (page.mode.value)
    send({ type: "mode", mode: page.mode.value });
});
page.up.addEventListener("click", () => stepBy(1));
page.down.addEventListener("click", () => stepBy(-1));
page.display.addEventListener("wheel", wheel, { passive: false });
page.display.addEventListener("click", pickDigit);
document.addEventListener("keydown", key);
window.vexarRemote = { send, say };
connect();
