/*
 * Draws a drawing file by reading five-byte records in turn: an opcode byte, then two coordinates
 * that scale_coordinate shrinks and the drawing's origin offsets. A move opcode becomes moveto, a
 * line opcode becomes lineto and a fill opcode becomes floodfill. scale_coordinate is also
 * exported, so other code can place a point exactly where the renderer puts it.
 */
#include "drawing/drawing.h"

#include <cstdio>

#include "gfx/gfx.h"
#include "ui/ui.h"

namespace {

constexpr int opcode_move = 'S';
constexpr int opcode_line = 'N';
constexpr int opcode_fill = 'F';
constexpr int end_marker = 0xFF;

// One little-endian signed 16-bit coordinate; -1 when the file ends inside it.
std::int16_t read_coordinate(std::FILE* file) {
    // Both bytes are read before the end check, so a record cut short still uses up the rest of
    // the file. For example, the bytes 0xFE, 0xFF give 0xFFFE, which the unsigned-then-signed cast
    // turns into -2.
    const int low = std::fgetc(file);
    const int high = std::fgetc(file);
    if (low == EOF || high == EOF) return -1;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

}  // namespace

std::int16_t scale_coordinate(std::int16_t value, std::int16_t scale_mode) {
    // The int16_t casts keep every intermediate a 16-bit word, as the files were made for;
    // C++ division already truncates toward zero.
    switch (scale_mode) {
    case scale_mode_fifth: return static_cast<std::int16_t>(value / 5);
    case scale_mode_quarter: return static_cast<std::int16_t>(value / 4);
    case scale_mode_half: return static_cast<std::int16_t>(value / 2);
    case scale_mode_three_quarters: {
        // The product wraps in 16 bits before the division: 20000 becomes 60000, wraps to -5536,
        // and -5536 / 4 gives -1384.
        const auto tripled = static_cast<std::int16_t>(3 * value);
        return static_cast<std::int16_t>(tripled / 4);
    }
    default: return value;
    }
}

void draw_drawing(std::int16_t x0, std::int16_t y0, std::int16_t scale_mode,
                  std::int16_t line_colour, std::int16_t fill_flag, std::int16_t fill_colour,
                  const char* file_name) {
    setcolor(line_colour);
    setfillstyle(solid_fill, fill_colour);
    std::FILE* file = std::fopen(file_name, "rb");
    if (file == nullptr) {
        error_beep();
        return;
    }
    // An opcode that is not S, N or F still has its two coordinates read, so the next record
    // starts on its own boundary.
    for (int opcode = std::fgetc(file); opcode != EOF && opcode != end_marker;
         opcode = std::fgetc(file)) {
        const std::int16_t x = read_coordinate(file);
        const std::int16_t y = read_coordinate(file);
        const auto px = static_cast<std::int16_t>(x0 + scale_coordinate(x, scale_mode));
        const auto py = static_cast<std::int16_t>(y0 + scale_coordinate(y, scale_mode));
        if (opcode == opcode_move) {
            moveto(px, py);
        } else if (opcode == opcode_line) {
            lineto(px, py);
        } else if (opcode == opcode_fill && fill_flag != 0) {
            // The fill stops at pixels in the line colour, so each flood is held inside the
            // outlines drawn before it.
            floodfill(px, py, line_colour);
        }
    }
    std::fclose(file);
}
