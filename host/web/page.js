// The page around the show: the sound (an audio worklet fed through its
// port), the picture (a 320x200 canvas that the browser scales up), the
// control bar, the keys, the mouse and the fingers, the notices, the address
// and what the page shows of itself in document.body.dataset. The show
// (daybreak.js) calls Module.page; what a key, a click or a tap asks for,
// and when the bar shows, the show decides (page_face.cpp).
'use strict';

const Width = 320;
const Height = 200;
const Rate = 44100;

// The worklet plays what it is given; the frames it has played are the
// play clock. A jump starts a new segment, so that no count from before it
// is taken for one after.
class Sound {
  async open() {
    try {
      this.context = new AudioContext({ sampleRate: Rate, latencyHint: 'interactive' });
      await this.context.audioWorklet.addModule('sound.js');
      this.node = new AudioWorkletNode(this.context, 'show-sound',
        { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
      // The level is set after the worklet, so the samples stay the show's.
      this.gain = new GainNode(this.context);
      this.node.connect(this.gain).connect(this.context.destination);
    } catch (e) {
      console.warn('no sound:', e);
      if (this.context) this.context.close();
      this.node = null;
      return;
    }
    this.segment = 0;
    this.start = 0;     // play seconds at the segment's start
    this.played = 0;    // frames of the segment played
    this.node.port.onmessage = (e) => {
      if (e.data.segment === this.segment) this.played = e.data.played;
    };
  }
  // 0: no sound, 1: waiting for the user, 2: running (as page_calls.h has it).
  state() { return !this.node ? 0 : this.context.state === 'running' ? 2 : 1; }
  name() { return this.node ? this.context.state : 'none'; }
  clock() { return this.start + this.played / Rate; }
  latency() { return (this.context.baseLatency || 0) + (this.context.outputLatency || 0); }
  queue(samples) { this.node.port.postMessage({ samples }, [samples.buffer]); }
  jump() {
    this.start = this.clock();
    this.played = 0;
    this.node.port.postMessage({ segment: ++this.segment });
    return this.start;
  }
  pause(paused) { this.node.port.postMessage({ paused }); }
  level(gain) {
    if (this.node) this.gain.gain.setTargetAtTime(gain, this.context.currentTime, 0.01);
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
  placeStrip() {
    if (!Module.calledRun || !this.strip.width) return;
    const ratio = window.devicePixelRatio || 1;
    const k = Module._web_status_scale(Math.round(this.canvas.clientWidth * ratio),
      Math.round(this.canvas.clientHeight * ratio));
    this.strip.style.width = `${this.strip.width * k / ratio}px`;
    this.strip.style.height = `${this.strip.height * k / ratio}px`;
  }
  toggleStatus() {
    this.strip.hidden = !this.strip.hidden;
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

// The control bar as the show has it shown: the play button, the time, the
// step, loop, sound, full screen and the seek bar with the steps' marks.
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
    this.seek = this.find('seek');
    if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) this.find('fullscreen').hidden = true;
  }
  show(shown) { document.body.dataset.controls = shown ? 'shown' : 'hidden'; }
  set(view) {
    this.time.textContent = view.time;
    this.step.textContent = view.step;
    this.level.textContent = view.sound;
    this.find('play').dataset.paused = view.paused;
    this.find('loop').classList.toggle('on', view.loop);
    this.find('sound').classList.toggle('off', view.muted);
    this.played.style.width = this.knob.style.left = `${100 * view.played}%`;
  }
  marks(places) {
    this.markList.replaceChildren(...places.map((place) => {
      const mark = document.createElement('i');
      mark.style.left = `${100 * place}%`;
      return mark;
    }));
  }
  hover(place, label) {
    this.label.hidden = place === null;
    if (place === null) return;
    this.label.textContent = label;
    // Centred over the place, inside the bar.
    const width = this.element.clientWidth, half = this.label.offsetWidth / 2;
    this.label.style.left = `${Math.min(Math.max(place * width, half), width - half)}px`;
  }
  // Where a point lies along the seek bar, 0 to 1.
  place(x) {
    const r = this.seek.getBoundingClientRect();
    return r.width > 0 ? Math.min(Math.max((x - r.left) / r.width, 0), 1) : 0;
  }
}

// Full screen where the browser has it, turned sideways where it lets a
// page lock the orientation (phones, mostly; elsewhere the lock is refused).
function toggleFullscreen() {
  if (document.fullscreenElement || document.webkitFullscreenElement) {
    (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    return;
  }
  const root = document.documentElement;
  const request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!request) return;
  Promise.resolve(request.call(root))
    .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
    .catch(() => {});
}

// The show's keys that would scroll the page as well.
const ScrollKeys = new Set(['Space', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'PageUp', 'PageDown',
  'Home']);

// Safari refuses more than 100 changes of the address in 30 s.
const AddressEvery = 350;   // ms

class Page {
  constructor() {
    this.sound = new Sound();
    this.screen = new Screen(document.getElementById('screen'), document.getElementById('status'));
    this.view = document.getElementById('view');
    this.bar = new Bar(document.getElementById('bar'));
    this.notice = document.getElementById('notice');
    this.events = [];
    this.touch = null;   // the finger followed, and the control it went down on
    this.screenshotName = '';
    this.drawn = false;
    this.console = '';
    this.finished = false;
    this.addressAt = -Infinity;
    document.addEventListener('keydown', (e) => this.keyDown(e));
    this.notice.addEventListener('click', () => this.click());
    this.listen();
    new ResizeObserver(() => this.resize()).observe(this.view);
  }

  async open() {
    await this.sound.open();
    this.showAudio();
    if (this.sound.node) this.sound.context.onstatechange = () => this.showAudio();
  }

  // The sound starts only from a user's gesture, unless the browser allows it.
  showAudio() {
    document.body.dataset.audio = this.sound.name();
    if (!this.finished) this.say(this.sound.state() === 1 ? 'start' : null);
  }
  start() {
    this.sound.context.resume();
  }

  // On a notice: the start, or after the show, the show again.
  click() {
    if (this.sound.state() === 1) this.start();
    else this.events.push({ kind: 'key', code: 'Click' });
  }

  // The bar under the picture where the screen has room for it there.
  resize() {
    const below = window.innerHeight - this.view.offsetHeight >= 2 * this.bar.element.offsetHeight;
    document.body.classList.toggle('bar-below', below);
    this.screen.placeStrip();
  }

  // The control under a point of an event, as the show names it; none
  // outside the picture and its bar.
  under(target) {
    const control = target instanceof Element && this.view.contains(target) && target.closest('[data-control]');
    return control ? control.dataset.control : '';
  }
  pointer(kind, e, target = e.target) {
    this.events.push({ kind, under: this.under(target), place: this.bar.place(e.clientX) });
  }

  // The mouse, the wheel and the fingers, for the show to make requests of;
  // a touch is kept from turning into mouse events and clicks.
  listen() {
    this.view.addEventListener('mousedown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      if (this.under(e.target) === 'fullscreen') toggleFullscreen();
      this.pointer('press', e);
    });
    document.addEventListener('mousemove', (e) => this.pointer('move', e));
    document.addEventListener('mouseup', (e) => {
      if (e.button === 0) this.pointer('release', e);
    });
    document.documentElement.addEventListener('mouseleave', () => this.events.push({ kind: 'leave' }));
    this.view.addEventListener('dblclick', (e) => {
      if (this.under(e.target) === 'picture') toggleFullscreen();
    });
    this.view.addEventListener('wheel', (e) => {
      e.preventDefault();
      if (e.deltaY) this.events.push({ kind: 'wheel', up: e.deltaY < 0 });
    }, { passive: false });

    const finger = (e) => this.touch && [...e.changedTouches].find((t) => t.identifier === this.touch.id);
    this.view.addEventListener('touchstart', (e) => {
      e.preventDefault();
      if (this.touch) return;
      const t = e.changedTouches[0];
      this.touch = { id: t.identifier };
      this.pointer('touch', t, e.target);
    }, { passive: false });
    this.view.addEventListener('touchmove', (e) => {
      e.preventDefault();
      const t = finger(e);
      if (t) this.pointer('touchmove', t, e.target);
    }, { passive: false });
    // Full screen needs the gesture, which a finger gives as it lifts.
    const end = (e) => {
      const t = finger(e);
      if (!t) return;
      e.preventDefault();
      this.touch = null;
      this.pointer(e.type, t, e.target);
    };
    this.view.addEventListener('touchend', end, { passive: false });
    this.view.addEventListener('touchcancel', end, { passive: false });
  }

  // Tab, F11, Alt+Enter and F12 are the page's; every other key goes to the
  // show, whose viewer keys are those of the window.
  keyDown(e) {
    if (e.ctrlKey || e.metaKey || (e.altKey && e.code !== 'Enter')) return;   // the browser's own
    const code = e.code;
    if (code === 'Tab') {
      if (!e.repeat) this.screen.toggleStatus();
    } else if (code === 'F11' || (code === 'Enter' && e.altKey)) {
      if (!e.repeat) toggleFullscreen();
    } else if (code === 'F12') {
      if (!e.repeat) this.screenshot();
    } else if (code === 'Space' && this.sound.state() === 1) {
      this.start();
    } else {
      const ascii = e.key.length === 1 && e.key.charCodeAt(0) < 128 ? e.key.charCodeAt(0) : 0;
      this.events.push({ kind: 'key', code, ascii, repeat: e.repeat, shift: e.shiftKey, alt: e.altKey });
      if (!ScrollKeys.has(code)) return;
    }
    e.preventDefault();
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
    if (!this.drawn) performance.mark('first-frame');
    this.drawn = true;
  }
  shown(retrace, step, crc, screenshotName) {
    this.screenshotName = screenshotName;
    const data = document.body.dataset;
    data.retrace = retrace;
    data.step = step;
    if (crc >= 0) data.frameCrc = crc.toString(16).padStart(8, '0');
  }
  screenshot() {
    if (this.screenshotName) this.screen.screenshot(this.screenshotName);
  }
  // Whoever wants the frames' CRCs sets dataset.frameCrc (to anything): it
  // costs a pass over every frame.
  crcAsked() { return document.body.hasAttribute('data-frame-crc'); }
  status(text, argb, width, height) {
    this.screen.status(argb, width, height);
    // The title a few times a second, and always the last one.
    this.title = `Daybreak - ${text}`;
    if (this.titleTimer) return;
    document.title = this.title;
    this.titleTimer = setTimeout(() => {
      this.titleTimer = null;
      if (document.title !== this.title) document.title = this.title;
    }, 250);
  }
  volume(percent, muted) {
    this.sound.level(muted ? 0 : percent / 100);
    document.body.dataset.volume = percent;
    document.body.dataset.muted = muted;
  }
  // The address that gives this show at this moment; the last one asked
  // for is always written, a few times a second at most.
  address(seed, from) {
    const params = new URLSearchParams(this.search === undefined ? location.search : this.search);
    params.set('seed', seed);
    if (from) params.set('from', from);
    this.search = `?${params}`;
    if (this.addressTimer) return;
    this.addressTimer = setTimeout(() => {
      this.addressTimer = null;
      this.addressAt = performance.now();
      if (location.search !== this.search) history.replaceState(history.state, '', this.search);
    }, Math.max(0, this.addressAt + AddressEvery - performance.now()));
  }
  over(over) {
    this.finished = over;
    if (over) this.say('ended', this.console);
    else this.showAudio();
    this.console = '';
  }
  refused(message) {
    this.finished = true;
    this.say('refused', message);
  }
  print(line) { this.console += line + '\n'; }
  stopped(what) {
    this.finished = true;
    this.say('stopped', String(what));
  }
}

// The address's options, ?seed=N&from=TIME|STEP, for the show to check as
// the command line's are: all of them, in order, percent-encoded so that
// a NUL in one reaches the check instead of cutting it short.
function showArguments() {
  const args = [];
  for (const [name, value] of new URLSearchParams(location.search))
    args.push(encodeURIComponent(name), encodeURIComponent(value));
  return args;
}

const page = new Page();
// The sound is made ready while the show loads; the show starts once both are.
const soundReady = location.protocol === 'file:' ? null : page.open();
var Module = {
  arguments: showArguments(),
  page,
  print: (line) => page.print(line),
  onAbort: (what) => page.stopped(what),
  preRun: [() => {
    Module.addRunDependency('sound');
    soundReady.then(() => Module.removeRunDependency('sound'));
  }],
};

if (soundReady) {
  const script = document.createElement('script');
  script.src = 'daybreak.js';
  document.body.appendChild(script);
} else {
  page.stopped('Browsers run neither the show\'s WebAssembly nor its audio worklet from a file: ' +
    'serve this folder (make serve does) and open its address.');
}
