#include "scene/scene.h"

#include "app/app_state.h"
#include "gfx/gfx.h"

namespace {

// A checkerboard of 2 x 2-pixel squares: 1-bits take the fill colour, 0-bits colour 0.
constexpr std::uint8_t checker_pattern[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};

}  // namespace

void add_dinosaur() {}
void pick_colour() {}
void undo_placement() {}

void select_fill() {
    if (fill_patterned == 1) setfillpattern(checker_pattern, fill_colour);
    else setfillstyle(1, fill_colour);
}
