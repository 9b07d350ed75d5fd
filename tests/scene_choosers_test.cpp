// The background and dinosaur choosers: hit tests at their edges and gaps, page turns, the
// centring of thumbnails and the screen put back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "gfx/gfx.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace {

// Every test starts with graphics reset and the cursor shown once. TearDown then requires the
// chooser to have left the cursor level at 0, released every heap block and set the viewport back
// to the whole screen, so a chooser that returns without undoing its window fails here even when
// its answer was right.
class scene_choosers : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("scene_choosers");
        start_graphics();
        mouse_show();
    }
    void TearDown() override {
        EXPECT_EQ(mouse_cursor_level(), 0) << "the cursor is shown again afterwards";
        EXPECT_EQ(heap_blocks_in_use(), 0u) << "the window's save-under is released";
        EXPECT_EQ(viewport_corners(), whole_screen_corners);
    }
};

// choice starts at -100, which none of the expected answers in these tests takes, so a run that
// never reaches the assignment shows up as a wrong choice. -2 is the run result expected when the
// chooser returned after the scripted clicks.
std::int16_t run_background_chooser() {
    std::int16_t choice = -100;
    EXPECT_EQ(run_until_idle([&] { choice = choose_background(background_files); }), -2)
        << "the chooser waited for a click the script did not give";
    return choice;
}

// Works like the background runner; the catalogued sizes passed here are what the thumbnails are
// centred by.
std::int16_t run_dinosaur_chooser() {
    std::int16_t choice = -100;
    EXPECT_EQ(run_until_idle([&] { choice = choose_dinosaur(dinosaur_sizes, dinosaur_files); }),
              -2)
        << "the chooser waited for a click the script did not give";
    return choice;
}

// ----- Background chooser

TEST_F(scene_choosers, background_boxes_answer_on_their_frames) {
    struct hit {
        std::int16_t x, y, background;
    };
    // Box 0 is (198, 136)-(310, 232), box 1 starts at x 330, and boxes 2 and 3 start at y 252. All
    // four corners of a box count, and (400, 300) is a point well inside box 3.
    const hit hits[] = {{198, 136, 0}, {310, 232, 0}, {310, 136, 0}, {198, 232, 0},
                        {330, 136, 1}, {442, 232, 1}, {198, 252, 2}, {310, 348, 2},
                        {330, 252, 3}, {442, 348, 3}, {400, 300, 3}};
    for (const hit& click : hits) {
        // Each chosen box closes the chooser, so every case gets a fresh screen and cursor before
        // its own single click.
        start_graphics();
        mouse_show();
        script_click(click.x, click.y);
        EXPECT_EQ(run_background_chooser(), click.background)
            << "click at (" << click.x << ", " << click.y << ")";
        // The chooser ticks once for each click it takes, including the one that chooses.
        EXPECT_EQ(click_ticks(), 1) << "one tick for (" << click.x << ", " << click.y
                                               << ")";
    }
}

TEST_F(scene_choosers, background_gaps_and_outside_choose_nothing) {
    // Beside the frames, the gaps between columns and rows, the window's own border and title,
    // and the toolbar.
    const std::pair<std::int16_t, std::int16_t> misses[] = {
        {311, 136}, {197, 136}, {198, 135}, {310, 233}, {311, 200}, {329, 200}, {320, 140},
        {250, 233}, {250, 251}, {443, 300}, {442, 349}, {178, 116}, {320, 112}, {40, 36}};
    // Each miss must leave the window open, so the following click on box 3's far corner decides.
    // An answer of 3 with two ticks shows the miss was read, ticked and ignored. The points lie
    // one pixel past a frame edge, in the column gap x 311..329 or in the row gap y 233..251.
    for (auto [x, y] : misses) {
        start_graphics();
        mouse_show();
        script_click(x, y);
        script_click(442, 348);
        EXPECT_EQ(run_background_chooser(), 3) << "the click at (" << x << ", " << y
                                               << ") chose something";
        EXPECT_EQ(click_ticks(), 2) << "each click ticks, also the miss at (" << x
                                               << ", " << y << ")";
    }
}

