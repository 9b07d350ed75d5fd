// The drawing renderer: records, scale modes, the end of a drawing, files that cannot be
// opened, and the catalogue tables.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "platform/headless.h"
#include "tests/support/support.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// Concatenates the byte vectors in the order given, so a test can build a drawing file from
// five-byte records, the end marker and any trailing bytes.
bytes join(std::initializer_list<bytes> parts) {
    bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A lone 0xFF byte stops the renderer; tests append it after the records that should act, and put
// records after it to show that they are ignored.
const bytes end_marker = {0xFF};

// The 31-byte filled square: (10, 10)-(100, 100), fill at (55, 55).
const bytes filled_square = {0x53, 0x0A, 0x00, 0x0A, 0x00, 0x4E, 0x64, 0x00, 0x0A, 0x00, 0x4E,
                             0x64, 0x00, 0x64, 0x00, 0x4E, 0x0A, 0x00, 0x64, 0x00, 0x4E, 0x0A,
                             0x00, 0x0A, 0x00, 0x46, 0x37, 0x00, 0x37, 0x00, 0xFF};

// Each test runs in its own scratch folder and starts with the whole 640 x 480 screen in solid
// colour 15, so any count of another colour comes only from the drawing under test.
class drawing_renderer : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("drawing_renderer", false);
        start_graphics();
        setfillstyle(1, 15);
        bar(0, 0, 639, 479);
    }

    // Every pixel of the screen is still the white it was cleared to.
    static void expect_screen_white() { EXPECT_EQ(first_difference(screen_of(15), screen_copy()), ""); }

    // Scans every pixel of the 640 x 480 screen; counting the outline and fill colours separately
    // tells a missing line apart from a missing fill.
    static int count_pixels(std::uint8_t colour) {
        int count = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) count += screen_pixel(x, y) == colour;
        return count;
    }
};

// The worked example: 4E 7B 00 F9 FF is a line to (123, -7), drawn from wherever the pen was.
TEST_F(drawing_renderer, worked_example_line_ends_at_each_scale_mode) {
    // Opcode 'N', then 0x007B = 123 and 0xFFF9 = -7 as little-endian words, then the end marker;
    // with no 'S' record the line starts at the pen that moveto placed.
    write_file("line.dot", {0x4E, 0x7B, 0x00, 0xF9, 0xFF, 0xFF});
    struct expected_end {
        std::int16_t scale_mode, x, y;
    };
    // Mode 1 divides by 5, mode 2 by 4, mode 3 by 2, mode 4 takes three quarters and mode 5 is
    // full size: 123 gives 24, 30, 61, 92, 123 and -7 gives -1, -1, -3, -5, -7, each added to
    // (100, 50).
    const expected_end cases[] = {{1, 124, 49}, {2, 130, 49}, {3, 161, 47}, {4, 192, 45}, {5, 223, 43}};
    for (const auto& c : cases) {
        // The screen is cleared again for each mode, so the pixel checks see only this mode's
        // line.
        setfillstyle(1, 15);
        bar(0, 0, 639, 479);
        moveto(100, 50);
        // The arguments after the scale mode are line colour 4, filling on (1) and fill colour 12.
        draw_drawing(100, 50, c.scale_mode, 4, 1, 12, "line.dot");
        EXPECT_EQ(getx(), c.x) << "scale mode " << c.scale_mode;
        EXPECT_EQ(gety(), c.y) << "scale mode " << c.scale_mode;
        EXPECT_EQ(screen_pixel(100, 50), 4) << "start of the line, scale mode " << c.scale_mode;
        EXPECT_EQ(screen_pixel(c.x, c.y), 4) << "end of the line, scale mode " << c.scale_mode;
    }
}

