// Scene composition: the background and dinosaur choosers, size and placement with the undo
// snapshot, the colour picker and the ANIMAL command.
//
// Every operation here draws with the mouse cursor hidden and leaves its hides and shows
// balanced; the choosers and the picker leave the viewport on the whole screen.
#pragma once

#include <cstdint>

#include "drawing/drawing.h"

// The catalogue tables as the choosers and the placement take them (drawing/drawing.h).
using background_file_table = char[background_count][9];
using dinosaur_file_table = char[dinosaur_count][12];
using dinosaur_size_table = std::int16_t[dinosaur_count][2];

// ---------------------------------------------------------------------------------------------
// The ANIMAL command

// ANIMAL: a background first when the canvas has none, then a dinosaur, its size and its place.
// Sets scene_present once the background is drawn (inside a colour-1 canvas frame) and
// undo_valid after a placement; STOP in the dinosaur chooser or a size step out of memory
// places nothing and leaves undo_valid alone.
void add_dinosaur();

// ---------------------------------------------------------------------------------------------
// Choosers: modal windows in slot 0 that put the screen back as it was before returning.

// The four scenes as one-fifth thumbnails in a 2 x 2 grid; waits until one is clicked (frames
// included) and returns its index 0..3. There is no way out without a choice.
std::int16_t choose_background(const background_file_table& files);

// Returned by choose_dinosaur when the child leaves with the STOP sign.
constexpr std::int16_t dinosaur_chooser_stopped = -2;
// Two pages of six centred thumbnails with a STOP sign and page arrows; always opens on the
// first page. Returns the chosen dinosaur's index 0..11, or dinosaur_chooser_stopped.
std::int16_t choose_dinosaur(const dinosaur_size_table& sizes, const dinosaur_file_table& files);

// ---------------------------------------------------------------------------------------------
// Size, placement and undo

// Shows the dinosaur on the canvas at full, three-quarter, half and quarter size in four white
// boxes, waits for a click inside one (the smallest box containing the click wins), and puts
// the canvas back exactly. Returns the box's scale mode (5, 4, 3 or 2). When the heap refuses
// a box's save area, the boxes drawn so far are taken back, "Not enough memory for image save"
// goes to the console and the result is 0. Every save area is released before returning.
std::int16_t choose_size(std::int16_t dinosaur, const dinosaur_size_table& sizes,
                         const dinosaur_file_table& files);

// Lets the child drag an XOR rubber band of the dinosaur's size at `scale_mode` (2..5), from
// (100, 20), with the cursor kept on the canvas (x 80..639); the band never moves to a left
// below 81, a right above 638, a top below 1 or a bottom above 478. On release the screen
// under the band (the part of it on the screen: the widest dinosaur starts past the right
// edge) goes into undo_image, its top-left corner into undo_left and undo_top, and the
// dinosaur is drawn there opaque over any scene, checkered fills included: white regions
// inside colour-1 outlines. Afterwards the cursor range is 0..639, the write mode copy and the
// viewport the whole screen. Returns the dinosaur's left edge.
std::int16_t place_dinosaur(std::int16_t dinosaur, std::int16_t scale_mode,
                            const dinosaur_size_table& sizes, const dinosaur_file_table& files,
                            std::int16_t& undo_left, std::int16_t& undo_top);

// UNDO: puts undo_image back at (undo_x, undo_y) while undo_valid is set; otherwise nothing.
// Leaves undo_valid and undo_image as they are, so it can be repeated.
void undo_placement();

// ---------------------------------------------------------------------------------------------
// The fill colour

// CC CC 33 33 CC CC 33 33: under setfillpattern a checkerboard of 2 x 2-pixel squares, the
// fill colour on the 1-bits and colour 0 on the 0-bits.
extern const std::uint8_t checker_pattern[8];

// COLOR: a window of 30 swatches (15 colours, solid and checkered); a click on a swatch sets
// fill_colour and fill_patterned and repaints the toolbar swatch; clicks elsewhere in the
// window are ignored; a click outside the window leaves everything as it was.
void pick_colour();
// The 30 swatches, drawn in the inner coordinates of the open colour window. The caller hides
// the cursor.
void draw_colour_grid();
// Repaints the arrow-shaped swatch in the toolbar's COLOR button with the current fill
// (screen coordinates; the whole-screen viewport must be in force).
void draw_fill_swatch();
// The toolbar swatch's shape in screen pixels, outlined in colour 1 and both its parts flooded
// with the current fill style: a point at x 20..30 and a bar at x 30..60, y 86..94. The
// toolbar draws it first; draw_fill_swatch repaints it.
void draw_swatch_arrow();
// Makes the current fill (fill_colour, fill_patterned) the graphics fill style.
void select_fill();
