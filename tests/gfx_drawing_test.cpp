// Lines, rectangles, bars, viewports, write modes, fill patterns and the curved shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/headless.h"
#include "tests/support/support.h"

namespace {

// Every test starts from start_bare_graphics having returned gr_ok; the ASSERT in SetUp ends the
// test before its body otherwise, so no expectation runs against a screen that failed to open.
class gfx_drawing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(start_bare_graphics(), gr_ok); }
};

// The rectangle of the screen with top-left (left, top) must read as `rows`, one hex digit per
// pixel's colour number. Reports every pixel that differs.
void expect_picture(int left, int top, std::initializer_list<const char*> rows) {
    // Each string in `rows` is one screen row, starting at y = top and going down one row per
    // string; rows may differ in length, and each is checked only as far as its own characters go.
    int y = top;
    for (const char* row : rows) {
        for (int i = 0; row[i]; ++i) {
            // Parsed in base 16, so 'C' reads as 12 and 'E' as 14; a character that is not a hex
            // digit makes std::stoi throw rather than fail one expectation.
            const int expected = std::stoi(std::string(1, row[i]), nullptr, 16);
            EXPECT_EQ(screen_pixel(left + i, y), expected)
                << "pixel (" << left + i << ", " << y << ")";
        }
        ++y;
    }
}

// The bar covers x 3..7 and y 2..4 inclusive, 5 by 3 pixels; the ring of 0 around it shows nothing
// spills past the corners, and colour 1 never appearing shows bar draws no outline.
TEST_F(gfx_drawing, bar_fills_inclusive_corners_without_outline) {
    setcolor(1);
    setfillstyle(1, 5);
    bar(3, 2, 7, 4);
    expect_picture(2, 1, {"0000000",
                          "0555550",
                          "0555550",
                          "0555550",
                          "0000000"});
}

// Corners given right-to-left and bottom-to-top must give the same 5 by 3 block as the test
// before.
TEST_F(gfx_drawing, bar_takes_corners_in_either_order) {
    setfillstyle(1, 9);
    bar(7, 4, 3, 2);
    expect_picture(2, 1, {"0000000",
                          "0999990",
                          "0999990",
                          "0999990",
                          "0000000"});
}

// Edges run x 2..8 and y 1..4, so the picture is 7 wide and 4 tall with a blank interior.
TEST_F(gfx_drawing, rectangle_draws_the_four_edges_with_inclusive_corners) {
    setcolor(12);
    rectangle(2, 1, 8, 4);
    expect_picture(1, 0, {"000000000",
                          "0CCCCCCC0",
                          "0C00000C0",
                          "0C00000C0",
                          "0CCCCCCC0",
                          "000000000"});
}

// A run of 6 across and 2 down: the pixels split 2, 3 and 2 over rows 1 to 3, and both (1,1) and
// (7,3) are lit.
TEST_F(gfx_drawing, line_draws_both_end_points_on_a_shallow_slope) {
    setcolor(3);
    line(1, 1, 7, 3);
    expect_picture(0, 0, {"000000000",
                          "033000000",
                          "000333000",
                          "000000330",
                          "000000000"});
}

TEST_F(gfx_drawing, line_and_its_reverse_cover_the_same_pixels) {
    struct segment {
        std::int16_t x1, y1, x2, y2;
    };
    // Shallow, steep, reversed, vertical, horizontal, diagonal and nearly vertical segments, and
    // one of zero length, so every octant and the degenerate case are covered.
    const segment segments[] = {{5, 5, 60, 23},  {5, 5, 23, 60},  {60, 5, 5, 23},  {5, 60, 23, 5},
                                {10, 10, 10, 40}, {10, 10, 40, 10}, {0, 0, 33, 33}, {3, 7, 4, 100},
                                {100, 3, 7, 4},   {20, 20, 20, 20}};
    for (const segment s : segments) {
        setcolor(15);
        setfillstyle(1, 0);
        // With fill style 1 in colour 0, a bar over the whole 640 by 480 screen clears it before
        // each direction is drawn.
        bar(0, 0, 639, 479);
        line(s.x1, s.y1, s.x2, s.y2);
        const std::vector<std::uint8_t> forward = screen_copy();
        bar(0, 0, 639, 479);
        line(s.x2, s.y2, s.x1, s.y1);
        // An empty string from first_difference means the two screens match pixel for pixel.
        EXPECT_EQ(first_difference(forward, screen_copy()), "")
            << "line (" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
        EXPECT_EQ(screen_pixel(s.x1, s.y1), 15)
            << "start of line to (" << s.x2 << ", " << s.y2 << ")";
        EXPECT_EQ(screen_pixel(s.x2, s.y2), 15)
            << "end of line from (" << s.x1 << ", " << s.y1 << ")";
    }
}

