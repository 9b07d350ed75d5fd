// Shared by the printing tests: canvases to print and what the printer should make of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/virtual_printer.h"
#include "print/print.h"
#include "tests/support/support.h"

// Raster bytes of a whole page, before the story: start sequence, then per band or row the
// header, the data and the band's CR LF; the LaserJet's end of raster after its 480 rows.
constexpr std::size_t epson_raster_bytes = 134685;
constexpr std::size_t ibm_raster_bytes = 134725;
constexpr std::size_t laserjet_raster_bytes = 37455;
constexpr std::size_t epson_band_bytes = 5 + 3360 + 2;
constexpr std::size_t ibm_band_bytes = 6 + 3360 + 2;
constexpr std::size_t laserjet_row_bytes = 8 + 70;

inline std::size_t raster_bytes(std::int16_t kind) {
    const std::size_t sizes[] = {epson_raster_bytes, ibm_raster_bytes, laserjet_raster_bytes};
    return sizes[kind];
}

// The dither thresholds as rows of x mod 4, columns of y mod 4.
constexpr std::uint8_t threshold_table[4][4] = {
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
};

// Whether the canvas pixel at screen (x, y) should print, from the screen as it is now.
inline bool expected_dot(int x, int y) {
    const int colour = screen_pixel(x, y);
    return colour != 15 && colour < threshold_table[x % 4][y % 4];
}

// A fresh machine in a scratch folder with the whole canvas white.
inline void start_blank_canvas(const std::string& folder) {
    enter_scratch_folder(folder);
    start_graphics();
    setfillstyle(1, 15);
    bar(80, 0, 639, 479);
}

// A canvas with no symmetry: sixteen colour stripes 20 to 50 pixels wide across the top, an "F"
// in colour 1 lower left, a filled ellipse in colour 4 to the right, white elsewhere.
inline void draw_lopsided_canvas() {
    setfillstyle(1, 15);
    bar(80, 0, 639, 479);
    std::int16_t x = 80;
    for (std::int16_t colour = 0; colour < 16; ++colour) {
        const auto width = static_cast<std::int16_t>(20 + colour * 2);
        setfillstyle(1, colour);
        bar(x, 7, static_cast<std::int16_t>(x + width - 1), 130);
        x = static_cast<std::int16_t>(x + width);
    }
    setfillstyle(1, 1);
    bar(101, 200, 117, 470);
    bar(118, 200, 211, 219);
    bar(118, 300, 180, 313);
    setcolor(1);
    setfillstyle(1, 4);
    fillellipse(450, 330, 121, 77);
}

// Bytes sent since the reset, as a string for comparisons.
inline std::string received_text() {
    const std::vector<std::uint8_t>& bytes = virtual_printer_received();
    return std::string(bytes.begin(), bytes.end());
}
