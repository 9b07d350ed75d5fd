// The flood fill: borders, seeds, viewports, patterns, and agreement with a plain reference
// fill on awkward shapes.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/headless.h"
#include "tests/support/support.h"

namespace {

class gfx_fill : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(start_bare_graphics(), gr_ok); }
};

// What the fill must do, computed the slow obvious way: breadth first over 4-neighbours inside
// the clip rectangle, on a copy of the screen.
std::vector<std::uint8_t> reference_fill(std::vector<std::uint8_t> screen, int seed_x, int seed_y,
                                         std::uint8_t border, const std::uint8_t* pattern,
                                         std::uint8_t colour, int left, int top, int right,
                                         int bottom) {
    // A seed on the border colour paints nothing, as floodfill must. The caller must put the seed
    // inside the clip rectangle, because the bounds check below applies only to neighbours.
    if (screen[seed_y * screen_width + seed_x] == border) return screen;
    // The screen is indexed row by row as y * screen_width + x, in screen coordinates. A pixel is
    // marked as seen when it is queued, so no pixel enters the queue twice.
    std::vector<bool> seen(screen.size(), false);
    std::deque<std::pair<int, int>> queue{{seed_x, seed_y}};
    seen[seed_y * screen_width + seed_x] = true;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const std::pair<int, int> neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : neighbours) {
            // The clip rectangle is given in screen coordinates and includes all four of its
            // edges. Neighbours outside it are never visited.
            if (nx < left || nx > right || ny < top || ny > bottom) continue;
            const int index = ny * screen_width + nx;
            if (seen[index] || screen[index] == border) continue;
            seen[index] = true;
            queue.push_back({nx, ny});
        }
    }
    // Patterned pixels take their colour from their screen position through pattern_pixel. The
    // expected pattern is therefore fixed to the screen, not to the seed or the viewport.
    for (std::size_t i = 0; i < screen.size(); ++i)
        if (seen[i])
            screen[i] = pattern
                            ? pattern_pixel(pattern, colour, static_cast<int>(i % screen_width),
                                            static_cast<int>(i / screen_width))
                            : colour;
    return screen;
}

// A deterministic scatter of border pixels and short walls, dense enough to make mazes.
void scatter_borders(std::uint32_t seed, std::uint8_t border, int density_percent) {
    // A linear congruential generator. next drops the low 8 bits, which repeat with short periods,
    // so the same seed always builds the same maze.
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // Each pixel becomes border colour with a chance of density_percent in 100.
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (static_cast<int>(next() % 100) < density_percent) putpixel(x, y, border);
    setcolor(border);
    // Draws 200 walls in border colour. Each end is offset by -30..29 on both axes, so a wall may
    // reach past the screen edges.
    for (int i = 0; i < 200; ++i) {
        const auto x = static_cast<std::int16_t>(next() % screen_width);
        const auto y = static_cast<std::int16_t>(next() % screen_height);
        line(x, y, static_cast<std::int16_t>(x + next() % 60 - 30),
             static_cast<std::int16_t>(y + next() % 60 - 30));
    }
}

TEST_F(gfx_fill, fills_the_inside_of_a_border_and_nothing_else) {
    setcolor(1);
    rectangle(10, 10, 20, 15);
    setfillstyle(1, 4);
    floodfill(12, 12, 1);
    // The check covers a two-pixel margin round the rectangle, so the fill must neither stop short
    // of the border nor leak past it.
    for (int y = 8; y <= 17; ++y)
        for (int x = 8; x <= 22; ++x) {
            const bool on_upright_edge = (x == 10 || x == 20) && y >= 10 && y <= 15;
            const bool on_level_edge = (y == 10 || y == 15) && x >= 10 && x <= 20;
            const bool on_border = on_upright_edge || on_level_edge;
            const bool inside = x > 10 && x < 20 && y > 10 && y < 15;
            const int expected = on_border ? 1 : inside ? 4 : 0;
            EXPECT_EQ(screen_pixel(x, y), expected) << "pixel (" << x << ", " << y << ")";
        }
}