// At a fifth from (20, 20), 10 becomes 2 and 100 becomes 20, and the fill point (55, 55) becomes
// (31, 31), inside the outline.
TEST_F(drawing_renderer, filled_square_at_a_fifth) {
    write_file("square.dot", filled_square);
    ASSERT_EQ(filled_square.size(), 31u);
    draw_drawing(20, 20, 1, 1, 1, 12, "square.dot");
    // Outline (22, 22)-(40, 40): 4 edges of 19 pixels, corners shared.
    for (int i = 22; i <= 40; ++i) {
        EXPECT_EQ(screen_pixel(i, 22), 1) << "top edge at x " << i;
        EXPECT_EQ(screen_pixel(i, 40), 1) << "bottom edge at x " << i;
        EXPECT_EQ(screen_pixel(22, i), 1) << "left edge at y " << i;
        EXPECT_EQ(screen_pixel(40, i), 1) << "right edge at y " << i;
    }
    // 4 * 19 minus the 4 shared corners gives 72 outline pixels.
    EXPECT_EQ(count_pixels(1), 72);
    // Inside, 17 x 17 pixels in the fill colour; outside untouched.
    EXPECT_EQ(count_pixels(12), 17 * 17);
    EXPECT_EQ(screen_pixel(23, 23), 12);
    EXPECT_EQ(screen_pixel(39, 39), 12);
    EXPECT_EQ(screen_pixel(21, 31), 15);
    EXPECT_EQ(screen_pixel(41, 31), 15);
    EXPECT_EQ(screen_pixel(31, 41), 15);
    // The pen is left at the last 'N' point, (10, 10) scaled to (22, 22).
    EXPECT_EQ(getx(), 22);
    EXPECT_EQ(gety(), 22);
    // No tone means that the file opened without the error beep.
    EXPECT_TRUE(headless_tones().empty());
}

TEST_F(drawing_renderer, fill_records_are_skipped_when_filling_is_off) {
    // The record after the fill is read from the next five bytes and still acts.
    write_file("square.dot", join({bytes(filled_square.begin(), filled_square.end() - 1),
                                   record_bytes('N', 70, 130), end_marker}));
    // Full size with filling off; the final 'N' draws from the square's last corner (10, 10) to
    // (70, 130), whose midpoint is the checked (40, 70).
    draw_drawing(0, 0, 5, 1, 0, 12, "square.dot");
    EXPECT_EQ(count_pixels(12), 0);
    EXPECT_EQ(screen_pixel(55, 55), 15);
    EXPECT_EQ(getx(), 70);
    EXPECT_EQ(gety(), 130);
    EXPECT_EQ(screen_pixel(40, 70), 1) << "the line after the fill record";
}

TEST_F(drawing_renderer, nothing_after_the_end_marker_acts) {
    write_file("marked.dot", join({record_bytes('S', 10, 10), record_bytes('N', 20, 10), end_marker,
                                   record_bytes('N', 30, 30), record_bytes('F', 5, 5)}));
    draw_drawing(0, 0, 5, 1, 1, 12, "marked.dot");
    EXPECT_EQ(getx(), 20);
    EXPECT_EQ(gety(), 10);
    // S(10, 10) to N(20, 10) is a horizontal line of 11 pixels, x 10 to 20; any more colour-1
    // pixels would mean that the 'N' after the marker drew.
    EXPECT_EQ(count_pixels(1), 11);
    EXPECT_EQ(count_pixels(12), 0);
}

