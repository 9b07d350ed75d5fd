// The size chooser, the placement drag with its undo snapshot, and UNDO.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// Dinosaur 4 (380 x 334) as a lopsided L: a wide top arm and a narrow stem on the left, one
// region, its fill record well inside the top arm. At half size the outline runs through
// (10, 5), (180, 5), (180, 60), (100, 60), (100, 160), (10, 160), the fill at (30, 20).
void write_l_shaped_dinosaur_4() {
    write_drawing("kpm04.dot", {{'S', 20, 10},
                                {'N', 360, 10},
                                {'N', 360, 120},
                                {'N', 200, 120},
                                {'N', 200, 320},
                                {'N', 20, 320},
                                {'N', 20, 10},
                                {'F', 60, 40}});
}

// Dinosaur 8 (552 x 163): a frame just inside its size, filled.
void write_framed_dinosaur_8() {
    write_drawing("kpm08.dot", {{'S', 2, 2},
                                {'N', 550, 2},
                                {'N', 550, 160},
                                {'N', 2, 160},
                                {'N', 2, 2},
                                {'F', 100, 100}});
}

// A white canvas in its frame, cut by a horizontal line at y 200 and, above it, a vertical
// line at x 300: three regions, none of colour 0 (which would stop the first drawing pass).
void paint_scene() {
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    setcolor(1);
    rectangle(80, 0, 639, 479);
    line(80, 200, 639, 200);
    line(300, 0, 300, 200);
}

// The ImageRecord of a screen rectangle, built here from the layout rather than by getimage.
std::vector<std::uint8_t> expected_record(const screen_image& screen, int left, int top,
                                          int right, int bottom) {
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const int plane_bytes = (width - 1) / 8 + 1;
    std::vector<std::uint8_t> record(static_cast<std::size_t>(plane_bytes * 4 * height + 4));
    record[0] = static_cast<std::uint8_t>((width - 1) & 0xFF);
    record[1] = static_cast<std::uint8_t>((width - 1) >> 8);
    record[2] = static_cast<std::uint8_t>((height - 1) & 0xFF);
    record[3] = static_cast<std::uint8_t>((height - 1) >> 8);
    for (int row = 0; row < height; ++row) {
        for (int plane = 0; plane < 4; ++plane) {
            const int bit = 3 - plane;
            for (int column = 0; column < width; ++column) {
                const int x = left + column;
                const int colour = x < screen_width ? pixel_of(screen, x, top + row) : 0;
                if ((colour >> bit) & 1) {
                    record[static_cast<std::size_t>(4 + (row * 4 + plane) * plane_bytes +
                                                    column / 8)] |=
                        static_cast<std::uint8_t>(0x80 >> (column % 8));
                }
            }
        }
    }
    return record;
}

void expect_undo_image_is(const std::vector<std::uint8_t>& expected) {
    for (std::size_t offset = 0; offset < expected.size(); ++offset) {
        if (undo_image[offset] != expected[offset]) {
            ADD_FAILURE() << "undo_image differs at offset " << offset << ": "
                          << int{undo_image[offset]} << " instead of " << int{expected[offset]};
            return;
        }
    }
}

using pointer_moves = std::vector<std::pair<std::int16_t, std::int16_t>>;

// Press at (x, y), the moves one by one, release at the last. The drag polls twice a pass (for
// the movement, then for the button) and the driver hands one move per poll, so each move is
// followed by a still one: every move then reaches the band as a movement of its own. A last
// still move keeps the script going whichever poll takes the release.
void script_band_drag(std::int16_t x, std::int16_t y, const pointer_moves& moves) {
    script_move(x, y);
    script_buttons(1);
    for (auto [to_x, to_y] : moves) {
        script_move(to_x, to_y);
        script_move(to_x, to_y);
        x = to_x;
        y = to_y;
    }
    script_buttons(0);
    script_move(x, y);
}