// line draws without moving the position, which stays at (4,5); lineto then draws from (4,5) and
// leaves the position at its end point.
TEST_F(gfx_drawing, lineto_moves_the_current_position_and_line_does_not) {
    moveto(4, 5);
    line(10, 10, 20, 20);
    EXPECT_EQ(getx(), 4);
    EXPECT_EQ(gety(), 5);
    setcolor(2);
    lineto(9, 5);
    EXPECT_EQ(getx(), 9);
    EXPECT_EQ(gety(), 5);
    // From x 3, the row shows x 4..9 lit, with x 3 and x 10 blank, so lineto includes both ends
    // and nothing more.
    expect_picture(3, 5, {"02222220"});
}

// The viewport is screen x 10..15 and y 20..23, 6 by 4 pixels; everything drawn below is clipped
// to it.
TEST_F(gfx_drawing, viewport_makes_coordinates_relative_and_clips) {
    setviewport(10, 20, 15, 23, 1);
    setfillstyle(1, 6);
    bar(-50, -50, 200, 200);
    setcolor(4);
    // Row 1 of the viewport is screen row 21; the line from -3 to 30 shows only on x 10..15.
    line(-3, 1, 30, 1);
    // (2,2) in the viewport is screen (12,22), the E in the picture.
    putpixel(2, 2, 14);
    putpixel(6, 2, 14);  // one past the right edge
    // Columns 9 and 16 and rows 19 and 24 of the picture lie just outside the viewport and must
    // stay 0.
    expect_picture(9, 19, {"00000000",
                           "06666660",
                           "04444440",
                           "066E6660",
                           "06666660",
                           "00000000"});
}

TEST_F(gfx_drawing, viewport_corners_off_the_screen_are_pulled_onto_it) {
    setviewport(-10, -5, 700, 500, 1);
    // Corners beyond the 640 by 480 screen end up as the whole screen's corners, while the clip
    // flag asked for is kept.
    EXPECT_EQ(viewport_corners(), whole_screen_corners);
    viewport_settings view{};
    getviewsettings(&view);
    EXPECT_EQ(view.clip, 1);
}

TEST_F(gfx_drawing, setviewport_moves_the_current_position_to_its_origin) {
    moveto(30, 40);
    setviewport(100, 100, 200, 200, 1);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
}

// Screen (105,52) is (5,2) in a viewport at (100,50); x -200 and 600 land on screen x -100 and
// 700, both off the screen, and read as 0.
TEST_F(gfx_drawing, getpixel_is_relative_to_the_viewport_and_zero_off_the_screen) {
    putpixel(105, 52, 13);
    setviewport(100, 50, 300, 200, 1);
    EXPECT_EQ(getpixel(5, 2), 13);
    EXPECT_EQ(getpixel(-200, 0), 0);
    EXPECT_EQ(getpixel(600, 0), 0);
}

// 17 reads back as 1, and 30 is drawn as 14.
TEST_F(gfx_drawing, colours_above_15_are_taken_modulo_16) {
    setcolor(17);
    EXPECT_EQ(getcolor(), 1);
    putpixel(0, 0, 30);
    EXPECT_EQ(screen_pixel(0, 0), 14);
}

