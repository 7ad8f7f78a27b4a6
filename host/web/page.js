// The page around the show: the sound (an audio worklet fed through its
// port), the picture (a 320x200 canvas that the browser scales up), the
// control bar, the song's rows, the keys, the mouse and the fingers, the
// notices, the address, the phone's media controls and what the page shows
// of itself in document.body.dataset. The show (daybreak.js) calls
// Module.page; what a key, a click or a tap asks for, and when the bar
// shows, the show decides (page_face.cpp).
'use strict';

const Width = 320;
const Height = 200;
const Rate = 44100;

// The site's files by their names of this build (the script's data-
// attributes); the one-file page has none, and carries the wasm and the
// worklet inside itself instead.
const Files = { ...document.currentScript.dataset };
const Inline = Files.show ? null : {
  wasm: Uint8Array.from(atob(document.getElementById('inline-wasm').textContent), (c) => c.charCodeAt(0)),
  sound: document.getElementById('inline-sound').textContent,
};

// The address's own options; every other one belongs to someone else (a
// site's tag on a link it passed on) and is left as it is.
const OwnOptions = ['seed', 'from', 'to', 'speed', 'loop'];

function optionName(part) {
  try {
    return decodeURIComponent(part.split('=')[0].replace(/\+/g, ' '));
  } catch (e) {
    return part;
  }
}

// The address's options as written, name=value each, but for the page's own.
function foreignOptions(search) {
  return search.replace(/^\?/, '').split('&').filter((part) => part && !OwnOptions.includes(optionName(part)));
}

// A value in the address as typed: a time keeps its colon.
function addressValue(text) {
  return encodeURIComponent(text).replace(/%3A/gi, ':');
}

// One of the page's own options as the address holds it (name=value), or undefined.
function ownOption(search, name) {
  const part = search.replace(/^\?/, '').split('&').find((p) => optionName(p) === name);
  return part && part.replace(/%3A/gi, ':');
}

// The paces as the speed button shows them.
const SpeedLabels = { 0.25: '\u00bc\u00d7', 0.5: '\u00bd\u00d7', 1: '1\u00d7', 2: '2\u00d7' };

