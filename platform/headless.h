// The headless host: the emulated PC without a window, for tests and tools. Input comes from a
// script of mouse and key actions; time is virtual, so waits and tones take no real time; what
// the machine sends out (tones, speaker levels, console text, printer bytes) is recorded.
//
// Running out of script: when the program polls for input and the script has nothing left, the
// host throws headless_script_end. A program exit throws headless_exit. Tests run the program
// (or one command) inside a try block and look at the screen and the state afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct headless_exit {
    int status;
};
struct headless_script_end {};

// A fresh machine: empty script, virtual time 0, mouse at (0, 0) with no button down, cursor
// hidden (driver level -1) and range 0..639, empty key buffer and records, VGA adapter, mouse
// present, no heap limit, screen closed. Blocks still allocated from the heap are released.
void headless_reset();

// The program ended and is started again on the same machine: every device back to power-on
// and the heap empty, but the script, the virtual clock and the records carry on.
void headless_restart_program();

// Between the inputs of a fuzz run on a machine started once: the script and the key buffer
// empty, the records (tones, speaker levels, console) cleared. The screen, the clock, the heap
// and every other device stay as the last input left them.
void headless_clear_script_and_records();

// ----- Script: actions are handed to the program in order, as it polls.
// The pointer moves to (x, y) (clamped to the screen).
void script_move(std::int16_t x, std::int16_t y);
// The button state becomes `buttons` (bit 0 left, 1 right, 2 middle) at the current position.
void script_buttons(std::uint8_t buttons);
// Move to (x, y), press the left button, release it.
void script_click(std::int16_t x, std::int16_t y);
// Press the left button at (x1, y1), move in `steps` equal steps to (x2, y2), release there.
void script_drag(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int steps);
// An ordinary key (its byte, 1..255).
void script_key(std::uint8_t key_byte);
// An extended key (0 followed by `scan_code`).
void script_extended_key(std::uint8_t scan_code);
// Each character of `text` as an ordinary key.
void script_text(const char* text);
// `milliseconds` of virtual time pass before the next action.
void script_wait(std::uint32_t milliseconds);
// Runs `check` when the program reaches this point of the script (everything before it has
// been handed over).
void script_checkpoint(std::function<void()> check);
// Runs `check` at the program's next poll, before every action still waiting.
void script_checkpoint_first(std::function<void()> check);
// True while actions remain.
bool script_pending();

// ----- Machine settings.
void headless_set_adapter(std::int16_t driver);
void headless_set_mouse_present(bool present);
// The screen cannot open; `error_text` is the host's explanation.
void headless_fail_screen(const char* error_text);
// The heap refuses every block after `blocks` more have been allocated; -1 lifts the limit.
void headless_limit_heap(int blocks);

// ----- Clock script, for code that times itself against the tick count.
// The next clock_ticks() reads return `ticks`, one per read, in order, each still costing its
// machine time; once they are used up the count follows machine time again.
void headless_script_ticks(std::vector<std::uint32_t> ticks);
// clock_ticks() reads made since the reset.
std::uint64_t headless_clock_reads();

// ----- Records.
struct recorded_tone {
    std::uint64_t start_microseconds;
    std::uint64_t end_microseconds;
    std::uint32_t frequency;
};
// Timer-2 tones the speaker played, in order (a tone still sounding has end == start).
const std::vector<recorded_tone>& headless_tones();
struct recorded_level {
    std::uint64_t at_microseconds;
    bool high;
};
// Every port 61h write that leaves the cone to bit 1 (timer 2 not driving it), in order, with
// the level it sets: the sample playback's writes, and the silence after each tone.
const std::vector<recorded_level>& headless_speaker_levels();
// Everything written to the console.
const std::string& headless_console();
// Frames presented so far.
std::uint64_t headless_frames_presented();
bool headless_screen_is_open();
std::uint64_t headless_time_microseconds();

// Writes the current screen (through the current palette) as a PNG; false on failure.
bool headless_save_png(const char* path);
// Writes `width` x `height` pixels of three bytes each (red, green, blue), row by row from
// `rgb`, as a PNG; false on failure. For pictures of other sizes than the screen.
bool headless_save_rgb_png(const char* path, int width, int height, const std::uint8_t* rgb);
// The same with four bytes a pixel: red, green, blue and alpha (255 opaque, not premultiplied).
bool headless_save_rgba_png(const char* path, int width, int height, const std::uint8_t* rgba);
