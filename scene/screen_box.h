// A rectangle of pixels, corners inclusive, as the scene commands lay out and hit-test their
// boxes. Private to scene/.
#pragma once

#include <cstdint>

struct screen_box {
    std::int16_t left, top, right, bottom;
};

constexpr bool box_contains(const screen_box& area, std::int16_t x, std::int16_t y) {
    return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
}
