// The speaker: calibration of the busy-wait loop and playback of the recorded sound.
#pragma once

#include <cstdint>

// Measures how many busy-loop iterations fit a speaker sample; sets delay_loop_count.
void calibrate_delay();
// Plays the first 10500 samples of "redavaz.v8", `count` empty iterations per sample. Ends the
// program (status 1) after a key when the file cannot be opened.
void play_sample(std::uint16_t count);
