// The speaker: calibration of the busy-wait loop and playback of the recorded sound.
#pragma once

#include <cstdint>

// The recorded sound: raw signed 8-bit samples, in the current directory.
constexpr const char* sound_file_name = "redavaz.v8";
// Samples played, whatever the file holds.
constexpr int sound_sample_count = 10500;

// Counts how many tick reads fit one whole clock tick, starting at the beginning of a fresh
// tick and counting the read that sees the next one, and sets delay_loop_count to a sixteenth
// of that (16-bit count: a machine that fits 65536 or more reads into a tick wraps it). Fewer
// than 16 reads give 0.
void calibrate_delay();
// Plays the first sound_sample_count samples of the sound file on the speaker, one bit per
// sample: for a sample above the one before (signed; the first is compared with 0) port 61h gets
// base with bit 1 clear, for one below it base with bit 1 set, for an equal one nothing. base is
// port 61h as found with bit 0 (the tone timer's gate) cleared; it is written once before the
// first sample, and the port is left as the last write set it. After each sample `count` empty
// busy-loop iterations pass. Interrupts are off for the whole playback; returns when the sound
// is over, with every heap block it took released.
// The file is opened for reading only: when it cannot be, "Error - cannot open file" goes to the
// console and the program ends (status 1) after a key. A file shorter than sound_sample_count
// bytes still plays for sound_sample_count sample times, the missing samples counting as equal
// to the last one read; when the heap refuses the sample buffer the sound is silent for as long.
void play_sample(std::uint16_t count);
