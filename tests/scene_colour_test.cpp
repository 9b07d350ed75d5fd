// COLOR: the swatch grid, its hit tests, the toolbar swatch and the fill it selects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace {

// Gives the expected pixel of a fill: the colour itself when solid, or checkered's value for that
// point when patterned.
std::uint8_t fill_pixel(std::uint8_t colour, bool patterned, int x, int y) {
    return patterned ? checkered(colour, x, y) : colour;
}

// Screen columns of the swatches: column i spans x 39 i + 31 .. 39 i + 61.
int swatch_left(int column) { return 39 * column + 31; }
// Column 0 gives colour 0 and any other column c gives c + 1 (column 3 gives 4, column 14 gives
// 15), so no swatch yields colour 1, the colour used for outlines.
std::uint8_t swatch_colour(int column) {
    return static_cast<std::uint8_t>(column == 0 ? 0 : column + 1);
}

// Every test, and every repeated case within a test, starts from start_colour_test. TearDown
// requires the picker to leave the cursor level at 0 and to have released all heap blocks.
class scene_colour : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("scene_colour", false);
        start_colour_test();
    }
    void TearDown() override {
        EXPECT_EQ(mouse_cursor_level(), 0);
        EXPECT_EQ(heap_blocks_in_use(), 0u) << "the window's save-under is released";
    }
    // A grey toolbar with the start-up swatch, as the toolbar leaves it, and the initial fill.
    static void start_colour_test() {
        start_graphics();
        mouse_show();
        // Fills the toolbar strip x 0..79 down the whole screen, so the swatch drawn next has the
        // same background the pixels around its arrow are checked against.
        setfillstyle(solid_fill, green);
        bar(0, 0, 79, 479);
        // The state is reset before the swatch is drawn, so the swatch shows the start-up fill,
        // colour 10 solid, which a test below relies on.
        reset_application_state();
        draw_fill_swatch();
    }
};

// -2 is the run result expected when pick_colour returned after the scripted clicks; any other
// result means it was left waiting for input.
void run_picker() {
    EXPECT_EQ(run_until_idle([] { pick_colour(); }), -2)
        << "the picker waited for a click the script did not give";
}

