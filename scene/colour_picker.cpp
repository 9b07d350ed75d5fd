// COLOR: the colour window, the toolbar swatch and the current fill.
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "scene/scene.h"
#include "ui/ui.h"

const std::uint8_t checker_pattern[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};

namespace {

constexpr std::int16_t colour_slot = 3;
constexpr std::int16_t window_left = 20;
constexpr std::int16_t window_top = 125;
constexpr std::int16_t window_right = 620;
constexpr std::int16_t window_bottom = 250;
constexpr std::int16_t inner_left = window_left + window_inner_margin_x;
constexpr std::int16_t inner_top = window_top + window_inner_margin_y;

// Swatch columns in inner coordinates: column i spans x 39 i + 3 .. 39 i + 33.
constexpr int column_count = 15;
constexpr std::int16_t column_pitch = 39;
constexpr std::int16_t column_start = 3;
constexpr std::int16_t swatch_width = 30;

// Row 1 solid, row 2 checkered.
struct swatch_row {
    std::int16_t top, bottom;
    std::int16_t patterned;
};
constexpr swatch_row swatch_rows[] = {{20, 49, 0}, {70, 99, 1}};

// The last solid swatch is white like the window body, so it alone gets an outline.
constexpr std::int16_t white_swatch_left = 549;

// Colour 1 is the outline of everything and is never offered: the columns skip it.
std::int16_t column_colour(int column) {
    return static_cast<std::int16_t>(column == 0 ? grey : column + 1);
}

std::int16_t column_left(int column) {
    return static_cast<std::int16_t>(column_pitch * column + column_start);
}

void select_swatch_fill(std::int16_t colour, std::int16_t patterned) {
    if (patterned == 1) setfillpattern(checker_pattern, colour);
    else setfillstyle(solid_fill, colour);
}

bool inside_window(std::int16_t x, std::int16_t y) {
    return x >= window_left && x <= window_right && y >= window_top && y <= window_bottom;
}

struct swatch_choice {
    std::int16_t colour = -1;
    std::int16_t patterned = 0;
};

// The swatch under an inner-area point; colour -1 for none.
swatch_choice swatch_at(std::int16_t x, std::int16_t y) {
    for (int column = 0; column < column_count; ++column) {
        const std::int16_t left = column_left(column);
        if (x < left || x > left + swatch_width) continue;
        for (const swatch_row& row : swatch_rows) {
            if (y >= row.top && y <= row.bottom) return {column_colour(column), row.patterned};
        }
    }
    return {};
}

// Clicks in the window that hit no swatch are ignored; a click outside it gives up.
swatch_choice wait_for_swatch() {
    for (;;) {
        wait_click();
        const swatch_choice choice = swatch_at(static_cast<std::int16_t>(mouse_x - inner_left),
                                               static_cast<std::int16_t>(mouse_y - inner_top));
        if (choice.colour >= 0 || !inside_window(mouse_x, mouse_y)) return choice;
    }
}

}  // namespace

void pick_colour() {
    open_window(colour_slot, 1, window_left, window_top, window_right, window_bottom, light_green,
                light_green, white, " Pick a Color ");
    mouse_hide();
    draw_colour_grid();
    mouse_show();
    const swatch_choice choice = wait_for_swatch();
    close_window(colour_slot, 1, window_left, window_top, window_right, window_bottom);
    if (choice.colour < 0) return;
    fill_colour = choice.colour;
    fill_patterned = choice.patterned;
    draw_fill_swatch();
}

void draw_colour_grid() {
    for (int column = 0; column < column_count; ++column) {
        const std::int16_t left = column_left(column);
        for (const swatch_row& row : swatch_rows) {
            select_swatch_fill(column_colour(column), row.patterned);
            bar(left, row.top, static_cast<std::int16_t>(left + swatch_width), row.bottom);
        }
    }
    const swatch_row& solid = swatch_rows[0];
    setcolor(black);
    rectangle(white_swatch_left, solid.top, white_swatch_left + swatch_width, solid.bottom);
}

void draw_fill_swatch() {
    mouse_hide();
    setfillstyle(solid_fill, green);
    bar(20, 85, 60, 95);
    select_fill();
    draw_swatch_arrow();
    mouse_show();
}

// An arrow pointing left: a body from x 30 to 60 and a head whose tip is the short edge at
// x 20; each part is flooded on its own, bounded by the outline.
void draw_swatch_arrow() {
    setcolor(black);
    rectangle(30, 86, 60, 94);
    line(30, 86, 20, 89);
    line(30, 94, 20, 91);
    line(20, 89, 20, 91);
    floodfill(31, 87, black);
    floodfill(21, 90, black);
}

void select_fill() { select_swatch_fill(fill_colour, fill_patterned); }
