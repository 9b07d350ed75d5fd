// The PC speaker as an AudioWorklet. It plays the speaker's history as the machine made it:
// timer 2's square waves for tones, the cone's position for direct writes to port 61h, each
// from its time on the audio clock, with a gentle high-pass so that a cone held out falls
// silent. Changes come from web/host.js as messages of three numbers each: the audio time, the
// kind (0 a tone's frequency, 0 for none; 1 a level, 1 for the cone pushed out) and the value.
const tone_change = 0;
const amplitude = 0.25;
// About 35 Hz, the cut-off of the desktop's rendering.
const high_pass_hertz = 35;

class speaker_processor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.changes = [];
    this.next_change = 0;
    this.frequency = 0;
    this.phase = 0;
    this.level_high = false;
    this.low_pass = 0;
    this.coefficient = 1 - Math.exp(-2 * Math.PI * high_pass_hertz / sampleRate);
    this.port.onmessage = (message) => {
      const numbers = message.data;
      for (let i = 0; i < numbers.length; i += 3)
        this.changes.push([numbers[i], numbers[i + 1], numbers[i + 2]]);
    };
  }

  take_changes_due(time) {
    while (this.next_change < this.changes.length && this.changes[this.next_change][0] <= time) {
      const change = this.changes[this.next_change++];
      if (change[1] === tone_change) this.frequency = change[2];
      else this.level_high = change[2] !== 0;
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    for (let i = 0; i < out.length; ++i) {
      this.take_changes_due(currentTime + i / sampleRate);
      let value;
      if (this.frequency !== 0) {
        this.phase += this.frequency / sampleRate;
        this.phase -= Math.floor(this.phase);
        value = this.phase < 0.5 ? amplitude : -amplitude;
      } else {
        value = this.level_high ? amplitude : -amplitude;
      }
      this.low_pass += (value - this.low_pass) * this.coefficient;
      out[i] = value - this.low_pass;
    }
    if (this.next_change === this.changes.length) {
      this.changes = [];
      this.next_change = 0;
    }
    return true;
  }
}

registerProcessor('speaker', speaker_processor);
