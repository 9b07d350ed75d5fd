// The background and dinosaur choosers: thumbnail grids in a pop-up window.
#include <cstddef>

#include "gfx/gfx.h"
#include "scene/scene.h"
#include "scene/screen_box.h"
#include "ui/ui.h"

namespace {

// Both choosers lay their thumbnails out alike, in the window's inner coordinates: 112 x 96
// boxes, 132 pixels apart across and 116 down, with a one-fifth drawing in each.
constexpr std::int16_t thumbnail_width = 112;
constexpr std::int16_t thumbnail_height = 96;

screen_box thumbnail_box(int row, int column) {
    const auto left = static_cast<std::int16_t>(20 + 132 * column);
    const auto top = static_cast<std::int16_t>(20 + 116 * row);
    return {left, top, static_cast<std::int16_t>(left + thumbnail_width),
            static_cast<std::int16_t>(top + thumbnail_height)};
}

// A white box framed in black; the caller has set the current colour to black.
void draw_empty_thumbnail(const screen_box& area) {
    setfillstyle(solid_fill, white);
    bar(area.left, area.top, area.right, area.bottom);
    rectangle(area.left, area.top, area.right, area.bottom);
}

constexpr std::int16_t thumbnail_line_colour = black;
constexpr std::int16_t thumbnail_fill_colour = purple;

// Both choosers open in slot 0 with save-under, blue inside a green border.
constexpr std::int16_t chooser_slot = 0;

void open_chooser_window(const screen_box& window, const char* title) {
    open_window(chooser_slot, 1, window.left, window.top, window.right, window.bottom, light_green,
                light_green, bright_blue, title);
}

void close_chooser_window(const screen_box& window) {
    close_window(chooser_slot, 1, window.left, window.top, window.right, window.bottom);
}

// Clicks come in screen pixels; the grids are laid out from the window's inner-area origin.
constexpr std::int16_t inner_left(const screen_box& window) {
    return static_cast<std::int16_t>(window.left + window_inner_margin_x);
}
constexpr std::int16_t inner_top(const screen_box& window) {
    return static_cast<std::int16_t>(window.top + window_inner_margin_y);
}

// ----- Background chooser

constexpr screen_box background_window = {170, 111, 469, 368};
constexpr std::int16_t background_rows = 2;
constexpr std::int16_t background_columns = 2;

// A background spans the whole canvas, which at one fifth is exactly a thumbnail box: it is
// drawn from the box's corner, not centred.
void draw_background_thumbnails(const background_file_table& files) {
    for (int row = 0; row < background_rows; ++row) {
        for (int column = 0; column < background_columns; ++column) {
            const screen_box area = thumbnail_box(row, column);
            draw_empty_thumbnail(area);
            draw_drawing(area.left, area.top, scale_mode_fifth, thumbnail_line_colour, outlines_only,
                         thumbnail_fill_colour, files[background_columns * row + column]);
        }
    }
}

// The background under an inner-area point, or -1.
std::int16_t background_at(std::int16_t x, std::int16_t y) {
    for (int row = 0; row < background_rows; ++row) {
        for (int column = 0; column < background_columns; ++column) {
            if (box_contains(thumbnail_box(row, column), x, y))
                return static_cast<std::int16_t>(background_columns * row + column);
        }
    }
    return -1;
}

// ----- Dinosaur chooser

constexpr screen_box dinosaur_window = {104, 111, 575, 368};
constexpr std::int16_t dinosaur_rows = 2;
constexpr std::int16_t dinosaur_columns = 3;
constexpr std::int16_t page_size = dinosaur_rows * dinosaur_columns;
constexpr std::int16_t last_page_offset = dinosaur_count - page_size;

// Outcomes of one click in the dinosaur chooser besides a dinosaur's index.
constexpr std::int16_t no_choice = -1;
constexpr std::int16_t page_turned = -3;

// The STOP sign: an octagon (its first point repeated to close it) and the box round it that
// answers to clicks, corners included.
constexpr std::int16_t stop_sign_points[] = {420, 45, 438, 45, 448, 55, 448, 73, 438, 83,
                                             420, 83, 410, 73, 410, 55, 420, 45};
constexpr screen_box stop_sign_area = {410, 45, 448, 83};

// The page buttons: one white bar split by a line; the divider row belongs to the lower half.
constexpr screen_box page_buttons_area = {415, 150, 445, 220};
constexpr std::int16_t page_divider_y = 185;
constexpr std::int16_t up_arrow_points[] = {430, 155, 440, 175, 420, 175, 430, 155};
constexpr screen_box up_arrow_stem = {428, 175, 432, 180};
constexpr std::int16_t down_arrow_points[] = {430, 215, 440, 195, 420, 195, 430, 215};
constexpr screen_box down_arrow_stem = {428, 190, 432, 195};

template <std::size_t coordinates>
constexpr std::int16_t point_count(const std::int16_t (&)[coordinates]) {
    return static_cast<std::int16_t>(coordinates / 2);
}

void draw_stop_sign() {
    setcolor(bright_red);
    setfillstyle(solid_fill, red);
    fillpoly(point_count(stop_sign_points), stop_sign_points);
    setcolor(white);
    outtextxy(414, 69, "STOP");
}

void draw_arrow(const std::int16_t (&points)[8], const screen_box& stem) {
    fillpoly(point_count(points), points);
    bar(stem.left, stem.top, stem.right, stem.bottom);
}

// Both arrows are drawn whether or not there is a page in their direction.
void draw_page_buttons() {
    const screen_box& area = page_buttons_area;
    setcolor(black);
    setfillstyle(solid_fill, white);
    bar(area.left, area.top, area.right, area.bottom);
    rectangle(area.left, area.top, area.right, area.bottom);
    line(area.left, page_divider_y, area.right, page_divider_y);
    setcolor(light_green);
    setfillstyle(solid_fill, light_green);
    draw_arrow(up_arrow_points, up_arrow_stem);
    draw_arrow(down_arrow_points, down_arrow_stem);
    setcolor(black);
}

// Each one-fifth drawing is centred in its box by the catalogued size alone.
void draw_dinosaur_page(std::int16_t page_offset, const dinosaur_size_table& sizes,
                        const dinosaur_file_table& files) {
    for (int row = 0; row < dinosaur_rows; ++row) {
        for (int column = 0; column < dinosaur_columns; ++column) {
            const int dinosaur = page_offset + column + dinosaur_columns * row;
            const screen_box area = thumbnail_box(row, column);
            draw_empty_thumbnail(area);
            const auto width = static_cast<std::int16_t>(sizes[dinosaur][0] / 5);
            const auto height = static_cast<std::int16_t>(sizes[dinosaur][1] / 5);
            const auto x0 = static_cast<std::int16_t>(area.left + (thumbnail_width - width) / 2);
            const auto y0 = static_cast<std::int16_t>(area.top + (thumbnail_height - height) / 2);
            draw_drawing(x0, y0, scale_mode_fifth, thumbnail_line_colour, outlines_only,
                         thumbnail_fill_colour, files[dinosaur]);
        }
    }
}

// What a click at an inner-area point means: a dinosaur's index, STOP, a page turn (the offset
// has then moved) or no choice.
std::int16_t dinosaur_click(std::int16_t x, std::int16_t y, std::int16_t& page_offset) {
    for (int row = 0; row < dinosaur_rows; ++row) {
        for (int column = 0; column < dinosaur_columns; ++column) {
            if (box_contains(thumbnail_box(row, column), x, y))
                return static_cast<std::int16_t>(page_offset + column + dinosaur_columns * row);
        }
    }
    if (box_contains(stop_sign_area, x, y)) return dinosaur_chooser_stopped;
    if (box_contains(page_buttons_area, x, y)) {
        if (y < page_divider_y && page_offset > 0) {
            page_offset = static_cast<std::int16_t>(page_offset - page_size);
            return page_turned;
        }
        if (y >= page_divider_y && page_offset < last_page_offset) {
            page_offset = static_cast<std::int16_t>(page_offset + page_size);
            return page_turned;
        }
    }
    return no_choice;
}

}  // namespace

