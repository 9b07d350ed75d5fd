// The key buffer as the BIOS keeps it, and clicks that nobody polls for.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_state.h"
#include "platform/platform.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace {

class keyboard : public ::testing::Test {
protected:
    void SetUp() override { headless_reset(); }
};

TEST_F(keyboard, keeps_fifteen_keystrokes_and_drops_the_rest) {
    // Typed while the program waits for a click: the click's polls put them in the buffer.
    script_text("abcdefghijklmnopqrst");
    script_click(300, 300);
    ASSERT_EQ(run_until_idle([] { wait_click(); }), -2);
    std::string read;
    ASSERT_EQ(run_until_idle([&read] {
                  for (;;) read += static_cast<char>(keyboard_read_byte());
              }),
              -1);
    EXPECT_EQ(read, "abcdefghijklmno");
}

TEST_F(keyboard, an_extended_key_is_one_keystroke_read_as_two_bytes) {
    for (int i = 0; i < 14; ++i) script_key('x');
    script_extended_key(71);
    script_key('y');  // the sixteenth keystroke: dropped
    script_click(10, 10);
    ASSERT_EQ(run_until_idle([] { wait_click(); }), -2);
    for (int i = 0; i < 14; ++i) ASSERT_EQ(keyboard_read_byte(), 'x');
    EXPECT_EQ(keyboard_read_byte(), 0);
    EXPECT_TRUE(keyboard_key_waiting()) << "the code still waits after the 0";
    EXPECT_EQ(keyboard_read_byte(), 71);
    EXPECT_FALSE(keyboard_key_waiting());
}

TEST_F(keyboard, a_click_made_while_only_keys_are_read_is_gone) {
    script_click(40, 442);  // STOP's place, while nobody polls the mouse
    script_key('a');
    ASSERT_EQ(run_until_idle([] { EXPECT_EQ(keyboard_read_byte(), 'a'); }), -2);
    EXPECT_EQ(run_until_idle([] { wait_click(); }), -1) << "the old click came back";
}

TEST_F(keyboard, asking_for_a_key_leaves_the_clicks_still_to_come) {
    script_click(123, 45);
    EXPECT_FALSE(keyboard_key_waiting());
    ASSERT_EQ(run_until_idle([] { wait_click(); }), -2);
    EXPECT_EQ(mouse_x, 123);
}

TEST(story_window, a_click_on_stop_while_the_story_is_typed_does_not_end_the_program) {
    enter_scratch_folder("keyboard");
    headless_reset();
    script_click(40, 152);  // STORY
    script_text("Hi");
    script_click(40, 442);  // STOP, but the editor only reads keys
    script_key(13);
    EXPECT_EQ(run_until_idle([] { program_main(); }), -1);
    EXPECT_STREQ(story_text, "Hi");
}

}  // namespace
