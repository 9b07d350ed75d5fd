// What the devices of the emulated PC share with each other and with the hosts. Not for the
// program: it sees only platform.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host.h"

// Machine time in microseconds: the host's time, or ahead of it by counted busy work (clock
// reads and busy loops) that the host's time has not yet caught up with. Main thread only.
std::uint64_t machine_now();
// The machine waited for the host: a run of busy work, timed by its own cost alone, is over,
// and the host's time counts again.
void end_busy_run();

// For the headless host's clock script: the next clock reads return `ticks`, one each, in
// order, each still costing its machine time; then the count follows machine time again.
void clock_script_ticks(std::vector<std::uint32_t> ticks);
// Clock reads made since the last reset.
std::uint64_t clock_reads_made();

// A quit (the window closed, Ctrl-C, SIGTERM) ends the program with this status: 0, as STOP
// does, until a fatal path waits for its key.
void machine_set_quit_status(int status);
[[noreturn]] void machine_quit();

// Every device back to power-on (the headless host's reset).
void machine_reset();
void mouse_reset_device();
void keyboard_reset_device();
void speaker_reset_device();
void printer_reset_device();
void heap_reset_device();

// Takes host events until one arrives for `wanted` (for the mouse: a move or a button change;
// for the keyboard: a key) or none is left: pointer moves update the pointer, key events fill
// the key buffer, quit ends the program. Button changes queue for the mouse driver's polls
// while the mouse is wanted; while only keys are, nobody polls the mouse and a click made then
// is gone, as on the real machine: the buttons simply are as the last change left them.
// kbhit asks with only_a_key_now (see host_next_event). True when something wanted arrived.
enum class input_device : std::uint8_t { mouse, keyboard };
bool pump_input(input_device wanted, bool only_a_key_now = false);
// Queues for the devices, filled by pump_input.
void mouse_queue_button_change(const host_event& event);
void mouse_buttons_changed_unseen(const host_event& event);
void mouse_pointer_moved(std::int16_t x, std::int16_t y);
void keyboard_queue_key(const host_event& event);
// Where the driver's cursor is (inside its range).
void mouse_cursor_position(std::int16_t& x, std::int16_t& y);

// Presents the frame when it changed and the last present is at least a display frame ago.
void present_if_due();
// The cursor overlay changed (visibility or position while shown).
void cursor_changed();
// The screen the host shows, for screenshots.
const std::uint8_t* screen_pixels();
const std::uint32_t* screen_palette();

// Nothing to do until the next event: present what is due, then let the host idle.
void machine_idle();
