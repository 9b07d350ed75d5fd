// The screen toolkit every command shares: the mouse words and the click wait, the two
// speaker tones, the pop-up windows and the two question dialogs.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Mouse words and driver calls

// The four words exchanged with the mouse driver. They start at 0; after wait_click they hold
// the release position of the click in absolute screen pixels. Callers may write them (the
// dialogs translate a click in place); the next poll overwrites them.
extern std::int16_t mouse_function;
extern std::int16_t mouse_buttons;
extern std::int16_t mouse_x;
extern std::int16_t mouse_y;

// Hands the four words to the mouse driver and takes back what it returns.
void mouse_call(std::int16_t& function, std::int16_t& buttons, std::int16_t& x, std::int16_t& y);
// Cursor visibility nests: it shows only when every hide has been matched by a show. Both leave
// mouse_buttons, mouse_x and mouse_y as they were.
void mouse_show();
void mouse_hide();
// Returns after one complete left click (the left button alone pressed, then every button
// released), then sounds the click tick. mouse_x, mouse_y hold the release position.
void wait_click();
// 1 while the left button is down (whatever the others do), else 0; refreshes the words.
std::int16_t left_button_down();
// One status call: mouse_buttons, mouse_x and mouse_y become the driver's current ones.
void poll_mouse();
// Keeps the cursor within screen x minimum..maximum (the vertical range is never limited).
void set_mouse_horizontal_range(std::int16_t minimum, std::int16_t maximum);

// ---------------------------------------------------------------------------------------------
// Tones

// 1200 Hz for 10 ms: every accepted click.
void click_tick();
// 1200 Hz for 100 ms: a drawing or scene file that cannot be opened.
void error_beep();

// ---------------------------------------------------------------------------------------------
// Pop-up windows

constexpr int window_slot_count = 9;
// The inner area of a window with save-under lies this far inside its rectangle on each side.
constexpr std::int16_t window_inner_margin_x = 8;
constexpr std::int16_t window_inner_margin_y = 5;
// The save-under buffer (an ImageRecord from the heap) of the window open in each slot. A
// closed window's pointer stays behind and is not read again until the slot opens anew.
extern std::uint8_t* window_slots[window_slot_count];

// Draws a bevelled window over (x1, y1)-(x2, y2) (screen pixels, corners inclusive) with a
// title tab when `title` is not empty. With save_under 1 the screen under it is kept first in
// window_slots[slot] (a fatal stop when it is 64 KB or more, or the heap refuses it) and the
// viewport is left on the inner area (x1 + 8, y1 + 5)-(x2 - 8, y2 - 5); otherwise on the whole
// screen. Leaves solid thin lines; with a title: the 8 x 8 font at size 1, justified left and
// bottom, colour interior_colour, fill solid frame_colour; without: colour and fill
// edge_colour. The cursor ends as it was.
void open_window(std::int16_t slot, std::int16_t save_under, std::int16_t x1, std::int16_t y1,
                 std::int16_t x2, std::int16_t y2, std::int16_t frame_colour,
                 std::int16_t edge_colour, std::int16_t interior_colour, const char* title);
// Closes the window opened with the same arguments: puts the saved screen back and frees the
// buffer (save_under 1), or whitens the rectangle. Leaves the viewport on the whole screen.
void close_window(std::int16_t slot, std::int16_t save_under, std::int16_t x1, std::int16_t y1,
                  std::int16_t x2, std::int16_t y2);

// ---------------------------------------------------------------------------------------------
// Question dialogs: a 300 x 142 window at (x, y) (the program always uses (210, 111)); on return
// the window is closed and mouse_x, mouse_y hold the last click in the dialog's inner
// coordinates.

// A smiling Yes face and a frowning No face: 1 for Yes, 0 for No; no cancel.
std::int16_t ask_yes_no(std::int16_t x, std::int16_t y, const char* title);
// A Save box and a Load box: 1 Save, 0 Load, -1 for a click outside the window.
std::int16_t ask_save_or_load(std::int16_t x, std::int16_t y, const char* title);
// One face of radius 35 centred at (cx, cy) in the current viewport; smiling non-zero for a smile.
void draw_face_button(std::int16_t cx, std::int16_t cy, std::int16_t smiling,
                      std::int16_t line_colour, std::int16_t face_colour);
// One box picture with its top-left at (x, y); is_save non-zero for the arrow going down into
// the box. Leaves the drawing colour at side_colour; the caller hides the cursor.
void draw_save_load_icon(std::int16_t x, std::int16_t y, std::int16_t is_save,
                         std::int16_t line_colour, std::int16_t inner_colour,
                         std::int16_t side_colour);

// ---------------------------------------------------------------------------------------------
// ERASE

// Asks Yes or No; on Yes whitens the canvas (frame included), empties the story and forgets the
// scene and the undo snapshot.
void erase_picture();