TEST_F(scene_choosers, background_thumbnails_start_at_their_box_corners) {
    // Points near both ends of the canvas: (5, 5) lands one pixel inside the corner, (555, 475)
    // one pixel inside the opposite corner of the 112 x 96 box.
    write_drawing("jz02.dot", {{'S', 5, 5}, {'N', 5, 5}, {'S', 555, 475}, {'N', 555, 475}});
    // The checkpoint runs while the chooser waits for the scripted click, so it sees the window as
    // drawn.
    script_checkpoint([] {
        // Box 2 is (198, 252)-(310, 348) on the screen.
        EXPECT_EQ(screen_pixel(199, 253), 1) << "(5, 5) at one fifth";
        // 555 / 5 = 111 and 475 / 5 = 95, so the far point lands at 198 + 111 = 309 and 252 + 95 =
        // 347, one pixel inside the far frame.
        EXPECT_EQ(screen_pixel(309, 347), 1) << "(555, 475) at one fifth";
        // The pixel beside the mapped (5, 5) stays white, so that point covers a single pixel.
        EXPECT_EQ(screen_pixel(200, 253), 15);
        EXPECT_EQ(screen_pixel(198, 300), 1) << "the box frame";
        EXPECT_EQ(screen_pixel(250, 300), 15) << "the box is white inside";
    });
    script_click(198, 252);
    EXPECT_EQ(run_background_chooser(), 2);
}

// The screen is filled with content before the chooser opens. The checkpoint shows that the window
// covered (170, 111), so an exact match with the copy afterwards means what lay under the window
// was put back.
TEST_F(scene_choosers, background_chooser_puts_the_screen_back) {
    paint_busy_screen();
    const std::vector<std::uint8_t> before = screen_copy();
    script_checkpoint([] { EXPECT_EQ(screen_pixel(170, 111), 6) << "the window is open"; });
    script_click(330, 136);
    EXPECT_EQ(run_background_chooser(), 1);
    expect_screen_is(before, "after the background chooser");
}

// Every background is present but empty, and jz01.dot is removed, so box 1 draws blank white.
// (386, 184) lies inside box 1 (x 330..442, y 136..232) and still chooses it. Of the two recorded
// tones, the first is a 100000 µs error beep for the missing file and the second is the click's
// tick.
TEST_F(scene_choosers, missing_background_file_leaves_a_white_box_that_can_be_chosen) {
    for (const char* name : background_files) write_drawing(name, {});
    std::remove("jz01.dot");
    script_checkpoint([] { EXPECT_EQ(screen_pixel(386, 184), 15); });
    script_click(386, 184);
    EXPECT_EQ(run_background_chooser(), 1);
    ASSERT_EQ(headless_tones().size(), 2u) << "one error beep, one click tick";
    const recorded_tone& beep = headless_tones().front();
    EXPECT_EQ(beep.end_microseconds - beep.start_microseconds, 100000u) << "the error beep";
}

// ----- Dinosaur chooser

struct dinosaur_hit {
    std::int16_t x, y, dinosaur;
};

// The boxes are 112 x 96 in three columns with 20-pixel gaps. On the first page the box in row r,
// column c answers 3r + c.
TEST_F(scene_choosers, dinosaur_boxes_answer_on_their_frames) {
    // Columns x 132..244, 264..376, 396..508; rows y 136..232, 252..348.
    const dinosaur_hit hits[] = {{132, 136, 0}, {244, 232, 0}, {264, 136, 1}, {376, 232, 1},
                                 {396, 136, 2}, {508, 232, 2}, {132, 252, 3}, {244, 348, 3},
                                 {264, 252, 4}, {376, 348, 4}, {396, 252, 5}, {508, 348, 5}};
    for (const dinosaur_hit& click : hits) {
        start_graphics();
        mouse_show();
        script_click(click.x, click.y);
        EXPECT_EQ(run_dinosaur_chooser(), click.dinosaur)
            << "click at (" << click.x << ", " << click.y << ")";
    }
}

