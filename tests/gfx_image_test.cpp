// ImageRecords: their bytes, their size, and putting them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/headless.h"
#include "tests/support/support.h"

namespace {

class gfx_image : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(start_bare_graphics(), gr_ok); }
};

void clear_screen(std::int16_t colour) {
    // The full-screen viewport is restored first because bar is drawn relative to the current
    // viewport.
    setviewport(0, 0, 639, 479, 1);
    setfillstyle(1, colour);
    bar(0, 0, 639, 479);
}

std::vector<std::uint8_t> take_image(std::int16_t left, std::int16_t top, std::int16_t right,
                                     std::int16_t bottom) {
    // The buffer holds exactly imagesize bytes, which getimage fills.
    std::vector<std::uint8_t> record(imagesize(left, top, right, bottom));
    getimage(left, top, right, bottom, record.data());
    return record;
}

// An 11 x 3 image: B = 2 bytes per plane row, so each pixel row is 8 bytes and the record 30.
// Row 0: colour 8 at x 0, colour 1 at x 10. Row 1: colour 15 at x 1, colour 6 at x 8.
// Row 2: colour 5 at x 9. Everything else 0, but the screen column just right of the image
// is colour 15 to show that bits past the right edge stay 0.
TEST_F(gfx_image, record_of_an_11_by_3_image_byte_by_byte) {
    const int left = 100;
    const int top = 50;
    for (int y = 0; y < 3; ++y) putpixel(left + 11, top + y, 15);
    putpixel(left + 0, top + 0, 8);
    putpixel(left + 10, top + 0, 1);
    putpixel(left + 1, top + 1, 15);
    putpixel(left + 8, top + 1, 6);
    putpixel(left + 9, top + 2, 5);
    ASSERT_EQ(imagesize(left, top, left + 10, top + 2), 30);
    // Prefilling with 0xAA shows up any byte getimage leaves unwritten, including the two reserved
    // ones.
    std::vector<std::uint8_t> record(30, 0xAA);
    getimage(left, top, left + 10, top + 2, record.data());
    // Each byte holds 8 pixels with the leftmost in the high bit, so x 10 is bit 2 of the second
    // byte, 0x20. Colour 15 at x 1 sets 0x40 in all four planes; colour 6 at x 8 sets 0x80 in
    // planes 4 and 2.
    const std::uint8_t expected[30] = {
        10,   0,    2,    0,     // W - 1, H - 1
        0x80, 0x00,              // row 0, plane 8
        0x00, 0x00,              //        plane 4
        0x00, 0x00,              //        plane 2
        0x00, 0x20,              //        plane 1
        0x40, 0x00,              // row 1, plane 8
        0x40, 0x80,              //        plane 4
        0x40, 0x80,              //        plane 2
        0x40, 0x00,              //        plane 1
        0x00, 0x00,              // row 2, plane 8
        0x00, 0x40,              //        plane 4
        0x00, 0x00,              //        plane 2
        0x00, 0x40,              //        plane 1
        0,    0,                 // reserved
    };
    for (int offset = 0; offset < 30; ++offset)
        EXPECT_EQ(record[offset], expected[offset]) << "byte at offset " << offset;
}

TEST_F(gfx_image, canvas_strip_record_has_the_scene_file_header_and_size) {
    // 560 pixels need 70 bytes per plane row, which is 280 bytes per pixel row. 160 rows give
    // 44800 bytes; adding 4 header bytes and 2 reserved bytes gives 44806.
    EXPECT_EQ(imagesize(80, 0, 639, 159), 44806);
    const std::vector<std::uint8_t> record = take_image(80, 160, 639, 319);
    ASSERT_EQ(record.size(), 44806u);
    // The header holds width - 1 = 559 = 0x022F and height - 1 = 159 = 0x9F as little-endian
    // 16-bit values.
    EXPECT_EQ(record[0], 0x2F);
    EXPECT_EQ(record[1], 0x02);
    EXPECT_EQ(record[2], 0x9F);
    EXPECT_EQ(record[3], 0x00);
}

