// The click wait's button rules, the cursor's nesting and the click tick.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace {

// The four mouse words are zeroed so that no value left by an earlier test is read as input.
class mouse_layer : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        mouse_function = mouse_buttons = mouse_x = mouse_y = 0;
    }
};

// Runs wait_click over the scripted buttons; true when a click completed.
bool click_completes() { return run_until_idle([] { wait_click(); }) == -2; }

// The states are successive button masks as the case names use them: 1 is left, 2 is right and 4
// is middle.
struct button_case {
    const char* what;
    std::vector<std::uint8_t> states;
    bool completes;
};

TEST_F(mouse_layer, only_a_left_press_alone_then_all_released_is_a_click) {
    // A click completes only if the left button was at some point the only one down and all
    // buttons are later up. In {3, 0} left is never alone, while in {3, 1, 0} it is alone at the
    // 1.
    const button_case cases[] = {
        {"left alone", {1, 0}, true},
        {"right alone", {2, 0}, false},
        {"middle alone", {4, 0}, false},
        {"left and right together, released together", {3, 0}, false},
        {"left and right, right let go first", {3, 1, 0}, true},
        {"left, then right joins before release", {1, 3, 1, 0}, true},
        {"left, right joins, left let go first", {1, 3, 2, 0}, true},
        {"left and middle, middle let go first", {5, 1, 0}, true},
    };
    for (const button_case& c : cases) {
        // The headless platform is reset per case so that unconsumed scripted states cannot leak
        // into the next case.
        headless_reset();
        script_move(200, 100);
        for (std::uint8_t state : c.states) script_buttons(state);
        EXPECT_EQ(click_completes(), c.completes) << c.what;
    }
}

TEST_F(mouse_layer, a_click_ends_only_when_every_button_is_up) {
    script_move(200, 100);
    script_buttons(1);
    script_buttons(3);
    script_buttons(2);  // left let go, right still held: not over yet
    // The script ends with the right button still held, so wait_click is still waiting and
    // run_until_idle does not report completion.
    EXPECT_FALSE(click_completes());
}

TEST_F(mouse_layer, the_position_is_where_the_button_was_let_go) {
    script_move(30, 40);  // pressed on one toolbar button...
    script_buttons(1);
    script_move(30, 100);  // ...released over another
    script_buttons(0);
    ASSERT_TRUE(click_completes());
    EXPECT_EQ(mouse_x, 30);
    EXPECT_EQ(mouse_y, 100);
}

TEST_F(mouse_layer, a_button_already_down_completes_at_its_release) {
    script_buttons(1);
    // left_button_down sees the press before wait_click runs. The click then completes at the
    // later release without a fresh press, taking the release position.
    ASSERT_EQ(run_until_idle([] { EXPECT_EQ(left_button_down(), 1); }), -2);
    script_move(310, 205);
    script_buttons(0);
    ASSERT_TRUE(click_completes());
    EXPECT_EQ(mouse_x, 310);
}

TEST_F(mouse_layer, a_tap_between_two_polls_still_counts) {
    // Press and release arrive together: the driver hands them to successive polls.
    script_click(123, 45);
    ASSERT_TRUE(click_completes());
    EXPECT_EQ(mouse_x, 123);
    EXPECT_EQ(mouse_y, 45);
}

TEST_F(mouse_layer, every_accepted_click_ticks_once_at_1200_hz_for_10_ms) {
    script_click(100, 100);
    script_click(101, 100);
    ASSERT_EQ(run_until_idle([] { wait_click(); wait_click(); }), -2);
    const auto& tones = headless_tones();
    ASSERT_EQ(tones.size(), 2u);
    for (const recorded_tone& tone : tones) {
        // Both sides come to 1200: 1193181 / 1200 = 994 in integer division, and 1193181 / 994 =
        // 1200.
        EXPECT_EQ(tone.frequency, 1193181u / (1193181u / 1200u));
        EXPECT_EQ(tone.end_microseconds - tone.start_microseconds, 10'000u);
    }
}

TEST_F(mouse_layer, the_error_beep_is_100_ms_at_1200_hz) {
    error_beep();
    const auto& tones = headless_tones();
    ASSERT_EQ(tones.size(), 1u);
    // The divisor 994 again gives 1200 Hz; this tone lasts 100 ms.
    EXPECT_EQ(tones[0].frequency, 1193181u / 994u);
    EXPECT_EQ(tones[0].end_microseconds - tones[0].start_microseconds, 100'000u);
}

TEST_F(mouse_layer, hides_and_shows_nest) {
    mouse_function = 0;
    // Function 0 resets the mouse. With a driver present it answers -1 and leaves the cursor
    // hidden at level -1.
    mouse_call(mouse_function, mouse_buttons, mouse_x, mouse_y);
    ASSERT_EQ(mouse_function, -1);
    EXPECT_EQ(mouse_cursor_level(), -1) << "hidden after the reset";
    mouse_show();
    EXPECT_EQ(mouse_cursor_level(), 0);
    mouse_show();
    EXPECT_EQ(mouse_cursor_level(), 0) << "a show never raises the level above 0";
    // Two hides take the level to -2, so it takes two shows to make the cursor visible again.
    mouse_hide();
    mouse_hide();
    mouse_show();
    EXPECT_EQ(mouse_cursor_level(), -1);
    mouse_show();
    EXPECT_EQ(mouse_cursor_level(), 0);
}

TEST_F(mouse_layer, show_and_hide_leave_the_click_words_alone) {
    script_click(250, 260);
    ASSERT_TRUE(click_completes());
    // Hiding and showing after a click must not overwrite mouse_x, mouse_y or mouse_buttons.
    mouse_hide();
    mouse_show();
    mouse_hide();
    EXPECT_EQ(mouse_x, 250);
    EXPECT_EQ(mouse_y, 260);
    EXPECT_EQ(mouse_buttons, 0);
}

TEST_F(mouse_layer, a_missing_driver_answers_the_reset_with_something_other_than_minus_one) {
    headless_set_mouse_present(false);
    mouse_function = 0;
    mouse_call(mouse_function, mouse_buttons, mouse_x, mouse_y);
    EXPECT_NE(mouse_function, -1);
}

TEST_F(mouse_layer, the_horizontal_range_holds_the_cursor) {
    // Function 7 sets the horizontal range from mouse_x to mouse_y, here 80..639. A later move to
    // x = 10 then reads back as 80, while y is unaffected.
    mouse_function = 7;
    mouse_x = 80;
    mouse_y = 639;
    mouse_call(mouse_function, mouse_buttons, mouse_x, mouse_y);
    script_move(10, 300);
    ASSERT_EQ(run_until_idle([] { left_button_down(); }), -2);
    EXPECT_EQ(mouse_x, 80);
    EXPECT_EQ(mouse_y, 300);
}

}  // namespace