// The placement box of the dinosaur: four XOR lines, drawn twice.
TEST_F(gfx_drawing, xor_box_of_four_lines_drawn_twice_restores_every_pixel) {
    // The boxes include one 2 pixels wide, one with no width, and a single point, where the lines
    // overlap on the same pixels.
    struct box {
        std::int16_t left, top, right, bottom;
    };
    const box boxes[] = {{100, 20, 385, 270}, {81, 1, 82, 300}, {300, 300, 300, 310}, {5, 6, 5, 6}};
    // The copy taken after paint_busy_screen is what both XOR passes together must give back.
    paint_busy_screen();
    const std::vector<std::uint8_t> before = screen_copy();
    setcolor(14);
    setwritemode(1);
    for (const box b : boxes) {
        for (int pass = 0; pass < 2; ++pass) {
            line(b.left, b.top, b.right, b.top);
            line(b.right, b.top, b.right, b.bottom);
            line(b.right, b.bottom, b.left, b.bottom);
            line(b.left, b.bottom, b.left, b.top);
            // The pixel just right of the top-left corner lies on the top line alone, so after
            // pass 0 it must be the old colour XOR 14; boxes narrower than 3 pixels have no such
            // pixel and skip the check.
            if (pass == 0 && b.left + 1 < b.right) {
                EXPECT_EQ(screen_pixel(b.left + 1, b.top), pixel_of(before, b.left + 1, b.top) ^ 14)
                    << "the box at (" << b.left << ", " << b.top << ") was not drawn";
            }
        }
        EXPECT_EQ(first_difference(before, screen_copy()), "")
            << "box (" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
    }
}

TEST_F(gfx_drawing, xor_rectangle_and_circle_drawn_twice_restore_every_pixel) {
    paint_busy_screen();
    const std::vector<std::uint8_t> before = screen_copy();
    setcolor(9);
    setwritemode(1);
    rectangle(10, 10, 50, 30);
    circle(100, 100, 17);
    // The screen must differ after one pass, or the restore check after the second would hold even
    // if nothing were drawn.
    EXPECT_NE(first_difference(before, screen_copy()), "");
    rectangle(10, 10, 50, 30);
    circle(100, 100, 17);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
}

// Two XOR lines cancel to 0; the two copy-mode lines then each write 5 over x 0..3, so drawing
// twice no longer cancels.
TEST_F(gfx_drawing, copy_mode_after_xor_overwrites_again) {
    setcolor(5);
    setwritemode(1);
    line(0, 0, 3, 0);
    line(0, 0, 3, 0);
    setwritemode(0);
    line(0, 0, 3, 0);
    line(0, 0, 3, 0);
    expect_picture(0, 0, {"55550"});
}

TEST_F(gfx_drawing, fill_pattern_is_aligned_to_the_screen_not_the_viewport) {
    // The viewport origin (13,7) is not on an 8-pixel boundary, so a pattern aligned to the
    // viewport would differ from one aligned to the screen.
    setviewport(13, 7, 60, 40, 1);
    setfillpattern(checker_rows, 12);
    bar(0, 0, 40, 30);
    // The bar's 0..40 by 0..30 within the viewport is screen x 13..53 and y 7..37, the area
    // checked here.
    for (int y = 7; y <= 37; ++y) {
        for (int x = 13; x <= 53; ++x) {
            ASSERT_EQ(screen_pixel(x, y), pattern_pixel(checker_rows, 12, x, y))
                << "pixel (" << x << ", " << y << ")";
        }
    }
    // Pixels 8 columns or 8 rows apart match, as the 8 by 8 pattern repeats.
    EXPECT_EQ(screen_pixel(14, 7), screen_pixel(22, 7));
    EXPECT_EQ(screen_pixel(14, 7), screen_pixel(14, 15));
}

TEST_F(gfx_drawing, fill_pattern_bytes_are_copied) {
    // 0x80 lights only the leftmost pixel of the first pattern row, which is x 0 of screen row 0.
    std::uint8_t pattern[8] = {0x80, 0, 0, 0, 0, 0, 0, 0};
    setfillpattern(pattern, 3);
    // Cleared after setfillpattern, yet the bar must still show the 0x80 row.
    pattern[0] = 0;
    bar(0, 0, 7, 0);
    expect_picture(0, 0, {"30000000"});
}

// With fill style 0 the bar over x 1..3 clears to 0 although colour 7 is asked for, leaving 7 at x
// 0, 4 and 5.
TEST_F(gfx_drawing, empty_fill_style_fills_with_colour_0) {
    setfillstyle(1, 7);
    bar(0, 0, 5, 0);
    setfillstyle(0, 7);
    bar(1, 0, 3, 0);
    expect_picture(0, 0, {"700077"});
}

