// What the graphics library's own files share: the framebuffer, the drawing settings and the
// small pixel helpers every operation is built on. Not for use outside gfx/.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"

namespace gfx_internal {

// A rectangle in absolute screen pixels, corners inclusive.
struct screen_rectangle {
    std::int16_t left, top, right, bottom;
};

// The 640 x 480 colour numbers, row by row: what the screen shows.
extern std::uint8_t framebuffer[screen_height][screen_width];

// Everything the setters change and the drawing operations read.
struct drawing_settings {
    viewport_settings viewport;    // absolute corners, always on the screen
    std::uint8_t colour;           // outlines, lines and text, 0..15
    std::int16_t write_mode;       // 0 copy, 1 XOR (outlines and lines only)
    std::int16_t line_style;       // recorded only: lines are always solid and thin
    std::uint16_t line_pattern;
    std::int16_t line_thickness;
    std::int16_t fill_pattern_number;  // 1 solid, 0 empty, 12 user pattern, others solid
    std::uint8_t fill_colour;
    std::uint8_t fill_pattern[8];  // the user pattern, one byte per row, bit 7 leftmost
    std::int16_t current_x, current_y;  // viewport-relative
    std::int16_t font, direction, char_size;
    std::int16_t user_multiply_x, user_divide_x, user_multiply_y, user_divide_y;
    std::int16_t justify_horizontal, justify_vertical;
    arc_coords last_arc;
};
extern drawing_settings settings;
// Every setting back to its value after initgraph; the framebuffer all colour 0.
void reset_settings_and_screen();

// The fill style as colour numbers at absolute screen positions: row y mod 8 of the fill is
// fill_rows[y % 8], already repeated across the whole screen width, so a span of the fill is
// a straight copy from it.
extern std::uint8_t fill_rows[8][screen_width];
// Recomputes fill_rows after the fill style changed.
void rebuild_fill_rows();

// Everything drawn from now on is confined to this rectangle: the viewport with clipping on,
// the whole screen with it off.
screen_rectangle drawing_clip();

// Tells the screen that pixels or the palette changed.
void pixels_changed();

// One pixel of an outline, line or text stroke, in absolute coordinates, in the current
// colour, copied (write mode 0) or XORed (1); nothing outside `clip`.
inline void plot_outline_pixel(const screen_rectangle& clip, int x, int y,
                               std::int16_t write_mode) {
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
    std::uint8_t& pixel = framebuffer[y][x];
    pixel = write_mode == 1 ? static_cast<std::uint8_t>(pixel ^ settings.colour) : settings.colour;
}

// Copies the fill onto row y, columns left..right (absolute). Trusts its caller to have
// clipped: the span must lie on the screen.
void fill_span(int y, int left, int right);

// A line between two absolute points in the current colour and the given write mode, clipped
// to `clip`, without telling the screen. Each pixel is touched once, so XOR lines can be undone.
void draw_line_absolute(const screen_rectangle& clip, int x1, int y1, int x2, int y2,
                        std::int16_t write_mode);

// The result that graphresult() reports next.
void record_result(std::int16_t code);

// Sets the DAC and the 16 displayed colours to their power-on values.
void reset_dac();
// The 16 displayed colours as 0xRRGGBB, kept up to date with the DAC for the screen.
extern std::uint32_t displayed_palette[16];

// ----- Stroked fonts (generated data in stroked_fonts_data.cpp)

// One point of a glyph's strokes: x to the right of the glyph's left edge, y below the
// baseline (negative upwards), in font design units. `pen_down` false starts a new stroke.
struct stroked_point {
    std::int8_t x, y;
    bool pen_down;
};

struct stroked_glyph {
    std::uint8_t advance;         // design units from this glyph's left edge to the next one's
    std::uint16_t first_point;    // index into the font's points
    std::uint16_t point_count;
};

// Printable ASCII 32..126 only. Design units become pixels at size 4 by
// pixels_per_unit_numerator / pixels_per_unit_denominator.
struct stroked_font {
    std::int16_t cap_height;      // design units from the baseline to the top of the capitals
    std::int16_t descent;         // design units from the baseline to the lowest descender
    std::int16_t pixels_per_unit_numerator;
    std::int16_t pixels_per_unit_denominator;
    stroked_glyph glyphs[95];
    const stroked_point* points;
};

extern const stroked_font triplex_stroked_font;
extern const stroked_font sans_serif_stroked_font;

}  // namespace gfx_internal
