// The host interface: the few things the emulated PC needs from the machine it runs on. The
// SDL2 host (sdl_host.cpp), the web host (web_host.cpp) and the headless host
// (headless_host.cpp) implement it; a binary links exactly one of them. Outside platform/, only
// the tests and benchmarks of the frame scaling include this header.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen_size.h"

enum class host_event_kind : std::uint8_t {
    mouse_motion,  // the pointer moved to (x, y)
    mouse_button,  // the button state became `buttons`, at (x, y)
    key,           // a keystroke: `key_byte`, or for an extended key 0 and `scan_code`
    quit,          // the person closed the window or asked the program to end (Ctrl-C,
                   // SIGTERM), or no keyboard is left to read (no window, no terminal)
};

struct host_event {
    host_event_kind kind;
    std::int16_t x, y;          // screen pixels 0..639, 0..479 (motion and buttons)
    std::uint8_t buttons;       // bit 0 left, bit 1 right, bit 2 middle
    std::uint8_t key_byte;      // ordinary key: its byte (never 0); extended key: 0
    std::uint8_t scan_code;     // extended key: its code
};

// The machine's idea of now, in microseconds: real time on the SDL host, a virtual clock on
// the headless host.
std::uint64_t host_time_microseconds();

// Opens the graphics window. False, with a message, when it cannot.
bool host_open_screen(const char** error_text);
void host_close_screen();
// Shows a frame: 640 x 480 colour numbers through a 16-entry 0xRRGGBB palette, with the mouse
// cursor drawn over it at (cursor_x, cursor_y) when cursor_visible.
void host_present(const std::uint8_t* pixels, const std::uint32_t* palette, bool cursor_visible,
                  std::int16_t cursor_x, std::int16_t cursor_y);
// Keeps the real pointer inside x minimum..maximum (where the host can).
void host_confine_pointer(std::int16_t minimum, std::int16_t maximum);

// Takes the next input event without waiting; false when there is none. With only_a_key_now
// the caller only asks whether a key has been pressed by now: a host whose events have all
// happened hands them over anyway, but the headless host, whose script lies ahead in time,
// hands over its next action only when that is a key.
bool host_next_event(host_event* event, bool only_a_key_now);
// Nothing new happened: wait until the next event, but no longer than `longest_microseconds`
// (when a frame is due to be shown), so that polling does not burn a core.
void host_idle(std::uint64_t longest_microseconds);
// Lets `microseconds` of machine time pass (the runtime's delay, a tone's length).
void host_wait(std::uint64_t microseconds);

// The speaker's output level changed at machine time `at` (microseconds): `high` when the cone
// is pushed out. Square waves from timer 2 are reported as tones instead.
void host_speaker_level(std::uint64_t at, bool high);
// Timer 2 drives the speaker with a square wave of `frequency` Hz from machine time `at`; 0 stops it.
void host_speaker_tone(std::uint64_t at, std::uint32_t frequency);

// Text for the console: the terminal, and the window while it shows text mode.
void host_console_write(const char* text);
// The program ends.
[[noreturn]] void host_exit(int status);

// The adapter autodetection finds, and whether a mouse is connected.
std::int16_t host_adapter_driver();
bool host_mouse_present();
// Heap refusal for tests: false when the host refuses a block of `size` bytes.
bool host_heap_allows(std::uint64_t size);

// ----- Shared by the hosts: the frame as window pixels.

// Converts 640 x 480 colour numbers through the palette into opaque 0xAARRGGBB pixels,
// `out_pitch_pixels` apart from row to row.
void convert_frame(const std::uint8_t* pixels, const std::uint32_t* palette, std::uint32_t* out,
                   int out_pitch_pixels);

// Where the 640 x 480 picture lies in a room of window pixels: the largest 4:3 box that fits,
// centred. Empty (width 0) when the room is.
struct picture_box {
    int left, top, width, height;
};
picture_box fit_picture(int room_width, int room_height);

// How a 640 x 480 frame is scaled to a picture of width x height pixels, crisply: each axis is
// enlarged by a whole factor with nearest neighbour, then brought to its size with linear
// filtering, so that only the window pixels where two frame pixels meet are blends, and where a
// whole factor fits exactly every window pixel is one frame pixel. Below 1x it is plain linear
// filtering. Built by prepare_scaling; scale_frame reads the tables and uses the scratch rows.
struct frame_scaling {
    int width = 0, height = 0;
    // Per window column (row): the frame column (row) it starts from, and the weight out of
    // 256 of the next one.
    std::vector<std::int16_t> column_source, row_source;
    std::vector<std::uint16_t> column_weight, row_weight;
    // Per frame column c: the first window column that shows anything right of c.
    std::vector<std::int32_t> column_run_end;
    // Two frame rows scaled across, and which frame rows they hold (-1: none).
    std::vector<std::uint32_t> scaled_rows;
    int scaled_row_of[2] = {-1, -1};
};
// Sizes the tables for a picture of `width` x `height` (each at least 1).
void prepare_scaling(frame_scaling& scaling, int width, int height);
// Writes window rows first_row..last_row (inclusive, within the picture) of the scaled frame.
// `frame` is 640 x 480 32-bit pixels, each byte of which is scaled on its own (any channel
// order); `out` is the picture's top-left pixel, `out_pitch_pixels` apart from row to row.
void scale_frame(const std::uint32_t* frame, frame_scaling& scaling, std::uint32_t* out,
                 int out_pitch_pixels, int first_row, int last_row);
// The window rows whose pixels come from any of frame rows first..last: *first_row > *last_row
// when none do.
void picture_rows_of(const frame_scaling& scaling, int first, int last, int* first_row,
                     int* last_row);
// The frame pixel drawn at `position` (0..picture_size - 1) along an axis of the picture: the
// one whose scaled cell holds the window pixel's centre, which is also the one that weighs most
// in that pixel. Clamped to 0..frame_size - 1.
std::int16_t frame_pixel_at(int position, int picture_size, int frame_size);

// The byte a typed character reaches the program as: printable ASCII as it is, and the
// typographic quotes and dashes that today's keyboards insert as the ASCII ones they stand for;
// 0 for every other character.
std::uint8_t typed_character_byte(std::uint32_t code_point);
