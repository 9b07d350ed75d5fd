// Text: the 8 x 8 bitmap font and the two stroked fonts.
#include <algorithm>
#include <cstring>

#include "gfx/gfx_internal.h"
#include "platform/rom_font.h"

using namespace gfx_internal;

// A stroked font linked into the program.
struct gfx_font_image {
    // registerfarbgifont stores the font pointer at this index of registered_fonts.
    std::int16_t font_number;
    const stroked_font* font;
};

// registerfarbgifont accepts only these two addresses.
const gfx_font_image triplex_font_image = {triplex_font, &triplex_stroked_font};
const gfx_font_image sans_serif_font_image = {sans_serif_font, &sans_serif_stroked_font};

namespace {

// settextstyle clamps every size to 0..10, which also keeps it a valid index into
// stroked_size_factors.
constexpr std::int16_t largest_char_size = 10;
// The bitmap glyphs are 8 x 8, with one byte per row and bit 7 as the leftmost column.
constexpr int glyph_cells = 8;

// Registered stroked fonts by font number; font 0 is always there.
const stroked_font* registered_fonts[5];

// Sizes 1..10 of a stroked font as fractions of its design size (size 4).
struct fraction {
    std::int16_t multiply, divide;
};
// Indexed by char_size 0..10, where sizes 0 and 4 both give 1/1. For example, size 2 gives 2/3, so
// 9 design units become 6 pixels at one pixel per unit.
constexpr fraction stroked_size_factors[largest_char_size + 1] = {
    {1, 1}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3}, {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1},
};

// A null result means the bitmap font. settextstyle only stores a stroked font number after
// checking that it is registered.
const stroked_font* current_stroked_font() {
    if (settings.font == default_font) return nullptr;
    return registered_fonts[settings.font];
}

// Size 0 draws the bitmap font at 1x, and any other size turns each bit into a size x size block.
// For example, size 3 makes every glyph 24 pixels square.
int bitmap_scale() { return settings.char_size == 0 ? 1 : settings.char_size; }

fraction size_factor_x() {
    // The setusercharsize fractions apply only when char_size equals user_char_size; every other
    // size reads the table.
    if (settings.char_size != user_char_size) return stroked_size_factors[settings.char_size];
    return {settings.user_multiply_x, settings.user_divide_x};
}

fraction size_factor_y() {
    if (settings.char_size != user_char_size) return stroked_size_factors[settings.char_size];
    return {settings.user_multiply_y, settings.user_divide_y};
}

// Design units to pixels for `font` at the current size, halves rounded away from zero.
int scale_units(int units, const stroked_font& font, fraction factor) {
    // The product is held in long long so that units times both multipliers cannot overflow. For
    // example, 10 units at 1/1 per unit and factor 3/4 gives twice = 60, and (60 + 4) / 8 = 8, so
    // 7.5 rounds up to 8, while -10 units gives -8.
    const long long numerator =
        static_cast<long long>(units) * font.pixels_per_unit_numerator * factor.multiply;
    const long long denominator =
        static_cast<long long>(font.pixels_per_unit_denominator) * factor.divide;
    // A zero divisor from the font or from setusercharsize yields 0 instead of dividing by zero.
    if (denominator == 0) return 0;
    const long long twice = 2 * numerator;
    const long long rounded =
        twice >= 0 ? (twice + denominator) / (2 * denominator)
                   : -((-twice + denominator) / (2 * denominator));
    return static_cast<int>(rounded);
}

const stroked_glyph* glyph_of(const stroked_font& font, char character) {
    const auto code = static_cast<unsigned char>(character);
    // Only printable ASCII has glyphs, and glyphs[0] is the space. Any other character draws
    // nothing and adds no width or advance.
    if (code < 32 || code > 126) return nullptr;
    return &font.glyphs[code - 32];
}

int stroked_char_width(const stroked_font& font, char character) {
    const stroked_glyph* glyph = glyph_of(font, character);
    return glyph ? scale_units(glyph->advance, font, size_factor_x()) : 0;
}

int text_width_pixels(const char* text) {
    const stroked_font* font = current_stroked_font();
    // The bitmap width is 8 x scale per character, so "abc" at size 2 is 48 pixels.
    if (!font) return static_cast<int>(std::strlen(text)) * glyph_cells * bitmap_scale();
    int width = 0;
    for (const char* c = text; *c; ++c) width += stroked_char_width(*font, *c);
    return width;
}

int text_height_pixels() {
    const stroked_font* font = current_stroked_font();
    if (!font) return glyph_cells * bitmap_scale();
    // Only the capital height counts, so parts of a glyph below the baseline lie outside
    // textheight.
    return scale_units(font->cap_height, *font, size_factor_y());
}

// Writes settings.colour straight into the framebuffer, whatever the write mode, and clips each
// scaled bit as a block to clip.
void draw_bitmap_text(const screen_rectangle& clip, int left, int top, const char* text) {
    const int scale = bitmap_scale();
    const std::uint8_t colour = settings.colour;
    for (const char* c = text; *c; ++c, left += glyph_cells * scale) {
        const std::uint8_t* rows = rom_font_8x8[static_cast<unsigned char>(*c)];
        for (int row = 0; row < glyph_cells; ++row) {
            for (int column = 0; column < glyph_cells; ++column) {
                if (!((rows[row] >> (7 - column)) & 1)) continue;
                // A block that lies wholly outside clip gets an empty x or y range, so nothing of
                // it is written.
                const int x1 = std::max(left + column * scale, static_cast<int>(clip.left));
                const int x2 =
                    std::min(left + column * scale + scale - 1, static_cast<int>(clip.right));
                const int y1 = std::max(top + row * scale, static_cast<int>(clip.top));
                const int y2 =
                    std::min(top + row * scale + scale - 1, static_cast<int>(clip.bottom));
                for (int y = y1; y <= y2; ++y)
                    for (int x = x1; x <= x2; ++x) framebuffer[y][x] = colour;
            }
        }
    }
}