class scene_placement : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("scene_placement");
        start_for_placement();
    }
    void TearDown() override {
        EXPECT_EQ(mouse_cursor_level(), 0) << "hides and shows balance";
        EXPECT_EQ(mouse_range_minimum(), 0);
        EXPECT_EQ(mouse_range_maximum(), 639);
    }
    // A fresh machine with undo_image from the heap, as start-up leaves it.
    static void start_for_placement() {
        start_graphics();
        mouse_show();
        write_l_shaped_dinosaur_4();
        write_framed_dinosaur_8();
        undo_image = static_cast<std::uint8_t*>(heap_allocate(undo_image_size));
        undo_valid = 0;
        scene_present = 1;
    }
};

std::int16_t run_choose_size(std::int16_t dinosaur) {
    std::int16_t mode = -100;
    EXPECT_EQ(run_until_idle([&] { mode = choose_size(dinosaur, dinosaur_sizes, dinosaur_files); }),
              -2)
        << "the size chooser waited for a click the script did not give";
    return mode;
}

struct placement {
    std::int16_t left = -100, undo_left = -100, undo_top = -100;
};

placement run_place(std::int16_t dinosaur, std::int16_t mode) {
    placement result;
    EXPECT_EQ(run_until_idle([&] {
                  result.left = place_dinosaur(dinosaur, mode, dinosaur_sizes, dinosaur_files,
                                               result.undo_left, result.undo_top);
              }),
              -2)
        << "the drag waited for input the script did not give";
    return result;
}

// ----- Size chooser

TEST_F(scene_placement, size_boxes_of_dinosaur_4_answer_smallest_first_on_their_edges) {
    // Boxes (80, 0)-(460, 334), (217, 115)-(502, 365), (405, 276)-(595, 443),
    // (544, 396)-(639, 479); 0 means the click must be ignored.
    struct size_hit {
        std::int16_t x, y, mode;
    };
    const size_hit hits[] = {
        {80, 0, 5},    {460, 334, 3}, {216, 115, 5}, {217, 115, 4}, {217, 365, 4},
        {502, 115, 4}, {405, 276, 3}, {420, 300, 3}, {560, 420, 2}, {595, 443, 2},
        {405, 443, 3}, {543, 396, 3}, {544, 396, 2}, {639, 479, 2}, {639, 396, 2},
        {595, 276, 3}, {460, 0, 5},   {80, 334, 5},  {503, 200, 0}, {461, 100, 0},
        {79, 0, 0},    {80, 335, 0},  {404, 443, 0}, {596, 276, 0}, {639, 395, 0},
        {543, 479, 0}, {216, 365, 0}, {40, 36, 0}};
    for (const size_hit& click : hits) {
        start_for_placement();
        script_click(click.x, click.y);
        if (click.mode == 0) script_click(544, 479);
        EXPECT_EQ(run_choose_size(4), click.mode == 0 ? 2 : click.mode)
            << "click at (" << click.x << ", " << click.y << ")";
        EXPECT_EQ(heap_blocks_in_use(), 1u) << "only undo_image is left, after (" << click.x
                                            << ", " << click.y << ")";
    }
}

TEST_F(scene_placement, size_boxes_show_the_dinosaur_at_four_scales) {
    paint_scene();
    script_checkpoint([] {
        // Frames where no later box covers them.
        EXPECT_EQ(screen_pixel(80, 50), 1) << "box 0 left edge";
        EXPECT_EQ(screen_pixel(460, 50), 1) << "box 0 right edge";
        EXPECT_EQ(screen_pixel(217, 200), 1) << "box 1 left edge";
        EXPECT_EQ(screen_pixel(502, 200), 1) << "box 1 right edge";
        EXPECT_EQ(screen_pixel(300, 365), 1) << "box 1 bottom edge";
        EXPECT_EQ(screen_pixel(405, 380), 1) << "box 2 left edge";
        EXPECT_EQ(screen_pixel(595, 300), 1) << "box 2 right edge";
        EXPECT_EQ(screen_pixel(544, 396), 1) << "box 3 corner";
        EXPECT_EQ(screen_pixel(639, 479), 1) << "box 3 corner";
        // The L at each scale: its outline at the box corner plus the scaled (20, 10), filled
        // with colour 6, white between it and the frame.
        EXPECT_EQ(screen_pixel(100, 10), 1) << "full size outline";
        EXPECT_EQ(screen_pixel(101, 11), 6) << "full size fill";
        EXPECT_EQ(screen_pixel(99, 11), 15) << "full size, outside the L";
        EXPECT_EQ(screen_pixel(217 + 15, 115 + 7), 1) << "three quarters outline";
        EXPECT_EQ(screen_pixel(217 + 16, 115 + 8), 6) << "three quarters fill";
        EXPECT_EQ(screen_pixel(405 + 10, 276 + 5), 1) << "half outline";
        EXPECT_EQ(screen_pixel(405 + 11, 276 + 6), 6) << "half fill";
        EXPECT_EQ(screen_pixel(544 + 5, 396 + 2), 1) << "quarter outline";
        EXPECT_EQ(screen_pixel(544 + 6, 396 + 3), 6) << "quarter fill";
        EXPECT_EQ(screen_pixel(544 + 4, 396 + 2), 15) << "quarter, outside the L";
        EXPECT_EQ(mouse_cursor_level(), 0) << "the cursor is shown while waiting";
    });
    script_click(600, 460);
    EXPECT_EQ(run_choose_size(4), 2);
}