TEST_F(gfx_image, imagesize_reports_0xffff_from_65536_bytes_on) {
    struct size_case {
        std::int16_t left, top, right, bottom;
        std::uint16_t size;
    };
    // A 640-pixel row takes 320 bytes, so 204 rows need 65286 bytes and 205 rows need 65606. One
    // pixel takes 4 bytes plus 6, and a ninth pixel adds a second byte per plane. The last case is
    // 11 x 21 pixels.
    const size_case cases[] = {
        {0, 276, 639, 479, 65286},  // the story window, the largest save-under
        {0, 0, 639, 203, 65286},
        {0, 0, 639, 204, 0xFFFF},   // 65606 bytes
        {0, 0, 639, 479, 0xFFFF},
        {5, 5, 5, 5, 10},
        {0, 0, 7, 0, 10},
        {0, 0, 8, 0, 14},
        {10, 20, 0, 0, 2 * 4 * 21 + 6},  // corners in either order
    };
    for (const size_case c : cases)
        EXPECT_EQ(imagesize(c.left, c.top, c.right, c.bottom), c.size)
            << "(" << c.left << ", " << c.top << ")-(" << c.right << ", " << c.bottom << ")";
}

TEST_F(gfx_image, getimage_then_putimage_restores_rectangles_of_every_width) {
    // Widths 1 to 19 cover images within one byte, exactly 8 and 16 pixels, and spills into a
    // second and third byte. left moves with the width, so each image starts at a different x.
    for (std::int16_t width = 1; width <= 19; ++width) {
        clear_screen(0);
        paint_busy_screen();
        const std::vector<std::uint8_t> before = screen_copy();
        const auto left = static_cast<std::int16_t>(37 + width);
        const std::vector<std::uint8_t> record =
            take_image(left, 11, static_cast<std::int16_t>(left + width - 1), 23);
        // Blanking the whole screen makes anything putimage writes outside the 13-row rectangle
        // show up as non-zero.
        setfillstyle(1, 0);
        bar(0, 0, 639, 479);
        putimage(left, 11, record.data(), 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) {
                const bool inside = x >= left && x < left + width && y >= 11 && y <= 23;
                ASSERT_EQ(screen_pixel(x, y), inside ? before[y * screen_width + x] : 0)
                    << "width " << width << ", pixel (" << x << ", " << y << ")";
            }
    }
}

TEST_F(gfx_image, canvas_strip_round_trip_is_exact) {
    paint_busy_screen();
    const std::vector<std::uint8_t> before = screen_copy();
    // The bottom third of the canvas strip, 80..639 by 320..479, goes through a full take,
    // overwrite and restore.
    const std::vector<std::uint8_t> record = take_image(80, 320, 639, 479);
    setfillstyle(1, 15);
    bar(80, 320, 639, 479);
    putimage(80, 320, record.data(), 0);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
}

TEST_F(gfx_image, images_are_viewport_relative_but_not_clipped_to_it) {
    paint_busy_screen();
    const std::vector<std::uint8_t> before = screen_copy();
    // The rectangle (-10, -5)-(30, 20) maps to screen (190, 95)-(230, 120), past the 11 x 11
    // viewport on every side. Getting it back unchanged shows that neither getimage nor putimage
    // clips to the viewport.
    setviewport(200, 100, 210, 110, 1);
    const std::vector<std::uint8_t> record = take_image(-10, -5, 30, 20);
    setviewport(0, 0, 639, 479, 1);
    // bar is drawn within the viewport, so the full screen is restored before blanking it.
    setfillstyle(1, 0);
    bar(0, 0, 639, 479);
    setviewport(200, 100, 210, 110, 1);
    putimage(-10, -5, record.data(), 0);
    for (int y = 95; y <= 120; ++y)
        for (int x = 190; x <= 230; ++x)
            ASSERT_EQ(screen_pixel(x, y), before[y * screen_width + x])
                << "pixel (" << x << ", " << y << ")";
}