TEST_F(drawing_renderer, a_record_cut_short_counts_missing_coordinates_as_minus_one) {
    struct cut {
        std::size_t bytes_kept;  // coordinate bytes after the opcode
        std::int16_t x, y;       // where the line ends, origin (100, 100)
    };
    // With 0 or 1 bytes kept, x is incomplete and counts as -1, so the end is (99, 99); with 2, x
    // = 20 gives 120 while y stays -1; with 3, y is still incomplete.
    const cut cases[] = {{0, 99, 99}, {1, 99, 99}, {2, 120, 99}, {3, 120, 99}};
    for (const auto& c : cases) {
        bytes file = join({record_bytes('S', 10, 10), record_bytes('N', 20, 30)});
        // Keeps the five bytes of 'S', the 'N' opcode and only bytes_kept of its four coordinate
        // bytes; with no end marker, the file just ends.
        file.resize(5 + 1 + c.bytes_kept);
        write_file("cut.dot", file);
        draw_drawing(100, 100, 5, 1, 0, 12, "cut.dot");
        EXPECT_EQ(getx(), c.x) << c.bytes_kept << " coordinate bytes";
        EXPECT_EQ(gety(), c.y) << c.bytes_kept << " coordinate bytes";
        EXPECT_EQ(screen_pixel(c.x, c.y), 1) << c.bytes_kept << " coordinate bytes";
    }
}

TEST_F(drawing_renderer, other_opcodes_are_read_and_ignored) {
    write_file("lower.dot", join({record_bytes('S', 10, 10), record_bytes('n', 50, 50),
                                  record_bytes('s', 60, 60), record_bytes('f', 5, 5),
                                  record_bytes('X', 7, 7), record_bytes('N', 10, 20), end_marker}));
    // The lowercase and 'X' records neither move the pen nor fill, so the final 'N' runs from the
    // 'S' point (10, 10) to (10, 20): 11 pixels of colour 1 and none of 12, although filling is
    // on.
    draw_drawing(0, 0, 5, 1, 1, 12, "lower.dot");
    EXPECT_EQ(getx(), 10);
    EXPECT_EQ(gety(), 20);
    EXPECT_EQ(count_pixels(1), 11);
    EXPECT_EQ(count_pixels(12), 0);
}

TEST_F(drawing_renderer, empty_file_and_lone_end_marker_draw_nothing_silently) {
    write_file("empty.dot", {});
    write_file("marker.dot", end_marker);
    // Unlike a missing file, neither an empty file nor a lone marker beeps or moves the pen to the
    // origin (10, 10); it stays where moveto put it.
    for (const char* name : {"empty.dot", "marker.dot"}) {
        moveto(3, 4);
        draw_drawing(10, 10, 5, 1, 1, 12, name);
        EXPECT_EQ(getx(), 3) << name;
        EXPECT_EQ(gety(), 4) << name;
    }
    expect_screen_white();
    EXPECT_TRUE(headless_tones().empty());
}

// Scale modes outside 1..5 draw at full size.
TEST_F(drawing_renderer, scale_modes_zero_and_six_are_full_size) {
    write_file("line.dot", {0x4E, 0x7B, 0x00, 0xF9, 0xFF, 0xFF});
    // Even -1 and 100 give (223, 43), the unscaled 123 and -7 from (100, 50), the same as mode 5.
    for (std::int16_t mode : {0, 6, -1, 100}) {
        moveto(100, 50);
        draw_drawing(100, 50, mode, 1, 0, 5, "line.dot");
        EXPECT_EQ(getx(), 223) << "scale mode " << mode;
        EXPECT_EQ(gety(), 43) << "scale mode " << mode;
    }
}

// -7 and 9 at each scale mode: every division truncates toward zero.
TEST_F(drawing_renderer, negative_and_odd_coordinates_truncate_toward_zero) {
    write_file("point.dot", join({record_bytes('S', -7, 9), end_marker}));
    struct expected_point {
        std::int16_t scale_mode, x, y;
    };
    const expected_point cases[] = {{1, -1, 1}, {2, -1, 2}, {3, -3, 4}, {4, -5, 6}, {5, -7, 9}};
    for (const auto& c : cases) {
        // scale_coordinate is also checked on its own, apart from the full draw call.
        EXPECT_EQ(scale_coordinate(-7, c.scale_mode), c.x) << "scale mode " << c.scale_mode;
        EXPECT_EQ(scale_coordinate(9, c.scale_mode), c.y) << "scale mode " << c.scale_mode;
        // The 'S' record only places the pen, which lands at the origin plus the scaled point.
        draw_drawing(200, 100, c.scale_mode, 1, 0, 5, "point.dot");
        EXPECT_EQ(getx(), 200 + c.x) << "scale mode " << c.scale_mode;
        EXPECT_EQ(gety(), 100 + c.y) << "scale mode " << c.scale_mode;
    }
}