TEST_F(scene_placement, size_chooser_puts_the_canvas_back_exactly_for_every_choice) {
    struct size_case {
        std::int16_t dinosaur, x, y, mode;
    };
    const size_case cases[] = {{4, 100, 10, 5}, {4, 220, 120, 4}, {4, 420, 300, 3},
                               {4, 600, 460, 2}, {8, 90, 5, 5},    {8, 630, 475, 2},
                               {6, 100, 10, 5},  {0, 639, 479, 2}};
    for (const size_case& row : cases) {
        start_for_placement();
        paint_busy_screen();
        const screen_image before = screen_copy();
        script_click(row.x, row.y);
        EXPECT_EQ(run_choose_size(row.dinosaur), row.mode) << "dinosaur " << row.dinosaur;
        expect_screen_is(before, "dinosaur " + std::to_string(row.dinosaur) + " at scale mode " +
                                     std::to_string(row.mode));
        EXPECT_EQ(heap_blocks_in_use(), 1u) << "the four save areas are released";
        EXPECT_EQ(mouse_cursor_level(), 0);
    }
}

TEST_F(scene_placement, size_chooser_out_of_memory_takes_the_boxes_back_and_returns_0) {
    for (int saves_allowed = 0; saves_allowed < 4; ++saves_allowed) {
        start_for_placement();
        paint_busy_screen();
        const screen_image before = screen_copy();
        headless_limit_heap(saves_allowed);
        script_click(100, 10);
        EXPECT_EQ(run_choose_size(4), 0) << saves_allowed << " save areas allowed";
        EXPECT_EQ(headless_console(), "Not enough memory for image save");
        expect_screen_is(before, std::to_string(saves_allowed) + " save areas allowed");
        EXPECT_EQ(heap_blocks_in_use(), 1u) << "the areas saved so far are released";
        EXPECT_EQ(mouse_cursor_level(), 0);
        EXPECT_TRUE(script_pending()) << "no click is waited for";
    }
    start_for_placement();
    headless_limit_heap(4);
    script_click(100, 10);
    EXPECT_EQ(run_choose_size(4), 5) << "four save areas are enough";
    EXPECT_EQ(headless_console(), "");
}

TEST_F(scene_placement, animal_with_no_memory_for_the_size_boxes_places_nothing) {
    paint_scene();
    undo_valid = 0;
    const screen_image before = screen_copy();
    headless_limit_heap(2);  // the chooser window's save-under and one size box
    script_click(264, 252);  // dinosaur 4
    script_click(420, 300);
    EXPECT_EQ(run_until_idle([] { add_dinosaur(); }), -2);
    EXPECT_EQ(undo_valid, 0);
    EXPECT_EQ(headless_console(), "Not enough memory for image save");
    expect_screen_is(before, "after ANIMAL ran out of memory");
    EXPECT_EQ(heap_blocks_in_use(), 1u);
}

// ----- Placement

