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

// ---------------------------------------------------------------------------------------------
// Tones

// 1200 Hz for 10 ms: every accepted click.
void click_tick();
// 1200 Hz for 100 ms: a drawing or scene file that cannot be opened.
void error_beep();

// ---------------------------------------------------------------------------------------------
// ERASE

// Asks Yes or No; on Yes whitens the canvas (frame included), empties the story and forgets the
// scene and the undo snapshot.
void erase_picture();
