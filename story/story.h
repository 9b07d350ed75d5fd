// The story: the STORY command and its in-place editor.
#pragma once

#include <cstddef>
#include <cstdint>

// Waits for one keystroke, without echo. An ordinary key: `key` is its byte, is_ordinary 1. An
// extended key: `key` is its code (71 Home, 75 Left, 77 Right, 79 End, 83 Delete...),
// is_ordinary 0.
void read_key(std::uint8_t& key, std::int16_t& is_ordinary);

// Draws `text` in the editor's grid of 16 x 22 cells (a cell at (x, y) covers x..x + 15 and
// y - 21..y, y being the baseline), from the cell at (x, y); a cell whose x would pass
// right_limit starts the next line at line_left, 22 pixels lower. Each cell is blanked in
// background_colour before its character is drawn in text_colour, and the cell after the last
// character is blanked too. The text ends at its NUL or after `limit` characters, whichever
// comes first: nothing past text[limit - 1] is read. Expects the 8 x 8 font at size 2 justified
// left and bottom. Leaves the fill solid background_colour, the colour text_colour and the
// current position at the blank cell, or at the start of the next line when that cell was the
// last of its line.
void draw_text_run(std::int16_t line_left, std::int16_t right_limit, std::int16_t x, std::int16_t y,
                   const char* text, std::int16_t text_colour, std::int16_t background_colour,
                   std::size_t limit);

// Edits the story in `text`, a buffer of `capacity` bytes, in place until Enter, or until it
// holds capacity - 1 characters. The area is given in screen pixels, but only its width
// right - left and height bottom - top are used: the caller has set the viewport to it, the
// 8 x 8 font at size 2, left and bottom justification, and hidden the mouse cursor. The text
// starts in the cell (start_x, start_y); the cursor starts before the first character. A text
// without a NUL in its first capacity - 1 bytes counts as capacity - 1 characters long (full):
// nothing outside the buffer is read or written. Keys: printable characters are inserted,
// Backspace, Delete, Home, End, Left and Right edit and move; every other key is ignored. On
// return the text is on the screen without the cursor line.
void edit_story(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                char* text, std::int16_t capacity, std::int16_t text_colour,
                std::int16_t background_colour, std::int16_t start_x, std::int16_t start_y);

// STORY: the story window over the lower screen, edited until Enter or until it is full.
void write_story();
