// STORY: the story window over the lower screen and the editor inside it.
#include "story/story.h"

#include "app/app_state.h"
#include "gfx/gfx.h"
#include "ui/ui.h"

namespace {

// The same slot number and the same four corners go to open_window and to close_window, so the two
// calls stay paired on one window.
constexpr std::int16_t story_window_slot = 4;
constexpr std::int16_t story_window_left = 0;
// The window runs from row 276 to the bottom row and across the full screen width.
constexpr std::int16_t story_window_top = 276;
constexpr std::int16_t story_window_right = screen_width - 1;
constexpr std::int16_t story_window_bottom = screen_height - 1;
constexpr std::int16_t story_window_border = light_green;
constexpr std::int16_t story_window_interior = bright_blue;

// The text area: a grid of 38 cells by 8 lines inside the window.
constexpr std::int16_t text_area_left = 10;
// edit_story uses only the differences of these corners: a width of 617 - 10 = 607 and a height of
// 470 - 288 = 182. Cells start at x = 0, 16, ..., 592, and 592 + 16 = 608 passes 607, which gives
// 38 cells. Baselines step by 22 from 22 up to 176, the last one no lower than 182 - 21 = 161 plus
// one line, which gives 8 lines.
constexpr std::int16_t text_area_top = 288;
constexpr std::int16_t text_area_right = 617;
constexpr std::int16_t text_area_bottom = 470;
// These are in viewport coordinates, relative to the text area's corner. With baseline 22, the
// first cell covers rows 1..22 of the area, since a cell reaches 21 rows above its baseline.
constexpr std::int16_t first_cell_x = 0;
constexpr std::int16_t first_cell_baseline = 22;
constexpr std::int16_t text_colour = yellow;
// At size 2 the 8 x 8 font draws 16 x 16 glyphs, which matches the editor's cell width of 16.
constexpr std::int16_t double_size = 2;

}  // namespace

void write_story() {
    open_window(story_window_slot, 1, story_window_left, story_window_top, story_window_right,
                story_window_bottom, story_window_border, story_window_border,
                story_window_interior, " Write Your Story ");
    // The viewport must be set before edit_story runs, because the editor draws at
    // viewport-relative positions. Clipping keeps its drawing inside the text area.
    setviewport(text_area_left, text_area_top, text_area_right, text_area_bottom, clip_on);
    settextstyle(default_font, horizontal_direction, double_size);
    // edit_story expects the mouse cursor to be hidden while it reads and restores screen columns.
    // The cursor is shown again only after the editor has returned, before the window is closed.
    mouse_hide();
    edit_story(text_area_left, text_area_top, text_area_right, text_area_bottom, story_text,
               story_capacity, text_colour, story_window_interior, first_cell_x,
               first_cell_baseline);
    mouse_show();
    close_window(story_window_slot, 1, story_window_left, story_window_top, story_window_right,
                 story_window_bottom);
}
