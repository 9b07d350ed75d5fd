// Filled rectangles and the flood fill.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/gfx_internal.h"

using namespace gfx_internal;

namespace {

// ----- Flood fill state, reused from one fill to the next.

// 1 where the fill must not go: a border pixel, or a pixel this fill already took. A fill can
// give a pixel a colour that some unfilled pixel also has (pattern 0-bits over a grey region),
// so what was filled cannot be told from the screen; this mask tells it.
std::uint8_t blocked[screen_height][screen_width];
// Whether the row of `blocked` was prepared for the current fill.
bool row_prepared[screen_height];

// Row y still to be searched for fillable runs between `left` and `right`. The row it was
// reached from, y - direction, is already filled over at least left..right.
struct pending_span {
    std::int16_t y;
    std::int16_t left, right;
    std::int16_t direction;
};
std::vector<pending_span> pending;

// Sixteen pixels compared at once; the compiler turns this into one vector comparison.
using sixteen_bytes = std::uint8_t __attribute__((vector_size(16)));

// Marks the border pixels of row y with 1, the others with 0.
void prepare_row(const screen_rectangle& clip, int y, std::uint8_t border) {
    if (row_prepared[y]) return;
    row_prepared[y] = true;
    const std::uint8_t* pixels = framebuffer[y];
    std::uint8_t* mask = blocked[y];
    sixteen_bytes border_bytes;
    std::memset(&border_bytes, border, sizeof border_bytes);
    int x = clip.left;
    for (; x + 16 <= clip.right + 1; x += 16) {
        sixteen_bytes sixteen_pixels;
        std::memcpy(&sixteen_pixels, pixels + x, sizeof sixteen_pixels);
        const auto is_border = (sixteen_pixels == border_bytes) & 1;
        std::memcpy(mask + x, &is_border, sizeof is_border);
    }
    for (; x <= clip.right; ++x) mask[x] = pixels[x] == border;
}

// The first x in left..right whose mask byte is `value`, or right + 1.
int find_in_row(const std::uint8_t* mask, int left, int right, std::uint8_t value) {
    if (left > right) return right + 1;
    const void* found = std::memchr(mask + left, value, static_cast<std::size_t>(right - left + 1));
    return found ? static_cast<int>(static_cast<const std::uint8_t*>(found) - mask) : right + 1;
}

// Fills the run that contains x (unblocked) on row y and queues the rows above and below it.
// Returns the run's right end.
int fill_run(const screen_rectangle& clip, int y, int x, const pending_span& from) {
    std::uint8_t* mask = blocked[y];
    int left = x;
    while (left > clip.left && !mask[left - 1]) --left;
    const int right = find_in_row(mask, x, clip.right, 1) - 1;
    std::memset(mask + left, 1, static_cast<std::size_t>(right - left + 1));
    fill_span(y, left, right);
    const auto run_left = static_cast<std::int16_t>(left);
    const auto run_right = static_cast<std::int16_t>(right);
    pending.push_back({static_cast<std::int16_t>(y + from.direction), run_left, run_right,
                       from.direction});
    // The row we came from is filled over at least from.left..from.right; only the overhang
    // can reach new pixels there.
    const auto back = static_cast<std::int16_t>(y - from.direction);
    if (left < from.left)
        pending.push_back({back, run_left, static_cast<std::int16_t>(from.left - 1),
                           static_cast<std::int16_t>(-from.direction)});
    if (right > from.right)
        pending.push_back({back, static_cast<std::int16_t>(from.right + 1), run_right,
                           static_cast<std::int16_t>(-from.direction)});
    return right;
}

void search_span(const screen_rectangle& clip, const pending_span& span, std::uint8_t border) {
    if (span.y < clip.top || span.y > clip.bottom) return;
    prepare_row(clip, span.y, border);
    const std::uint8_t* mask = blocked[span.y];
    int x = span.left;
    while (x <= span.right) {
        x = find_in_row(mask, x, span.right, 0);
        if (x > span.right) break;
        x = fill_run(clip, span.y, x, span) + 2;
    }
}

}  // namespace

void bar(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
    const screen_rectangle clip = drawing_clip();
    const int origin_x = settings.viewport.left;
    const int origin_y = settings.viewport.top;
    const int x1 = std::max<int>(origin_x + std::min(left, right), clip.left);
    const int x2 = std::min<int>(origin_x + std::max(left, right), clip.right);
    const int y1 = std::max<int>(origin_y + std::min(top, bottom), clip.top);
    const int y2 = std::min<int>(origin_y + std::max(top, bottom), clip.bottom);
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y) fill_span(y, x1, x2);
    pixels_changed();
}

// Scanline flood fill: each run of fillable pixels is filled whole, then the rows above and
// below are searched over the run's width for further runs. The work list replaces recursion.
void floodfill(std::int16_t x, std::int16_t y, std::int16_t border) {
    const viewport_settings& view = settings.viewport;
    const screen_rectangle clip = {view.left, view.top, view.right, view.bottom};
    const int seed_x = view.left + x;
    const int seed_y = view.top + y;
    if (seed_x < clip.left || seed_x > clip.right || seed_y < clip.top || seed_y > clip.bottom)
        return;
    const auto border_colour = static_cast<std::uint8_t>(border & 15);
    if (framebuffer[seed_y][seed_x] == border_colour) return;

    std::memset(row_prepared, 0, sizeof row_prepared);
    pending.clear();
    prepare_row(clip, seed_y, border_colour);
    // The seed's own row, as if reached from an empty span in the row above it.
    const pending_span seed_span = {static_cast<std::int16_t>(seed_y),
                                    static_cast<std::int16_t>(seed_x),
                                    static_cast<std::int16_t>(seed_x - 1), 1};
    fill_run(clip, seed_y, seed_x, seed_span);
    while (!pending.empty()) {
        const pending_span span = pending.back();
        pending.pop_back();
        search_span(clip, span, border_colour);
    }
    pixels_changed();
}
