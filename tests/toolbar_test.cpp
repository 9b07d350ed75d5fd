// The toolbar column: the panel, the eight raised buttons, their pictures and labels, the COLOR
// swatch and the beep for a missing ANIMAL picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "tests/support/support.h"
#include "tests/window_bevel.h"
#include "ui/ui.h"

namespace {

// A lopsided right triangle, filled: at half size from (20, 22) its corners land on (20, 22),
// (40, 22) and (20, 32).
void write_triangle_icon() {
    // At half size the 40 by 20 outline becomes the 20 by 10 triangle described above. The F
    // record's point, at (4, 4), lies inside the outline.
    write_drawing("kpmicon.dot",
                  {{'S', 0, 0}, {'N', 40, 0}, {'N', 0, 20}, {'N', 0, 0}, {'F', 4, 4}});
}

// Each case starts without data files, so the only drawing in the folder is the triangle icon. The
// screen starts white, as the title leaves it.
class toolbar : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("toolbar", false);
        write_triangle_icon();
        start_white_screen();
    }
};

constexpr int button_count = 8;
// Buttons are 58 rows apart and 49 rows tall, counting both edges: button 0 spans rows 12..60, and
// button 3 spans rows 186..234.
int button_top(int i) { return 12 + 58 * i; }

// The button whose rectangle holds (x, y), or -1.
int button_at(int x, int y) {
    // Rows in the gaps between buttons, such as 61..69, and columns outside 10..69 fall through to
    // -1. That is how the test finds the panel pixels.
    for (int i = 0; i < button_count; ++i)
        if (x >= 10 && x <= 69 && y >= button_top(i) && y <= button_top(i) + 48) return i;
    return -1;
}

TEST_F(toolbar, the_panel_is_green_and_every_button_is_raised) {
    draw_toolbar();
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < 80; ++x) {
            const int button = button_at(x, y);
            if (button < 0) {
                ASSERT_EQ(screen_pixel(x, y), 7) << "panel pixel (" << x << "," << y << ")";
                continue;
            }
            const int wx = x - 10;
            const int wy = y - button_top(button);
            // Only the bevel ring is checked, in coordinates relative to the button. The face
            // inside holds pictures and labels, which other tests check.
            if (!in_bevel_ring(wx, wy, 59, 48)) continue;
            ASSERT_EQ(screen_pixel(x, y), expected_bevel_colour(wx, wy, 59, 48, 15, 1, 7))
                << "button " << button << " border pixel (" << x << "," << y << ")";
        }
    // Column 80 is the first one past the panel. It must still be the white the setup painted.
    EXPECT_EQ(screen_pixel(80, 240), 15) << "the canvas is left alone";
}

struct text_item {
    const char* text;
    int x, y;  // bottom-left corner
    int size;
    std::uint8_t colour;
};
// The labels in white, and the two pictures made of double-size letters.
constexpr text_item texts[] = {
    {"ANIMAL", 16, 55, 1, 15}, {"COLOR", 20, 113, 1, 15}, {"STORY", 20, 171, 1, 15},
    {"ERASE", 20, 229, 1, 15}, {"SAVE", 25, 287, 1, 15},  {"PRINT", 20, 345, 1, 15},
    {"UNDO", 24, 403, 1, 15},  {"STOP", 24, 447, 1, 15},  {"ABC", 17, 156, 2, 2},
    {"OUT", 18, 388, 2, 5},
};