// Each glyph's strokes with the line routine, in copy mode; a stroke of one point is a dot.
void draw_stroked_text(const screen_rectangle& clip, const stroked_font& font, int left,
                       int baseline, const char* text) {
    const fraction factor_x = size_factor_x();
    const fraction factor_y = size_factor_y();
    for (const char* c = text; *c; ++c) {
        const stroked_glyph* glyph = glyph_of(font, *c);
        if (!glyph) continue;
        // A glyph's points are the point_count consecutive entries of font.points starting at
        // first_point.
        const stroked_point* points = font.points + glyph->first_point;
        for (int i = 0; i < glyph->point_count; ++i) {
            const int x = left + scale_units(points[i].x, font, factor_x);
            const int y = baseline + scale_units(points[i].y, font, factor_y);
            // Point i starts a line only when the next point has its pen down. A pen-up point that
            // no line leaves is plotted as a dot, and a stroke's last point is covered by the line
            // ending on it.
            const bool stroke_goes_on = i + 1 < glyph->point_count && points[i + 1].pen_down;
            if (!points[i].pen_down && !stroke_goes_on) plot_outline_pixel(clip, x, y, 0);
            if (!stroke_goes_on) continue;
            const int next_x = left + scale_units(points[i + 1].x, font, factor_x);
            const int next_y = baseline + scale_units(points[i + 1].y, font, factor_y);
            draw_line_absolute(clip, x, y, next_x, next_y, 0);
        }
        // The advance is added only for glyphs that exist, which matches stroked_char_width and so
        // keeps drawing and textwidth in agreement.
        left += scale_units(glyph->advance, font, factor_x);
    }
}

}  // namespace

// Repeating a registration just stores the same pointer again. Any other pointer records
// gr_invalid_font and changes nothing.
std::int16_t registerfarbgifont(const gfx_font_image* image) {
    if (image != &triplex_font_image && image != &sans_serif_font_image) {
        record_result(gr_invalid_font);
        return gr_invalid_font;
    }
    registered_fonts[image->font_number] = image->font;
    return image->font_number;
}

void settextstyle(std::int16_t font, std::int16_t direction, std::int16_t size) {
    const bool known = font == default_font || font == triplex_font || font == sans_serif_font;
    // registered_fonts is indexed only after font is known to be one of the three numbers. A
    // failure falls back to the bitmap font, yet direction and size are still stored.
    if (!known || (font != default_font && !registered_fonts[font])) {
        record_result(gr_font_not_found);
        font = default_font;
    }
    settings.font = font;
    settings.direction = direction;
    settings.char_size = std::clamp<std::int16_t>(size, 0, largest_char_size);
}

// The fractions are stored as given and apply only while char_size equals user_char_size.
void setusercharsize(std::int16_t multx, std::int16_t divx, std::int16_t multy,
                     std::int16_t divy) {
    settings.user_multiply_x = multx;
    settings.user_divide_x = divx;
    settings.user_multiply_y = multy;
    settings.user_divide_y = divy;
}

// outtextxy acts on 1 and 2: 1 centres the text, and 2 aligns its right edge or shifts it
// vertically by the full height. Every other value behaves as 0.
void settextjustify(std::int16_t horizontal, std::int16_t vertical) {
    settings.justify_horizontal = horizontal;
    settings.justify_vertical = vertical;
}

void outtextxy(std::int16_t x, std::int16_t y, const char* text) {
    // The size is measured first so that justification can move the start point before drawing.
    const int width = text_width_pixels(text);
    const int height = text_height_pixels();
    int left = settings.viewport.left + x;
    if (settings.justify_horizontal == 1) left -= width / 2;
    if (settings.justify_horizontal == 2) left -= width;
    const int y_on_screen = settings.viewport.top + y;
    const screen_rectangle clip = drawing_clip();
    if (const stroked_font* font = current_stroked_font()) {
        // A stroked text stands on its baseline; the capitals rise `height` above it.
        int baseline = y_on_screen;
        // With vertical 1 the text is centred on y, and with vertical 2 the top of the capitals
        // lies at y.
        if (settings.justify_vertical == 1) baseline += height / 2;
        if (settings.justify_vertical == 2) baseline += height;
        draw_stroked_text(clip, *font, left, baseline, text);
    } else {
        // By default the glyph's bottom row lands on y, so an 8-pixel glyph at y 100 covers rows
        // 93..100. Vertical 1 centres it and vertical 2 puts its top row at y.
        int top = y_on_screen - height + 1;
        if (settings.justify_vertical == 1) top = y_on_screen - height / 2;
        if (settings.justify_vertical == 2) top = y_on_screen;
        draw_bitmap_text(clip, left, top, text);
    }
    pixels_changed();
}

void outtext(const char* text) {
    // Only left-justified text moves current_x, which advances by textwidth truncated to int16.
    // current_y never changes.
    outtextxy(settings.current_x, settings.current_y, text);
    if (settings.justify_horizontal == 0)
        settings.current_x = static_cast<std::int16_t>(settings.current_x + textwidth(text));
}

std::int16_t textwidth(const char* text) {
    return static_cast<std::int16_t>(text_width_pixels(text));
}

// The height ignores the string and depends only on the font and size.
std::int16_t textheight(const char*) { return static_cast<std::int16_t>(text_height_pixels()); }