// STOP answers over the whole square x 522..560, y 161..199, although only an octagon is drawn in
// it. Inner coordinates count from (112, 116) on the screen.
TEST_F(scene_choosers, stop_answers_over_its_whole_bounding_box) {
    // (522, 161) is inner (410, 45), a corner outside the octagon itself.
    const std::pair<std::int16_t, std::int16_t> corners[] = {
        {522, 161}, {560, 161}, {522, 199}, {560, 199}, {541, 180}};
    for (auto [x, y] : corners) {
        start_graphics();
        mouse_show();
        script_click(x, y);
        EXPECT_EQ(run_dinosaur_chooser(), dinosaur_chooser_stopped)
            << "click at (" << x << ", " << y << ")";
    }
}

// Each miss is followed by a click on box 5's far corner, so an answer of 5 with two ticks shows
// the miss changed nothing. The points lie one pixel past each box edge, one pixel past each side
// of STOP's square, just beside, above or below the page buttons (x 526 and 558, y 265 and 337),
// on the window border or in the toolbar.
TEST_F(scene_choosers, dinosaur_gaps_and_surroundings_choose_nothing) {
    const std::pair<std::int16_t, std::int16_t> misses[] = {
        {131, 136}, {245, 136}, {263, 200}, {509, 200}, {200, 135}, {200, 233}, {200, 251},
        {200, 349}, {521, 161}, {561, 199}, {522, 160}, {541, 200}, {526, 300}, {558, 300},
        {540, 265}, {540, 337}, {104, 111}, {40, 36}};
    for (auto [x, y] : misses) {
        start_graphics();
        mouse_show();
        script_click(x, y);
        script_click(508, 348);
        EXPECT_EQ(run_dinosaur_chooser(), 5) << "the click at (" << x << ", " << y
                                             << ") chose something";
        EXPECT_EQ(click_ticks(), 2) << "(" << x << ", " << y << ")";
    }
}

// Marks one pixel inside each thumbnail box where no drawing reaches (every thumbnail starts at
// least 15 rows below its box's top), to see whether the boxes were drawn again.
void mark_thumbnail_boxes() {
    // The checkpoint runs while the chooser is working, so the viewport in force is saved and the
    // whole screen is selected, letting the marks use screen coordinates. The saved viewport is
    // restored before the chooser resumes drawing.
    viewport_settings viewport{};
    getviewsettings(&viewport);
    setviewport(0, 0, 639, 479, 1);
    // (133 + 132 c, 137 + 116 r) is one pixel inside the top-left corner of each box, since
    // columns start at 132, 264 and 396 and rows at 136 and 252.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            putpixel(static_cast<std::int16_t>(133 + 132 * column),
                     static_cast<std::int16_t>(137 + 116 * row), 9);
    setviewport(viewport.left, viewport.top, viewport.right, viewport.bottom, viewport.clip);
}

// Colour 9 means the box was left alone since it was marked; 15 means it was cleared to white and
// drawn again.
void expect_thumbnail_marks(std::uint8_t colour, const char* when) {
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(screen_pixel(133 + 132 * column, 137 + 116 * row), colour)
                << when << ": box row " << row << " column " << column;
}