// Three quarters forms 3 * v in 16 bits first: 10922 is the largest coordinate that fits.
TEST_F(drawing_renderer, three_quarters_multiplies_before_dividing) {
    // 3 * 10922 = 32766 fits in 16 bits and 32766 / 4 = 8191; 10923 would give 32769, beyond
    // 32767.
    EXPECT_EQ(scale_coordinate(10922, 4), 8191);
    EXPECT_EQ(scale_coordinate(-10922, 4), -8191);
    // 3 / 4 and -3 / 4 both truncate to 0, and 6 / 4 gives 1.
    EXPECT_EQ(scale_coordinate(1, 4), 0);
    EXPECT_EQ(scale_coordinate(-1, 4), 0);
    EXPECT_EQ(scale_coordinate(2, 4), 1);
    EXPECT_EQ(scale_coordinate(-2, 4), -1);
}

// Colour and fill style are set before the file is opened; a missing file beeps once and
// draws nothing.
TEST_F(drawing_renderer, missing_file_beeps_once_and_draws_nothing) {
    // Colour 7 is set beforehand, so finding colour 4 afterwards shows that the call set the
    // colour even though the file never opened.
    setcolor(7);
    draw_drawing(10, 10, 5, 4, 1, 9, "nowhere.dot");
    expect_screen_white();
    ASSERT_EQ(headless_tones().size(), 1u);
    EXPECT_EQ(headless_tones()[0].frequency, 1200u);
    // One beep of 1200 Hz lasting 100000 microseconds, a tenth of a second.
    EXPECT_EQ(headless_tones()[0].end_microseconds - headless_tones()[0].start_microseconds, 100000u);
    EXPECT_EQ(getcolor(), 4);
    // Drawing a bar after the failed call shows which fill style the call left behind.
    bar(0, 0, 3, 3);
    EXPECT_EQ(screen_pixel(2, 2), 9) << "the fill style is solid in the fill colour";
}

// An installed copy is read-only: an ordinary user must still see it drawn.
TEST_F(drawing_renderer, a_read_only_file_draws_for_an_ordinary_user) {
    // Root writes the file and makes it read-only; only the draw call runs as the ordinary user.
    enter_ordinary_user_folder("drawing_renderer", false);
    write_file("locked.dot", filled_square);
    ASSERT_EQ(chmod("locked.dot", 0444), 0);
    become_ordinary_user();
    draw_drawing(20, 20, 5, 1, 1, 12, "locked.dot");
    become_root_again();
    // At full size from (20, 20), the square's corner lands at (30, 30) and its fill point at (75,
    // 75).
    EXPECT_EQ(screen_pixel(30, 30), 1) << "the outline";
    EXPECT_EQ(screen_pixel(75, 75), 12) << "the fill";
    EXPECT_TRUE(headless_tones().empty()) << "no error beep";
}

TEST_F(drawing_renderer, an_unreadable_file_counts_as_missing) {
    enter_ordinary_user_folder("drawing_renderer", false);
    write_file("locked.dot", filled_square);
    // Mode 0 denies the ordinary user any read, so the open fails as if the file were absent.
    ASSERT_EQ(chmod("locked.dot", 0), 0);
    become_ordinary_user();
    draw_drawing(20, 20, 1, 1, 1, 12, "locked.dot");
    become_root_again();
    expect_screen_white();
    EXPECT_EQ(error_beeps(), 1);
    // Colour 1 is still set from the call's line colour, because the colour is set before the
    // open.
    EXPECT_EQ(getcolor(), 1);
}

