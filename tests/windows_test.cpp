// Pop-up windows: the bevel and the title tab, the state they leave, the save-under that puts
// every pixel back, and the fatal stops when the save-under cannot be had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "tests/support/support.h"
#include "tests/window_bevel.h"
#include "ui/ui.h"

namespace {

struct window_box {
    std::int16_t slot, x1, y1, x2, y2, frame, edge, interior;
    const char* title;
};
constexpr window_box colour_picker = {3, 20, 125, 620, 250, 6, 6, 15, " Pick a Color "};
constexpr window_box story_window = {4, 0, 276, 639, 479, 6, 6, 2, " Write Your Story "};
constexpr window_box dialog = {4, 210, 111, 509, 252, 12, 12, 15, " Erase - Yes or No "};
constexpr window_box background_chooser = {0, 170, 111, 469, 368, 6, 6, 2,
                                           " Select a Background Scene "};
constexpr window_box fatal_error = {8, 100, 10, 539, 199, 13, 13, 2, " FATAL ERROR !! "};

void open_box(const window_box& box, std::int16_t save_under = 1) {
    open_window(box.slot, save_under, box.x1, box.y1, box.x2, box.y2, box.frame, box.edge,
                box.interior, box.title);
}
void close_box(const window_box& box, std::int16_t save_under = 1) {
    close_window(box.slot, save_under, box.x1, box.y1, box.x2, box.y2);
}

class windows : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("windows", false);
        start_graphics();
        ASSERT_TRUE(headless_screen_is_open());
        mouse_show();
    }
};

// The save-under costs exactly one heap block, and closing frees it. The scribble can be put back
// only because the window's viewport clips it to the inner area, which lies inside the saved box;
// anything drawn beyond the box would not be restored.
TEST_F(windows, closing_puts_back_every_pixel_and_frees_the_buffer) {
    paint_busy_screen();
    const screen_image before = screen_copy();
    const std::size_t blocks = heap_blocks_in_use();
    open_box(colour_picker);
    EXPECT_EQ(heap_blocks_in_use(), blocks + 1);
    setfillstyle(1, 4);
    bar(-20, -20, 700, 500);  // scribble over the whole inner area
    close_box(colour_picker);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
    EXPECT_EQ(heap_blocks_in_use(), blocks);
    EXPECT_EQ(mouse_cursor_level(), 0);
}

// The record begins with two little-endian 16-bit sizes, each one less than the box's extent: 620
// - 20 = 600 and 250 - 125 = 125. So the saved image covers the whole box, bevel included.
TEST_F(windows, the_slot_holds_the_screen_under_the_window_as_an_image_record) {
    paint_busy_screen();
    open_box(colour_picker);
    const std::uint8_t* record = window_slots[colour_picker.slot];
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record[0] | record[1] << 8, 600) << "width - 1";
    EXPECT_EQ(record[2] | record[3] << 8, 125) << "height - 1";
    close_box(colour_picker);
}

// layers[0] is the screen before any window, and layers[i + 1] is the screen after stack[i] opened
// and was filled. Each fill uses colour slot + 3 (7, 3 and 11), so every layer differs from the
// one below. Each window needs its own slot so that a later save-under does not replace an earlier
// one.
TEST_F(windows, nested_windows_closed_in_reverse_order_restore_each_layer) {
    paint_busy_screen();
    draw_toolbar();  // the story window covers the lower buttons
    std::vector<screen_image> layers{screen_copy()};
    const window_box stack[] = {story_window, background_chooser, fatal_error};
    for (const window_box& box : stack) {
        open_box(box);
        setfillstyle(1, static_cast<std::int16_t>(box.slot + 3));
        bar(5, 40, 300, 60);
        layers.push_back(screen_copy());
    }
    // Closing has to go from the top down: each save-under holds the windows beneath it, so
    // closing a lower one first would paint a stale picture over the higher ones.
    for (int i = 2; i >= 0; --i) {
        close_box(stack[i]);
        EXPECT_EQ(first_difference(layers[static_cast<std::size_t>(i)], screen_copy()), "")
            << "after closing " << stack[i].title;
    }
    EXPECT_EQ(mouse_cursor_level(), 0);
}

