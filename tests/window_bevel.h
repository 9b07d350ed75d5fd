// What a window's bevel should look like, pixel by pixel, for the window and toolbar tests.
#pragma once

#include <cstdint>

// The colour of window pixel (x, y) (window-relative; (w, h) the bottom-right corner) of a
// window drawn with these colours and no title: the top and left 3 pixels in the frame colour,
// the bottom and right 4 pixels in the edge colour, mitred along the diagonals (0, h)-(3, h - 3)
// and (w - 3, 3)-(w, 0), which belong to the edge; the rest in the interior colour.
inline std::uint8_t expected_bevel_colour(int x, int y, int w, int h, std::uint8_t frame,
                                          std::uint8_t edge, std::uint8_t interior) {
    const bool in_frame_strip = x <= 2 || y <= 2;
    const bool in_edge_strip = x >= w - 3 || y >= h - 3;
    if (in_frame_strip && in_edge_strip) {
        if (x <= 2 && y >= h - 3) return x >= h - y ? edge : frame;  // bottom-left mitre
        if (y <= 2 && x >= w - 3) return x + y >= w ? edge : frame;  // top-right mitre
    }
    if (in_edge_strip) return edge;
    if (in_frame_strip) return frame;
    return interior;
}

// True for the pixels of the 3- and 4-pixel border ring, where expected_bevel_colour applies
// even after the caller has drawn inside the window.
inline bool in_bevel_ring(int x, int y, int w, int h) {
    return x <= 2 || y <= 2 || x >= w - 3 || y >= h - 3;
}