// Seconds as m:ss, for what a screen reader says of the seek bar.
function minutes(seconds) {
  const s = Math.floor(seconds);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

// A moment of silence as a WAV file (16-bit mono), in a data: address,
// which the media element may go on loading as long as it likes.
function silence(frames) {
  const wav = new DataView(new ArrayBuffer(44 + 2 * frames));
  const text = (at, word) => [...word].forEach((c, i) => wav.setUint8(at + i, c.charCodeAt(0)));
  text(0, 'RIFF');
  wav.setUint32(4, 36 + 2 * frames, true);
  text(8, 'WAVEfmt ');
  [[16, 16, 4], [20, 1, 2], [22, 1, 2], [24, Rate, 4], [28, 2 * Rate, 4], [32, 2, 2], [34, 16, 2]]
    .forEach(([at, value, size]) => (size === 4 ? wav.setUint32(at, value, true) : wav.setUint16(at, value, true)));
  text(36, 'data');
  wav.setUint32(40, 2 * frames, true);
  return `data:audio/wav;base64,${btoa(String.fromCharCode(...new Uint8Array(wav.buffer)))}`;
}

// The worklet plays what it is given; the frames it has played are the
// play clock. A jump starts a new segment, so that no count from before it
// is taken for one after. The audio context is made as soon as the page
// knows that the browser lets sound start by itself, else inside the
// user's first gesture, as iOS asks.
class Sound {
  constructor() {
    // A worklet needs a secure context (https or localhost): elsewhere the
    // show runs silently on the page's clock. A page opened from a file
    // fetches nothing.
    this.usable = !!(window.AudioContext && window.AudioWorkletNode) && (!!Inline || location.protocol !== 'file:');
    this.node = null;
    this.context = null;
    this.segment = 0;
    this.start = 0;     // play seconds at the segment's start
    this.played = 0;    // frames of the segment played
    this.pending = [];  // what the show queued before the worklet was there
    this.paused = false;
    this.asking = false;   // whether the browser lets it start unasked, until it answers
    this.onchange = () => {};
    this.source = null;   // the worklet's code
  }

  // The worklet's code on its way, and the question whether sound may
  // start unasked: a media element playing a moment of silence answers it.
  // An audio context made to find out would hold the page's thread for tens
  // of milliseconds, as the first one readies the browser's audio, which
  // the media element does off that thread; its own set-up is a task of
  // its own.
  prepare() {
    if (!this.usable || this.source) return;
    this.source = Inline ? Promise.resolve(Inline.sound) : fetch(Files.sound).then((r) => r.text());
    this.source.catch(() => {});   // told when the sound opens
    if (!window.Audio) {
      this.startUnasked();
      return;
    }
    this.asking = true;
    setTimeout(() => {
      // The context, once it may start, is made in a task of its own too.
      const unasked = () => new Promise((resolve) => setTimeout(resolve)).then(() => this.startUnasked());
      new Audio(silence(441)).play()
        .then(unasked, (e) => (e.name === 'NotAllowedError' ? null : unasked()))
        .finally(() => {
          this.asking = false;
          this.onchange();
        });
    });
  }

  // Where the browser lets sound start by itself; unless a gesture came first.
  startUnasked() {
    if (this.context) return;
    const context = new AudioContext({ sampleRate: Rate, latencyHint: 'interactive' });
    if (context.state === 'running') this.open(context);
    else context.close();
  }

  // Inside a click, a tap or a key: made and resumed there and then.
  begin() {
    if (!this.usable || this.context) {
      if (this.context && this.context.state !== 'running') this.context.resume();
      return;
    }
    this.prepare();
    // iOS plays a page's sound with the silent switch on only as playback.
    if (navigator.audioSession) navigator.audioSession.type = 'playback';
    const context = new AudioContext({ sampleRate: Rate, latencyHint: 'interactive' });
    context.resume();
    this.open(context);
  }

  async open(context) {
    this.context = context;
    context.onstatechange = () => this.onchange();
    try {
      // From a data: address, which a page opened from a file may load too.
      const text = new TextEncoder().encode(await this.source);
      await context.audioWorklet.addModule(`data:text/javascript;base64,${btoa(String.fromCharCode(...text))}`);
      this.node = new AudioWorkletNode(context, 'show-sound',
        { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
    } catch (e) {
      page.stopped(`The sound could not start: ${e}`);
      return;
    }
    // The level is set after the worklet, so the samples stay the show's.
    this.gain = new GainNode(context, { gain: this.gainWanted ?? 1 });
    this.node.connect(this.gain).connect(context.destination);
    this.node.port.onmessage = (e) => {
      if (e.data.segment === this.segment) this.played = e.data.played;
    };
    this.node.port.postMessage({ segment: this.segment });
    this.node.port.postMessage({ paused: this.paused });
    for (const samples of this.pending) this.queue(samples);
    this.pending = [];
    this.onchange();
  }

  // 0: no sound, 1: waiting for the user or the worklet, 2: running (as page_calls.h has it).
  state() { return !this.usable ? 0 : this.node && this.context.state === 'running' ? 2 : 1; }
  // Whether only a click, a tap or a key can start it.
  waitsForUser() { return this.usable && (!this.context || this.context.state !== 'running'); }
  name() { return !this.usable ? 'none' : this.context ? this.context.state : 'suspended'; }
  clock() { return this.start + this.played / Rate; }
  latency() { return this.context ? (this.context.baseLatency || 0) + (this.context.outputLatency || 0) : 0; }
  queue(samples) {
    if (this.node) this.node.port.postMessage({ samples }, [samples.buffer]);
    else this.pending.push(samples);
  }
  jump() {
    this.start = this.clock();
    this.played = 0;
    ++this.segment;
    this.pending = [];
    if (this.node) this.node.port.postMessage({ segment: this.segment });
    return this.start;
  }
  pause(paused) {
    this.paused = paused;
    if (this.node) this.node.port.postMessage({ paused });
  }
  level(gain) {
    this.gainWanted = gain;
    if (this.gain) this.gain.gain.setTargetAtTime(gain, this.context.currentTime, 0.01);
  }
}

// The frame at its own 320x200, which the browser scales to the picture's
// size (sharply: image-rendering: pixelated); the status line likewise.
// Drawn through an OffscreenCanvas where the browser has one, whose frames
// go to the compositor without a paint of the page each time.
class Screen {
  constructor(canvas, strip) {
    this.canvas = canvas;
    this.offscreen = canvas.transferControlToOffscreen ? canvas.transferControlToOffscreen() : null;
    this.context = (this.offscreen || canvas).getContext('2d', { alpha: false });
    this.image = this.context.createImageData(Width, Height);
    this.strip = strip;
    // The first picture put costs a canvas its set-up: a black one in a
    // task of its own, long before the show's first, and the status line's
    // context made.
    setTimeout(() => {
      this.context.putImageData(this.image, 0, 0);
      this.strip.getContext('2d');
    });
  }
  draw(rgba) {
    this.image.data.set(rgba);
    this.context.putImageData(this.image, 0, 0);
  }
  // The status line in the intro's font (ARGB from the show), a canvas of
  // its own over the picture, never in the frame.
  status(argb, width, height) {
    this.stripArgb = argb.slice();
    if (this.strip.width !== width || this.strip.height !== height) {
      this.strip.width = width;
      this.strip.height = height;
      this.stripImage = this.strip.getContext('2d').createImageData(width, height);
      this.placeStrip();
    }
    if (!this.strip.hidden) this.paintStrip();
  }
  paintStrip() {
    const argb = this.stripArgb;
    if (!argb) return;
    const data = this.stripImage.data;
    for (let i = 0; i < argb.length; i++) {
      const v = argb[i];
      data[4 * i] = v >>> 16 & 255;
      data[4 * i + 1] = v >>> 8 & 255;
      data[4 * i + 2] = v & 255;
      data[4 * i + 3] = v >>> 24;
    }
    this.strip.getContext('2d').putImageData(this.stripImage, 0, 0);
  }
  // At the bottom left, blown up by the window's whole factor for a picture
  // of this size in device pixels; what lies beyond the picture is cut.
  // Only while it shows: the picture's size it reads costs a layout.
  placeStrip() {
    if (!Module.calledRun || !this.strip.width || this.strip.hidden) return;
    const ratio = window.devicePixelRatio || 1;
    const k = Module._web_status_scale(Math.round(this.canvas.clientWidth * ratio),
      Math.round(this.canvas.clientHeight * ratio), Math.max(1, Math.round(ratio)));
    this.strip.style.width = `${this.strip.width * k / ratio}px`;
    this.strip.style.height = `${this.strip.height * k / ratio}px`;
  }
  toggleStatus() {
    this.strip.hidden = !this.strip.hidden;
    this.placeStrip();
    if (!this.strip.hidden) this.paintStrip();
  }
  screenshot(name) {
    const png = this.offscreen ? this.offscreen.convertToBlob({ type: 'image/png' })
      : new Promise((resolve) => this.canvas.toBlob(resolve, 'image/png'));
    png.then((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      URL.revokeObjectURL(link.href);
    });
  }
}

// The control bar as the show has it: the play button, the time, the step,
// share, loop, the song's rows, a toggle for each of its channels, sound,
// full screen and the seek bar with the steps' marks, which is a slider for
// the keyboard and for screen readers. The show tells it what to say all
// the while; it is drawn while it shows or holds the keyboard's focus, and
// the slider's values follow by the second.
class Bar {
  constructor(element) {
    this.element = element;
    this.find = (control) => element.querySelector(`[data-control="${control}"]`);
    this.time = element.querySelector('#time');
    this.step = element.querySelector('#step');
    this.level = element.querySelector('#level');
    this.played = element.querySelector('#played');
    this.knob = element.querySelector('#knob');
    this.markList = element.querySelector('#marks');
    this.label = element.querySelector('#hover');
    this.labelText = element.querySelector('#hover-text');
    this.preview = element.querySelector('[data-control="preview"]');
    this.range = element.querySelector('#range');
    this.rangeStart = element.querySelector('#range-start');
    this.shared = element.querySelector('#shared');
    this.seek = this.find('seek');
    this.channels = [1, 2, 3, 4].map((c) => this.find(`channel-${c}`));
    this.view = null;
    this.drawn = null;
    element.addEventListener('focusin', () => this.draw());
  }
  show(shown) {
    document.body.dataset.controls = shown ? 'shown' : 'hidden';
    if (shown) this.draw();
  }
  set(view) {
    const before = this.view;
    this.view = view;
    this.dataset(view);
    if (document.body.dataset.controls === 'shown' || this.element.contains(document.activeElement)) this.draw();
    else this.sliderSoon();
    if (!before || before.paused !== view.paused || before.step !== view.step ||
        Math.abs(view.seconds - before.seconds) > 0.5) page.playingSoon(view);
  }
  draw() {
    const view = this.view;
    if (!view || view === this.drawn) return;
    this.drawn = view;
    // The show's length gives way first on a narrow screen.
    const [now, length] = view.time.split(' / ');
    this.time.firstChild.textContent = now;
    this.time.lastChild.textContent = ` / ${length}`;
    this.step.textContent = view.step;
    this.level.textContent = view.sound;
    const play = this.find('play');
    play.dataset.paused = view.paused;
    play.setAttribute('aria-label', view.paused ? 'Play' : 'Pause');
    this.find('loop').setAttribute('aria-pressed', view.loop);
    this.find('sound').setAttribute('aria-pressed', view.muted);
    const speed = this.find('speed');
    speed.textContent = SpeedLabels[view.speed];
    speed.setAttribute('aria-label', `Speed ${view.speed}`);
    speed.dataset.normal = view.speed === 1;
    this.find('rows').setAttribute('aria-pressed', view.rows);
    const muted = view.channelsMuted.split(',');
    this.channels.forEach((button, c) => button.setAttribute('aria-pressed', muted.includes(String(c + 1))));
    this.played.style.width = this.knob.style.left = `${100 * view.played}%`;
    this.range.hidden = !view.range;
    if (view.range) {
      this.range.style.left = `${100 * view.range[0]}%`;
      this.range.style.width = `${100 * (view.range[1] - view.range[0])}%`;
    }
    this.rangeStart.hidden = view.rangeStart === null;
    if (view.rangeStart !== null) this.rangeStart.style.left = `${100 * view.rangeStart}%`;
    this.slider();
  }
  // Out of sight, what a screen reader reads of it waits for a task of its
  // own, out of the show's way.
  sliderSoon() {
    if (!this.sliderTimer) this.sliderTimer = setTimeout(() => {
      this.sliderTimer = null;
      this.slider();
    });
  }
  // The pace and the part that loops, for whoever watches the page.
  dataset(view) {
    const data = document.body.dataset;
    data.speed = view.speed;
    data.muted = view.channelsMuted;
    if (view.loopFrames) {
      [data.loopFrom, data.loopTo] = view.loopFrames;
    } else {
      delete data.loopFrom;
      delete data.loopTo;
    }
  }
  // "0:47 of 1:16, LandscapeScene", as the media seek slider reads.
  slider() {
    const view = this.view;
    const text = view.length ? `${minutes(view.seconds)} of ${minutes(Math.round(view.length))}, ${view.step}`
      : `${minutes(view.seconds)}, ${view.step}`;
    if (text === this.sliderText) return;
    this.sliderText = text;
    this.seek.setAttribute('aria-valuemax', Math.round(view.length));
    this.seek.setAttribute('aria-valuenow', Math.min(Math.floor(view.seconds), Math.round(view.length)));
    this.seek.setAttribute('aria-valuetext', text);
  }
  marks(places) {
    this.markList.replaceChildren(...places.map((place) => {
      const mark = document.createElement('i');
      mark.style.left = `${100 * place}%`;
      return mark;
    }));
  }
  // The label and the preview over the seek bar at a place, or none; a
  // preview from an earlier hover never shows.
  hover(place, label) {
    this.label.hidden = place === null;
    this.hoverPlace = place;
    if (place === null) {
      this.preview.hidden = true;
      delete document.body.dataset.previewRetrace;
      delete document.body.dataset.previewCrc;
      return;
    }
    this.labelText.textContent = label;
    this.placeLabel();
  }
  // Centred over the place, inside the bar.
  placeLabel() {
    const width = this.element.clientWidth, half = this.label.offsetWidth / 2;
    this.label.style.left = `${Math.min(Math.max(this.hoverPlace * width, half), width - half)}px`;
  }
  // The frame under the pointer (RGBA), with its retrace and, once the
  // frames' CRCs are asked for, its CRC; never in the screen's canvas.
  showPreview(retrace, rgba, crc, crcAsked) {
    if (!this.previewImage) {
      this.previewContext = this.preview.getContext('2d', { alpha: false });
      this.previewImage = this.previewContext.createImageData(Width, Height);
    }
    this.previewImage.data.set(rgba);
    this.previewContext.putImageData(this.previewImage, 0, 0);
    const data = document.body.dataset;
    data.previewRetrace = retrace;
    if (crcAsked) data.previewCrc = crc >= 0 ? crc.toString(16).padStart(8, '0') : '';
    if (this.preview.hidden) {
      this.preview.hidden = false;
      this.placeLabel();
    }
  }
  // Where a point lies along the seek bar, 0 to 1; down the screen where
  // the picture is turned sideways.
  place(point) {
    const r = this.seek.getBoundingClientRect();
    const turned = document.body.classList.contains('filled') && matchMedia('(orientation: portrait)').matches;
    const [at, from, length] = turned ? [point.clientY, r.top, r.height] : [point.clientX, r.left, r.width];
    return length > 0 ? Math.min(Math.max((at - from) / length, 0), 1) : 0;
  }
  // A word by the share button for a moment.
  say(word) {
    this.shared.textContent = word;
    clearTimeout(this.sayTimer);
    this.sayTimer = setTimeout(() => { this.shared.textContent = ''; }, 3000);
  }
}

// The list of steps, as the show gives it: a list of buttons, one a step
// with its title and the time it begins, the one being shown marked, for
// Tab, the arrows and a screen reader as much as for the pointer. A button
// asks the show to jump there and closes the list, as Esc does.
class Steps {
  constructor(panel, toggle, page) {
    this.panel = panel;
    this.list = panel.querySelector('ul');
    this.toggleButton = toggle;
    this.page = page;
    this.entries = '';
    panel.addEventListener('click', (e) => {
      const button = e.target.closest('button[data-step]');
      if (!button) return;
      page.post({ kind: 'jump', step: Number(button.dataset.step) });
      this.close();
    });
    panel.addEventListener('keydown', (e) => this.keyDown(e));
  }
  get open() { return !this.panel.hidden; }
  set(entries, shown) {
    const text = JSON.stringify(entries);
    if (text !== this.entries) {
      this.entries = text;
      this.list.replaceChildren(...entries.map((entry) => {
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.dataset.step = entry.step;
        const time = document.createElement('span');
        time.textContent = entry.time;
        button.append(entry.title, time);
        item.append(button);
        return item;
      }));
    }
    this.buttons().forEach((button, i) => {
      if (i === shown) button.setAttribute('aria-current', 'true');
      else button.removeAttribute('aria-current');
    });
  }
  buttons() { return [...this.list.querySelectorAll('button')]; }
  // Opened with the keyboard's focus on the step being shown.
  toggle() {
    if (this.open) {
      this.close();
      return;
    }
    this.panel.hidden = false;
    this.toggleButton.setAttribute('aria-expanded', 'true');
    const buttons = this.buttons();
    (buttons.find((b) => b.hasAttribute('aria-current')) || buttons[0] || this.panel).focus();
  }
  // The focus goes back to the bar's button, if it was in the list.
  close() {
    if (!this.open) return;
    const inside = this.panel.contains(document.activeElement);
    this.panel.hidden = true;
    this.toggleButton.setAttribute('aria-expanded', 'false');
    if (inside) this.toggleButton.focus();
  }
  // The arrows, Home and End move between the steps; Esc closes the list.
  keyDown(e) {
    const buttons = this.buttons();
    const at = buttons.indexOf(document.activeElement);
    const to = { ArrowUp: at - 1, ArrowDown: at + 1, Home: 0, End: buttons.length - 1 }[e.code];
    if (e.code === 'Escape') this.close();
    else if (to !== undefined) buttons[Math.min(Math.max(to, 0), buttons.length - 1)]?.focus();
    else return;
    e.preventDefault();
    e.stopPropagation();
  }
}

// The song's rows around the one playing, for the frame on screen: a table
// of text that a screen reader reads, never part of the picture. The show
// gives a line a row, "17|C-3 05 A0F|...", empty where the pattern has none,
// the one playing in the middle.
class Rows {
  constructor(element) {
    this.element = element;
    this.caption = element.querySelector('caption');
    this.names = [...element.querySelectorAll('thead [data-channel]')];
    this.body = element.querySelector('tbody');
  }
  set(shown, order, row, muted, text) {
    this.element.hidden = !shown;
    if (!shown) return;
    this.caption.textContent = `Order ${order}, row ${row}`;
    const off = (c) => !!(muted >> c & 1);
    this.names.forEach((name, c) => { name.textContent = off(c) ? `${c + 1} muted` : `${c + 1}`; });
    const lines = text.split('\n');
    while (this.body.rows.length < lines.length) {
      const tr = this.body.insertRow();
      tr.appendChild(document.createElement('th')).scope = 'row';
      for (let c = 0; c < 4; c++) tr.insertCell();
    }
    lines.forEach((line, i) => {
      const tr = this.body.rows[i];
      const cells = line ? line.split('|') : ['', '', '', '', ''];
      const playing = !!line && i === (lines.length - 1) / 2;
      tr.classList.toggle('playing', playing);
      if (playing) tr.setAttribute('aria-current', 'true');
      else tr.removeAttribute('aria-current');
      tr.setAttribute('aria-hidden', !line);
      [...tr.cells].forEach((cell, j) => {
        if (cell.textContent !== cells[j]) cell.textContent = cells[j];
        cell.classList.toggle('muted', j > 0 && off(j - 1));
      });
    });
  }
}

// Full screen where the browser has it, turned sideways where it lets a
// page lock the orientation (phones, mostly; elsewhere the lock is refused).
// Without it (an iPhone) the picture fills the window instead.
function toggleFullscreen() {
  const root = document.documentElement;
  const request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!request) {
    document.body.classList.toggle('filled');
    page.resize();
    page.showFullscreen();
    return;
  }
  if (document.fullscreenElement || document.webkitFullscreenElement) {
    (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    return;
  }
  Promise.resolve(request.call(root))
    .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
    .catch(() => {});
}

// The show's keys that would scroll the page as well.
const ScrollKeys = new Set(['Space', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'PageUp', 'PageDown',
  'Home', 'End']);

// The keys with Alt that are the show's; every other one is the browser's.
const AltKeys = new Set(['Enter', 'KeyL']);

// On the focused seek slider, up and down move as right and left do.
const SliderKeys = { ArrowUp: 'ArrowRight', ArrowDown: 'ArrowLeft' };

// Safari refuses more than 100 changes of the address in 30 s.
const AddressEvery = 350;   // ms

class Page {
  constructor() {
    this.sound = new Sound();
    this.sound.onchange = () => this.showAudio();
    this.screen = null;   // made in start()
    this.view = document.getElementById('view');
    this.bar = new Bar(document.getElementById('bar'));
    this.rows = new Rows(document.getElementById('rows'));
    this.steps = new Steps(document.getElementById('steps'), this.bar.find('steps'), this);
    this.note = document.getElementById('note');
    this.notice = document.getElementById('notice');
    this.said = document.getElementById('said');
    this.events = [];
    this.napping = null;   // ends the show's nap
    // Turns come as messages, which no timer's minimum delays.
    this.turns = new MessageChannel();
    this.turn = 0;
    this.turns.port1.onmessage = (e) => {
      if (e.data === this.turn) this.endNap();
    };
    this.touch = null;   // the finger followed, and the control it went down on
    this.screenshotName = '';
    this.drawn = false;
    this.console = '';
    this.finished = false;
    this.addressAt = -Infinity;
    this.search = location.search;
    this.typedTo = ownOption(location.search, 'to');   // the show ends there, as --until ends it
    this.place = {};
    this.lock = null;    // the screen's wake lock while the show plays
    document.addEventListener('keydown', (e) => this.keyDown(e));
    this.notice.addEventListener('click', (e) => {
      if (!e.target.closest('a')) this.click();
    });
    this.listen();
    this.buttons();
    document.addEventListener('visibilitychange', () => this.wake());
    document.addEventListener('fullscreenchange', () => this.showFullscreen());
  }

  // The rest, in a task after the page's first, so that neither is long on
  // a phone; then the show.
  start() {
    this.screen = new Screen(document.getElementById('screen'), document.getElementById('status'));
    this.sound.prepare();
    setTimeout(() => this.mediaSession());   // of no use before the first frame
    new ResizeObserver(() => this.resize()).observe(this.view);
    this.showAudio();
    // The way past the opening's flashes keeps the seed and whatever else came.
    document.getElementById('past-flashes').href =
      `?${[...this.search.replace(/^\?/, '').split('&').filter((part) => part && optionName(part) !== 'from'),
        'from=Title'].join('&')}`;
  }

  // The sound starts only from a user's gesture, unless the browser allows it.
  showAudio() {
    document.body.dataset.audio = this.sound.name();
    if (!this.finished) this.say(this.sound.waitsForUser() && !this.sound.asking ? 'start' : null);
    this.wake();
    this.turnSoon();   // the show goes on as soon as its sound can
  }

  // On a notice: the start, or after the show, the show again.
  click() {
    if (this.sound.waitsForUser()) this.sound.begin();
    else this.ask('Click');
  }

  ask(code) { this.post({ kind: 'key', code, ascii: 0, repeat: false }); }

  // What the user did, for the show, which wakes from its nap to take it.
  post(...events) {
    this.events.push(...events);
    this.endNap();
  }

  // The show's naps between frames: each ends when its time is up, at once
  // when the page has an event for the show, or on the next turn of the
  // event loop when the sound starts; a nap of 0 ms is a turn, for the
  // page's events and its drawing, between two slices of the show's work.
  nap(ms) {
    return new Promise((resolve) => {
      this.napping = resolve;
      if (ms > 0 && !this.events.length) this.napTimer = setTimeout(() => this.endNap(), ms);
      else this.turnSoon();
    });
  }
  turnSoon() {
    if (this.napping) this.turns.port2.postMessage(++this.turn);
  }
  endNap() {
    const resolve = this.napping;
    if (!resolve) return;
    this.napping = null;
    clearTimeout(this.napTimer);
    resolve();
  }

  // The bar under the picture where the screen has room for it there.
  resize() {
    const below = !document.body.classList.contains('filled') &&
      window.innerHeight - this.view.offsetHeight >= 2 * this.bar.element.offsetHeight;
    document.body.classList.toggle('bar-below', below);
    const ratio = window.devicePixelRatio || 1;
    this.pictureSize = [Math.round(this.screen.canvas.clientWidth * ratio),
      Math.round(this.screen.canvas.clientHeight * ratio), Math.max(1, Math.round(ratio))];
    this.screen.placeStrip();
  }

  showFullscreen() {
    const full = !!(document.fullscreenElement || document.webkitFullscreenElement) ||
      document.body.classList.contains('filled');
    this.bar.find('fullscreen').setAttribute('aria-pressed', full);
  }

  // The control under a point of an event, as the show names it; none
  // outside the picture and its bar. The share and steps buttons are the
  // page's own: to the show they are the bar.
  under(target) {
    const control = target instanceof Element && this.view.contains(target) && target.closest('[data-control]');
    if (!control) return '';
    return ['share', 'steps'].includes(control.dataset.control) ? 'bar' : control.dataset.control;
  }
  pointer(kind, e, target = e.target) {
    this.post({ kind, under: this.under(target), place: this.bar.place(e) });
  }

  // The mouse, the wheel and the fingers, for the show to make requests of;
  // a touch is kept from turning into mouse events and clicks.
  listen() {
    this.view.addEventListener('mousedown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      if (e.target.closest('[data-control="steps"]')) {
        this.steps.toggle();
        return;
      }
      // A press beside the open list closes it, and does nothing else.
      if (this.steps.open) {
        this.steps.close();
        return;
      }
      if (this.under(e.target) === 'fullscreen') toggleFullscreen();
      if (e.target.closest('[data-control="share"]')) this.share();
      this.pointer('press', e);
    });
    document.addEventListener('mousemove', (e) => this.pointer('move', e));
    document.addEventListener('mouseup', (e) => {
      if (e.button === 0) this.pointer('release', e);
    });
    document.documentElement.addEventListener('mouseleave', () => this.post({ kind: 'leave' }));
    this.view.addEventListener('dblclick', (e) => {
      if (this.under(e.target) === 'picture') toggleFullscreen();
    });
    this.view.addEventListener('wheel', (e) => {
      e.preventDefault();
      if (e.deltaY) this.post({ kind: 'wheel', up: e.deltaY < 0 });
    }, { passive: false });

    const finger = (e) => this.touch && [...e.changedTouches].find((t) => t.identifier === this.touch.id);
    this.view.addEventListener('touchstart', (e) => {
      e.preventDefault();
      if (this.touch) return;
      if (this.steps.open && !e.target.closest('[data-control="steps"]')) {
        this.steps.close();
        return;
      }
      const t = e.changedTouches[0];
      this.touch = { id: t.identifier, target: e.target };
      this.pointer('touch', t, e.target);
    }, { passive: false });
    this.view.addEventListener('touchmove', (e) => {
      e.preventDefault();
      const t = finger(e);
      if (t) this.pointer('touchmove', t, e.target);
    }, { passive: false });
    const end = (e) => {
      const t = finger(e);
      if (!t) return;
      e.preventDefault();
      // Sharing needs the gesture, which a finger gives as it lifts (the show
      // asks for full screen then, as the finger leaves its button).
      if (e.type === 'touchend' && document.body.dataset.controls === 'shown') {
        if (this.touch.target.closest('[data-control="share"]')) this.share();
        if (this.touch.target.closest('[data-control="steps"]')) this.steps.toggle();
      }
      this.touch = null;
      this.pointer(e.type, t, e.target);
    };
    this.view.addEventListener('touchend', end, { passive: false });
    this.view.addEventListener('touchcancel', end, { passive: false });
  }

  // The buttons pressed from the keyboard or by an assistive tool (a click
  // without a pointer's press): what a press on them asks for.
  buttons() {
    const keys = { play: 'Space', loop: 'KeyL', sound: 'KeyM', rows: 'KeyR', 'channel-1': 'Digit1',
      'channel-2': 'Digit2', 'channel-3': 'Digit3', 'channel-4': 'Digit4' };
    for (const button of this.bar.element.querySelectorAll('button')) {
      button.addEventListener('click', (e) => {
        if (e.detail !== 0) return;   // the mouse's press has asked already
        const control = button.dataset.control;
        if (keys[control]) this.ask(keys[control]);
        else if (control === 'speed') this.post({ kind: 'press', under: 'speed' }, { kind: 'release', under: 'speed' });
        else if (control === 'fullscreen') toggleFullscreen();
        else if (control === 'share') this.share();
        else if (control === 'steps') this.steps.toggle();
      });
    }
  }

  // Tab moves between the controls and F11, Alt+Enter, F12 and I are the
  // page's; Space and Enter press the button the keyboard is on; the seek
  // slider takes the arrows, Home and End, the open list of steps its own
  // keys and Esc; every other key goes to the show, whose viewer keys are
  // those of the window (S among them, which the show answers by opening
  // the list).
  keyDown(e) {
    if (e.ctrlKey || e.metaKey || (e.altKey && !AltKeys.has(e.code))) return;   // the browser's own
    let code = e.code;
    const on = document.activeElement;
    if (code === 'Tab') return;
    // Esc closes the open list of steps before it ends the show.
    if (code === 'Escape' && this.steps.open) {
      this.steps.close();
      e.preventDefault();
      return;
    }
    if ((code === 'Space' || code === 'Enter') && on && on.matches('button, a') && !this.sound.waitsForUser()) return;
    if (on === this.bar.seek) {
      code = SliderKeys[code] || code;
      if (code === 'End') {
        this.post({ kind: 'press', under: 'seek', place: 1 }, { kind: 'release', under: 'seek', place: 1 });
        e.preventDefault();
        return;
      }
    }
    if (code === 'KeyI' && !e.altKey) {
      if (!e.repeat && this.screen) this.screen.toggleStatus();
    } else if (code === 'F11' || (code === 'Enter' && e.altKey)) {
      if (!e.repeat) toggleFullscreen();
    } else if (code === 'F12') {
      if (!e.repeat) this.screenshot();
    } else if (code === 'Space' && this.sound.waitsForUser()) {
      this.sound.begin();
    } else {
      const ascii = e.key.length === 1 && e.key.charCodeAt(0) < 128 ? e.key.charCodeAt(0) : 0;
      this.post({ kind: 'key', code, ascii, repeat: e.repeat, shift: e.shiftKey, alt: e.altKey });
      if (!ScrollKeys.has(code)) return;
    }
    e.preventDefault();
  }

  // The phone's lock screen and headset buttons, and the step as the title.
  mediaSession() {
    if (!('mediaSession' in navigator)) return;
    const session = navigator.mediaSession;
    const handlers = {
      play: () => { if (this.bar.view && this.bar.view.paused) this.ask('Space'); },
      pause: () => { if (this.bar.view && !this.bar.view.paused) this.ask('Space'); },
      seekbackward: () => this.ask('ArrowLeft'),
      seekforward: () => this.ask('ArrowRight'),
      previoustrack: () => this.ask('PageUp'),
      nexttrack: () => this.ask('PageDown'),
      seekto: (details) => {
        const view = this.bar.view;
        if (!view || !view.length) return;
        const place = Math.min(Math.max(details.seekTime / view.length, 0), 1);
        this.post({ kind: 'press', under: 'seek', place }, { kind: 'release', under: 'seek', place });
      },
    };
    for (const [action, handler] of Object.entries(handlers)) {
      try {
        session.setActionHandler(action, handler);
      } catch (e) {
        // an action this browser does not know
      }
    }
  }

  // The show paused, went on or reached another step.
  // A task later, out of the show's way; the latest state only.
  playingSoon(view) {
    if (!this.playingNext) setTimeout(() => {
      const next = this.playingNext;
      this.playingNext = null;
      this.playing(next);
    });
    this.playingNext = view;
  }
  playing(view) {
    if (view.step !== this.announced) {
      this.announced = view.step;
      this.said.textContent = view.step;
    }
    if ('mediaSession' in navigator) {
      const session = navigator.mediaSession;
      const artwork = ['192', '512'].map((size) => ({ src: `daybreak-${size}.png`, sizes: `${size}x${size}`,
        type: 'image/png' }));
      if (window.MediaMetadata) session.metadata = new MediaMetadata({ title: view.step, artist: 'Daybreak', artwork });
      session.playbackState = view.paused ? 'paused' : 'playing';
      if (view.length && session.setPositionState)
        session.setPositionState({ duration: view.length, position: Math.min(view.seconds, view.length), playbackRate: 1 });
    }
    this.wake();
  }

  // The screen stays on while the show plays; the browser lets the lock go
  // when the page is hidden, so it is taken again on its return.
  wake() {
    if (!navigator.wakeLock) return;
    const wanted = () => !!this.bar.view && !this.bar.view.paused && !this.finished &&
      document.visibilityState === 'visible' && !this.sound.waitsForUser();
    if (wanted() && !this.lock && !this.locking) {
      // A refusal is not asked again until the next change.
      this.locking = navigator.wakeLock.request('screen').then((lock) => {
        this.lock = lock;
        lock.addEventListener('release', () => { if (this.lock === lock) this.lock = null; });
      }, () => {}).then(() => {
        this.locking = null;
        if (this.lock && !wanted()) this.wake();
      });
    } else if (!wanted() && this.lock) {
      this.lock.release();
      this.lock = null;
    }
  }

  // The address of the moment on screen, to another app where the system
  // shares, else on the clipboard.
  share() {
    const view = this.bar.view;
    // The part that loops, or the moment on screen.
    const place = this.place.to ? this.place : { ...this.place, from: view ? view.from : '' };
    const url = `${location.origin}${location.pathname}${this.query(this.seed, place)}`;
    if (navigator.share) {
      navigator.share({ title: 'Daybreak', url }).catch(() => {});
      return;
    }
    const copied = navigator.clipboard ? navigator.clipboard.writeText(url) : Promise.reject(new Error('no clipboard'));
    copied.then(() => this.bar.say('address copied'), () => this.bar.say(url));
  }

  // One of the notices over the picture, or none.
  say(which, text) {
    for (const part of this.notice.children) part.hidden = part.dataset.notice !== which;
    if (text !== undefined) this.notice.querySelector(`[data-notice="${which}"] pre`).textContent = text;
    this.notice.hidden = !which;
  }

  // The show's calls.
  nextEvent() { return this.events.shift(); }
  draw(rgba) {
    this.screen.draw(rgba);
    if (!this.drawn) {
      performance.mark('first-frame');
      // The site is kept for visits without the network once the show is on screen.
      if (Files.worker && 'serviceWorker' in navigator)
        setTimeout(() => navigator.serviceWorker.register(Files.worker).catch(() => {}));
    }
    this.drawn = true;
  }
  preview(retrace, rgba, crc) { this.bar.showPreview(retrace, rgba, crc, this.crcAsked()); }
  shown(retrace, step, position, crc, screenshotName) {
    this.screenshotName = screenshotName;
    const data = document.body.dataset;
    data.retrace = retrace;
    data.step = step;
    data.patternRow = position;
    // Never a CRC of an earlier frame beside this one's retrace.
    if (this.crcAsked()) data.frameCrc = crc >= 0 ? crc.toString(16).padStart(8, '0') : '';
  }
  // The file goes to the browser's downloads; its name shows for two
  // seconds over the picture, never in the file.
  screenshot() {
    if (!this.screenshotName) return;
    this.screen.screenshot(this.screenshotName);
    this.note.textContent = `saved ${this.screenshotName}`;
    clearTimeout(this.noteTimer);
    this.noteTimer = setTimeout(() => { this.note.textContent = ''; }, 2000);
  }
  // Whoever wants the frames' CRCs sets dataset.frameCrc (to anything): it
  // costs a pass over every frame.
  crcAsked() { return document.body.hasAttribute('data-frame-crc'); }
  status(text, argb, width, height) {
    this.screen.status(argb, width, height);
    // The title a few times a second, and always the last one, each in a
    // task of its own, out of the show's way.
    this.title = `Daybreak - ${text}`;
    if (this.titleTimer) return;
    this.titleTimer = setTimeout(() => {
      document.title = this.title;
      this.titleTimer = setTimeout(() => {
        this.titleTimer = null;
        if (document.title !== this.title) document.title = this.title;
      }, 250);
    });
  }
  volume(percent, muted) {
    this.sound.level(muted ? 0 : percent / 100);
    document.body.dataset.volume = percent;
    document.body.dataset.soundOff = muted;
  }
  // ?seed=N first, then from= as typed or as the show gives it, to= as the
  // show gives it (a part that loops) or as typed, speed= and loop as the
  // show has them, then every option that is not the page's, as it came.
  query(seed, { from, to, speed, loop }) {
    const own = [`seed=${seed}`];
    const typedFrom = ownOption(this.search, 'from');
    if (from) own.push(`from=${addressValue(from)}`);
    else if (typedFrom) own.push(typedFrom);
    if (to) own.push(`to=${addressValue(to)}`);
    else if (this.typedTo) own.push(this.typedTo);
    if (speed) own.push(`speed=${speed}`);
    if (loop) own.push('loop');
    return `?${[...own, ...foreignOptions(this.search)].join('&')}`;
  }
  // The address that gives this show at this moment; the last one asked
  // for is always written, a few times a second at most.
  address(seed, from, to, speed, loop) {
    this.seed = seed;
    this.place = { from, to, speed, loop };
    this.search = this.query(seed, this.place);
    if (this.addressTimer) return;
    this.addressTimer = setTimeout(() => {
      this.addressTimer = null;
      this.addressAt = performance.now();
      if (location.search !== this.search) history.replaceState(history.state, '', this.search + location.hash);
    }, Math.max(0, this.addressAt + AddressEvery - performance.now()));
  }
  over(over) {
    this.finished = over;
    if (over) this.say('ended', this.console);
    else this.showAudio();
    this.console = '';
    this.wake();
  }
  // A refusal offers the show without the page's own options.
  refused(message) {
    this.finished = true;
    const others = foreignOptions(location.search);
    document.getElementById('plain').href = `${location.pathname}${others.length ? `?${others.join('&')}` : ''}`;
    this.say('refused', message);
  }
  print(line) { this.console += line + '\n'; }
  stopped(what) {
    this.finished = true;
    this.say('stopped', String(what));
  }
}

// The address's options, ?seed=N&from=TIME|STEP and any other, for the show
// to check as the command line's are: all of them, in order,
// percent-encoded so that a NUL in one reaches the check instead of cutting
// it short. The show passes over what is not its own.
function showArguments() {
  const args = [];
  for (const [name, value] of new URLSearchParams(location.search))
    args.push(encodeURIComponent(name), encodeURIComponent(value));
  return args;
}

const page = new Page();
var Module = {
  arguments: showArguments(),
  page,
  // The module's start in two tasks: its instantiation, then its set-up and the show's.
  preRun: [() => {
    Module.addRunDependency('turn');
    setTimeout(() => Module.removeRunDependency('turn'));
  }],
  print: (line) => page.print(line),
  onAbort: (what) => page.stopped(what),
  locateFile: (path) => (path.endsWith('.wasm') && Files.wasm ? Files.wasm : path),
  ...(Inline ? { wasmBinary: Inline.wasm } : {}),
};

setTimeout(() => {
  page.start();
  if (Inline) {
    // The show's script follows this one in the same file.
  } else if (location.protocol === 'file:') {
    page.stopped('Browsers run neither the show\'s WebAssembly nor its audio worklet from a file beside this one: ' +
      'serve this folder (make serve does) and open its address, or open daybreak.html, the show in one file.');
  } else {
    const script = document.createElement('script');
    script.src = Files.show;
    document.body.appendChild(script);
  }
});