// Save-under is off here, so drawing stays in screen coordinates. Example: in the first box (w =
// 16, h = 11), pixel (1, 9) lies in the bottom-left mitre with 1 < 11 - 9, so it is frame colour
// 15; pixel (2, 9) meets 2 >= 2, so it is edge colour 1.
TEST_F(windows, bevel_has_a_three_pixel_frame_and_a_four_pixel_mitred_edge) {
    // Lopsided and with frame and edge in different colours, so each mitre shows.
    const window_box boxes[] = {{0, 101, 53, 117, 64, 15, 1, 7, ""},
                                {2, 300, 200, 331, 290, 9, 4, 11, ""},
                                {4, 0, 0, 79, 479, 7, 7, 7, ""}};
    for (const window_box& box : boxes) {
        // Black first, so that any stray pixel drawn beside the window shows as non-zero in the
        // check after the loop.
        setfillstyle(1, 0);
        bar(0, 0, 639, 479);
        open_box(box, 0);
        const int w = box.x2 - box.x1;
        const int h = box.y2 - box.y1;
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x)
                ASSERT_EQ(screen_pixel(box.x1 + x, box.y1 + y),
                          expected_bevel_colour(x, y, w, h, static_cast<std::uint8_t>(box.frame),
                                                static_cast<std::uint8_t>(box.edge),
                                                static_cast<std::uint8_t>(box.interior)))
                    << "window pixel (" << x << "," << y << ") of the window at " << box.x1
                    << "," << box.y1;
        EXPECT_EQ(screen_pixel(box.x2 + 1 < 640 ? box.x2 + 1 : box.x1 - 1, box.y1), 0)
            << "nothing drawn beside the window";
    }
}

// The tab sits on the top edge, in rows y1 to y1 + 10. Its 113 columns (112 for 14 glyphs of 8
// pixels, plus one) are centred on the window, since 244 + 356 = 600 = w. The leading and trailing
// spaces fill screen x 264..271 and 368..376 with frame colour.
TEST_F(windows, the_title_tab_is_centred_and_the_title_fills_it) {
    setfillstyle(1, 0);
    bar(0, 0, 639, 479);
    open_box(colour_picker);
    // " Pick a Color ": 14 characters over window x 244..356, that is screen x 264..376.
    int title_pixels = 0;
    for (int y = 125; y <= 135; ++y) {
        for (int x = 264; x <= 376; ++x) {
            const std::uint8_t pixel = screen_pixel(x, y);
            ASSERT_TRUE(pixel == 6 || pixel == 15) << "tab pixel (" << x << "," << y << ")";
            const bool in_blank = x < 272 || x >= 368;
            if (in_blank || y < 128) {
                EXPECT_EQ(pixel, 6) << "tab pixel (" << x << "," << y << ")";
            }
            title_pixels += pixel == 15;
        }
        // Rows 125..127 are the 3-pixel top frame strip, so the interior colour beside the tab
        // shows only from row 128.
        if (y >= 128) {
            EXPECT_EQ(screen_pixel(263, y), 15) << "interior left of the tab, row " << y;
            EXPECT_EQ(screen_pixel(377, y), 15) << "interior right of the tab, row " << y;
        }
    }
    EXPECT_GT(title_pixels, 60) << "the title's letters in the interior colour";
    EXPECT_EQ(screen_pixel(320, 136), 15) << "the row under the tab is interior";
    close_box(colour_picker);
}

// The window is closed first, so its save-under returns the screen to black. The tab is then
// redrawn by hand with left and bottom justification on baseline y1 + 10 = 135, and it must match
// the captured title pixel for pixel.
TEST_F(windows, the_title_is_the_8x8_font_standing_on_row_10) {
    setfillstyle(1, 0);
    bar(0, 0, 639, 479);
    open_box(colour_picker);
    const screen_image with_title = screen_copy();
    close_box(colour_picker);
    // The same text drawn on its own, in the colours of the tab.
    setfillstyle(1, 6);
    bar(264, 125, 376, 135);
    setcolor(15);
    settextstyle(default_font, 0, 1);
    settextjustify(0, 0);
    outtextxy(264, 135, " Pick a Color ");
    for (int y = 125; y <= 135; ++y)
        for (int x = 264; x <= 376; ++x)
            ASSERT_EQ(with_title[static_cast<std::size_t>(y * screen_width + x)],
                      screen_pixel(x, y))
                << "title pixel (" << x << "," << y << ")";
}

