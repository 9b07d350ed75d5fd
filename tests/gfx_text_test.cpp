// Text: the bitmap font's placement and size, the stroked fonts' widths, and the current
// position.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gfx/gfx.h"
#include "platform/headless.h"
#include "platform/rom_font.h"
#include "tests/support/support.h"

namespace {

// Each test starts from bare graphics with both stroked fonts registered. Each registration must
// hand back that font's own number, so that later settextstyle calls with triplex_font or
// sans_serif_font select the stroked fonts.
class gfx_text : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(start_bare_graphics(), gr_ok);
        ASSERT_EQ(registerfarbgifont(&triplex_font_image), triplex_font);
        ASSERT_EQ(registerfarbgifont(&sans_serif_font_image), sans_serif_font);
    }
};

// The box starts inverted, with left and top at the screen size and right and bottom at -1, so the
// first inked pixel sets all four sides. A screen with no ink leaves left greater than right.
struct ink_box {
    int left = screen_width, top = screen_height, right = -1, bottom = -1;
};

// The smallest rectangle holding every pixel that is not colour 0.
ink_box find_ink() {
    ink_box box;
    // Scans every pixel row by row, so each call costs one screen_pixel read per pixel of the
    // screen.
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (screen_pixel(x, y) != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The glyph of `character` at size `scale` must cover exactly the cell with top-left
// (left, top), in `colour`, and leave the rest of the screen 0.
void expect_bitmap_glyph(char character, int left, int top, int scale, std::uint8_t colour) {
    // Indexing through unsigned char keeps characters above 127 from becoming negative indices
    // into the 8x8 ROM font table.
    const std::uint8_t* rows = rom_font_8x8[static_cast<unsigned char>(character)];
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            // Dividing by scale maps a block of scale by scale pixels onto one font cell: at scale
            // 2, x = left and x = left + 1 both read column 0. Truncation toward zero also gives
            // column 0 for x = left - 1, which is why in_cell checks x >= left and y >= top
            // explicitly.
            const int column = (x - left) / scale;
            const int row = (y - top) / scale;
            const bool in_cell = x >= left && y >= top && column < 8 && row < 8;
            // Bit 7 of each row byte is the glyph's leftmost column, so column c reads bit 7 - c.
            const bool ink = in_cell && ((rows[row] >> (7 - column)) & 1);
            // Every screen pixel is checked, not only the cell, so any stray ink elsewhere fails
            // the test.
            ASSERT_EQ(screen_pixel(x, y), ink ? colour : 0)
                << "glyph '" << character << "' pixel (" << x << ", " << y << ")";
        }
}

// Where one bitmap glyph lands: top-left justified by default; left-bottom justified it stands
// on its bottom-left corner, s-fold at size s, size 0 as size 1.
TEST_F(gfx_text, a_bitmap_glyph_covers_exactly_its_cell) {
    // The top and scale fields give the expected cell. At size 2 a bottom-justified glyph is 16
    // rows tall, so standing on y = 40 gives a top of 40 - 16 + 1 = 25. For 'Q' at y = 17, size 0
    // behaves as size 1, so the top is 17 - 8 + 1 = 10. A top-justified 'A' keeps its top at y =
    // 40.
    struct glyph_case {
        const char* what;
        bool bottom_justified;
        std::int16_t size;
        char character;
        std::int16_t x, y;
        std::uint8_t colour;
        int top, scale;  // of the glyph's cell
    };
    const glyph_case cases[] = {
        {"default justification: left and top", false, 1, 'A', 20, 40, 14, 40, 1},
        {"size 2 stands on its bottom-left corner", true, 2, 'g', 20, 40, 14, 25, 2},
        {"size 0 is size 1", true, 0, 'Q', 9, 17, 3, 10, 1},
    };
    for (const glyph_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Graphics restart for each case so that justification and size from the previous case do
        // not carry over. The fixture's SetUp ran only once for the whole loop.
        ASSERT_EQ(start_bare_graphics(), gr_ok);
        if (c.bottom_justified) settextjustify(left_text, bottom_text);
        // Size 1 cases leave the text style untouched, so the first case checks the default style.
        if (c.size != 1) settextstyle(default_font, horizontal_direction, c.size);
        setcolor(c.colour);
        const char text[2] = {c.character, '\0'};
        outtextxy(c.x, c.y, text);
        expect_bitmap_glyph(c.character, c.x, c.top, c.scale, c.colour);
    }
}

TEST_F(gfx_text, bitmap_text_is_relative_to_the_viewport_and_clipped_to_it) {
    // Justification (0, 0) makes the glyph stand on y. Drawing at y = 7 therefore puts the 8-row
    // glyph on viewport rows 0..7, which are screen rows 100..107.
    settextjustify(0, 0);
    // The viewport is 12 pixels wide (100..111) and clips. The first 'M' fits whole in 100..107,
    // while the second one starts at 108, so only its columns 108..111 survive.
    setviewport(100, 100, 111, 120, 1);
    setcolor(15);
    outtextxy(0, 7, "MM");
    // The scan reaches 10 pixels beyond the viewport on every side, so ink drawn outside the clip
    // fails.
    for (int y = 90; y <= 130; ++y)
        for (int x = 90; x <= 125; ++x) {
            const bool first_glyph_ink =
                x >= 100 && x < 108 && y >= 100 && y < 108 &&
                ((rom_font_8x8['M'][y - 100] >> (7 - (x - 100))) & 1);
            // Only the second glyph's first four columns (x - 108 from 0 to 3) may show ink.
            const bool second_glyph_ink =
                x >= 108 && x <= 111 && y >= 100 && y < 108 &&
                ((rom_font_8x8['M'][y - 100] >> (7 - (x - 108))) & 1);
            EXPECT_EQ(screen_pixel(x, y), first_glyph_ink || second_glyph_ink ? 15 : 0)
                << "pixel (" << x << ", " << y << ")";
        }
}

// The bitmap font is 8 pixels per character per size step. "abc" is 3 * 8 = 24 wide and 8 high. At
// size 2, "Hello" is 5 * 16 = 80 wide and 16 high, and an empty string is 0 wide.
TEST_F(gfx_text, bitmap_text_width_and_height) {
    EXPECT_EQ(textwidth("abc"), 24);
    EXPECT_EQ(textheight("abc"), 8);
    settextstyle(default_font, 0, 2);
    EXPECT_EQ(textwidth("Hello"), 80);
    EXPECT_EQ(textheight("Hello"), 16);
    EXPECT_EQ(textwidth(""), 0);
}

TEST_F(gfx_text, outtext_advances_the_current_position_by_textwidth) {
    struct style {
        std::int16_t font, size;
    };
    const style styles[] = {{default_font, 1}, {default_font, 2}, {triplex_font, 1},
                            {sans_serif_font, 4}, {sans_serif_font, 0}};
    // The user character size is set once before the loop and stays in force, so the sans-serif
    // size-0 case draws with a 7/2 by 7/2 user scale.
    setusercharsize(7, 2, 7, 2);
    settextjustify(0, 0);
    for (const style s : styles) {
        settextstyle(s.font, 0, s.size);
        moveto(10, 100);
        outtext("Dino");
        // After the second outtext the position must equal the width of the joined word. This
        // shows that successive advances add up exactly across calls.
        EXPECT_EQ(getx(), 10 + textwidth("Dino")) << "font " << s.font << " size " << s.size;
        EXPECT_EQ(gety(), 100) << "font " << s.font << " size " << s.size;
        outtext("saurs");
        EXPECT_EQ(getx(), 10 + textwidth("Dinosaurs")) << "font " << s.font << " size " << s.size;
    }
}

TEST_F(gfx_text, outtext_leaves_the_position_when_not_left_justified) {
    // Horizontal justification 1 (centred) must leave x at 200 after drawing.
    settextjustify(1, 0);
    moveto(200, 100);
    outtext("abc");
    EXPECT_EQ(getx(), 200);
}

// At every size from 0 (the 7/2 user scale) to 10, a stroked string's width must equal the sum of
// its one-character widths. This includes the space in "Mouse driver".
TEST_F(gfx_text, stroked_text_width_is_the_sum_of_its_characters) {
    const std::int16_t fonts[] = {triplex_font, sans_serif_font};
    setusercharsize(7, 2, 7, 2);
    for (const std::int16_t font : fonts)
        for (std::int16_t size = 0; size <= 10; ++size) {
            settextstyle(font, 0, size);
            int sum = 0;
            for (const char c : std::string("Mouse driver"))
                sum += textwidth(std::string(1, c).c_str());
            EXPECT_EQ(textwidth("Mouse driver"), sum) << "font " << font << " size " << size;
        }
}

TEST_F(gfx_text, stroked_sizes_grow_with_the_size_number) {
    settextstyle(triplex_font, 0, 4);
    // The width at size 4 is the reference that size 7 is later compared against.
    const int design_width = textwidth("Mouse driver not found - press any key.");
    int previous = 0;
    // Widths must rise strictly with each size step from 1 to 10.
    for (std::int16_t size = 1; size <= 10; ++size) {
        settextstyle(triplex_font, 0, size);
        const int width = textwidth("Mouse driver not found - press any key.");
        EXPECT_GT(width, previous) << "size " << size;
        previous = width;
    }
    settextstyle(triplex_font, 0, 7);  // twice the design size
    // At size 7 the width must be within 40 pixels of twice the size-4 width.
    EXPECT_NEAR(textwidth("Mouse driver not found - press any key."), 2 * design_width, 40);
}

TEST_F(gfx_text, fatal_error_line_fits_the_error_window_in_triplex_size_1) {
    settextstyle(triplex_font, 0, 1);
    // In triplex size 1 the line must be between 380 and 400 pixels wide.
    EXPECT_LE(textwidth("Mouse driver not found - press any key."), 400);
    EXPECT_GE(textwidth("Mouse driver not found - press any key."), 380);
}

TEST_F(gfx_text, thickened_title_word_fits_between_its_start_and_the_screen_edge) {
    setusercharsize(7, 2, 7, 2);
    settextstyle(sans_serif_font, 0, 0);
    // The word's width plus 6 must lie between 520 and 530 pixels.
    EXPECT_LE(textwidth("Dinosaurs") + 6, 530);
    EXPECT_GE(textwidth("Dinosaurs") + 6, 520);
}

TEST_F(gfx_text, stroked_capital_stands_on_the_baseline_within_its_width) {
    const std::int16_t fonts[] = {triplex_font, sans_serif_font};
    for (const std::int16_t font : fonts) {
        // The screen is cleared to colour 0 before each font, so the previous font's 'H' does not
        // enter find_ink's box.
        setfillstyle(1, 0);
        bar(0, 0, 639, 479);
        settextjustify(0, 0);
        settextstyle(font, 0, 4);
        setcolor(12);
        outtextxy(100, 200, "H");
        const ink_box ink = find_ink();
        // With justification (0, 0) the lowest ink row is exactly y = 200. The top ink row is
        // textheight above it, and the ink stays in [100, 100 + textwidth).
        EXPECT_EQ(ink.bottom, 200) << "font " << font;
        EXPECT_EQ(ink.top, 200 - textheight("H")) << "font " << font;
        EXPECT_GE(ink.left, 100) << "font " << font;
        EXPECT_LT(ink.right, 100 + textwidth("H")) << "font " << font;
    }
}

TEST_F(gfx_text, stroked_text_justified_top_hangs_from_the_position) {
    // Vertical justification 2 makes the glyph hang from y, so its topmost ink row is exactly 60.
    settextjustify(0, 2);
    settextstyle(sans_serif_font, 0, 4);
    setcolor(5);
    outtextxy(50, 60, "T");
    EXPECT_EQ(find_ink().top, 60);
}

TEST_F(gfx_text, centred_and_right_justified_text_move_left) {
    settextjustify(1, 2);
    setcolor(2);
    outtextxy(100, 10, "abcd");
    // "abcd" in the bitmap font is 32 wide. Centred at 100 it starts at 100 - 16 = 84, and the
    // blank first column of 'a' moves the first ink to 85.
    EXPECT_EQ(find_ink().left, 100 - 16 + 1) << "'a' has a blank first column";
    // The screen is cleared so that the centred text does not show up in the right-justified
    // check.
    setfillstyle(1, 0);
    bar(0, 0, 639, 479);
    settextjustify(2, 2);
    outtextxy(100, 10, "abcd");
    // Right-justified at 100, the text spans 68..99, so its ink must lie within that range.
    EXPECT_LE(find_ink().right, 99);
    EXPECT_GE(find_ink().left, 100 - 32);
}

TEST_F(gfx_text, stroked_text_is_drawn_in_copy_mode_even_when_lines_xor) {
    settextstyle(sans_serif_font, 0, 4);
    settextjustify(0, 0);
    setcolor(7);
    // Write mode 1 makes lines XOR. Drawing the same 'I' twice at one place would then erase it,
    // leaving find_ink's bottom at -1 instead of 100.
    setwritemode(1);
    outtextxy(100, 100, "I");
    outtextxy(100, 100, "I");
    EXPECT_EQ(find_ink().bottom, 100);
}

TEST_F(gfx_text, unknown_font_selects_the_bitmap_font) {
    // Font number 2 was never registered. The call must set gr_font_not_found and fall back to the
    // bitmap font, making "ab" 2 * 8 = 16 wide.
    settextstyle(2, 0, 1);
    EXPECT_EQ(graphresult(), gr_font_not_found);
    EXPECT_EQ(textwidth("ab"), 16);
}

}  // namespace
