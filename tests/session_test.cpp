// Whole sessions as a child and a parent live them, on the headless host: the screen, the files
// and the printer's pages are checked at the end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "platform/virtual_printer.h"
#include "tests/support/session.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

void append(std::vector<session_step>& steps, std::initializer_list<session_step> more) {
    steps.insert(steps.end(), more);
}

class session : public ::testing::Test {
protected:
    void SetUp() override {
        folder = enter_scratch_folder("session");
        headless_reset();
    }
    void TearDown() override {
        become_root_again();
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
    }
    static int run_program() { return run_until_idle([] { program_main(); }); }

    // For a session that ends as an ordinary user, whom permissions stop as they never stop
    // root: a folder of that user's, the data files in it read-only as an installed copy's.
    void start_in_ordinary_user_folder() { folder = enter_ordinary_user_folder("session"); }

    std::string folder;
};

TEST_F(session, the_first_picture_saved_erased_loaded_and_printed_on_every_printer) {
    std::vector<session_step> steps = first_picture_session();
    std::vector<std::uint8_t> finished_picture;
    script_session(steps);
    script_checkpoint([&] { finished_picture = screen_copy(); });
    steps.clear();
    append(steps, {click_at(toolbar_x, save_button_y), save_box, click_at(toolbar_x, erase_button_y), yes_face,
                   click_at(toolbar_x, save_button_y), load_box});
    for (const session_step& bar : printer_bars) append(steps, {click_at(toolbar_x, print_button_y), bar});
    script_session(steps);
    ASSERT_EQ(run_program(), -1);

    EXPECT_EQ(fs::file_size("temp.qz"), 134722u);
    EXPECT_EQ(first_difference(finished_picture, screen_copy()), "")
        << "the loaded picture is not the one saved";
    EXPECT_STREQ(story_text, "My dinosaur lives by the volcano.");
    EXPECT_EQ(scene_present, 1);
    EXPECT_EQ(undo_valid, 0) << "a load forgets the undo snapshot";
    EXPECT_EQ(virtual_printer_pages_finished(), 3u);
    const virtual_printer_page& page = virtual_printer_last_page();
    std::string printed;
    for (const virtual_printer_text& run : page.text) printed += run.characters;
    EXPECT_NE(printed.find("My dinosaur lives by the volcano."), std::string::npos);
    for (const char* pdf : {"print-0001.pdf", "print-0002.pdf", "print-0003.pdf"})
        EXPECT_TRUE(fs::exists(pdf)) << pdf;
    EXPECT_EQ(mouse_cursor_level(), 0);
    EXPECT_EQ(heap_blocks_in_use(), 1u);
    save_screenshot("session_first_picture_loaded");
}

TEST_F(session, undo_takes_back_fills_inside_the_dinosaur_but_nothing_after_a_load) {
    std::vector<std::uint8_t> after_undo;
    script_session(first_picture_session());
    script_session({click_at(toolbar_x, undo_button_y)});
    // A checkpoint runs at the program's next poll: here the click loop's, since UNDO opens nothing.
    script_checkpoint([&] { after_undo = screen_copy(); });
    script_session({click_at(toolbar_x, save_button_y), save_box, click_at(toolbar_x, save_button_y), load_box,
                    click_at(toolbar_x, undo_button_y)});
    ASSERT_EQ(run_program(), -1);
    EXPECT_EQ(first_difference(after_undo, screen_copy()), "")
        << "UNDO after a load changed the canvas";

    // Inside the dinosaur's box, (200, 180)-(431, 300), UNDO put back the bare scene, the fill
    // made inside the dinosaur gone with it.
    setfillstyle(1, 15);
    bar(80, 0, 639, 479);
    setcolor(1);
    rectangle(80, 0, 639, 479);
    draw_drawing(80, 0, 5, 1, 0, 5, "jz00.dot");
    for (int y = 180; y <= 300; ++y)
        for (int x = 200; x <= 431; ++x)
            ASSERT_EQ(after_undo[y * screen_width + x], screen_pixel(x, y)) << "UNDO left (" << x << ", " << y << ")";
}

TEST_F(session, a_missing_drawing_beeps_and_the_session_goes_on) {
    fs::remove("kpm00.dot");  // the tyrannosaur, also on the title screen
    script_session(first_picture_session());
    ASSERT_EQ(run_program(), -1);
    // The title, the thumbnail, four size boxes and two placement passes each beep once.
    EXPECT_EQ(error_beeps(), 8);
    EXPECT_EQ(undo_valid, 1) << "the placement still took its snapshot";
    EXPECT_STREQ(story_text, "My dinosaur lives by the volcano.");
}

TEST_F(session, a_missing_sound_ends_the_program_after_a_key) {
    fs::remove("redavaz.v8");
    script_key('x');
    EXPECT_EQ(run_program(), 1);
    EXPECT_NE(headless_console().find("Error - cannot open file"), std::string::npos);
    EXPECT_FALSE(script_pending()) << "the key was read";
}

TEST_F(session, a_read_only_scene_file_loads_and_is_not_overwritten) {
    start_in_ordinary_user_folder();
    // A scene saved earlier, then protected by a parent.
    script_session(first_picture_session());
    script_session({click_at(toolbar_x, save_button_y), save_box});
    ASSERT_EQ(run_program(), -1);
    fs::permissions("temp.qz", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto saved_size = fs::file_size("temp.qz");
    const auto saved_time = fs::last_write_time("temp.qz");

    headless_reset();
    become_ordinary_user();
    script_session({click_at(toolbar_x, save_button_y), load_box, click_at(toolbar_x, erase_button_y), yes_face});
    std::vector<std::uint8_t> loaded;
    script_checkpoint([&] { loaded = screen_copy(); });
    script_session({click_at(toolbar_x, 36), click_at(250, 180), click_at(540, 180),  // a new scene, no dinosaur
                    click_at(toolbar_x, save_button_y), save_box});
    ASSERT_EQ(run_program(), -1);
    EXPECT_EQ(headless_console(), "");
    EXPECT_EQ(fs::file_size("temp.qz"), saved_size);
    EXPECT_EQ(fs::last_write_time("temp.qz"), saved_time) << "the protected scene was overwritten";
    EXPECT_FALSE(fs::exists("temp.qz.new"));
    EXPECT_EQ(scene_present, 1);
}

TEST_F(session, a_folder_where_nothing_can_be_written_loses_nothing) {
    start_in_ordinary_user_folder();
    become_ordinary_user();
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::vector<session_step> steps = first_picture_session();
    append(steps, {click_at(toolbar_x, save_button_y), save_box,             // cannot be saved: a beep
                   click_at(toolbar_x, print_button_y), printer_bars[0]});   // the printer cannot write
    script_session(steps);
    script_key(27);  // the printer error window: give up
    ASSERT_EQ(run_program(), -1);
    EXPECT_EQ(headless_console(), "");
    EXPECT_FALSE(fs::exists("temp.qz"));
    EXPECT_FALSE(fs::exists("temp.qz.new"));
    EXPECT_EQ(virtual_printer_pages_finished(), 0u);
    EXPECT_EQ(scene_present, 1) << "the picture is still there to be saved elsewhere";
    EXPECT_EQ(mouse_cursor_level(), 0);
    EXPECT_EQ(heap_blocks_in_use(), 1u);
}

}  // namespace
