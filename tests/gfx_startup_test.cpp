// Start-up: registration, autodetection, errors, the defaults initgraph leaves, and the DAC.
#include <gtest/gtest.h>

#include <string>

#include "gfx/gfx.h"
#include "platform/headless.h"
#include "tests/support/support.h"

namespace {

class gfx_startup : public ::testing::Test {
protected:
    // Every test starts from a fresh headless host with only the CGA and EGA/VGA drivers
    // registered. registerbgidriver returns the number the driver is registered under.
    void SetUp() override {
        headless_reset();
        ASSERT_EQ(registerbgidriver(&cga_driver_image), cga_driver_number);
        ASSERT_EQ(registerbgidriver(&egavga_driver_image), vga_driver_number);
    }

    // initgraph with autodetection; returns graphresult().
    std::int16_t start(std::int16_t* driver, std::int16_t* mode) {
        *driver = detect_driver;
        *mode = 1;
        // initgraph writes the detected driver and mode back through the pointers.
        initgraph(driver, mode, "");
        return graphresult();
    }
};

TEST_F(gfx_startup, vga_autodetects_driver_9_in_its_highest_mode) {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    EXPECT_EQ(start(&driver, &mode), gr_ok);
    EXPECT_EQ(driver, vga_driver_number);
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(headless_screen_is_open());
}

TEST_F(gfx_startup, initgraph_leaves_every_setting_at_its_default) {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    ASSERT_EQ(start(&driver, &mode), gr_ok);
    // Changes each setting that initgraph must reset, then starts again.
    setviewport(10, 10, 20, 20, 0);
    setcolor(3);
    setfillstyle(1, 4);
    bar(0, 0, 5, 5);
    setwritemode(1);
    moveto(7, 8);
    ASSERT_EQ(start(&driver, &mode), gr_ok);
    // The viewport is back to the whole screen with clipping on, and below, the colour is 15, the
    // position is (0, 0) and the framebuffer is cleared.
    EXPECT_EQ(viewport_corners(), whole_screen_corners);
    viewport_settings view{};
    getviewsettings(&view);
    EXPECT_EQ(view.clip, 1);
    EXPECT_EQ(getcolor(), 15);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    for (int i = 0; i < screen_width * screen_height; ++i)
        ASSERT_EQ(gfx_framebuffer()[i], 0)
            << "pixel (" << i % screen_width << ", " << i / screen_width << ")";
    // Copy mode, solid fill in colour 15.
    line(0, 0, 3, 0);
    // Drawn twice, the line stays colour 15 only in copy mode; write mode 1, XOR, would erase it
    // on the second draw.
    line(0, 0, 3, 0);
    EXPECT_EQ(getpixel(2, 0), 15);
    // A default solid fill in colour 15 paints the bar's interior 15.
    bar(10, 10, 12, 12);
    EXPECT_EQ(getpixel(11, 11), 15);
    // The bitmap font at size 1.
    EXPECT_EQ(textwidth("abc"), 24);
}

// What autodetection makes of each adapter, with only the CGA and EGA/VGA drivers registered.
TEST_F(gfx_startup, each_adapter_starts_with_its_driver_or_names_the_missing_file) {
    struct adapter_case {
        const char* what;
        std::int16_t adapter;
        std::int16_t result, driver, mode;
        const char* message;  // grapherrormsg(result); nullptr when it started
    };
    // Failing cases check only the result and the message; their driver and mode fields are not
    // compared.
    const adapter_case cases[] = {
        {"an IBM 8514 has no registered driver", ibm8514_driver_number, gr_file_not_found,
         gr_file_not_found, 0, "Device driver file not found (IBM8514.BGI)"},
        {"a Hercules card names its own file", hercules_driver_number, gr_file_not_found,
         gr_file_not_found, 0, "Device driver file not found (HERC.BGI)"},
        {"an EGA starts with the EGA/VGA driver and says so", ega_driver_number, gr_ok,
         ega_driver_number, 1, nullptr},
        {"a CGA starts with the CGA driver", cga_driver_number, gr_ok, cga_driver_number, 4, nullptr},
    };
    for (const adapter_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the host and registers the drivers again, so the previous adapter and
        // open screen do not carry over.
        headless_reset();
        ASSERT_EQ(registerbgidriver(&cga_driver_image), cga_driver_number);
        ASSERT_EQ(registerbgidriver(&egavga_driver_image), vga_driver_number);
        headless_set_adapter(c.adapter);
        std::int16_t driver = 0;
        std::int16_t mode = 0;
        EXPECT_EQ(start(&driver, &mode), c.result);
        // The screen is open only when start succeeded.
        EXPECT_EQ(headless_screen_is_open(), c.result == gr_ok);
        if (c.message != nullptr) {
            EXPECT_EQ(std::string(grapherrormsg(c.result)), c.message);
            continue;
        }
        EXPECT_EQ(driver, c.driver);
        EXPECT_EQ(mode, c.mode);
        // restorecrtmode must close the screen again before the next case.
        restorecrtmode();
        EXPECT_FALSE(headless_screen_is_open());
    }
}

TEST_F(gfx_startup, a_host_that_cannot_open_its_screen_gives_its_own_message) {
    // The host's own failure text becomes the message for gr_host_error.
    headless_fail_screen("no display here");
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    EXPECT_EQ(start(&driver, &mode), gr_host_error);
    EXPECT_EQ(std::string(grapherrormsg(gr_host_error)), "no display here");
}

TEST_F(gfx_startup, graphresult_reads_once_then_reports_ok) {
    headless_set_adapter(ibm8514_driver_number);
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    EXPECT_EQ(start(&driver, &mode), gr_file_not_found);
    // start has already read the error, and reading it clears it.
    EXPECT_EQ(graphresult(), gr_ok);
}

TEST_F(gfx_startup, unknown_images_are_refused) {
    EXPECT_EQ(registerbgidriver(nullptr), gr_invalid_driver);
    // A refused registration also sets the error that graphresult reports.
    EXPECT_EQ(graphresult(), gr_invalid_driver);
    EXPECT_EQ(registerfarbgifont(nullptr), gr_invalid_font);
    EXPECT_EQ(graphresult(), gr_invalid_font);
}

TEST_F(gfx_startup, fonts_register_under_their_numbers) {
    EXPECT_EQ(registerfarbgifont(&triplex_font_image), triplex_font);
    EXPECT_EQ(registerfarbgifont(&sans_serif_font_image), sans_serif_font);
}

TEST_F(gfx_startup, restorecrtmode_and_closegraph_close_the_screen) {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    ASSERT_EQ(start(&driver, &mode), gr_ok);
    // closegraph on its own, without restorecrtmode, must close the screen.
    closegraph();
    EXPECT_FALSE(headless_screen_is_open());
}

TEST_F(gfx_startup, colour_numbers_select_the_power_on_dac_entries) {
    const std::uint8_t entries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (std::uint8_t colour = 0; colour < 16; ++colour)
        EXPECT_EQ(colour_dac_entry(colour), entries[colour]) << "colour " << int(colour);
    // 22 mod 16 = 6, and colour 6 selects entry 20.
    EXPECT_EQ(colour_dac_entry(22), 20) << "colour numbers are taken modulo 16";
}

TEST_F(gfx_startup, dac_powers_on_with_the_sixteen_standard_colours) {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    ASSERT_EQ(start(&driver, &mode), gr_ok);
    const std::uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (std::uint8_t colour = 0; colour < 16; ++colour)
        EXPECT_EQ(colour_rgb(colour), expected[colour]) << "colour " << int(colour);
}

TEST_F(gfx_startup, setrgbpalette_changes_the_colours_that_use_the_entry) {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    ASSERT_EQ(start(&driver, &mode), gr_ok);
    // Each expected byte is its 6-bit component times 255 / 63, rounded down. 48 gives 194 (0xC2)
    // and 20 gives 80 (0x50).
    setrgbpalette(20, 0, 48, 20);  // colour 6
    EXPECT_EQ(colour_rgb(6), 0x00C250u);
    // 32 gives 129 (0x81) in all three channels of colour 0.
    setrgbpalette(0, 32, 32, 32);
    EXPECT_EQ(colour_rgb(0), 0x818181u);
    setrgbpalette(6, 63, 63, 63);  // no colour number selects entry 6
    EXPECT_EQ(colour_rgb(6), 0x00C250u);
    // 65 mod 64 = 1, which gives 4; 2 gives 8 and 3 gives 12. Entry 63 is the one colour 15
    // selects.
    setrgbpalette(63, 64 + 1, 2, 3);  // components modulo 64
    EXPECT_EQ(colour_rgb(15), 0x04080Cu);
}

TEST_F(gfx_startup, initgraph_puts_the_dac_back_to_power_on) {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    ASSERT_EQ(start(&driver, &mode), gr_ok);
    setrgbpalette(1, 0, 0, 0);
    // The second initgraph must undo the change to entry 1, which colour 1 selects.
    ASSERT_EQ(start(&driver, &mode), gr_ok);
    EXPECT_EQ(colour_rgb(1), 0x0000AAu);
}

}  // namespace