// The four axis points at distance 10 are lit, one pixel further out and the centre are blank, and
// every lit pixel in the 31 by 31 square around it lies within 0.75 of radius 10.
TEST_F(gfx_drawing, circle_has_its_radius_on_both_axes) {
    setcolor(10);
    circle(50, 40, 10);
    EXPECT_EQ(screen_pixel(60, 40), 10);
    EXPECT_EQ(screen_pixel(40, 40), 10);
    EXPECT_EQ(screen_pixel(50, 30), 10);
    EXPECT_EQ(screen_pixel(50, 50), 10);
    EXPECT_EQ(screen_pixel(61, 40), 0);
    EXPECT_EQ(screen_pixel(39, 40), 0);
    EXPECT_EQ(screen_pixel(50, 29), 0);
    EXPECT_EQ(screen_pixel(50, 51), 0);
    EXPECT_EQ(screen_pixel(50, 40), 0);
    for (int y = 25; y <= 55; ++y)
        for (int x = 35; x <= 65; ++x)
            if (screen_pixel(x, y) == 10) {
                const double distance = std::hypot(x - 50, y - 40);
                EXPECT_NEAR(distance, 10.0, 0.75) << "pixel (" << x << ", " << y << ")";
            }
}

TEST_F(gfx_drawing, circle_of_radius_0_is_one_pixel) {
    setcolor(4);
    circle(5, 5, 0);
    expect_picture(4, 4, {"000",
                          "040",
                          "000"});
}

TEST_F(gfx_drawing, arc_end_points_are_drawn_and_reported) {
    struct arc_case {
        std::int16_t start, end, radius;
    };
    // Cases include an arc that crosses 0 degrees (350..10), a full turn (0..360) and one whose
    // start and end angles are equal (45..45).
    const arc_case cases[] = {{205, 337, 25}, {60, 120, 40}, {0, 90, 7},
                              {350, 10, 30},  {0, 360, 12},  {45, 45, 20}};
    for (const arc_case c : cases) {
        setfillstyle(1, 0);
        bar(0, 0, 639, 479);
        setcolor(6);
        arc(200, 200, c.start, c.end, c.radius);
        arc_coords coords{};
        getarccoords(&coords);
        const std::string name = "arc " + std::to_string(c.start) + ".." + std::to_string(c.end) +
                                 " r " + std::to_string(c.radius);
        EXPECT_EQ(coords.x, 200) << name;
        EXPECT_EQ(coords.y, 200) << name;
        EXPECT_EQ(screen_pixel(coords.xstart, coords.ystart), 6) << name << " start";
        EXPECT_EQ(screen_pixel(coords.xend, coords.yend), 6) << name << " end";
        // Only the start point is checked against trigonometry; y is subtracted because screen y
        // grows downward, and 1.5 pixels allows for rounding.
        const double start_radians = c.start * 3.14159265358979 / 180;
        EXPECT_NEAR(coords.xstart, 200 + c.radius * std::cos(start_radians), 1.5) << name;
        EXPECT_NEAR(coords.ystart, 200 - c.radius * std::sin(start_radians), 1.5) << name;
    }
}

// From 0 to 90 degrees the arc runs counter-clockwise, from the right-hand point up to the top
// one.
TEST_F(gfx_drawing, arc_draws_only_between_its_angles) {
    setcolor(6);
    arc(100, 100, 0, 90, 20);
    EXPECT_EQ(screen_pixel(120, 100), 6);  // 0 degrees: right
    EXPECT_EQ(screen_pixel(100, 80), 6);   // 90 degrees: up
    EXPECT_EQ(screen_pixel(80, 100), 0);   // 180 degrees
    EXPECT_EQ(screen_pixel(100, 120), 0);  // 270 degrees
}

// The smiling mouth of the Yes face: two arcs joined at their ends make a closed band.
TEST_F(gfx_drawing, mouth_band_of_two_arcs_closes_for_a_fill) {
    setcolor(7);
    setfillstyle(1, 7);
    circle(290, 176, 35);
    arc_coords lower{};
    arc_coords upper{};
    arc(290, 176, 205, 337, 25);
    getarccoords(&lower);
    // The second arc is 5 pixels higher with the same angles; at 270 degrees the two lie at y 201
    // and 196.
    arc(290, 171, 205, 337, 25);
    getarccoords(&upper);
    line(lower.xstart, lower.ystart, upper.xstart, upper.ystart);
    line(lower.xend, lower.yend, upper.xend, upper.yend);
    // (290,198) lies between the two arcs, so the fill, bounded by colour 7, must stay inside the
    // band the arcs and the two joining lines close.
    floodfill(290, 198, 7);
    EXPECT_EQ(screen_pixel(290, 198), 7);
    EXPECT_EQ(screen_pixel(290, 176), 0) << "the band fill leaked into the face";
    // y 205 is below the lower arc (201) but still inside the face circle (211), so a gap in the
    // band would show here.
    EXPECT_EQ(screen_pixel(290, 205), 0) << "the band fill leaked below the mouth";
}

