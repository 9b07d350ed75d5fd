// The program's icon, for the desktop's menus, its window and the web page's home-screen icon:
// the toolbar's dinosaur head (kpmicon.dot) in the toolbar's colours, black lines and yellow
// fills, drawn at full size by the program's own renderer on the headless screen. The white
// around the head becomes transparent; the head is then fitted into a square of the size asked
// for: scaled down by averaging, or first enlarged by whole pixels so that it stays crisp.
// Shared by tools/render_icons and the icon test.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "platform/headless.h"

// A square picture, four bytes a pixel (red, green, blue, alpha; alpha not premultiplied).
struct icon_picture {
    int size = 0;
    std::vector<std::uint8_t> rgba;
};

namespace app_icon_detail {

// As the toolbar draws the icon on its button.
constexpr std::int16_t line_colour = black;
constexpr std::int16_t fill_colour = yellow;
// Where the drawing's origin goes on the headless screen: room on every side for its extent.
constexpr std::int16_t drawing_origin = 200;
// The head keeps this share of the square free on each side.
constexpr int margin_share = 16;

// Premultiplied red, green, blue and alpha, each 0..1, row by row.
struct float_picture {
    int width = 0, height = 0;
    std::vector<float> pixels;
};

// The head on the screen: the bounding box of everything drawn, and the white pixels that the
// outside of the box reaches without crossing a line made transparent.
inline float_picture cut_out_head() {
    const std::uint8_t* screen = gfx_framebuffer();
    int left = screen_width, top = screen_height, right = -1, bottom = -1;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (screen[y * screen_width + x] != white) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    // The box one pixel larger on each side, so that the outside is one connected ring.
    const int width = right - left + 3, height = bottom - top + 3;
    auto colour_at = [&](int x, int y) {
        const int sx = left - 1 + x, sy = top - 1 + y;
        if (sx < 0 || sy < 0 || sx >= screen_width || sy >= screen_height) return white;
        return static_cast<std::int16_t>(screen[sy * screen_width + sx]);
    };
    std::vector<std::uint8_t> outside(static_cast<std::size_t>(width * height), 0);
    std::vector<int> stack = {0};
    outside[0] = 1;
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        const int x = at % width, y = at / width;
        const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : neighbours) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
            const int next = n[1] * width + n[0];
            if (outside[next] || colour_at(n[0], n[1]) != white) continue;
            outside[next] = 1;
            stack.push_back(next);
        }
    }
    // Without the transparent ring.
    float_picture head{width - 2, height - 2, {}};
    head.pixels.resize(static_cast<std::size_t>(head.width * head.height * 4), 0.0f);
    for (int y = 0; y < head.height; ++y)
        for (int x = 0; x < head.width; ++x) {
            if (outside[(y + 1) * width + x + 1]) continue;
            const std::uint32_t rgb = colour_rgb(static_cast<std::uint8_t>(colour_at(x + 1, y + 1)));
            float* pixel = &head.pixels[static_cast<std::size_t>((y * head.width + x) * 4)];
            pixel[0] = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
            pixel[1] = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
            pixel[2] = static_cast<float>(rgb & 0xFF) / 255.0f;
            pixel[3] = 1.0f;
        }
    return head;
}

// Each pixel repeated `factor` times across and down.
inline float_picture enlarge(const float_picture& source, int factor) {
    float_picture result{source.width * factor, source.height * factor, {}};
    result.pixels.resize(static_cast<std::size_t>(result.width * result.height * 4));
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            std::copy_n(&source.pixels[static_cast<std::size_t>(((y / factor) * source.width + x / factor) * 4)],
                        4, &result.pixels[static_cast<std::size_t>((y * result.width + x) * 4)]);
    return result;
}

// Along one axis: each of `to` target pixels averages the source pixels (of `from`) that it
// covers, each weighted by how much of it lies inside.
inline float_picture shrink_axis(const float_picture& source, int to, bool across) {
    const int from = across ? source.width : source.height;
    float_picture result{across ? to : source.width, across ? source.height : to, {}};
    result.pixels.assign(static_cast<std::size_t>(result.width * result.height * 4), 0.0f);
    const double step = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        const double start = t * step, end = (t + 1) * step;
        for (int s = static_cast<int>(start); s < from && s < end; ++s) {
            const float weight = static_cast<float>((std::min(end, s + 1.0) - std::max(start, 1.0 * s)) / step);
            const int lines = across ? source.height : source.width;
            for (int line = 0; line < lines; ++line) {
                const int sx = across ? s : line, sy = across ? line : s;
                const int tx = across ? t : line, ty = across ? line : t;
                const float* in = &source.pixels[static_cast<std::size_t>((sy * source.width + sx) * 4)];
                float* out = &result.pixels[static_cast<std::size_t>((ty * result.width + tx) * 4)];
                for (int channel = 0; channel < 4; ++channel) out[channel] += in[channel] * weight;
            }
        }
    }
    return result;
}

inline std::uint8_t to_byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace app_icon_detail

// Renders the icon drawing file at `drawing_path` into a `size` x `size` picture (size at least
// 16). Uses the headless machine: its screen is reset and left holding the full-size drawing.
// An empty picture (size 0) when the file draws nothing.
inline icon_picture render_app_icon(const std::string& drawing_path, int size) {
    using namespace app_icon_detail;
    headless_reset();
    init_graphics();
    load_palette();
    setfillstyle(solid_fill, white);
    bar(0, 0, screen_width - 1, screen_height - 1);
    draw_drawing(drawing_origin, drawing_origin, scale_mode_full, line_colour, 1, fill_colour,
                 drawing_path.c_str());
    float_picture head = cut_out_head();
    if (head.width == 0) return {};

    const int room = size - 2 * std::max(1, size / margin_share);
    const double scale = std::min(static_cast<double>(room) / head.width,
                                  static_cast<double>(room) / head.height);
    const int width = std::max(1, static_cast<int>(std::lround(head.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(head.height * scale)));
    head = enlarge(head, std::max(1, static_cast<int>(std::ceil(scale))));
    head = shrink_axis(shrink_axis(head, width, true), height, false);

    icon_picture icon{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size * 4), 0)};
    const int left = (size - width) / 2, top = (size - height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float* in = &head.pixels[static_cast<std::size_t>((y * width + x) * 4)];
            std::uint8_t* out = &icon.rgba[static_cast<std::size_t>(((top + y) * size + left + x) * 4)];
            const float alpha = in[3];
            for (int channel = 0; channel < 3; ++channel)
                out[channel] = alpha > 0 ? to_byte(in[channel] / alpha) : 0;
            out[3] = to_byte(alpha);
        }
    return icon;
}
