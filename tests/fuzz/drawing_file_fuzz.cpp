// The drawing renderer over any drawing file: the input's first two bytes choose the scale mode
// (any value, inside or outside 1..5) and whether fills are on; the rest is the file.
//
// Checked: the current position ends where a plain reading of the records puts it (a
// coordinate cut short by the end of the file counts as -1; nothing after the end marker is
// read); nothing is drawn outside the viewport; the colour and fill settings are those asked
// for; the file is found, so there is no beep; every heap block comes back.
#include <cstdint>

#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr const char* file_name = "fuzzed.dot";

// The viewport the drawing goes into: lopsided, away from every screen edge, and small, so that
// most drawings cross its edges, where the clipping is, and a fill flooding all of it is cheap.
constexpr std::int16_t view_left = 101, view_top = 37, view_right = 322, view_bottom = 180;
constexpr std::int16_t origin_x = 60, origin_y = 45;

std::int16_t coordinate_at(const std::uint8_t* file, std::size_t size, std::size_t at) {
    if (at + 1 >= size) return -1;  // a low or high byte cut short
    return static_cast<std::int16_t>(file[at] | file[at + 1] << 8);
}

struct point {
    std::int16_t x, y;
};

// Where the current position ends after the records, read plainly.
point expected_position(const std::uint8_t* file, std::size_t size, std::int16_t scale_mode) {
    point position{0, 0};
    for (std::size_t at = 0; at < size && file[at] != 0xFF; at += 5) {
        const std::uint8_t opcode = file[at];
        const std::int16_t x = coordinate_at(file, size, at + 1);
        const std::int16_t y = coordinate_at(file, size, at + 3);
        if (opcode == 'S' || opcode == 'N')
            position = {static_cast<std::int16_t>(origin_x + scale_coordinate(x, scale_mode)),
                        static_cast<std::int16_t>(origin_y + scale_coordinate(y, scale_mode))};
    }
    return position;
}

// Before each input: the viewport blank, and colours and a position other than those the
// drawing must leave. Outside the viewport the screen is still 0, as the last input's checks
// found it; nothing else that draw_drawing touches outlives an input.
void prepare_screen() {
    setviewport(view_left, view_top, view_right, view_bottom, 1);
    setfillstyle(1, 0);
    bar(0, 0, view_right - view_left, view_bottom - view_top);
    setcolor(15);
    setfillstyle(1, 15);
    moveto(0, 0);
}

bool nothing_outside_viewport() {
    const std::uint8_t* screen = gfx_framebuffer();
    const auto row = [screen](int y) { return screen + y * screen_width; };
    for (int y = 0; y < screen_height; ++y) {
        if (y < view_top || y > view_bottom) {
            if (!all_zero(row(y), screen_width)) return false;
        } else if (!all_zero(row(y), view_left) ||
                   !all_zero(row(y) + view_right + 1, screen_width - view_right - 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    open_screen();
    return make_scratch_folder("drawing_file_fuzz");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto scale_mode = static_cast<std::int16_t>(static_cast<std::int8_t>(data[0]));
    const std::int16_t fill_flag = data[1] & 1;
    const std::uint8_t* file = data + 2;
    const std::size_t file_size = size - 2;
    enter_scratch_folder();
    write_input_file(file_name, file, file_size);
    prepare_screen();
    draw_drawing(origin_x, origin_y, scale_mode, 1, fill_flag, 12, file_name);

    const point expected = expected_position(file, file_size, scale_mode);
    check(getx() == expected.x && gety() == expected.y);
    check(getcolor() == 1);
    check(headless_tones().empty());
    check(heap_blocks_in_use() == 0);
    check(nothing_outside_viewport());
    leave_scratch_folder();
    return 0;
}
