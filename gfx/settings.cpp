// The drawing settings, the current position and single pixels.
#include <algorithm>
#include <cstring>

#include "gfx/gfx_internal.h"
#include "platform/platform.h"

namespace gfx_internal {

// framebuffer is static storage, so it starts all 0 even before reset_settings_and_screen runs.
std::uint8_t framebuffer[screen_height][screen_width];
drawing_settings settings;
std::uint8_t fill_rows[8][screen_width];

namespace {

constexpr std::int16_t user_fill_pattern_number = 12;

}  // namespace

void rebuild_fill_rows() {
    const bool empty = settings.fill_pattern_number == 0;
    const bool patterned = settings.fill_pattern_number == user_fill_pattern_number;
    for (int row = 0; row < 8; ++row) {
        if (!patterned) {
            // Every pattern other than 12 is solid in the fill colour, except 0, which fills with
            // colour 0.
            std::memset(fill_rows[row], empty ? 0 : settings.fill_colour, screen_width);
            continue;
        }
        const std::uint8_t bits = settings.fill_pattern[row];
        for (int x = 0; x < screen_width; ++x) {
            // The pattern is keyed to absolute screen columns and rows, not to the shape being
            // filled. Row bits 0xAA, for example, set columns 0, 2, 4 and so on.
            const bool set = (bits >> (7 - (x & 7))) & 1;
            fill_rows[row][x] = set ? settings.fill_colour : 0;
        }
    }
}

screen_rectangle drawing_clip() {
    const viewport_settings& view = settings.viewport;
    // Any nonzero clip value confines drawing to the viewport.
    if (view.clip == 0) return {0, 0, screen_width - 1, screen_height - 1};
    return {view.left, view.top, view.right, view.bottom};
}

void pixels_changed() { screen_changed(); }

void fill_span(int y, int left, int right) {
    // y & 7 matches y % 8 only for y >= 0, which is one more reason callers must clip first.
    std::memcpy(&framebuffer[y][left], &fill_rows[y & 7][left],
                static_cast<std::size_t>(right - left + 1));
}

void reset_settings_and_screen() {
    std::memset(framebuffer, 0, sizeof framebuffer);
    // Every field is zeroed first, so any setting not named below starts at 0.
    settings = drawing_settings{};
    settings.viewport = {0, 0, screen_width - 1, screen_height - 1, 1};
    settings.colour = 15;
    settings.line_thickness = 1;
    settings.line_pattern = 0xFFFF;
    settings.fill_pattern_number = 1;
    settings.fill_colour = 15;
    // An all-ones user pattern makes pattern 12 solid until setfillpattern supplies another.
    std::memset(settings.fill_pattern, 0xFF, sizeof settings.fill_pattern);
    settings.char_size = 1;
    settings.user_multiply_x = settings.user_divide_x = 1;
    settings.user_multiply_y = settings.user_divide_y = 1;
    settings.justify_horizontal = 0;
    settings.justify_vertical = 2;
    // This must run last because it reads the fill settings set just above.
    rebuild_fill_rows();
}

}  // namespace gfx_internal

using namespace gfx_internal;

void setviewport(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 std::int16_t clip) {
    // Clamping comes before ordering: left 700 and right -5 become 639 and 0, which are then
    // swapped. clip is stored unchecked.
    left = std::clamp<std::int16_t>(left, 0, screen_width - 1);
    right = std::clamp<std::int16_t>(right, 0, screen_width - 1);
    top = std::clamp<std::int16_t>(top, 0, screen_height - 1);
    bottom = std::clamp<std::int16_t>(bottom, 0, screen_height - 1);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    settings.viewport = {left, top, right, bottom, clip};
    // The current position is reset to the new viewport's corner.
    settings.current_x = 0;
    settings.current_y = 0;
}

void getviewsettings(viewport_settings* view) { *view = settings.viewport; }

// Only the low four bits are kept: colour 17 becomes 1.
void setcolor(std::int16_t colour) { settings.colour = static_cast<std::uint8_t>(colour & 15); }

std::int16_t getcolor() { return settings.colour; }

// The values are stored without checks, and draw_line_absolute reads none of them.
void setlinestyle(std::int16_t style, std::uint16_t pattern, std::int16_t thickness) {
    settings.line_style = style;
    settings.line_pattern = pattern;
    settings.line_thickness = thickness;
}

// Any mode other than 1 becomes copy mode.
void setwritemode(std::int16_t mode) { settings.write_mode = mode == 1 ? 1 : 0; }

void setfillstyle(std::int16_t pattern, std::int16_t colour) {
    // Any nonzero pattern becomes solid. The stored user pattern bytes are kept but are no longer
    // used.
    settings.fill_pattern_number = pattern == 0 ? 0 : 1;
    settings.fill_colour = static_cast<std::uint8_t>(colour & 15);
    rebuild_fill_rows();
}

void setfillpattern(const std::uint8_t* pattern, std::int16_t colour) {
    // pattern must point at 8 readable bytes, one per row with bit 7 leftmost.
    std::memcpy(settings.fill_pattern, pattern, sizeof settings.fill_pattern);
    settings.fill_pattern_number = user_fill_pattern_number;
    settings.fill_colour = static_cast<std::uint8_t>(colour & 15);
    rebuild_fill_rows();
}

void moveto(std::int16_t x, std::int16_t y) {
    // The position is viewport-relative and is not checked against the viewport or the screen.
    settings.current_x = x;
    settings.current_y = y;
}

std::int16_t getx() { return settings.current_x; }

std::int16_t gety() { return settings.current_y; }

void putpixel(std::int16_t x, std::int16_t y, std::int16_t colour) {
    const screen_rectangle clip = drawing_clip();
    const int screen_x = settings.viewport.left + x;
    const int screen_y = settings.viewport.top + y;
    if (screen_x < clip.left || screen_x > clip.right || screen_y < clip.top ||
        screen_y > clip.bottom)
        return;
    // The colour is always copied, whatever the write mode, and only its low four bits are kept.
    framebuffer[screen_y][screen_x] = static_cast<std::uint8_t>(colour & 15);
    pixels_changed();
}

std::int16_t getpixel(std::int16_t x, std::int16_t y) {
    const int screen_x = settings.viewport.left + x;
    const int screen_y = settings.viewport.top + y;
    // Only the screen bounds are checked, not the clip rectangle, so pixels outside a clipping
    // viewport can still be read; pixels off the screen read as 0.
    if (screen_x < 0 || screen_x >= screen_width || screen_y < 0 || screen_y >= screen_height)
        return 0;
    return framebuffer[screen_y][screen_x];
}

// The data is row-major with screen_width bytes per row.
const std::uint8_t* gfx_framebuffer() { return &framebuffer[0][0]; }
