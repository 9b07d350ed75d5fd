// Saving and restoring screen rectangles as ImageRecords: four bit planes per pixel row.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "gfx/gfx_internal.h"

using namespace gfx_internal;

// Eight pixels travel as one 64-bit word, the leftmost in the lowest byte.
static_assert(std::endian::native == std::endian::little);

namespace {

// An image row holds four planes of plane_row_bytes each, in the order bit 3, bit 2, bit 1, bit 0
// of the colour, so a row takes 4 * plane_bytes bytes.
constexpr int planes_per_row = 4;
// The header is width - 1 and then height - 1, each a little-endian 16-bit word.
constexpr int record_header_bytes = 4;
// imagesize counts these two bytes after the last row, and getimage writes them as zeros.
constexpr int record_reserved_bytes = 2;
constexpr std::uint64_t low_bit_of_each_byte = 0x0101010101010101u;

// Rounds up to whole bytes, so width must be at least 1: width 10 gives 9 / 8 + 1 = 2 bytes per
// plane.
int plane_row_bytes(int width) { return (width - 1) / 8 + 1; }

// Multiplying gathers the low bit of byte i into bit 63 - i of the product: byte 0 (the
// leftmost pixel) ends up in bit 7 of the plane byte.
constexpr std::uint64_t gather_low_bits = 0x8040201008040201u;

std::uint8_t plane_byte(std::uint64_t eight_pixels, int plane) {
    // Moves bit `plane` of every pixel byte down to that byte's bit 0 and drops the rest, so only
    // colour bits 0..3 can ever reach a plane.
    const std::uint64_t bits = (eight_pixels >> plane) & low_bit_of_each_byte;
    return static_cast<std::uint8_t>((bits * gather_low_bits) >> 56);
}

// spread_bits[b]: byte i is bit 7 - i of b, so one plane byte becomes eight 0/1 pixels.
constexpr std::array<std::uint64_t, 256> make_spread_bits() {
    // Each bit is placed in its own byte, so the products never carry: b = 0x80 gives 1 in byte 0
    // (the leftmost pixel) and 0 in the other seven.
    std::array<std::uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            table[static_cast<std::size_t>(b)] |= static_cast<std::uint64_t>((b >> (7 - i)) & 1)
                                                  << (8 * i);
    return table;
}
constexpr std::array<std::uint64_t, 256> spread_bits = make_spread_bits();

std::uint64_t pixels_from_planes(const std::uint8_t* plane_rows, int plane_bytes, int group) {
    // Rebuilds one group of eight 0..15 colours from the four planes. This undoes plane_byte,
    // because the planes are stored bit 3 first.
    return spread_bits[plane_rows[group]] << 3 |
           spread_bits[plane_rows[plane_bytes + group]] << 2 |
           spread_bits[plane_rows[2 * plane_bytes + group]] << 1 |
           spread_bits[plane_rows[3 * plane_bytes + group]];
}

// Eight pixels of row y from column x on; columns off the screen read as colour 0.
std::uint64_t read_eight_pixels(int y, int x) {
    std::uint64_t pixels = 0;
    if (y < 0 || y >= screen_height) return pixels;
    // The whole group lies on the row, so it is one copy; near an edge, pixels are copied one at a
    // time.
    if (x >= 0 && x + 8 <= screen_width) {
        std::memcpy(&pixels, &framebuffer[y][x], 8);
        return pixels;
    }
    for (int i = 0; i < 8; ++i)
        if (x + i >= 0 && x + i < screen_width)
            pixels |= static_cast<std::uint64_t>(framebuffer[y][x + i]) << (8 * i);
    return pixels;
}

std::uint64_t combine(std::uint64_t screen, std::uint64_t image, std::int16_t operation) {
    switch (operation) {
        case 1: return screen ^ image;
        case 2: return screen | image;
        case 3: return screen & image;
        // The complement is masked to the low four bits of each byte, so the result stays 0..15.
        // Any operation other than 1 to 4, 0 included, copies the image.
        case 4: return ~image & 0x0F0F0F0F0F0F0F0Fu;
        default: return image;
    }
}

std::uint16_t read_word(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

void write_word(std::uint8_t* bytes, int value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::uint16_t imagesize(std::int16_t left, std::int16_t top, std::int16_t right,
                        std::int16_t bottom) {
    // std::abs lets the corners come in either order. Example: a 10 x 2 rectangle takes 2 * 4 * 2
    // + 6 = 22 bytes, while the full 640 x 480 screen needs 153606 and reports 0xFFFF.
    const long width = std::abs(right - left) + 1;
    const long height = std::abs(bottom - top) + 1;
    const long size = plane_row_bytes(static_cast<int>(width)) * planes_per_row * height +
                      record_header_bytes + record_reserved_bytes;
    return size >= 65536 ? 0xFFFF : static_cast<std::uint16_t>(size);
}

void getimage(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
              void* buffer) {
    // The corners are made ordered and are taken relative to the viewport. Nothing is clipped, and
    // pixels off the screen are saved as 0. The buffer must hold imagesize bytes.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const int plane_bytes = plane_row_bytes(width);
    const int screen_left = settings.viewport.left + left;
    const int screen_top = settings.viewport.top + top;
    // The last group keeps only the pixels inside the rectangle.
    const int tail_pixels = width - (plane_bytes - 1) * 8;
    // Width 10 leaves 2 tail pixels, giving mask 0xFFFF. This keeps the two leftmost bytes and
    // zeroes the screen pixels beyond the rectangle that would otherwise land in the padding bits.
    const std::uint64_t tail_mask = tail_pixels == 8 ? ~0ull : (1ull << (8 * tail_pixels)) - 1;

    auto* record = static_cast<std::uint8_t*>(buffer);
    write_word(record, width - 1);
    write_word(record + 2, height - 1);
    std::uint8_t* row = record + record_header_bytes;
    for (int y = 0; y < height; ++y, row += planes_per_row * plane_bytes) {
        for (int group = 0; group < plane_bytes; ++group) {
            std::uint64_t pixels = read_eight_pixels(screen_top + y, screen_left + 8 * group);
            if (group == plane_bytes - 1) pixels &= tail_mask;
            row[group] = plane_byte(pixels, 3);
            row[plane_bytes + group] = plane_byte(pixels, 2);
            row[2 * plane_bytes + group] = plane_byte(pixels, 1);
            row[3 * plane_bytes + group] = plane_byte(pixels, 0);
        }
    }
    // After the loop, row points just past the last image row, so these are the two reserved
    // bytes.
    row[0] = 0;
    row[1] = 0;
}

void putimage(std::int16_t x, std::int16_t y, const void* record, std::int16_t operation) {
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    const int width = read_word(bytes) + 1;
    const int height = read_word(bytes + 2) + 1;
    const int plane_bytes = plane_row_bytes(width);
    const int screen_left = settings.viewport.left + x;
    const int screen_top = settings.viewport.top + y;
    // The image is not clipped sideways: if any column would fall off the screen, nothing is drawn
    // and the screen is not told. Rows are checked one at a time below, and the viewport's
    // clipping is never applied.
    if (screen_left < 0 || screen_left + width > screen_width) return;

    const std::uint8_t* row = bytes + record_header_bytes;
    for (int line = 0; line < height; ++line, row += planes_per_row * plane_bytes) {
        const int screen_y = screen_top + line;
        if (screen_y < 0 || screen_y >= screen_height) continue;
        std::uint8_t* target = &framebuffer[screen_y][screen_left];
        for (int group = 0; group < plane_bytes; ++group, target += 8) {
            // The last group may be partial: width 10 gives 2 for group 1. Copying only count low
            // bytes writes just the leftmost pixels, and for operation 0 the screen is not read at
            // all.
            const int count = std::min(8, width - 8 * group);
            std::uint64_t screen = 0;
            if (operation != 0) std::memcpy(&screen, target, static_cast<std::size_t>(count));
            const std::uint64_t pixels =
                combine(screen, pixels_from_planes(row, plane_bytes, group), operation);
            std::memcpy(target, &pixels, static_cast<std::size_t>(count));
        }
    }
    pixels_changed();
}