TEST_F(drawing_renderer, one_beep_per_call_for_a_missing_file) {
    // Three calls give three tones; a repeated failure is not silenced.
    for (int call = 0; call < 3; ++call) draw_drawing(0, 0, 5, 1, 0, 5, "nowhere.dot");
    EXPECT_EQ(headless_tones().size(), 3u);
}

// A fill read before the lines around its point floods what the screen holds then.
TEST_F(drawing_renderer, fill_before_its_lines_floods_the_screen) {
    // The fill comes first, while the whole screen is white, so it floods everything; the 81-pixel
    // line from (10, 10) to (90, 10) then covers its colour, leaving 640 * 480 - 81.
    write_file("early.dot", join({record_bytes('F', 50, 50), record_bytes('S', 10, 10),
                                  record_bytes('N', 90, 10), end_marker}));
    draw_drawing(0, 0, 5, 1, 1, 12, "early.dot");
    EXPECT_EQ(count_pixels(12), 640 * 480 - 81);
}

TEST(drawing_catalogue, file_names_are_nul_padded) {
    for (int i = 0; i < dinosaur_count; ++i) {
        // Each dinosaur name takes 12 bytes: "kpmNN.dot" takes 9 plus its NUL, and the zeroed
        // array makes bytes 10 and 11 NUL too, so stray bytes after the name fail.
        char expected[12] = {};
        std::snprintf(expected, sizeof expected, "kpm%02d.dot", i);
        for (int b = 0; b < 12; ++b)
            EXPECT_EQ(dinosaur_files[i][b], expected[b]) << "dinosaur " << i << " byte " << b;
    }
    for (int i = 0; i < background_count; ++i) {
        // Background names take exactly 9 bytes: 8 characters and the NUL.
        char expected[9] = {};
        std::snprintf(expected, sizeof expected, "jz%02d.dot", i);
        for (int b = 0; b < 9; ++b)
            EXPECT_EQ(background_files[i][b], expected[b]) << "background " << i << " byte " << b;
    }
}

TEST(drawing_catalogue, dinosaur_sizes_fit_the_screen_the_thumbnails_and_the_undo_buffer) {
    // The expected full-size width and height of each of the 12 dinosaurs.
    const std::int16_t sizes[12][2] = {{463, 241}, {364, 219}, {504, 184}, {409, 238},
                                       {380, 334}, {496, 171}, {210, 306}, {389, 111},
                                       {552, 163}, {535, 141}, {501, 228}, {421, 294}};
    int largest_snapshot = 0;
    for (int i = 0; i < dinosaur_count; ++i) {
        EXPECT_EQ(dinosaur_sizes[i][0], sizes[i][0]) << "width of dinosaur " << i;
        EXPECT_EQ(dinosaur_sizes[i][1], sizes[i][1]) << "height of dinosaur " << i;
        const int w = dinosaur_sizes[i][0], h = dinosaur_sizes[i][1];
        // 80 + w must stay within column 639; at a fifth, a dinosaur must fit in 112 x 96.
        EXPECT_LE(80 + w, 639) << "dinosaur " << i;
        EXPECT_LE(h, 479) << "dinosaur " << i;
        EXPECT_LE(w / 5, 112) << "dinosaur " << i;
        EXPECT_LE(h / 5, 96) << "dinosaur " << i;
        // (w / 8 + 1) bytes times 4 times (h + 1) rows, plus 6; for dinosaur 4, at 380 x 334, that
        // is 48 * 4 * 335 + 6 = 64326, the largest of the twelve.
        const int snapshot = (w / 8 + 1) * 4 * (h + 1) + 6;
        largest_snapshot = std::max(largest_snapshot, snapshot);
    }
    // Pinning the largest value makes any size change that grows the biggest snapshot fail here.
    EXPECT_EQ(largest_snapshot, 64326);
}

}  // namespace
