// The page around the show: the sound (an audio worklet fed through its
// port), the picture (a 320x200 canvas blown up by whole pixels and reduced
// smoothly to 4:3), the keys, the notices and what the page shows of itself
// in document.body.dataset. The show (daybreak.js) calls Module.page.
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
      this.node.connect(this.context.destination);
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
}

// The whole-pixel blow-up for an output size: the smallest factor that
// reaches it, 1 to 12, as the window's sharp scaling has it.
function sharpFactor(output, source) {
  return Math.min(Math.max(Math.ceil(output / source), 1), 12);
}

class Screen {
  constructor(canvas, strip) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.frame = document.createElement('canvas');
    this.frame.width = Width;
    this.frame.height = Height;
    this.frameContext = this.frame.getContext('2d');
    this.image = this.frameContext.createImageData(Width, Height);
    this.strip = strip;
    new ResizeObserver(() => this.resize()).observe(canvas);
  }
  // The canvas holds the blow-up; the browser reduces it smoothly to the
  // size on screen, so pixels stay crisp without uneven widths.
  resize() {
    const ratio = window.devicePixelRatio || 1;
    this.kx = sharpFactor(this.canvas.clientWidth * ratio, Width);
    this.ky = sharpFactor(this.canvas.clientHeight * ratio, Height);
    this.canvas.width = Width * this.kx;
    this.canvas.height = Height * this.ky;
    this.paint();
    this.placeStrip();
  }
  draw(rgba) {
    this.image.data.set(rgba);
    this.frameContext.putImageData(this.image, 0, 0);
    this.paint();
  }
  paint() {
    if (!this.kx) return;
    this.context.imageSmoothingEnabled = false;
    this.context.drawImage(this.frame, 0, 0, this.canvas.width, this.canvas.height);
  }
  // The status line in the intro's font (ARGB from the show), a canvas of
  // its own over the picture, never in the frame.
  status(argb, width, height) {
    if (this.strip.width !== width || this.strip.height !== height) {
      this.strip.width = width;
      this.strip.height = height;
      this.stripImage = this.strip.getContext('2d').createImageData(width, height);
      this.placeStrip();
    }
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
  }
  screenshot(name) {
    this.frame.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      URL.revokeObjectURL(link.href);
    }, 'image/png');
  }
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
}

// The show's keys that would scroll the page as well.
const ScrollKeys = new Set(['Space', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home']);

class Page {
  constructor() {
    this.sound = new Sound();
    this.screen = new Screen(document.getElementById('screen'), document.getElementById('status'));
    this.notice = document.getElementById('notice');
    this.keys = [];
    this.screenshotName = '';
    this.drawn = false;
    this.console = '';
    this.finished = false;
    document.addEventListener('keydown', (e) => this.keyDown(e));
    this.screen.canvas.addEventListener('click', () => this.click());
    this.notice.addEventListener('click', () => this.click());
    this.screen.canvas.addEventListener('dblclick', toggleFullscreen);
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

  click() {
    if (this.sound.state() === 1) this.start();
    else this.keys.push({ code: 'Click', ascii: 0, repeat: false });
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
      if (!e.repeat && this.screenshotName) this.screen.screenshot(this.screenshotName);
    } else if (code === 'Space' && this.sound.state() === 1) {
      this.start();
    } else {
      const ascii = e.key.length === 1 && e.key.charCodeAt(0) < 128 ? e.key.charCodeAt(0) : 0;
      this.keys.push({ code, ascii, repeat: e.repeat });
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
  nextKey() { return this.keys.shift(); }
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
    data.frameCrc = crc.toString(16).padStart(8, '0');
  }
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