TEST_F(gfx_drawing, fillellipse_fills_inside_and_outlines_in_the_current_colour) {
    setcolor(1);
    setfillstyle(1, 14);
    fillellipse(50, 50, 4, 10);
    EXPECT_EQ(screen_pixel(50, 50), 14);
    // (52,45) is inside, as (2/4)² + (5/10)² = 0.5 is below 1.
    EXPECT_EQ(screen_pixel(52, 45), 14);
    EXPECT_EQ(screen_pixel(54, 50), 1);
    EXPECT_EQ(screen_pixel(46, 50), 1);
    EXPECT_EQ(screen_pixel(50, 40), 1);
    EXPECT_EQ(screen_pixel(50, 60), 1);
    EXPECT_EQ(screen_pixel(55, 50), 0);
    EXPECT_EQ(screen_pixel(45, 50), 0);
    EXPECT_EQ(screen_pixel(50, 39), 0);
    EXPECT_EQ(screen_pixel(50, 61), 0);
}

TEST_F(gfx_drawing, flat_fillellipse_reaches_its_x_radius) {
    setcolor(2);
    setfillstyle(1, 3);
    // With a y radius of 1 the ellipse is nearly a line, yet its outline must still reach x 38 and
    // 62 and stop there.
    fillellipse(50, 50, 12, 1);
    EXPECT_EQ(screen_pixel(62, 50), 2);
    EXPECT_EQ(screen_pixel(38, 50), 2);
    EXPECT_EQ(screen_pixel(63, 50), 0);
}

// The down-pointing arrow head of the Save picture.
TEST_F(gfx_drawing, fillpoly_fills_inside_then_outlines) {
    setcolor(1);
    setfillstyle(1, 6);
    const std::int16_t head[] = {40, 32, 56, 32, 48, 52};
    fillpoly(3, head);
    // On row 40 the slanted edges cross near x 43.2 and 52.8, so x 45..51 lie inside them.
    EXPECT_EQ(screen_pixel(48, 40), 6);
    EXPECT_EQ(screen_pixel(48, 33), 6);
    EXPECT_EQ(screen_pixel(40, 32), 1);
    EXPECT_EQ(screen_pixel(56, 32), 1);
    EXPECT_EQ(screen_pixel(48, 52), 1);
    EXPECT_EQ(screen_pixel(48, 32), 1);
    EXPECT_EQ(screen_pixel(48, 53), 0);
    EXPECT_EQ(screen_pixel(39, 32), 0);
    EXPECT_EQ(screen_pixel(48, 31), 0);
    // Every pixel between the edges on a middle row is filled or outline.
    for (int x = 45; x <= 51; ++x) EXPECT_NE(screen_pixel(x, 40), 0) << "pixel (" << x << ", 40)";
}

TEST_F(gfx_drawing, fillpoly_with_a_repeated_first_point_is_the_same_polygon) {
    setcolor(1);
    setfillstyle(1, 6);
    const std::int16_t open_head[] = {48, 0, 56, 20, 40, 20};
    fillpoly(3, open_head);
    // The first triangle's screen is kept, then the screen cleared, so the closed form is compared
    // against it alone.
    const std::vector<std::uint8_t> open_screen = screen_copy();
    setfillstyle(1, 0);
    bar(0, 0, 639, 479);
    setfillstyle(1, 6);
    const std::int16_t closed_head[] = {48, 0, 56, 20, 40, 20, 48, 0};
    fillpoly(4, closed_head);
    EXPECT_EQ(first_difference(open_screen, screen_copy()), "");
}

// Dashed style 1, pattern 0x00FF and thickness 3 are asked for, yet rows 0 and 2 stay blank and
// row 1 is lit on all of x 0..4.
TEST_F(gfx_drawing, setlinestyle_is_recorded_and_lines_stay_solid_and_thin) {
    setlinestyle(1, 0x00FF, 3);
    setcolor(8);
    line(0, 1, 4, 1);
    expect_picture(0, 0, {"00000",
                          "88888",
                          "00000"});
}

}  // namespace