TEST_F(gfx_fill, fills_every_pixel_that_is_not_the_border_colour) {
    setcolor(1);
    rectangle(0, 0, 9, 9);
    // Pixels of other colours inside the border do not stop the fill; only the border colour does.
    putpixel(3, 3, 7);
    putpixel(4, 5, 12);
    setfillstyle(1, 2);
    floodfill(5, 5, 1);
    EXPECT_EQ(screen_pixel(3, 3), 2);
    EXPECT_EQ(screen_pixel(4, 5), 2);
}

TEST_F(gfx_fill, seed_on_a_border_pixel_fills_nothing) {
    setcolor(1);
    rectangle(10, 10, 20, 15);
    const std::vector<std::uint8_t> before = screen_copy();
    setfillstyle(1, 4);
    // (10, 12) lies on the rectangle's left edge.
    floodfill(10, 12, 1);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
}

TEST_F(gfx_fill, seed_outside_the_viewport_fills_nothing) {
    // Seed coordinates are relative to the viewport, which is 101 x 101 pixels. So x = -1 is just
    // left of it and y = 101 is just below it.
    setviewport(100, 100, 200, 200, 1);
    setfillstyle(1, 4);
    const std::vector<std::uint8_t> before = screen_copy();
    floodfill(-1, 5, 1);
    floodfill(5, 101, 1);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
}

TEST_F(gfx_fill, fill_stays_inside_the_viewport) {
    // No border is drawn, so only the clip rectangle of this 31 x 11 viewport bounds the fill. A
    // 10-pixel margin checks that nothing outside it changes.
    setviewport(100, 50, 130, 60, 1);
    setfillstyle(1, 9);
    floodfill(3, 3, 1);
    for (int y = 40; y <= 70; ++y)
        for (int x = 90; x <= 140; ++x) {
            const bool inside = x >= 100 && x <= 130 && y >= 50 && y <= 60;
            ASSERT_EQ(screen_pixel(x, y), inside ? 9 : 0) << "pixel (" << x << ", " << y << ")";
        }
}

TEST_F(gfx_fill, does_not_leak_through_a_diagonal_line) {
    setviewport(0, 0, 100, 100, 1);
    setcolor(1);
    // Each step of the diagonal moves x and y together, so its pixels touch only at their corners.
    // A fill that also stepped diagonally would slip through; a 4-neighbour fill must stay above
    // the line.
    line(0, 0, 100, 100);
    setfillstyle(1, 5);
    floodfill(50, 10, 1);
    EXPECT_EQ(screen_pixel(50, 10), 5);
    EXPECT_EQ(screen_pixel(10, 50), 0) << "the fill crossed the diagonal";
    EXPECT_EQ(screen_pixel(49, 51), 0) << "the fill crossed the diagonal";
}

// Grey (colour 0) region, checkered fill: the pattern's 0-bits are the region's own colour, so
// the fill cannot tell done from not done by looking at the screen.
TEST_F(gfx_fill, pattern_whose_background_is_the_region_colour_fills_the_whole_region) {
    setcolor(1);
    // The border leaves x 0..79 outside. The interior spans x 81..638 and y 1..478.
    rectangle(80, 0, 639, 479);
    setfillpattern(checker_rows, 12);
    floodfill(300, 200, 1);
    for (int y = 1; y <= 478; ++y)
        for (int x = 81; x <= 638; ++x)
            ASSERT_EQ(screen_pixel(x, y), pattern_pixel(checker_rows, 12, x, y))
                << "pixel (" << x << ", " << y << ")";
    // The border keeps its colour, and the strip to its left is never reached.
    EXPECT_EQ(screen_pixel(80, 100), 1);
    EXPECT_EQ(screen_pixel(50, 100), 0);
}