TEST_F(scene_placement, drag_keeps_the_band_inside_the_canvas_frame) {
    // Dinosaur 4 at a quarter: a 95 x 83 band from (100, 20)-(195, 103).
    struct drag_case {
        const char* what;
        std::int16_t press_x, press_y;
        pointer_moves moves;
        std::int16_t left, top;
    };
    const drag_case cases[] = {
        {"left to 81", 300, 200, {{281, 200}}, 81, 20},
        {"left to 80 refused", 300, 200, {{280, 200}}, 100, 20},
        {"up to 1", 300, 200, {{300, 181}}, 100, 1},
        {"up to 0 refused", 300, 200, {{300, 180}}, 100, 20},
        {"right edge to 638", 100, 200, {{543, 200}}, 543, 20},
        {"right edge to 639 refused", 100, 200, {{544, 200}}, 100, 20},
        {"bottom to 478", 300, 50, {{300, 425}}, 100, 395},
        {"bottom to 479 refused", 300, 50, {{300, 426}}, 100, 20},
        {"x refused, y taken", 300, 200, {{280, 210}}, 100, 30},
        {"push past the bound is dropped", 300, 200, {{281, 200}, {271, 200}, {276, 200}}, 86,
         20},
        {"pixel pushes dropped", 300, 200, {{281, 200}, {280, 200}, {279, 200}, {280, 200}}, 82,
         20},
        {"many small steps", 300, 200, {{310, 210}, {330, 230}, {360, 260}, {400, 300}}, 200,
         120},
        {"the cursor stays on the canvas", 95, 200, {{0, 200}}, 85, 20},
    };
    for (const drag_case& row : cases) {
        start_for_placement();
        paint_scene();
        script_band_drag(row.press_x, row.press_y, row.moves);
        const placement placed = run_place(4, 2);
        EXPECT_EQ(placed.left, row.left) << row.what;
        EXPECT_EQ(placed.undo_left, row.left) << row.what;
        EXPECT_EQ(placed.undo_top, row.top) << row.what;
        EXPECT_EQ(mouse_range_minimum(), 0) << row.what;
        EXPECT_EQ(mouse_cursor_level(), 0) << row.what;
    }
}

TEST_F(scene_placement, band_is_drawn_in_xor_while_dragging_with_the_cursor_on_the_canvas) {
    paint_scene();
    script_move(300, 300);
    script_buttons(1);
    script_move(310, 330);
    script_checkpoint([] {
        // The band is now (110, 50)-(205, 133), over white: XOR 14 turns white into 1. Each
        // corner belongs to two edges, so it is flipped twice and keeps its colour.
        EXPECT_EQ(screen_pixel(150, 50), 15 ^ 14) << "top edge";
        EXPECT_EQ(screen_pixel(110, 90), 15 ^ 14) << "left edge";
        EXPECT_EQ(screen_pixel(205, 90), 15 ^ 14) << "right edge";
        EXPECT_EQ(screen_pixel(150, 133), 15 ^ 14) << "bottom edge";
        EXPECT_EQ(screen_pixel(110, 50), 15) << "corner, drawn twice";
        EXPECT_EQ(screen_pixel(150, 20), 15) << "the starting band is erased";
        EXPECT_EQ(mouse_range_minimum(), 80);
        EXPECT_EQ(mouse_range_maximum(), 639);
        EXPECT_EQ(mouse_cursor_level(), 0) << "the cursor is shown while dragging";
    });
    script_move(310, 330);
    script_buttons(0);
    script_move(310, 330);
    const placement placed = run_place(4, 2);
    EXPECT_EQ(placed.left, 110);
    EXPECT_EQ(placed.undo_top, 50);
}

