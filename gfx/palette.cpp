// The DAC: 256 entries of 6-bit red, green and blue, and the 16 colours the screen shows
// through it.
#include <array>

#include "gfx/gfx_internal.h"

namespace gfx_internal {

std::uint32_t displayed_palette[16];

namespace {

struct dac_entry {
    std::uint8_t red, green, blue;
};

// The first 64 entries power on as the EGA's 64 colours: bits 2, 1, 0 give red, green and
// blue two thirds, bits 5, 4, 3 one third. The rest start black.
constexpr dac_entry power_on_entry(int entry) {
    if (entry >= 64) return {0, 0, 0};
    const auto component = [entry](int strong_bit, int weak_bit) {
        return static_cast<std::uint8_t>(((entry >> strong_bit) & 1) * 42 +
                                         ((entry >> weak_bit) & 1) * 21);
    };
    return {component(2, 5), component(1, 4), component(0, 3)};
}

constexpr std::array<dac_entry, 256> power_on_dac() {
    std::array<dac_entry, 256> entries{};
    for (int entry = 0; entry < 256; ++entry)
        entries[static_cast<std::size_t>(entry)] = power_on_entry(entry);
    return entries;
}

std::array<dac_entry, 256> dac = power_on_dac();

std::uint32_t entry_rgb(const dac_entry& entry) {
    const auto scale = [](std::uint8_t six_bits) -> std::uint32_t { return six_bits * 255u / 63u; };
    return scale(entry.red) << 16 | scale(entry.green) << 8 | scale(entry.blue);
}

void refresh_displayed_palette() {
    for (std::uint8_t colour = 0; colour < 16; ++colour)
        displayed_palette[colour] = entry_rgb(dac[colour_dac_entry(colour)]);
}

}  // namespace

void reset_dac() {
    dac = power_on_dac();
    refresh_displayed_palette();
}

}  // namespace gfx_internal

using namespace gfx_internal;

void setrgbpalette(std::int16_t entry, std::int16_t red, std::int16_t green, std::int16_t blue) {
    dac[static_cast<std::size_t>(entry & 255)] = {static_cast<std::uint8_t>(red & 63),
                                                  static_cast<std::uint8_t>(green & 63),
                                                  static_cast<std::uint8_t>(blue & 63)};
    refresh_displayed_palette();
    pixels_changed();
}

std::uint8_t colour_dac_entry(std::uint8_t colour) {
    colour &= 15;
    if (colour == 6) return 20;
    if (colour >= 8) return static_cast<std::uint8_t>(colour + 48);
    return colour;
}

std::uint32_t colour_rgb(std::uint8_t colour) { return displayed_palette[colour & 15]; }