// The table is compared byte for byte, while the other tests compute their expected pixels through
// checkered rather than from literal values.
TEST_F(scene_colour, checker_pattern_bytes) {
    const std::uint8_t expected[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(checker_pattern[row], expected[row]) << "row " << row;
}

// Rows y 150..179 hold the solid swatches, y 180..199 the white body and y 200..229 the checkered
// swatches. Each swatch is 31 pixels wide and the next one starts 39 pixels on, leaving an 8-pixel
// gap: column 0 spans 31..61 and column 1 begins at 70.
TEST_F(scene_colour, grid_shows_thirty_swatches_pixel_for_pixel) {
    script_checkpoint([] {
        for (int column = 0; column < 15; ++column) {
            const std::uint8_t colour = swatch_colour(column);
            const int left = swatch_left(column);
            for (int y = 150; y <= 229; ++y) {
                const bool solid_row = y <= 179;
                const bool patterned_row = y >= 200;
                for (int x = left; x <= left + 30; ++x) {
                    std::uint8_t expected = 15;  // the window body between the rows
                    if (solid_row) expected = colour;
                    if (patterned_row) expected = checkered(colour, x, y);
                    // The last solid swatch, white like the body, is outlined in colour 1.
                    if (column == 14 && solid_row &&
                        (x == left || x == left + 30 || y == 150 || y == 179))
                        expected = 1;
                    ASSERT_EQ(screen_pixel(x, y), expected)
                        << "column " << column << " at (" << x << ", " << y << ")";
                }
            }
            if (column < 14) {
                for (int x = left + 31; x < swatch_left(column + 1); ++x)
                    ASSERT_EQ(screen_pixel(x, 160), 15) << "gap at (" << x << ", 160)";
            }
        }
        EXPECT_EQ(screen_pixel(30, 160), 15) << "before the first column";
        EXPECT_EQ(screen_pixel(100, 149), 15) << "above the first row";
        EXPECT_EQ(screen_pixel(100, 230), 15) << "below the second row";
        EXPECT_EQ(screen_pixel(20, 125), 6) << "the window frame";
    });
    // x 700 lies beyond the 640-pixel screen and outside the window, so this click closes the
    // picker and lets the run end.
    script_click(700, 300);
    run_picker();
}

struct colour_click {
    std::int16_t x, y;
    std::int16_t colour, patterned;  // colour -1: the click keeps the window open
};

TEST_F(scene_colour, swatch_clicks_choose_on_their_edges_and_nothing_in_the_gaps) {
    // The hits use swatch corners. (31, 150) and (61, 179) bound column 0's solid swatch. (538,
    // 165) is in column 13 (39 × 13 + 31 = 538) and gives colour 14. (343, 210) is column 8's
    // checkered swatch and gives 9. The misses lie one pixel outside a swatch, in the gaps between
    // columns or rows, or on the window's frame and body.
    const colour_click clicks[] = {
        {31, 150, 0, 0},   {61, 179, 0, 0},   {31, 200, 0, 1},    {61, 229, 0, 1},
        {70, 150, 2, 0},   {100, 229, 2, 1},  {577, 150, 15, 0},  {607, 229, 15, 1},
        {538, 165, 14, 0}, {343, 210, 9, 1},  {30, 150, -1, 0},   {62, 150, -1, 0},
        {69, 150, -1, 0},  {608, 229, -1, 0}, {100, 149, -1, 0},  {100, 180, -1, 0},
        {100, 199, -1, 0}, {100, 230, -1, 0}, {20, 200, -1, 0},   {620, 200, -1, 0},
        {300, 125, -1, 0}, {300, 250, -1, 0}, {320, 130, -1, 0},  {28, 130, -1, 0}};
    for (const colour_click& click : clicks) {
        start_colour_test();
        script_click(click.x, click.y);
        // When the click must keep the window open, this second one decides: colour 3 checkered.
        if (click.colour < 0) script_click(109, 220);
        run_picker();
        const std::int16_t colour = click.colour < 0 ? 3 : click.colour;
        const std::int16_t patterned = click.colour < 0 ? 1 : click.patterned;
        EXPECT_EQ(fill_colour, colour) << "click at (" << click.x << ", " << click.y << ")";
        EXPECT_EQ(fill_patterned, patterned) << "click at (" << click.x << ", " << click.y << ")";
        EXPECT_EQ(mouse_cursor_level(), 0);
    }
}

TEST_F(scene_colour, every_swatch_gives_its_colour_and_never_colour_1) {
    for (int column = 0; column < 15; ++column) {
        for (int patterned = 0; patterned < 2; ++patterned) {
            start_colour_test();
            // Clicks the centre of each swatch: 15 pixels into the column, at y 165 in the solid
            // row or y 215 in the checkered one.
            script_click(static_cast<std::int16_t>(swatch_left(column) + 15),
                         static_cast<std::int16_t>(patterned == 0 ? 165 : 215));
            run_picker();
            EXPECT_EQ(fill_colour, swatch_colour(column)) << "column " << column;
            EXPECT_EQ(fill_patterned, patterned) << "column " << column;
            EXPECT_NE(fill_colour, 1);
        }
    }
}

TEST_F(scene_colour, click_outside_closes_without_a_change) {
    // Each point lies one pixel outside the window (x 20..620, y 125..250), or far off on the
    // toolbar or at the screen's corner.
    const std::pair<std::int16_t, std::int16_t> outside[] = {
        {19, 200}, {621, 200}, {300, 124}, {300, 251}, {40, 94}, {639, 479}};
    for (auto [x, y] : outside) {
        start_colour_test();
        // The fill is changed after the swatch was drawn, so the toolbar swatch still shows the
        // start-up fill. An unchanged screen then proves that a closing miss neither redraws the
        // swatch nor alters the fill.
        fill_colour = 4;
        fill_patterned = 1;
        const screen_image before = screen_copy();
        script_click(x, y);
        run_picker();
        EXPECT_EQ(fill_colour, 4) << "(" << x << ", " << y << ")";
        EXPECT_EQ(fill_patterned, 1) << "(" << x << ", " << y << ")";
        expect_screen_is(before, "outside click at (" + std::to_string(x) + ", " +
                                     std::to_string(y) + "): the swatch is not redrawn");
    }
}

TEST_F(scene_colour, choice_closes_the_window_and_repaints_the_toolbar_swatch) {
    const screen_image before = screen_copy();
    script_click(148, 210);  // column 3: colour 4, checkered
    run_picker();
    ASSERT_EQ(fill_colour, 4);
    ASSERT_EQ(fill_patterned, 1);
    // Only the swatch's area, (20, 85)-(60, 95), may differ afterwards, so the window must leave
    // nothing else behind once it closes.
    EXPECT_EQ(first_difference_outside(before, screen_copy(), {20, 85, 60, 95}), "")
        << "the window left a pixel changed beside the swatch";
    // The arrow: body x 30..60, y 86..94; head tip at x 20, y 89..91; grey around it.
    for (int y = 87; y <= 93; ++y)
        for (int x = 31; x <= 59; ++x)
            ASSERT_EQ(screen_pixel(x, y), checkered(4, x, y)) << "body at (" << x << ", " << y
                                                              << ")";
    // The arrow's outline corners and tip are colour 1 and the surrounding toolbar pixels are
    // colour 7. The inside of the head at x 21 and x 28 carries the checkered fill.
    const struct {
        int x, y;
        std::uint8_t colour;
    } pixels[] = {{30, 86, 1}, {60, 86, 1},  {60, 94, 1},  {30, 94, 1}, {20, 89, 1},
                  {20, 91, 1}, {20, 90, 1},  {20, 85, 7},  {60, 95, 7}, {20, 95, 7},
                  {25, 86, 7}, {21, 90, checkered(4, 21, 90)}, {28, 90, checkered(4, 28, 90)}};
    for (const auto& expected : pixels)
        EXPECT_EQ(screen_pixel(expected.x, expected.y), expected.colour)
            << "(" << expected.x << ", " << expected.y << ")";
}

// Picking colour 10 solid, the fill already in force, must redraw the swatch exactly as the
// start-up drawing left it.
TEST_F(scene_colour, choosing_the_colour_in_force_repaints_the_swatch_identically) {
    const screen_image before = screen_copy();
    script_click(382, 165);  // column 9: colour 10, the start-up fill
    run_picker();
    EXPECT_EQ(fill_colour, 10);
    EXPECT_EQ(fill_patterned, 0);
    expect_screen_is(before, "after choosing colour 10 solid again");
}

TEST_F(scene_colour, fills_use_the_chosen_colour_and_checkered_colour_0_is_solid_colour_0) {
    // Two identical regions, each a lopsided box of 13 x 7 pixels inside a colour-1 outline.
    struct fill_case {
        std::int16_t colour, patterned;
    };
    const fill_case cases[] = {{0, 1}, {0, 0}, {9, 1}, {9, 0}, {15, 1}, {2, 0}};
    for (const fill_case& row : cases) {
        start_colour_test();
        scene_present = 1;
        setfillstyle(1, 15);
        bar(80, 0, 639, 479);
        setcolor(1);
        // The drawing area x 80..639 is cleared to white and a colour-1 outline is drawn at (200,
        // 100)-(214, 108), leaving an inside of 13 × 7 pixels, x 201..213 and y 101..107.
        rectangle(200, 100, 214, 108);
        fill_colour = row.colour;
        fill_patterned = row.patterned;
        // The fill's start point, (205, 104), is set through the mouse position and lies inside
        // the outline.
        mouse_x = 205;
        mouse_y = 104;
        fill_region();
        for (int y = 101; y <= 107; ++y)
            for (int x = 201; x <= 213; ++x)
                ASSERT_EQ(screen_pixel(x, y),
                          fill_pixel(static_cast<std::uint8_t>(row.colour), row.patterned, x, y))
                    << "colour " << row.colour << " patterned " << row.patterned << " at (" << x
                    << ", " << y << ")";
        EXPECT_EQ(screen_pixel(200, 100), 1) << "the outline stays";
        // (199, 104), just outside the outline, keeps its white, so the fill stopped at the
        // colour-1 edge.
        EXPECT_EQ(screen_pixel(199, 104), 15) << "the fill stays inside";
        EXPECT_EQ(mouse_cursor_level(), 0);
    }
}

}  // namespace
