// Pop-up windows: a bevelled rectangle with an optional title tab. A window with save-under
// keeps the screen it covers in a numbered slot and puts it back when it closes, so windows
// opened and closed in last-in, first-out order leave the screen exactly as they found it.
#include <cstring>

#include "gfx/gfx.h"
#include "platform/platform.h"
#include "ui/ui.h"

std::uint8_t* window_slots[window_slot_count] = {};

namespace {

// The frame strip along the top and left; the edge strip along the bottom and right is one
// pixel wider, because its inner line lies on the first row of the strip.
constexpr std::int16_t bevel_width = 3;
// The title tab covers window rows 0..10; the title stands on its bottom row.
constexpr std::int16_t tab_bottom = 10;
constexpr std::int16_t title_half_character = 4;

constexpr std::int16_t fatal_text_colour = bright_red;
constexpr std::int16_t fatal_text_x = 100;
constexpr std::int16_t fatal_text_y = 100;

void set_whole_screen_viewport() {
    setviewport(0, 0, screen_width - 1, screen_height - 1, clip_on);
}

// Whatever the window was drawing stays on the screen: the child sees the message over it.
[[noreturn]] void fatal_stop(const char* text) {
    setcolor(fatal_text_colour);
    outtextxy(fatal_text_x, fatal_text_y, text);
    keyboard_wait_before_fatal_exit();
    restorecrtmode();
    machine_exit(1);
}

void save_screen_under(std::int16_t slot, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                       std::int16_t y2) {
    const std::uint16_t size = imagesize(x1, y1, x2, y2);
    if (size == 0xFFFF) fatal_stop("Imagesize too large error.");
    window_slots[slot] = static_cast<std::uint8_t*>(heap_allocate(size));
    if (window_slots[slot] == nullptr) fatal_stop("Out of memory error.");
    getimage(x1, y1, x2, y2, window_slots[slot]);
}

// In window coordinates: (w, h) is the bottom-right corner.
void draw_bevel(std::int16_t w, std::int16_t h, std::int16_t frame_colour,
                std::int16_t edge_colour, std::int16_t interior_colour) {
    constexpr std::int16_t b = bevel_width;
    setfillstyle(solid_fill, frame_colour);
    bar(0, 0, w, h);
    setfillstyle(solid_fill, interior_colour);
    bar(b, b, w, h);
    setcolor(edge_colour);
    setfillstyle(solid_fill, edge_colour);
    line(0, h, w, h);
    line(w, 0, w, h);
    line(b, h - b, w - b, h - b);
    line(w - b, b, w - b, h - b);
    // The two diagonals close the edge strip off from the frame strip: mitred corners.
    line(0, h, b, h - b);
    line(w - b, b, w, 0);
    floodfill(b, h - 1, edge_colour);
}

void draw_title_tab(std::int16_t w, const char* title, std::int16_t frame_colour,
                    std::int16_t interior_colour) {
    const auto half_width = static_cast<std::int16_t>(title_half_character * std::strlen(title));
    const auto centre = static_cast<std::int16_t>(w / 2);
    setfillstyle(solid_fill, frame_colour);
    bar(centre - half_width, 0, centre + half_width, tab_bottom);
    setcolor(interior_colour);
    settextjustify(left_text, bottom_text);
    settextstyle(default_font, horizontal_direction, 1);
    outtextxy(centre - half_width, tab_bottom, title);
}

}  // namespace

void open_window(std::int16_t slot, std::int16_t save_under, std::int16_t x1, std::int16_t y1,
                 std::int16_t x2, std::int16_t y2, std::int16_t frame_colour,
                 std::int16_t edge_colour, std::int16_t interior_colour, const char* title) {
    mouse_hide();
    set_whole_screen_viewport();
    if (save_under == 1) save_screen_under(slot, x1, y1, x2, y2);
    setviewport(x1, y1, x2, y2, clip_on);
    setlinestyle(0, 0, 1);
    const auto w = static_cast<std::int16_t>(x2 - x1);
    const auto h = static_cast<std::int16_t>(y2 - y1);
    draw_bevel(w, h, frame_colour, edge_colour, interior_colour);
    if (title[0] != '\0') draw_title_tab(w, title, frame_colour, interior_colour);
    if (save_under == 1) {
        setviewport(x1 + window_inner_margin_x, y1 + window_inner_margin_y,
                    x2 - window_inner_margin_x, y2 - window_inner_margin_y, clip_on);
    } else {
        set_whole_screen_viewport();
    }
    mouse_show();
}

void close_window(std::int16_t slot, std::int16_t save_under, std::int16_t x1, std::int16_t y1,
                  std::int16_t x2, std::int16_t y2) {
    mouse_hide();
    setviewport(x1, y1, x2, y2, clip_on);
    if (save_under == 1) {
        putimage(0, 0, window_slots[slot], copy_put);
        heap_release(window_slots[slot]);
    } else {
        // One past each corner: the viewport clips it to the rectangle.
        setfillstyle(solid_fill, white);
        bar(0, 0, x2 - x1 + 1, y2 - y1 + 1);
    }
    set_whole_screen_viewport();
    mouse_show();
}
