// Whole sessions as a child and a parent live them, on the headless host.
#include <gtest/gtest.h>

#include <cstring>

#include "app/app.h"
#include "app/app_state.h"
#include "platform/platform.h"
#include "tests/support/session.h"
#include "tests/support/support.h"

namespace {

TEST(first_picture, composes_the_picture_and_the_story) {
    enter_scratch_folder("session");
    headless_reset();
    script_session(first_picture_session());
    ASSERT_EQ(run_until_idle([] { program_main(); }), -1);
    save_screenshot("first_picture");
    EXPECT_STREQ(story_text, "My dinosaur lives by the volcano.");
    EXPECT_EQ(scene_present, 1);
    EXPECT_EQ(undo_valid, 1);
}

}  // namespace