TEST_F(toolbar, labels_and_letter_pictures_are_the_8x8_font_at_their_corners) {
    draw_toolbar();
    const screen_image drawn = screen_copy();
    for (const text_item& item : texts) {
        // The default font is 8 by 8 at size 1, scaled by size. "ANIMAL" is 48 by 8 pixels, and
        // "ABC" at size 2 is 48 by 16, ending on the bottom row item.y.
        const int width = 8 * item.size * static_cast<int>(std::string(item.text).size());
        const int height = 8 * item.size;
        // The text alone on a black patch, as the reference.
        setfillstyle(1, 0);
        bar(static_cast<std::int16_t>(item.x), static_cast<std::int16_t>(item.y - height + 1),
            static_cast<std::int16_t>(item.x + width - 1), static_cast<std::int16_t>(item.y));
        setcolor(item.colour);
        settextstyle(default_font, 0, static_cast<std::int16_t>(item.size));
        outtextxy(static_cast<std::int16_t>(item.x), static_cast<std::int16_t>(item.y),
                  item.text);
        int set = 0;
        for (int y = item.y - height + 1; y <= item.y; ++y)
            for (int x = item.x; x < item.x + width; ++x) {
                const bool in_text = screen_pixel(x, y) == item.colour;
                set += in_text;
                // Only whether a pixel has the item's colour is compared. Other colours the
                // toolbar puts inside the box do not count.
                ASSERT_EQ(pixel_of(drawn, x, y) == item.colour, in_text)
                    << item.text << " pixel (" << x << "," << y << ")";
            }
        // Without this check, text drawn outside its box would leave nothing to compare and pass
        // anyway.
        EXPECT_GT(set, 0) << item.text;
    }
}

TEST_F(toolbar, the_colour_swatch_is_a_bar_with_a_blunt_point_in_colour_10) {
    draw_toolbar();
    // The outline runs along rows 86 and 94 and columns 30 and 60, and the fill sits inside these
    // edges.
    for (int x = 30; x <= 60; ++x) {
        EXPECT_EQ(screen_pixel(x, 86), 1) << "swatch top edge x " << x;
        EXPECT_EQ(screen_pixel(x, 94), 1) << "swatch bottom edge x " << x;
    }
    for (int y = 86; y <= 94; ++y) {
        EXPECT_EQ(screen_pixel(30, y), 1) << "the bar's left edge closes it, y " << y;
        EXPECT_EQ(screen_pixel(60, y), 1) << "swatch right edge y " << y;
    }
    for (int y = 87; y <= 93; ++y)
        for (int x = 31; x <= 59; ++x)
            ASSERT_EQ(screen_pixel(x, y), 10) << "bar pixel (" << x << "," << y << ")";
    // The point ends in a blunt tip three rows high at column 20, with the panel colour 7 just
    // left of it.
    for (int y = 89; y <= 91; ++y) {
        EXPECT_EQ(screen_pixel(20, y), 1) << "the blunt tip, y " << y;
        EXPECT_EQ(screen_pixel(19, y), 7) << "left of the tip, y " << y;
    }
    const std::pair<int, int> point_inside[] = {{21, 90}, {25, 89}, {25, 91}, {29, 88}, {29, 92}};
    for (auto [x, y] : point_inside)
        EXPECT_EQ(screen_pixel(x, y), 10) << "point pixel (" << x << "," << y << ")";
    // Colour 10 nowhere else on the button.
    for (int y = 70; y <= 118; ++y)
        for (int x = 10; x <= 69; ++x) {
            // Rows 70..118 are exactly button 1 (top 12 + 58). The box x 21..59, y 87..93 covers
            // the bar's inside and the point, so colour 10 anywhere else on that button fails.
            const bool in_swatch = x >= 21 && x <= 59 && y >= 87 && y <= 93;
            if (!in_swatch) {
                ASSERT_NE(screen_pixel(x, y), 10) << "pixel (" << x << "," << y << ")";
            }
        }
}

struct expected_pixel {
    const char* what;
    int x, y;
    std::uint8_t colour;
};

