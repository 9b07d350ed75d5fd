// The emulated PC: the devices the program and the graphics library talk to, built on one
// small host interface (host.h) with three implementations: SDL2 for the desktop program, the
// web page's, and a headless one for tests and tools. Nothing here knows the program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/screen_size.h"

// ---------------------------------------------------------------------------------------------
// Display adapter and screen (used by gfx/)

// The driver number that adapter autodetection finds: 9 (VGA) on every real host; the headless
// host can play another adapter.
std::int16_t adapter_driver();

// Graphics mode on. `pixels` is the 640 x 480 framebuffer of colour numbers and `palette` the
// 16 displayed colours as 0xRRGGBB; both stay owned by the caller and must stay valid until
// screen_close. Returns false, with the host's own explanation in *error_text, when the host
// cannot open its screen.
bool screen_open(const std::uint8_t* pixels, const std::uint32_t* palette, const char** error_text);
// The framebuffer or the palette changed. Cheap: the frame is presented later, at most about
// 60 times a second, and always before the machine waits for input.
void screen_changed();
// Back to text mode: the graphics screen goes away (the window shows the text console).
void screen_close();

// ---------------------------------------------------------------------------------------------
// Mouse driver (software interrupt 33h)

// One driver call with the four words, in and out:
//   0 reset: function = -1 when a mouse is present (0 when not); cursor hidden (level -1),
//     horizontal range 0..639; the position stays where the pointer is; no button is down,
//     and presses and releases that happened before the reset are gone (keys stay queued);
//   1 show: the visibility level rises, but not above 0; the words come back unchanged;
//   2 hide: the level falls; the words come back unchanged;
//   3 status: buttons (bit 0 left, 1 right, 2 middle), x 0..639, y 0..479. Each call takes at
//     most one button change from the host, in the order they happened, with the position it
//     happened at, so a press and release between two calls still reach the program as two
//     successive states; when nothing new happened, the host idles briefly;
//   7 horizontal range: x = minimum, y = maximum; the cursor stays inside from now on.
// Other function numbers change nothing.
void mouse_driver(std::int16_t& function, std::int16_t& buttons, std::int16_t& x,
                  std::int16_t& y);
// For hosts and tests: the driver's visibility level (0 = cursor shown) and horizontal range.
std::int16_t mouse_cursor_level();
std::int16_t mouse_range_minimum();
std::int16_t mouse_range_maximum();

// ---------------------------------------------------------------------------------------------
// Keyboard: the runtime's getch/kbhit over the BIOS key buffer

// Waits for and returns the next byte of the key buffer, without echo. An extended key (Home,
// arrows, Delete, function keys...) is two bytes: 0, then its scan code.
std::uint8_t keyboard_read_byte();
// True when a byte is waiting in the key buffer (does not wait).
bool keyboard_key_waiting();
// The key a fatal message waits for, discarded. From here on a quit (the window closed, Ctrl-C,
// SIGTERM) ends the program with status 1, as every fatal path does, rather than 0 as in use;
// so does a machine with no keyboard to wait on (no window, and standard input no terminal or
// at its end), at once.
void keyboard_wait_before_fatal_exit();

// ---------------------------------------------------------------------------------------------
// Clock

// The BIOS tick count: 1193182 / 65536 (about 18.2) ticks a second of machine time, from the
// machine's start. Each read costs the machine a fixed time (see busy_loop below).
std::uint32_t clock_ticks();
// The runtime's millisecond delay.
void delay_milliseconds(std::uint16_t milliseconds);

// ---------------------------------------------------------------------------------------------
// Speaker: timer channel 2 and the system control port 61h (bit 0 gates timer 2 onto the
// speaker, bit 1 drives it); the click tick, the error beep and sample playback all come out
// of this one model.

// The runtime's sound(): timer 2 as a square wave of 1193181 / frequency, port 61h bits 0, 1 set.
void speaker_sound(std::uint16_t frequency);
// The runtime's nosound(): port 61h bits 0 and 1 cleared.
void speaker_nosound();
std::uint8_t port_61_read();
void port_61_write(std::uint8_t value);
// While interrupts are off the clock does not tick and no input is taken. Both calls let the
// host's time catch up with the machine's busy time (turning them off also presents the
// screen), so the screen stays as it was for as long as the machine was busy with interrupts
// off; the ticks missed are lost but one.
void interrupts_disable();
void interrupts_enable();
// An empty busy loop of `iterations` iterations: costs the machine a fixed time each.
void busy_loop(std::uint16_t iterations);

// ---------------------------------------------------------------------------------------------
// Text console: written to the terminal and shown on the screen while in text mode.
void console_write(const char* text);

// ---------------------------------------------------------------------------------------------
// Printer (one virtual printer behind both channels)

// The BIOS printer service (interrupt 17h): command 0 sends `byte`, 2 reads the status, 1
// initialises. Returns the status byte (bit 3 I/O error, bit 4 selected, bit 7 not busy).
std::uint8_t printer_service(std::uint8_t command, std::uint8_t byte, std::uint16_t port);
// The operating system's standard printer stream, unbuffered and untranslated.
void printer_stream_write(const char* bytes, std::size_t count);

// ---------------------------------------------------------------------------------------------
// Heap: the program's buffers come from here, so that hosts can count and refuse them.

// nullptr when the heap cannot supply `size` bytes.
void* heap_allocate(std::size_t size);
void heap_release(void* block);
// For tests: blocks allocated and not yet released.
std::size_t heap_blocks_in_use();

// ---------------------------------------------------------------------------------------------
// Process

// Ends the program with an exit status (the headless host turns this into an exception that
// a test can catch).
[[noreturn]] void machine_exit(int status);
