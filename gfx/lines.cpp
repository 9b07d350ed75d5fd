// Straight lines and rectangle outlines.
#include <cstdlib>
#include <utility>

#include "gfx/gfx_internal.h"

namespace gfx_internal {

// Bresenham along the longer axis, always walked from the end with the smaller coordinate on
// that axis, so that a line and its reverse cover the same pixels. Each pixel is tested
// against the clip rectangle: lines are short and this keeps every pixel where the unclipped
// line would put it.
void draw_line_absolute(const screen_rectangle& clip, int x1, int y1, int x2, int y2,
                        std::int16_t write_mode) {
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int run = x2 - x1;
    const int rise = std::abs(y2 - y1);
    const int step = y2 >= y1 ? 1 : -1;
    int decision = 2 * rise - run;
    int y = y1;
    for (int x = x1; x <= x2; ++x) {
        if (steep)
            plot_outline_pixel(clip, y, x, write_mode);
        else
            plot_outline_pixel(clip, x, y, write_mode);
        if (decision > 0) {
            y += step;
            decision -= 2 * run;
        }
        decision += 2 * rise;
    }
}

}  // namespace gfx_internal

using namespace gfx_internal;

void line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    const int left = settings.viewport.left;
    const int top = settings.viewport.top;
    draw_line_absolute(drawing_clip(), left + x1, top + y1, left + x2, top + y2,
                       settings.write_mode);
    pixels_changed();
}

void lineto(std::int16_t x, std::int16_t y) {
    line(settings.current_x, settings.current_y, x, y);
    settings.current_x = x;
    settings.current_y = y;
}

void rectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}