std::int16_t choose_background(const background_file_table& files) {
    open_chooser_window(background_window, " Select a Background Scene ");
    mouse_hide();
    setcolor(black);
    draw_background_thumbnails(files);
    mouse_show();
    std::int16_t choice = -1;
    while (choice < 0) {
        wait_click();
        choice = background_at(static_cast<std::int16_t>(mouse_x - inner_left(background_window)),
                               static_cast<std::int16_t>(mouse_y - inner_top(background_window)));
    }
    close_chooser_window(background_window);
    return choice;
}

std::int16_t choose_dinosaur(const dinosaur_size_table& sizes, const dinosaur_file_table& files) {
    open_chooser_window(dinosaur_window, " Select a Dinosaur ");
    mouse_hide();
    draw_stop_sign();
    draw_page_buttons();
    std::int16_t page_offset = 0;
    std::int16_t choice = page_turned;
    while (choice == page_turned) {
        draw_dinosaur_page(page_offset, sizes, files);
        mouse_show();
        do {
            wait_click();
            choice = dinosaur_click(
                static_cast<std::int16_t>(mouse_x - inner_left(dinosaur_window)),
                static_cast<std::int16_t>(mouse_y - inner_top(dinosaur_window)), page_offset);
        } while (choice == no_choice);
        if (choice == page_turned) mouse_hide();
    }
    close_chooser_window(dinosaur_window);
    return choice;
}
