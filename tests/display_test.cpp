// Display start-up on each adapter, the palette, and the fatal-error window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace {

class display : public ::testing::Test {
protected:
    // headless_reset gives each test a fresh adapter, console and screen, so the adapter and
    // failures one test sets do not carry over.
    void SetUp() override {
        enter_scratch_folder("display");
        headless_reset();
    }
};

TEST_F(display, vga_starts_silently_without_reading_a_key) {
    // The key is scripted before start-up. Finding it still waiting afterwards shows that VGA
    // start-up read no key.
    script_key('k');
    EXPECT_EQ(run_until_idle([] { init_graphics(); }), -2) << "returns";
    EXPECT_EQ(headless_console(), "");
    EXPECT_TRUE(headless_screen_is_open());
    ASSERT_TRUE(keyboard_key_waiting());
    EXPECT_EQ(keyboard_read_byte(), 'k');
}

TEST_F(display, another_adapter_is_named_and_refused_without_a_key_wait) {
    const struct {
        std::int16_t driver;
        const char* name;
    } adapters[] = {
        {3, "EGA"}, {1, "CGA"}, {2, "MCGA"}, {4, "64k EGA"}, {5, "EGA monochrome"},
    };
    // Each adapter gets a fresh reset, because the case before it leaves the program ended with
    // result 1 and the screen back in text mode.
    for (const auto& adapter : adapters) {
        headless_reset();
        headless_set_adapter(adapter.driver);
        script_key('k');
        EXPECT_EQ(run_until_idle([] { init_graphics(); }), 1) << adapter.name;
        // The message begins with two CR LF pairs, and ends with the word VGA on a line of its
        // own.
        EXPECT_EQ(headless_console(), std::string("\r\n\r\nAutodetect finds ") + adapter.name +
                                          " graphics installed and program requires\r\n"
                                          " VGA graphics.\r\n");
        EXPECT_FALSE(headless_screen_is_open()) << adapter.name << ": back in text mode";
        EXPECT_TRUE(keyboard_key_waiting()) << adapter.name << ": no key read";
    }
}

// Only the CGA and EGA/VGA drivers are linked in: on any other adapter initgraph itself fails,
// for want of the driver's file.
TEST_F(display, an_adapter_without_a_linked_driver_is_a_graphics_error_after_a_key) {
    for (const std::int16_t driver : {6, 7, 8, 10}) {
        headless_reset();
        headless_set_adapter(driver);
        script_key('k');
        EXPECT_EQ(run_until_idle([] { init_graphics(); }), 1) << "adapter " << driver;
        EXPECT_EQ(headless_console(), std::string("\r\n\r\nGraphics error: ") +
                                          grapherrormsg(gr_file_not_found) + "\n\r")
            << "adapter " << driver;
        // Unlike a refused adapter, a graphics error waits for a key, and the scripted key is
        // consumed by it.
        EXPECT_FALSE(keyboard_key_waiting()) << "adapter " << driver << ": the key was read";
    }
}

TEST_F(display, a_screen_that_will_not_open_reports_the_hosts_text_and_waits_for_a_key) {
    headless_fail_screen("No video mode 12h here");
    // With no key scripted, the program stays waiting after printing the host's text, which ends
    // in "\n\r".
    EXPECT_EQ(run_until_idle([] { init_graphics(); }), -1) << "waits for a key";
    EXPECT_EQ(headless_console(), "\r\n\r\nGraphics error: No video mode 12h here\n\r");

    headless_reset();
    headless_fail_screen("No video mode 12h here");
    script_key('k');
    script_key('j');
    // Given two keys, it ends with result 1 after reading only the first, so 'j' is still there to
    // read.
    EXPECT_EQ(run_until_idle([] { init_graphics(); }), 1);
    EXPECT_EQ(keyboard_read_byte(), 'j') << "exactly one key read";
}