TEST_F(scene_placement, placement_snapshots_the_area_and_draws_the_dinosaur_opaque) {
    paint_scene();
    // An earlier fill under where the L's top arm will go, and the scene lines through it.
    setfillstyle(1, 3);
    floodfill(200, 100, 1);
    const screen_image before = screen_copy();
    script_band_drag(200, 200, {{250, 280}, {300, 330}});  // by (100, 130): band (200, 150)
    const placement placed = run_place(4, 3);
    ASSERT_EQ(placed.left, 200);
    ASSERT_EQ(placed.undo_left, 200);
    ASSERT_EQ(placed.undo_top, 150);
    // Half size: 190 x 167, so the band is (200, 150)-(390, 317).
    expect_undo_image_is(expected_record(before, 200, 150, 390, 317));
    // The L's outline runs through (210, 155), (380, 155), (380, 210), (300, 210), (300, 310),
    // (210, 310).
    const struct {
        int x, y;
        std::uint8_t colour;
        const char* what;
    } pixels[] = {
        {210, 155, 1, "outline corner"},         {380, 180, 1, "outline right"},
        {250, 157, 15, "over the earlier fill"}, {300, 200, 15, "over both scene lines"},
        {250, 200, 15, "over the scene line"},   {299, 300, 15, "in the stem"},
        {385, 200, 1, "scene line beside the L"}, {350, 250, 15, "beside the L, untouched"},
        {205, 180, 3, "earlier fill beside the L"}, {391, 150, 15, "outside the band"},
    };
    for (const auto& expected : pixels)
        EXPECT_EQ(screen_pixel(expected.x, expected.y), expected.colour)
            << expected.what << " (" << expected.x << ", " << expected.y << ")";
    EXPECT_EQ(first_difference_outside(before, screen_copy(), {200, 150, 390, 317}), "")
        << "outside the band";
    // Back in copy mode: a line over colour 1 paints rather than XORs.
    setcolor(3);
    line(210, 155, 220, 155);
    EXPECT_EQ(screen_pixel(215, 155), 3);
}

TEST_F(scene_placement, largest_snapshot_fits_the_undo_buffer) {
    paint_scene();
    script_band_drag(300, 300, {{300, 301}});
    const placement placed = run_place(4, 5);
    ASSERT_EQ(placed.undo_left, 100);
    ASSERT_EQ(placed.undo_top, 21);
    EXPECT_EQ(imagesize(100, 21, 480, 355), 64326);
    EXPECT_EQ(undo_image[0] | undo_image[1] << 8, 380);
    EXPECT_EQ(undo_image[2] | undo_image[3] << 8, 334);
}

TEST_F(scene_placement, widest_dinosaur_moves_across_only_into_the_canvas_at_once) {
    // Dinosaur 8 at full size: 552 wide, so the band starts as (100, 20)-(652, 183), past the
    // right edge; only a left move of 14..19 brings it inside.
    struct drag_case {
        std::int16_t to_x, to_y, left, top;
    };
    const drag_case cases[] = {{290, 200, 100, 20}, {287, 200, 100, 20}, {286, 200, 86, 20},
                               {281, 200, 81, 20},  {280, 200, 100, 20}, {300, 250, 100, 70},
                               {290, 250, 100, 70}, {320, 200, 100, 20}};
    for (const drag_case& row : cases) {
        start_for_placement();
        paint_scene();
        const screen_image before = screen_copy();
        script_band_drag(300, 200, {{row.to_x, row.to_y}});
        const placement placed = run_place(8, 5);
        EXPECT_EQ(placed.undo_left, row.left) << "to (" << row.to_x << ", " << row.to_y << ")";
        EXPECT_EQ(placed.undo_top, row.top) << "to (" << row.to_x << ", " << row.to_y << ")";
        const int right = placed.undo_left + 552;
        EXPECT_EQ(undo_image[0] | undo_image[1] << 8, std::min(right, 639) - placed.undo_left)
            << "the part of the band on the screen is saved";
        const int bottom = placed.undo_top + 163;
        EXPECT_EQ(screen_pixel(placed.undo_left + 2, placed.undo_top + 50), 1) << "left side";
        EXPECT_EQ(screen_pixel(placed.undo_left + 100, placed.undo_top + 100), 15) << "inside";
        // The band leaves nothing behind outside the box.
        EXPECT_EQ(first_difference_outside(before, screen_copy(),
                                           {placed.undo_left, placed.undo_top, right, bottom}),
                  "")
            << "outside the band";
    }
}

// ----- UNDO, through ANIMAL so that undo_valid and the snapshot come from the command.