TEST_F(gfx_fill, pattern_fill_over_its_own_colour_fills_the_whole_region) {
    // Painting the whole screen 12 first makes the pattern's 1-bits match the region colour, the
    // reverse of the test above. Pixels already painted with colour 12 look exactly like unpainted
    // ones.
    setfillstyle(1, 12);
    bar(0, 0, 639, 479);
    setcolor(1);
    rectangle(5, 5, 60, 40);
    setfillpattern(checker_rows, 12);
    floodfill(30, 20, 1);
    for (int y = 6; y <= 39; ++y)
        for (int x = 6; x <= 59; ++x)
            ASSERT_EQ(screen_pixel(x, y), pattern_pixel(checker_rows, 12, x, y))
                << "pixel (" << x << ", " << y << ")";
}

TEST_F(gfx_fill, the_whole_screen_fills_without_a_border) {
    setfillstyle(1, 15);
    // A blank screen has no pixel of border colour 1, so the fill stops only at the screen edges.
    floodfill(320, 240, 1);
    EXPECT_EQ(first_difference(screen_of(15), screen_copy()), "");
}

TEST_F(gfx_fill, a_second_fill_of_a_filled_region_in_another_colour_refills_it) {
    setcolor(1);
    rectangle(10, 10, 30, 30);
    setfillpattern(checker_rows, 3);
    // The checkered first fill leaves the region in mixed colours. The solid second fill must
    // cross all of them, since none is the border colour.
    floodfill(20, 20, 1);
    setfillstyle(1, 14);
    floodfill(20, 20, 1);
    for (int y = 11; y <= 29; ++y)
        for (int x = 11; x <= 29; ++x)
            ASSERT_EQ(screen_pixel(x, y), 14) << "pixel (" << x << ", " << y << ")";
}

TEST_F(gfx_fill, agrees_with_the_reference_fill_on_mazes) {
    // density is the percentage of border pixels; left..bottom is the viewport in screen
    // coordinates.
    struct maze_case {
        std::uint32_t seed;
        int density;
        bool patterned;
        std::int16_t left, top, right, bottom;
    };
    // The cases cover the whole screen, a strip clipped on the left, an off-centre viewport and a
    // viewport only 4 pixels wide, with both solid and patterned fills.
    const maze_case cases[] = {
        {1, 20, false, 0, 0, 639, 479},   {2, 30, true, 0, 0, 639, 479},
        {3, 35, false, 80, 0, 639, 479},  {4, 25, true, 13, 7, 301, 222},
        {5, 40, true, 0, 0, 639, 479},    {6, 10, false, 200, 150, 203, 400},
    };
    for (const maze_case& c : cases) {
        // The previous case leaves a small viewport, so the full screen is restored before bar
        // clears it to 15.
        setviewport(0, 0, 639, 479, 1);
        setfillstyle(1, 15);
        bar(0, 0, 639, 479);
        scatter_borders(c.seed, 1, c.density);
        const std::uint8_t colour = 10;
        if (c.patterned)
            setfillpattern(checker_rows, colour);
        else
            setfillstyle(1, colour);
        // The seed is the viewport's centre in screen coordinates. For seed 4 it is (13 + 301) / 2
        // = 157 and (7 + 222) / 2 = 114.
        const int seed_x = (c.left + c.right) / 2;
        const int seed_y = (c.top + c.bottom) / 2;
        // Setting the seed pixel to the background colour keeps it off the border, so every case
        // actually fills.
        putpixel(static_cast<std::int16_t>(seed_x), static_cast<std::int16_t>(seed_y), 15);
        const std::vector<std::uint8_t> expected = reference_fill(
            screen_copy(), seed_x, seed_y, 1, c.patterned ? checker_rows : nullptr, colour,
            c.left, c.top, c.right, c.bottom);
        setviewport(c.left, c.top, c.right, c.bottom, 1);
        // floodfill takes viewport-relative coordinates. Maze 4 therefore seeds at (144, 107),
        // while the reference fill uses (157, 114).
        floodfill(static_cast<std::int16_t>(seed_x - c.left),
                  static_cast<std::int16_t>(seed_y - c.top), 1);
        EXPECT_EQ(first_difference(expected, screen_copy()), "") << "maze " << c.seed;
    }
}

}  // namespace
