// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's sound in the page: binary frames on the page's WebSocket (an eight-byte header:
// format, 0, sample rate in hundreds of hertz, sequence number; then an Opus packet or 16-bit
// little-endian samples), decoded with WebCodecs where it decodes Opus, else asked for as plain
// samples, and played through a short jitter buffer of scheduled Web Audio buffers.
"use strict";

(() => {
  const controls = {
    listen: document.getElementById("listen"),
    mute: document.getElementById("mute"),
    volume: document.getElementById("volume"),
    format: document.getElementById("sound-format"),
  };
  const Opus = 1;
  const Pcm = 2;
  const HeaderBytes = 8;
  // How far ahead of the speaker the frames are scheduled: enough to ride out a late frame or
  // two, short enough that the sound follows the dial. A frame that comes when the buffer runs
  // lower than MinLead restarts it at TargetLead. Frames that come in a burst push the lead up,
  // and a plain schedule would keep that delay for good: beyond TargetLead + Slack they play a
  // little fast (CatchUpRate, a pitch change few notice on a receiver's audio) until the lead is
  // back, and one that would lie beyond MaxLead is dropped (a busy computer's audio clock can
  // fall behind by more than the faster playing makes up).
  const TargetLead = 0.06;
  const MinLead = 0.01;
  const Slack = 0.03;
  const MaxLead = 0.15;
  const CatchUpRate = 1.03;
  // ?audio=pcm asks for plain samples even where Opus would work.
  const forcePcm = new URLSearchParams(location.search).get("audio") === "pcm";

  // Also what tests look at: analyser hears every frame played, before volume and mute.
  const audio = {
    context: null,
    analyser: null,
    gain: null,
    decoder: null,
    wanted: false,
    listening: false,
    format: "",
    rate: 0,
    nextTime: 0,
    lastSequence: -1,
    framesPlayed: 0,
    framesLost: 0,
    framesDropped: 0,
    underruns: 0,
  };

  function remote() {
    return window.vexarRemote;
  }

  function setUp() {
    if (audio.context)
      return;
    const context = new AudioContext({ latencyHint: "interactive" });
    audio.analyser = context.createAnalyser();
    audio.analyser.fftSize = 8192;
    audio.analyser.smoothingTimeConstant = 0;
    audio.gain = context.createGain();
    audio.analyser.connect(audio.gain);
    audio.gain.connect(context.destination);
    audio.context = context;
    applyVolume();
  }

  async function opusDecodes() {
    if (forcePcm || typeof AudioDecoder === "undefined" || typeof EncodedAudioChunk === "undefined")
      return false;
    try {
      const support = await AudioDecoder.isConfigSupported({ codec: "opus", sampleRate: 48000, numberOfChannels: 1 });
      return support.supported === true;
    } catch {
      return false;
    }
  }

  function makeDecoder() {
    const decoder = new AudioDecoder({
      output: (data) => {
        const samples = new Float32Array(data.numberOfFrames);
        data.copyTo(samples, { planeIndex: 0, format: "f32-planar" });
        const rate = data.sampleRate;
        data.close();
        play(samples, rate);
      },
      // A decoder that fails hands over to plain samples rather than leave the listener in silence.
      error: () => {
        audio.decoder = null;
        if (audio.wanted)
          ask("pcm");
      },
    });
    decoder.configure({ codec: "opus", sampleRate: 48000, numberOfChannels: 1 });
    return decoder;
  }

  function ask(format) {
    remote()?.send({ type: "audio", on: true, format });
  }

  async function start() {
    audio.wanted = true;
    setUp();
    showControls();
    await audio.context.resume();
    const opus = await opusDecodes();
    if (opus && !audio.decoder)
      audio.decoder = makeDecoder();
    audio.nextTime = 0;
    audio.lastSequence = -1;
    ask(opus ? "opus" : "pcm");
  }

  function stop() {
    audio.wanted = false;
    audio.listening = false;
    remote()?.send({ type: "audio", on: false });
    showControls();
  }

  function play(samples, rate) {
    if (!audio.listening || !audio.context)
      return;
    const context = audio.context;
    const now = context.currentTime;
    const lead = audio.nextTime - now;
    if (lead < MinLead) {
      if (audio.nextTime)
        ++audio.underruns;
      audio.nextTime = now + TargetLead;
    } else if (lead > MaxLead) {
      ++audio.framesDropped;
      return;
    }
    const buffer = context.createBuffer(1, samples.length, rate);
    buffer.copyToChannel(samples, 0);
    const source = context.createBufferSource();
    source.buffer = buffer;
    const speed = lead > TargetLead + Slack ? CatchUpRate : 1;
    source.playbackRate.value = speed;
    source.connect(audio.analyser);
    source.start(audio.nextTime);
    audio.nextTime += buffer.duration / speed;
    ++audio.framesPlayed;
  }

  audio.takeFrame = (bytes) => {
    if (!audio.listening || bytes.byteLength <= HeaderBytes)
      return;
    const header = new DataView(bytes, 0, HeaderBytes);
    const format = header.getUint8(0);
    const rate = header.getUint16(2) * 100;
    const sequence = header.getUint32(4);
    if (audio.lastSequence >= 0 && sequence > audio.lastSequence + 1)
      audio.framesLost += sequence - audio.lastSequence - 1;
    audio.lastSequence = sequence;
    if (format === Opus && audio.decoder && audio.decoder.state === "configured") {
      audio.decoder.decode(new EncodedAudioChunk({ type: "key", timestamp: sequence * 20000,
                                                   data: new Uint8Array(bytes, HeaderBytes) }));
    } else if (format === Pcm) {
      const count = (bytes.byteLength - HeaderBytes) / 2;
      const view = new DataView(bytes, HeaderBytes);
      const samples = new Float32Array(count);
      for (let i = 0; i < count; ++i)
        samples[i] = view.getInt16(2 * i, true) / 32768;
      play(samples, rate);
    }
  };

  // {"type":"audio","on":true,"format":"opus","rate":48000} or {"type":"audio","on":false}, with a
  // reason when the program decided it (this browser fell behind, the radio has no audio).
  audio.takeNotice = (message) => {
    audio.listening = message.on === true && audio.wanted;
    if (message.on) {
      audio.format = message.format;
      audio.rate = message.rate;
    } else {
      audio.wanted = false;
      audio.format = "";
    }
    if (message.reason)
      remote()?.say(message.reason);
    showControls();
  };

  // A socket opened again after a break: the sound goes on if it was on.
  audio.connected = () => {
    audio.listening = false;
    if (audio.wanted)
      start();
  };

  function applyVolume() {
    const muted = controls.mute.getAttribute("aria-pressed") === "true";
    if (audio.gain)
      audio.gain.gain.value = muted ? 0 : Number(controls.volume.value) / 100;
  }

  function showControls() {
    controls.listen.setAttribute("aria-pressed", String(audio.wanted));
    controls.listen.textContent = audio.wanted ? "Stop sound" : "Listen";
    controls.format.textContent = audio.listening
      ? `${audio.format === "opus" ? "Opus" : "PCM"} ${audio.rate / 1000} kHz` : "";
  }

  // The listener's volume and mute outlive the page.
  function remembered() {
    try {
      const volume = localStorage.getItem("vexar.volume");
      if (volume !== null)
        controls.volume.value = volume;
      controls.mute.setAttribute("aria-pressed", String(localStorage.getItem("vexar.muted") === "true"));
    } catch {
      // Storage refused (a private window): the defaults hold.
    }
  }

  function remember() {
    try {
      localStorage.setItem("vexar.volume", controls.volume.value);
      localStorage.setItem("vexar.muted", controls.mute.getAttribute("aria-pressed"));
    } catch {
      // As above.
    }
  }

  controls.listen.addEventListener("click", () => (audio.wanted ? stop() : start()));
  controls.mute.addEventListener("click", () => {
    const muted = controls.mute.getAttribute("aria-pressed") !== "true";
    controls.mute.setAttribute("aria-pressed", String(muted));
    applyVolume();
    remember();
  });
  controls.volume.addEventListener("input", () => {
    applyVolume();
    remember();
  });
  remembered();
  showControls();
  window.vexarAudio = audio;
})();