TEST_F(toolbar, the_vector_pictures_have_their_colours) {
    draw_toolbar();
    const expected_pixel pixels[] = {
        {"ANIMAL triangle corner", 20, 22, 1},
        {"ANIMAL triangle far corner", 40, 22, 1},
        {"ANIMAL triangle lower corner", 20, 32, 1},
        {"ANIMAL triangle inside", 22, 24, 14},
        {"ERASE front face", 32, 200, 12},
        {"ERASE left face", 30, 200, 12},
        {"ERASE lower face", 32, 208, 12},
        {"ERASE front corner", 31, 197, 2},
        {"ERASE back corner", 56, 207, 2},
        {"ERASE bottom corner", 21, 212, 2},
        {"ERASE outside the block", 58, 200, 7},
        {"SAVE outer frame", 18, 254, 1},
        {"SAVE white ring", 20, 256, 15},
        {"SAVE white ring right", 58, 272, 15},
        {"SAVE door above the slot", 39, 260, 7},
        {"SAVE door below the slot", 39, 268, 7},
        {"SAVE slot", 40, 264, 1},
        {"SAVE slot over the ring", 23, 263, 1},
        {"SAVE light", 25, 270, 14},
        {"SAVE light left", 24, 270, 14},
        {"PRINT paper", 26, 309, 15},
        {"PRINT paper right", 53, 320, 15},
        {"PRINT first line of print", 35, 312, 1},
        {"PRINT second line of print", 50, 317, 1},
        {"PRINT body face", 22, 323, 7},
        {"PRINT key", 39, 327, 1},
        {"PRINT last key", 55, 329, 1},
        {"PRINT body corner", 59, 334, 1},
        {"STOP sign", 39, 430, 13},
        {"STOP sign low", 39, 455, 13},
        {"STOP outline", 30, 423, 12},
        {"STOP outline right", 58, 442, 12},
        {"STOP outside the corner", 21, 425, 7},
    };
    for (const expected_pixel& p : pixels)
        EXPECT_EQ(screen_pixel(p.x, p.y), p.colour) << p.what << " (" << p.x << "," << p.y << ")";
    // The icon file exists, so drawing the toolbar must make no tone at all.
    EXPECT_TRUE(headless_tones().empty()) << "no beep when the picture is there";
}

TEST_F(toolbar, without_its_picture_the_animal_button_only_beeps) {
    std::remove("kpmicon.dot");
    draw_toolbar();
    ASSERT_EQ(headless_tones().size(), 1u);
    const recorded_tone& beep = headless_tones()[0];
    EXPECT_EQ(beep.frequency, 1200u);
    EXPECT_EQ(beep.end_microseconds - beep.start_microseconds, 100000u);
    for (int y = 15; y <= 56; ++y)
        for (int x = 13; x <= 65; ++x) {
            const std::uint8_t pixel = screen_pixel(x, y);
            // Rows 48..55 hold the ANIMAL label, whose baseline is row 55 and which is 8 rows
            // tall. White is allowed only there, and the rest of the face must be colour 7.
            ASSERT_TRUE(pixel == 7 || (pixel == 15 && y >= 48))
                << "only the label on the ANIMAL face, pixel (" << x << "," << y << ")";
        }
    // Both points were checked in the earlier tests: (40, 90) lies in the swatch bar, and (39,
    // 430) in the STOP sign. They show that drawing went on after the beep.
    EXPECT_EQ(screen_pixel(40, 90), 10) << "the rest of the toolbar is drawn";
    EXPECT_EQ(screen_pixel(39, 430), 13);
}

TEST_F(toolbar, its_cursor_hides_and_shows_balance) {
    // draw_toolbar must leave the cursor level as it found it, from -1 here and from 0 after the
    // show below.
    EXPECT_EQ(mouse_cursor_level(), -1) << "hidden, as the title's driver reset leaves it";
    draw_toolbar();
    EXPECT_EQ(mouse_cursor_level(), -1);
    mouse_show();
    draw_toolbar();
    EXPECT_EQ(mouse_cursor_level(), 0);
}

TEST_F(toolbar, screenshot_of_the_start_screen) {
    // A fresh folder with the data files supplies the program's real icon in place of the
    // triangle. The white screen from SetUp stays as it was.
    enter_scratch_folder("toolbar_start_screen");  // the program's own data files
    draw_toolbar();
    save_screenshot("start_screen");
}

}  // namespace
