// The PC's 8 x 8 character ROM: one byte per glyph row from the top, bit 7 the leftmost pixel.
// The graphics library draws its bitmap font from it and the host draws the text console.
#pragma once

#include <cstdint>

extern const std::uint8_t rom_font_8x8[256][8];
