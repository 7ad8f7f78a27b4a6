// The show's sound on the audio thread: a ring of samples that the page
// fills through the port, played 128 frames at a time. The count of frames
// played goes back to the page, which takes it as its clock; while the ring
// is empty or the sound paused, nothing is played and the count stands.
const RingFrames = 1 << 16;   // 1.5 s at 44,100 Hz, far more than the page keeps queued
const ReportEvery = 4;        // quanta (of 128 frames) between reports of the count

class ShowSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Int16Array(RingFrames * 2);
    this.written = 0;   // frames, counted from the start
    this.read = 0;
    this.segment = 0;   // which jump of the show the count belongs to
    this.played = 0;    // frames of this segment played
    this.paused = false;
    this.quanta = 0;
    this.port.onmessage = (e) => this.receive(e.data);
  }

  receive(message) {
    if (message.samples) {
      this.write(message.samples);
    } else if (message.segment !== undefined) {
      // The show jumped: what is queued belongs to the old place.
      this.read = this.written;
      this.segment = message.segment;
      this.played = 0;
      this.report();
    } else if (message.paused !== undefined) {
      this.paused = message.paused;
    }
  }

  write(samples) {
    const frames = Math.min(samples.length >> 1, RingFrames - (this.written - this.read));
    for (let i = 0; i < frames; i++) {
      const at = ((this.written + i) & (RingFrames - 1)) * 2;
      this.ring[at] = samples[2 * i];
      this.ring[at + 1] = samples[2 * i + 1];
    }
    this.written += frames;
  }

  report() {
    this.port.postMessage({ segment: this.segment, played: this.played });
    this.quanta = 0;
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    const n = this.paused ? 0 : Math.min(left.length, this.written - this.read);
    for (let i = 0; i < n; i++) {
      const at = ((this.read + i) & (RingFrames - 1)) * 2;
      left[i] = this.ring[at] / 32768;
      right[i] = this.ring[at + 1] / 32768;
    }
    left.fill(0, n);
    right.fill(0, n);
    this.read += n;
    this.played += n;
    // Promptly when the ring runs dry, so the page sees where the sound stopped.
    if (n > 0 && (++this.quanta >= ReportEvery || this.read === this.written)) this.report();
    return true;
  }
}

registerProcessor('show-sound', ShowSound);