// An arrow that cannot turn must not redraw the boxes, while a real turn clears them. The final
// click on box 0 of the second page answers 6, and all four clicks tick, the ignored arrows
// included.
TEST_F(scene_choosers, arrows_without_a_page_in_their_direction_redraw_nothing) {
    script_checkpoint(mark_thumbnail_boxes);
    script_click(540, 283);  // up, on the first page
    script_checkpoint([] { expect_thumbnail_marks(9, "after up on the first page"); });
    script_click(540, 301);  // the divider belongs to the lower half: down to the second page
    script_checkpoint([] {
        expect_thumbnail_marks(15, "after turning to the second page");
        mark_thumbnail_boxes();
    });
    script_click(540, 336);  // down, on the second page
    script_checkpoint([] { expect_thumbnail_marks(9, "after down on the second page"); });
    script_click(132, 136);
    EXPECT_EQ(run_dinosaur_chooser(), 6);
    EXPECT_EQ(click_ticks(), 4);
}

TEST_F(scene_choosers, page_turns_change_which_dinosaurs_the_boxes_hold) {
    struct case_row {
        std::vector<std::int16_t> arrow_clicks_y;
        std::int16_t x, y, dinosaur;
    };
    // The upper half of the page buttons, y 266..300, turns up and the lower half, y 301..336,
    // turns down. The second page holds dinosaurs 6..11, so box 5 there answers 11 and box 3
    // answers 9, while box 1 back on the first page answers 1.
    const case_row cases[] = {
        {{266}, 508, 348, 5},                   // upper edge: up on the first page does nothing
        {{300}, 508, 348, 5},                   // last row of the upper half
        {{301}, 508, 348, 11},                  // the divider: down
        {{336}, 132, 136, 6},                   // lower edge
        {{301, 301}, 132, 252, 9},              // down twice stays on the second page
        {{301, 284}, 264, 136, 1},              // down then up: back to the first
        {{301, 266, 320}, 396, 252, 11},        // and down again
    };
    for (const case_row& row : cases) {
        start_graphics();
        mouse_show();
        // The arrows lie at x 540; their clicks are queued before the box click that ends the
        // chooser.
        for (std::int16_t y : row.arrow_clicks_y) script_click(540, y);
        script_click(row.x, row.y);
        EXPECT_EQ(run_dinosaur_chooser(), row.dinosaur)
            << row.arrow_clicks_y.size() << " arrow clicks, first at y "
            << row.arrow_clicks_y.front();
    }
}

// The first opening turns to the second page and then stops. If the page carried over to the next
// opening, box 0 would answer 6 instead of 0.
TEST_F(scene_choosers, every_opening_starts_on_the_first_page) {
    script_click(540, 320);
    script_click(522, 161);
    EXPECT_EQ(run_dinosaur_chooser(), dinosaur_chooser_stopped);
    script_click(132, 136);
    EXPECT_EQ(run_dinosaur_chooser(), 0);
}