// In every case the inner area is the box inset by 8 pixels on each side and by 5 on the top and
// bottom: story_window 0 + 8, 276 + 5, 639 - 8, 479 - 5. Clipping is on. Closing the window
// restores the whole-screen viewport.
TEST_F(windows, inside_a_window_with_save_under_drawing_is_relative_to_its_inner_area) {
    const struct {
        window_box box;
        viewport_settings expected;
    } cases[] = {
        {story_window, {8, 281, 631, 474, 1}},
        {dialog, {218, 116, 501, 247, 1}},
        {colour_picker, {28, 130, 612, 245, 1}},
    };
    for (const auto& c : cases) {
        open_box(c.box);
        viewport_settings viewport{};
        getviewsettings(&viewport);
        EXPECT_EQ(viewport.left, c.expected.left) << c.box.title;
        EXPECT_EQ(viewport.top, c.expected.top) << c.box.title;
        EXPECT_EQ(viewport.right, c.expected.right) << c.box.title;
        EXPECT_EQ(viewport.bottom, c.expected.bottom) << c.box.title;
        EXPECT_EQ(viewport.clip, 1) << c.box.title;
        close_box(c.box);
        EXPECT_EQ(viewport_corners(), whole_screen_corners) << c.box.title;
    }
}

// Without save-under nothing is allocated and the viewport stays the whole screen. Closing fills
// the box, corners included, with colour 15 and leaves the one-pixel ring around it as it was.
TEST_F(windows, a_window_without_save_under_leaves_the_whole_screen_and_closes_white) {
    paint_busy_screen();
    const screen_image before = screen_copy();
    const std::size_t blocks = heap_blocks_in_use();
    open_window(1, 0, 101, 53, 117, 64, 15, 1, 7, " X ");
    EXPECT_EQ(heap_blocks_in_use(), blocks) << "no buffer without save-under";
    EXPECT_EQ(viewport_corners(), whole_screen_corners);
    close_window(1, 0, 101, 53, 117, 64);
    for (int y = 52; y <= 65; ++y)
        for (int x = 100; x <= 118; ++x) {
            const bool inside = x >= 101 && x <= 117 && y >= 53 && y <= 64;
            ASSERT_EQ(screen_pixel(x, y),
                      inside ? 15 : pixel_of(before, x, y))
                << "pixel (" << x << "," << y << ")";
        }
    EXPECT_EQ(mouse_cursor_level(), 0);
}

// Opening a titled window overrides the caller's colour 3, the triplex font, the centred
// justification and fill colour 4. bar(0, 0, 0, 0) lands at the viewport origin (218, 116).
TEST_F(windows, a_titled_window_leaves_the_title_font_interior_colour_and_frame_fill) {
    settextstyle(triplex_font, 0, 4);
    settextjustify(1, 1);
    setcolor(3);
    setfillstyle(1, 4);
    open_box(dialog);
    EXPECT_EQ(getcolor(), 15) << "the interior colour";
    EXPECT_EQ(textwidth("Yes"), 24) << "the 8 x 8 font at size 1";
    bar(0, 0, 0, 0);
    EXPECT_EQ(screen_pixel(218, 116), 12) << "fill solid in the frame colour";
    // Left and bottom: the glyph stands on y, right of x.
    setfillstyle(1, 0);
    bar(0, 0, 40, 40);
    // With left and bottom justification, the glyph fills viewport x 10..17 and y 13..20. That is
    // screen x 228..235 and y 129..136, the box checked below.
    outtextxy(10, 20, "W");
    int inside = 0;
    for (int y = 116; y <= 156; ++y)
        for (int x = 218; x <= 258; ++x) {
            if (screen_pixel(x, y) != 15) continue;
            const bool in_glyph_box = x >= 228 && x <= 235 && y >= 129 && y <= 136;
            EXPECT_TRUE(in_glyph_box) << "text pixel (" << x << "," << y << ")";
            ++inside;
        }
    EXPECT_GT(inside, 0);
    close_box(dialog);
}

// No title and no save-under: the colour becomes the edge colour, and the bar is drawn in screen
// coordinates because the viewport is untouched.
TEST_F(windows, an_untitled_window_leaves_the_edge_colour_and_the_text_style_alone) {
    settextstyle(triplex_font, 0, 4);
    settextjustify(1, 1);
    const std::int16_t triplex_width = textwidth("Yes");
    setcolor(3);
    open_window(0, 0, 101, 53, 117, 64, 15, 1, 7, "");
    EXPECT_EQ(getcolor(), 1) << "the edge colour";
    EXPECT_EQ(textwidth("Yes"), triplex_width) << "text style untouched";
    bar(300, 300, 300, 300);
    EXPECT_EQ(screen_pixel(300, 300), 1) << "fill solid in the edge colour";
}