TEST_F(display, the_palette_gives_each_colour_number_the_programs_colour) {
    // 6-bit intensities: grey, black, bright blue, blue, blue-green, purple, green, green,
    // dark green, orange-brown, brown, dark red, bright red, red, yellow, white.
    const int expected[16][3] = {
        {32, 32, 32}, {0, 0, 0},   {0, 0, 63},   {0, 0, 48},  {0, 40, 48},  {44, 0, 50},
        {0, 48, 20},  {0, 40, 0},  {0, 28, 0},   {48, 28, 0}, {40, 20, 0},  {32, 0, 0},
        {63, 0, 0},   {52, 0, 0},  {59, 59, 15}, {63, 63, 63},
    };
    start_graphics();
    for (std::uint8_t colour = 0; colour < 16; ++colour) {
        const std::uint32_t rgb = colour_rgb(colour);
        const int shown[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                              static_cast<int>(rgb & 0xFF)};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shown[c], expected[colour][c] * 255 / 63, 2)
                << "colour " << int(colour) << " component " << c;
    }
    // Colour 0 is mid grey rather than black: 32 * 255 / 63 = 129, so each component is checked to
    // be within 2 of 128 and all three equal.
    setfillstyle(1, 0);
    bar(0, 0, 9, 9);
    const std::uint32_t grey = colour_rgb(screen_pixel(5, 5));
    EXPECT_EQ(grey, (grey & 0xFF) * 0x010101u) << "a fill in colour 0 is grey";
    EXPECT_NEAR(static_cast<int>(grey & 0xFF), 128, 2) << "mid grey";
    setcolor(1);
    // Colour 1 is black, so this line must read back as RGB 0.
    line(0, 20, 9, 20);
    EXPECT_EQ(colour_rgb(screen_pixel(5, 20)), 0u)
        << "colour 1 draws black";
}

// The fixture is the program's screen with a bar in colour 9 under where the window opens and the
// mouse cursor shown. The error window must restore all of this.
class fatal_error_window : public display {
protected:
    void SetUp() override {
        display::SetUp();
        start_white_screen();
        draw_toolbar();
        setfillstyle(1, 9);
        bar(300, 150, 600, 300);
        mouse_show();
    }
};

TEST_F(fatal_error_window, shows_the_message_waits_for_a_key_restores_and_ends) {
    const screen_image before = screen_copy();
    const std::size_t blocks = heap_blocks_in_use();
    script_checkpoint([] {
        save_screenshot("fatal_error_window");
        // The frame and the tab are colour 13 and the interior colour 2. A pixel one past either
        // end of the tab must show the interior colour.
        EXPECT_EQ(screen_pixel(100, 10), 13) << "frame";
        EXPECT_EQ(screen_pixel(539, 199), 13) << "edge";
        EXPECT_EQ(screen_pixel(110, 50), 2) << "interior";
        // " FATAL ERROR !! ": 16 characters centred on window x 219: screen x 255..383.
        EXPECT_EQ(screen_pixel(255, 20), 13) << "tab";
        EXPECT_EQ(screen_pixel(383, 20), 13) << "tab";
        EXPECT_EQ(screen_pixel(254, 20), 2) << "beside the tab";
        EXPECT_EQ(screen_pixel(384, 20), 2) << "beside the tab";
        // The message in triplex from inner (20, 100), screen (128, 115).
        int message = 0;
        // Every pixel in colour 14 inside the window belongs to the message. All of them must lie
        // right of x 128 and within rows 80..125, and more than 200 shows that text was drawn.
        for (int y = 10; y <= 199; ++y)
            for (int x = 100; x <= 539; ++x) {
                if (screen_pixel(x, y) != 14) continue;
                ++message;
                EXPECT_TRUE(x >= 128 && y >= 80 && y <= 125)
                    << "message pixel (" << x << "," << y << ")";
            }
        EXPECT_GT(message, 200);
    });
    script_key('k');
    script_key('j');
    // show_fatal_error ends the program with result 1 after exactly one key. It puts the screen
    // under it back first, then returns to text mode.
    EXPECT_EQ(run_until_idle([] { show_fatal_error(2); }), 1);
    EXPECT_EQ(first_difference(before, screen_copy()), "") << "the screen under it is put back";
    EXPECT_FALSE(headless_screen_is_open()) << "back in text mode";
    EXPECT_EQ(heap_blocks_in_use(), blocks);
    EXPECT_EQ(keyboard_read_byte(), 'j') << "exactly one key read";
}

TEST_F(fatal_error_window, stays_up_until_a_key_comes) {
    // Without a key the window stays drawn and the screen stays in graphics mode.
    EXPECT_EQ(run_until_idle([] { show_fatal_error(2); }), -1);
    EXPECT_TRUE(headless_screen_is_open());
    EXPECT_EQ(screen_pixel(110, 50), 2);
}

}  // namespace
