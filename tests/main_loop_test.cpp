// The click loop: the toolbar zones and the gaps between them, the canvas fill and STOP.
#include <gtest/gtest.h>

#include <cstring>

#include "app/app.h"
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "tests/support/support.h"

namespace {

class click_loop : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("click_loop");
        headless_reset();
    }
    // Runs the whole program over the script; the exit status, or -1 when the script ran out.
    static int run_program() { return run_until_idle([] { program_main(); }); }
};

TEST_F(click_loop, stop_ends_with_status_0_on_every_edge_of_its_zone) {
    const std::pair<int, int> edges[] = {{10, 418}, {69, 418}, {10, 466}, {69, 466}, {40, 440}};
    for (auto [x, y] : edges) {
        headless_reset();
        script_click(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        EXPECT_EQ(run_program(), 0) << "STOP clicked at " << x << "," << y;
        EXPECT_FALSE(headless_screen_is_open()) << "back in text mode after STOP";
    }
}

TEST_F(click_loop, clicks_beside_and_between_the_buttons_do_nothing) {
    // Just outside STOP, and the gaps and strips that belong to no button.
    const std::pair<int, int> misses[] = {{9, 440},  {70, 440}, {40, 417}, {40, 467}, {40, 0},
                                          {40, 11},  {40, 61},  {40, 69},  {40, 409}, {5, 300},
                                          {75, 300}, {40, 479}};
    for (auto [x, y] : misses) {
        headless_reset();
        script_click(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        EXPECT_EQ(run_program(), -1) << "the click at " << x << "," << y << " ran something";
        EXPECT_EQ(headless_tones().size(), 1u) << "one tick for the click at " << x << "," << y;
    }
}

TEST_F(click_loop, canvas_clicks_fill_only_once_a_scene_is_there) {
    script_click(300, 300);  // no scene yet: nothing happens
    script_checkpoint([] {
        EXPECT_EQ(screen_pixel(300, 300), 15);
        scene_present = 1;
        setcolor(1);
        rectangle(200, 200, 400, 400);
    });
    script_click(300, 300);
    ASSERT_EQ(run_program(), -1);
    EXPECT_EQ(screen_pixel(300, 300), 10) << "the initial fill colour is 10";
    EXPECT_EQ(screen_pixel(201, 201), 10);
    EXPECT_EQ(screen_pixel(200, 200), 1) << "the border stays";
    EXPECT_EQ(screen_pixel(199, 300), 15) << "the fill stays inside the border";
    EXPECT_EQ(mouse_cursor_level(), 0) << "the cursor is shown while the loop waits";
}

// A command's own clicks never run a second command: the colour window gives up on a click
// that lands on STOP, and its first swatch lies inside STORY's zone.
TEST_F(click_loop, a_click_runs_at_most_one_command) {
    ASSERT_EQ(run_program(), -1);
    const screen_image at_start = screen_copy();
    headless_reset();
    script_click(40, 94);   // COLOR
    script_click(40, 440);  // outside the colour window, on STOP
    script_click(40, 94);   // COLOR
    script_click(40, 160);  // the first solid swatch (colour 0), inside STORY's zone
    ASSERT_EQ(run_program(), -1) << "STOP ended the program";
    EXPECT_EQ(fill_colour, 0);
    EXPECT_EQ(fill_patterned, 0);
    EXPECT_EQ(click_ticks(), 4);
    EXPECT_EQ(first_difference_outside(at_start, screen_copy(), {20, 85, 60, 95}), "")
        << "a window is open, STORY's perhaps";
}

TEST_F(click_loop, start_up_leaves_the_initial_state) {
    ASSERT_EQ(run_program(), -1);
    EXPECT_EQ(fill_colour, 10);
    EXPECT_EQ(fill_patterned, 0);
    EXPECT_EQ(scene_present, 0);
    EXPECT_EQ(undo_valid, 0);
    EXPECT_EQ(story_text[0], '\0');
    EXPECT_NE(undo_image, nullptr);
    EXPECT_EQ(mouse_cursor_level(), 0);
}

TEST_F(click_loop, no_room_for_the_undo_buffer_ends_before_the_title) {
    headless_limit_heap(0);
    EXPECT_EQ(run_program(), 1);
    EXPECT_NE(headless_console().find("Undo image buffer error"), std::string::npos);
}

TEST(story_emptying, blanks_the_old_characters_and_keeps_what_follows_the_terminator) {
    std::memcpy(story_text, "abc\0xyz", 8);
    empty_story();
    EXPECT_EQ(story_text[0], '\0');
    EXPECT_EQ(story_text[1], ' ');
    EXPECT_EQ(story_text[2], ' ');
    EXPECT_EQ(story_text[3], '\0');
    EXPECT_EQ(story_text[4], 'x');
}

}  // namespace