class scene_undo : public scene_placement {
protected:
    // ANIMAL with the scene already there: dinosaur 4 at half size, dragged by (dx, dy) from
    // the band's start (100, 20).
    static void place_l(std::int16_t dx, std::int16_t dy) {
        script_click(264, 252);
        script_click(420, 300);
        script_band_drag(200, 200, {{static_cast<std::int16_t>(200 + dx),
                                     static_cast<std::int16_t>(200 + dy)}});
        EXPECT_EQ(run_until_idle([] { add_dinosaur(); }), -2);
        EXPECT_EQ(undo_valid, 1);
        EXPECT_EQ(mouse_cursor_level(), 0);
    }
    static void fill_at(std::int16_t x, std::int16_t y, std::int16_t colour) {
        fill_colour = colour;
        fill_patterned = 0;
        mouse_x = x;
        mouse_y = y;
        fill_region();
    }
    static void undo() {
        undo_placement();
        EXPECT_EQ(mouse_cursor_level(), 0);
    }
};

TEST_F(scene_undo, takes_back_the_dinosaur_and_fills_inside_its_box) {
    paint_scene();
    const screen_image before = screen_copy();
    place_l(100, 130);  // band (200, 150)-(390, 317)
    ASSERT_EQ(undo_x, 200);
    ASSERT_EQ(undo_y, 150);
    fill_at(250, 160, 4);
    ASSERT_EQ(screen_pixel(250, 160), 4);
    undo();
    expect_screen_is(before, "after UNDO");
    EXPECT_EQ(undo_valid, 1) << "UNDO leaves the snapshot valid";
    undo();
    expect_screen_is(before, "after a second UNDO");
}

TEST_F(scene_undo, fill_parts_beyond_the_box_stay) {
    paint_scene();
    const screen_image before = screen_copy();
    place_l(100, 130);  // band (200, 150)-(390, 317)
    fill_at(500, 400, 5);  // the lower region, which reaches into the band beside the L
    ASSERT_EQ(screen_pixel(350, 250), 5);
    undo();
    EXPECT_EQ(screen_pixel(350, 250), 15) << "inside the box: as before the placement";
    EXPECT_EQ(screen_pixel(300, 300), 15) << "under the L's stem: as before";
    EXPECT_EQ(screen_pixel(391, 250), 5) << "just beside the box the fill stays";
    EXPECT_EQ(screen_pixel(500, 400), 5);
    EXPECT_EQ(screen_pixel(300, 318), 5) << "just below the box";
    EXPECT_EQ(first_difference_inside(before, screen_copy(), {200, 150, 390, 317}), "");
    const screen_image once = screen_copy();
    undo();
    expect_screen_is(once, "UNDO twice is UNDO once");
}

TEST_F(scene_undo, after_a_second_placement_only_the_second_is_taken_back) {
    paint_scene();
    place_l(100, 130);
    const screen_image after_first = screen_copy();
    place_l(300, 200);  // band (400, 220)-(590, 387)
    ASSERT_EQ(undo_x, 400);
    ASSERT_EQ(undo_y, 220);
    undo();
    expect_screen_is(after_first, "UNDO after the second placement");
}

TEST_F(scene_undo, missing_dinosaur_file_beeps_at_each_box_and_pass_and_still_snapshots) {
    paint_scene();
    std::remove("kpm04.dot");
    script_click(264, 252);
    script_checkpoint([] {
        EXPECT_EQ(screen_pixel(300, 200), 15) << "box 1 stays white";
        EXPECT_EQ(screen_pixel(217, 200), 1) << "box 1 is framed";
    });
    script_click(420, 300);
    script_band_drag(200, 200, {{300, 330}});
    ASSERT_EQ(run_until_idle([] { add_dinosaur(); }), -2);
    EXPECT_EQ(undo_valid, 1);
    EXPECT_EQ(undo_x, 200);
    EXPECT_EQ(undo_y, 150);
    EXPECT_EQ(error_beeps(), 7) << "its thumbnail, four boxes and two passes";
}

TEST_F(scene_undo, does_nothing_without_a_valid_snapshot) {
    paint_scene();
    const screen_image before = screen_copy();
    undo();
    expect_screen_is(before, "UNDO before any placement");
    place_l(100, 130);
    const screen_image placed = screen_copy();
    undo_valid = 0;  // as ERASE and a scene load leave it
    undo();
    expect_screen_is(placed, "UNDO with undo_valid cleared");
}

}  // namespace