// The while loop undoes the hides left over from the previous level before setting the next one.
// Opening and closing must each restore the level they found, with or without save-under.
TEST_F(windows, open_and_close_leave_the_cursor_level_as_it_was) {
    for (const std::int16_t level : {0, -1, -3}) {
        while (mouse_cursor_level() < 0) mouse_show();
        for (int i = 0; i < -level; ++i) mouse_hide();
        ASSERT_EQ(mouse_cursor_level(), level);
        open_box(dialog);
        EXPECT_EQ(mouse_cursor_level(), level) << "after opening";
        close_box(dialog);
        EXPECT_EQ(mouse_cursor_level(), level) << "after closing";
        open_box(dialog, 0);
        EXPECT_EQ(mouse_cursor_level(), level) << "after opening without save-under";
    }
}

// story_window covers 204 full-width rows. That is one row fewer than the first fatal case below,
// which reaches the size limit.
TEST_F(windows, the_largest_window_of_the_program_fits_its_save_under) {
    paint_busy_screen();
    const screen_image before = screen_copy();
    open_box(story_window);
    close_box(story_window);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
}

// heap_blocks_allowed goes to headless_limit_heap. The value 0 is the case where the heap refuses
// the save-under buffer.
struct fatal_case {
    const char* what;
    window_box box;
    int heap_blocks_allowed;
    const char* text;
};

// The expected screen is the busy screen with only the message, drawn in colour 12 in the current
// style. The real run repaints the screen and sets colour 3, so the stop has to draw the message
// itself. Of the two scripted keys, the stop consumes 'q' and leaves 'z'.
TEST_F(windows, a_save_under_it_cannot_have_is_a_fatal_stop_after_a_key) {
    const fatal_case cases[] = {
        {"205 rows of the whole width reach 64 KB", {4, 0, 275, 639, 479, 6, 6, 2, " T "}, -1,
         "Imagesize too large error."},
        {"the whole screen", {1, 0, 0, 639, 479, 6, 6, 2, ""}, -1, "Imagesize too large error."},
        {"the heap refuses", colour_picker, 0, "Out of memory error."},
    };
    for (const fatal_case& c : cases) {
        // Graphics are restarted in each case because the previous stop returned to text mode.
        start_graphics();
        mouse_show();
        settextstyle(default_font, 0, 2);  // whatever style is current
        settextjustify(0, 0);
        paint_busy_screen();
        setcolor(12);
        outtextxy(100, 100, c.text);
        const screen_image expected = screen_copy();
        paint_busy_screen();
        setcolor(3);
        headless_limit_heap(c.heap_blocks_allowed);
        script_key('q');
        script_key('z');
        screen_image shown;
        const int status = run_until_idle([&] {
            // The screen as the stop leaves it, just before text mode comes back.
            try {
                open_box(c.box);
            } catch (const headless_exit&) {
                shown = screen_copy();
                throw;
            }
        });
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_FALSE(headless_screen_is_open()) << c.what << ": back in text mode";
        ASSERT_FALSE(shown.empty()) << c.what;
        EXPECT_EQ(first_difference(expected, shown), "")
            << c.what << ": only the message, nothing of the window";
        EXPECT_EQ(keyboard_read_byte(), 'z') << c.what << ": exactly one key read";
    }
}

// With no key scripted, the stop is still waiting when run_until_idle returns -1, and the screen
// stays in graphics mode.
TEST_F(windows, the_fatal_stop_waits_for_a_key) {
    headless_limit_heap(0);
    EXPECT_EQ(run_until_idle([] { open_box(colour_picker); }), -1) << "still waiting";
    EXPECT_TRUE(headless_screen_is_open());
}

// The extended key ends the stop after its first byte is read, and its second byte, 0x47, stays in
// the keyboard buffer.
TEST_F(windows, an_extended_key_ends_the_fatal_stop_with_its_second_byte_left) {
    headless_limit_heap(0);
    script_extended_key(0x47);
    EXPECT_EQ(run_until_idle([] { open_box(colour_picker); }), 1);
    ASSERT_TRUE(keyboard_key_waiting());
    EXPECT_EQ(keyboard_read_byte(), 0x47);
}

// The fatal window opens over the picker and closes first, in stack order, so the picker's
// save-under is not disturbed.
TEST_F(windows, screenshot_of_the_colour_picker_window_over_the_toolbar) {
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    draw_toolbar();
    open_box(colour_picker);
    save_screenshot("window_pick_a_color");
    open_box(fatal_error);
    save_screenshot("window_fatal_over_pick_a_color");
    close_box(fatal_error);
    close_box(colour_picker);
}

}  // namespace