TEST_F(scene_choosers, thumbnails_are_centred_by_their_catalogued_size) {
    // Dinosaur 0 is 463 x 241: at one fifth 92 x 48, drawn from inner (30, 44), screen
    // (142, 160). Dinosaur 6 (210 x 306) in the same box of the second page: inner (55, 37),
    // screen (167, 153). Dinosaur 8 (552 x 163), second page row 0 column 2: 110 x 32 from
    // inner (284 + 1, 20 + 32), screen (397, 168). Dinosaur 3 (409 x 238) leaves an odd margin:
    // 81 x 47 from inner (20 + 15, 136 + 24), screen (147, 276); the halves truncate.
    write_drawing("kpm00.dot", {{'S', 0, 0}, {'N', 0, 0}, {'S', 463, 241}, {'N', 463, 241}});
    write_drawing("kpm03.dot", {{'S', 0, 0}, {'N', 0, 0}, {'S', 409, 238}, {'N', 409, 238}});
    write_drawing("kpm06.dot", {{'S', 0, 0}, {'N', 0, 0}, {'S', 210, 306}, {'N', 210, 306}});
    write_drawing("kpm08.dot", {{'S', 0, 0}, {'N', 0, 0}, {'S', 552, 163}, {'N', 552, 163}});
    script_checkpoint([] {
        EXPECT_EQ(screen_pixel(142, 160), 1) << "dinosaur 0's (0, 0)";
        EXPECT_EQ(screen_pixel(141, 160), 15);
        EXPECT_EQ(screen_pixel(142, 159), 15);
        // The far corner is at 142 + 92 = 234, 160 + 48 = 208. The white pixel to its right shows
        // that 463 / 5 = 92.6 truncates to 92 rather than rounding to 93.
        EXPECT_EQ(screen_pixel(234, 208), 1) << "dinosaur 0's far corner (92, 48) further";
        EXPECT_EQ(screen_pixel(235, 208), 15);
        EXPECT_EQ(screen_pixel(147, 276), 1) << "dinosaur 3's (0, 0)";
        EXPECT_EQ(screen_pixel(148, 276), 15);
        // 409 / 5 = 81 and 238 / 5 = 47, both truncated, put the far corner at 147 + 81 = 228, 276
        // + 47 = 323.
        EXPECT_EQ(screen_pixel(228, 323), 1) << "dinosaur 3's far corner";
    });
    // A click in the lower half of the page buttons turns to the second page before the next
    // checkpoint.
    script_click(540, 330);
    script_checkpoint([] {
        EXPECT_EQ(screen_pixel(167, 153), 1) << "dinosaur 6's (0, 0)";
        EXPECT_EQ(screen_pixel(142, 160), 15) << "dinosaur 0 is gone";
        // 210 / 5 = 42 and 306 / 5 = 61, so the far corner is at 167 + 42 = 209, 153 + 61 = 214.
        EXPECT_EQ(screen_pixel(209, 214), 1) << "dinosaur 6's far corner";
        EXPECT_EQ(screen_pixel(397, 168), 1) << "dinosaur 8's (0, 0)";
        // 552 / 5 = 110 and 163 / 5 = 32 put the far corner at 397 + 110 = 507, 168 + 32 = 200.
        EXPECT_EQ(screen_pixel(507, 200), 1) << "dinosaur 8's far corner";
    });
    script_click(522, 161);
    EXPECT_EQ(run_dinosaur_chooser(), dinosaur_chooser_stopped);
}

TEST_F(scene_choosers, controls_are_drawn_where_they_answer) {
    script_checkpoint([] {
        EXPECT_EQ(screen_pixel(541, 180), 13) << "inside the STOP octagon";
        // This corner of STOP's square is drawn in colour 2, not in the octagon's 13, yet a click
        // there still stops, as the bounding-box test requires.
        EXPECT_EQ(screen_pixel(522, 161), 2) << "the box corner outside the octagon";
        EXPECT_EQ(screen_pixel(532, 161), 12) << "the octagon's top edge";
        EXPECT_EQ(screen_pixel(527, 266), 1) << "page buttons frame";
        // The divider row y 301 is drawn in colour 1, and a click on it answers as part of the
        // down half, as the page-turn cases show.
        EXPECT_EQ(screen_pixel(540, 301), 1) << "the divider";
        EXPECT_EQ(screen_pixel(530, 290), 15) << "white beside the up arrow";
        EXPECT_EQ(screen_pixel(542, 285), 6) << "the up arrow";
        EXPECT_EQ(screen_pixel(542, 317), 6) << "the down arrow";
    });
    script_click(541, 180);
    EXPECT_EQ(run_dinosaur_chooser(), dinosaur_chooser_stopped);
}

// The page turn before STOP also redraws inside the window. The screen must still match the copy
// afterwards, and (560, 199) is the far corner of STOP's square.
TEST_F(scene_choosers, stop_puts_the_screen_back) {
    paint_busy_screen();
    const std::vector<std::uint8_t> before = screen_copy();
    script_click(540, 320);
    script_click(560, 199);
    EXPECT_EQ(run_dinosaur_chooser(), dinosaur_chooser_stopped);
    expect_screen_is(before, "after STOP in the dinosaur chooser");
}

}  // namespace
