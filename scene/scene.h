// Scene composition: the background and dinosaur choosers, size and placement with the undo
// snapshot, the colour picker and the ANIMAL command.
#pragma once

#include <cstdint>

// ANIMAL: a background first when the canvas has none, then a dinosaur, its size and its place.
void add_dinosaur();
// COLOR: one of fifteen colours, solid or checkered, for the next canvas fills.
void pick_colour();
// UNDO: puts back the area under the last placed dinosaur, while there is one.
void undo_placement();
// Makes the current fill (fill_colour, fill_patterned) the graphics fill style.
void select_fill();
