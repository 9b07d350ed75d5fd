// The host interface: the few things the emulated PC needs from the machine it runs on. The
// SDL2 host (sdl_host.cpp) and the headless host (headless_host.cpp) implement it; a binary links
// exactly one of them. Only platform/ includes this header.
#pragma once

#include <cstdint>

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

// Shared by the hosts: converts 640 x 480 colour numbers through the palette into opaque
// 0xAARRGGBB pixels, `out_pitch_pixels` apart from row to row.
void convert_frame(const std::uint8_t* pixels, const std::uint32_t* palette, std::uint32_t* out,
                   int out_pitch_pixels);