TEST_F(gfx_image, pixels_off_the_screen_are_stored_as_colour_0) {
    clear_screen(15);
    // x 636..643 is 8 pixels, one byte per plane, and the last four of them lie past x 639.
    const std::vector<std::uint8_t> record = take_image(636, 0, 643, 0);
    // Planes 8, 4, 2, 1: the first four pixels are 15, the four past the edge 0.
    EXPECT_EQ(record[4], 0xF0);
    EXPECT_EQ(record[5], 0xF0);
    EXPECT_EQ(record[6], 0xF0);
    EXPECT_EQ(record[7], 0xF0);
}

TEST_F(gfx_image, putimage_draws_nothing_when_it_would_pass_a_side_edge) {
    clear_screen(9);
    const std::vector<std::uint8_t> record = take_image(0, 0, 9, 4);
    clear_screen(0);
    const std::vector<std::uint8_t> blank = screen_copy();
    // This image is 10 pixels wide, so at x 631 it would end at 640, one past the edge, and is
    // dropped whole. At x 630 it ends exactly at 639.
    putimage(631, 10, record.data(), 0);
    EXPECT_EQ(first_difference(blank, screen_copy()), "") << "one pixel past the right edge";
    putimage(-1, 10, record.data(), 0);
    EXPECT_EQ(first_difference(blank, screen_copy()), "") << "one pixel past the left edge";
    putimage(630, 10, record.data(), 0);
    EXPECT_EQ(screen_pixel(630, 10), 9);
    EXPECT_EQ(screen_pixel(639, 14), 9);
}

TEST_F(gfx_image, putimage_cuts_rows_below_the_bottom_edge) {
    clear_screen(0);
    // Column 3 gets colours 1 to 5, one per row, so each row that is drawn can be identified.
    for (int y = 0; y < 5; ++y) putpixel(3, y, y + 1);
    const std::vector<std::uint8_t> record = take_image(0, 0, 9, 4);
    clear_screen(0);
    // Only rows 477..479 fit, so the last two image rows are cut. The check on rows 0..2 shows
    // they do not wrap round to the top.
    putimage(100, 477, record.data(), 0);
    EXPECT_EQ(screen_pixel(103, 477), 1);
    EXPECT_EQ(screen_pixel(103, 478), 2);
    EXPECT_EQ(screen_pixel(103, 479), 3);
    for (int x = 95; x <= 115; ++x)
        for (int y = 0; y <= 2; ++y)
            EXPECT_EQ(screen_pixel(x, y), 0) << "pixel (" << x << ", " << y << ")";
}

TEST_F(gfx_image, putimage_operations_combine_with_the_screen) {
    struct operation_case {
        std::int16_t operation;
        std::uint8_t result;
    };
    // Screen colour 0b1010, image colour 0b0110.
    const operation_case cases[] = {
        {0, 0b0110}, {1, 0b1100}, {2, 0b1110}, {3, 0b0010}, {4, 0b1001}};
    // Operation 0 copies; 1 XORs (1010 ^ 0110 = 1100); 2 ORs (1110); 3 ANDs (0010); 4 copies the
    // inverse (1001).
    clear_screen(0b0110);
    const std::vector<std::uint8_t> record = take_image(0, 0, 12, 2);
    for (const operation_case c : cases) {
        clear_screen(0b1010);
        putimage(20, 30, record.data(), c.operation);
        for (int y = 30; y <= 32; ++y)
            for (int x = 20; x <= 32; ++x)
                ASSERT_EQ(screen_pixel(x, y), c.result)
                    << "operation " << c.operation << ", pixel (" << x << ", " << y << ")";
        // The image is 13 pixels wide, covering x 20..32, so x 33 keeps the screen colour.
        EXPECT_EQ(screen_pixel(33, 30), 0b1010) << "operation " << c.operation;
    }
}

}  // namespace
