// The title screen: the thickened lettering, the drawings in their places, the sound played in
// full while the title is up, and the mouse-driver check after it.
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/app_state.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace {

constexpr std::uint8_t red = 12;
constexpr std::uint8_t white = 15;

// A machine as main has it when the title starts: screen up with fonts, palette, mouse words 0.
void start_machine() {
    start_graphics();
    mouse_function = mouse_buttons = mouse_x = mouse_y = 0;
}

// A short lopsided sound: three rises, one fall, then level.
void write_sound_file() {
    std::vector<std::uint8_t> bytes(sound_sample_count, 0x30);
    bytes[0] = 0x10;
    bytes[1] = 0x20;
    bytes[2] = 0x08;
    write_file(sound_file_name, bytes);
}
constexpr std::size_t sound_writes = 1 + 4;  // the base write, then one per step

// Writes the sound file and measures, on a machine of its own, how long it plays at a delay
// count of 1000; then starts the machine afresh, with that count, for the title.
std::uint64_t sound_length_then_fresh_machine() {
    write_sound_file();
    start_machine();
    delay_loop_count = 1000;
    play_sample(delay_loop_count);
    const std::uint64_t sound_length = headless_time_microseconds();
    start_machine();
    delay_loop_count = 1000;
    return sound_length;
}

// The title as it stands while the program waits for the key after "cannot open file": the
// sound file is missing, so nothing but the title is on the screen.
// It is saved as a screenshot under `name`.
screen_image title_without_sound(const char* name) {
    std::filesystem::remove(sound_file_name);
    start_machine();
    screen_image title;
    script_checkpoint([&] {
        title = screen_copy();
        save_screenshot(name);
    });
    script_key(' ');
    EXPECT_EQ(run_until_idle([] { show_title(); }), 1);
    return title;
}

class title : public ::testing::Test {
protected:
    void SetUp() override { enter_scratch_folder("title"); }
};

constexpr std::int16_t first_line_x = 50;
constexpr std::int16_t first_line_y = 200;

// What a single outtextxy of each word draws, each of its pixels grown into a 7 x 7 block
// reaching 6 pixels right and 6 down.
screen_image expected_lettering() {
    start_machine();
    setfillstyle(1, white);
    bar(0, 0, 639, 479);
    setcolor(red);
    settextjustify(0, 0);
    setusercharsize(7, 2, 7, 2);
    settextstyle(sans_serif_font, 0, 0);
    outtextxy(first_line_x, first_line_y, "Vemo's");
    // The second line starts 40 pixels further right and 150 lower.
    outtextxy(first_line_x + 40, first_line_y + 150, "Dinosaurs");
    const screen_image single = screen_copy();
    screen_image grown(single.size(), 0);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            if (single[y * screen_width + x] != red) continue;
            for (int dy = 0; dy < 7 && y + dy < screen_height; ++dy)
                for (int dx = 0; dx < 7 && x + dx < screen_width; ++dx)
                    grown[(y + dy) * screen_width + x + dx] = 1;
        }
    return grown;
}

TEST_F(title, each_letter_pixel_becomes_a_7_by_7_red_block) {
    const screen_image shown = title_without_sound("title");
    ASSERT_FALSE(shown.empty());
    const screen_image lettering = expected_lettering();
    int red_pixels = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const bool expected = lettering[y * screen_width + x] != 0;
            red_pixels += expected;
            ASSERT_EQ(shown[y * screen_width + x] == red, expected)
                << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_GT(red_pixels, 5000) << "big lettering";
}

struct drawing_place {
    const char* file;
    std::int16_t x, y, scale_mode, fill_colour;
};
constexpr drawing_place title_drawings[] = {
    {"kpm01.dot", 20, 20, 3, 5},
    {"kpm00.dot", 160, 200, 5, 6},
    {"kpm07.dot", 20, 400, 3, 3},
    {"kpm06.dot", 400, 30, 3, 13},
};

TEST_F(title, the_four_drawings_lie_under_the_lettering_in_their_places) {
    for (const drawing_place& place : title_drawings)
        ASSERT_TRUE(std::filesystem::exists(place.file)) << place.file;
    const screen_image shown = title_without_sound("title_drawings");
    ASSERT_FALSE(shown.empty());
    start_machine();
    setfillstyle(1, white);
    bar(0, 0, 639, 479);
    for (const drawing_place& place : title_drawings)
        draw_drawing(place.x, place.y, place.scale_mode, 1, 1, place.fill_colour, place.file);
    const screen_image drawings = screen_copy();
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const int at = y * screen_width + x;
            if (shown[at] == red) continue;  // lettering over the drawings
            ASSERT_EQ(int(shown[at]), int(drawings[at]))
                << "pixel (" << x << ", " << y << "): the title against the drawings alone";
        }
}

TEST_F(title, a_missing_drawing_beeps_and_the_rest_is_drawn) {
    std::filesystem::remove("kpm07.dot");
    const screen_image shown = title_without_sound("title_missing_drawing");
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(headless_tones().size(), 1u);
    EXPECT_EQ(headless_tones()[0].end_microseconds - headless_tones()[0].start_microseconds,
              100'000u);
    const screen_image lettering = expected_lettering();
    for (int at = 0; at < screen_width * screen_height; ++at)
        ASSERT_EQ(shown[at] == red, lettering[at] != 0) << "pixel " << at % screen_width << ", "
                                                        << at / screen_width;
}

TEST_F(title, the_sound_plays_in_full_then_the_screen_is_white_with_the_cursor_reset) {
    const std::uint64_t sound_length = sound_length_then_fresh_machine();
    mouse_show();
    EXPECT_EQ(run_until_idle([] { show_title(); }), -2) << "returns";
    EXPECT_EQ(headless_speaker_levels().size(), sound_writes);
    EXPECT_EQ(headless_time_microseconds(), sound_length)
        << "the title stays up exactly as long as the sound";
    EXPECT_GT(headless_frames_presented(), 0u) << "the title was shown while the sound played";
    EXPECT_EQ(mouse_function, -1);
    EXPECT_EQ(mouse_cursor_level(), -1) << "the driver was just reset";
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            ASSERT_EQ(screen_pixel(x, y), white) << "pixel (" << x << ", " << y << ")";
    EXPECT_EQ(heap_blocks_in_use(), 0u);
}

TEST_F(title, text_stays_justified_left_and_bottom_afterwards) {
    write_sound_file();
    start_machine();
    EXPECT_EQ(run_until_idle([] { show_title(); }), -2);
    settextstyle(default_font, 0, 1);
    setcolor(1);
    outtextxy(100, 100, "M");
    int above = 0;
    int below = 0;
    for (int y = 90; y <= 110; ++y)
        for (int x = 100; x < 108; ++x) {
            if (screen_pixel(x, y) != 1) continue;
            (y <= 100 ? above : below) += 1;
        }
    EXPECT_GT(above, 0) << "an 8 x 8 glyph at y 100 covers rows 93..100";
    EXPECT_EQ(below, 0);
}

TEST_F(title, without_a_mouse_driver_the_title_and_the_whole_sound_come_before_the_fatal_window) {
    const std::uint64_t sound_length = sound_length_then_fresh_machine();
    headless_set_mouse_present(false);
    bool checked = false;
    script_checkpoint([&] {
        EXPECT_EQ(headless_speaker_levels().size(), sound_writes) << "the whole sound played";
        EXPECT_GE(headless_time_microseconds(), sound_length);
        int lettering_below_window = 0;
        for (int y = 250; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) lettering_below_window += screen_pixel(x, y) == red;
        EXPECT_GT(lettering_below_window, 1000) << "the title is still up around the window";
        save_screenshot("title_without_mouse_driver");
        checked = true;
    });
    script_key(' ');
    EXPECT_EQ(run_until_idle([] { show_title(); }), 1);
    EXPECT_TRUE(checked) << "the fatal window waited for a key";
}

TEST_F(title, start_up_calibrates_then_keeps_the_title_up_for_the_sound) {
    write_sound_file();
    headless_reset();
    EXPECT_EQ(run_until_idle([] { program_main(); }), -1) << "waits for the first click";
    EXPECT_GT(delay_loop_count, 0u);
    ASSERT_EQ(headless_speaker_levels().size(), sound_writes);
    const std::uint64_t sound_start = headless_speaker_levels()[0].at_microseconds;
    const std::uint64_t time_after_start_up = headless_time_microseconds();
    EXPECT_EQ(mouse_cursor_level(), 0) << "the first show after the toolbar";

    const std::uint16_t count = delay_loop_count;
    headless_reset();
    play_sample(count);
    EXPECT_GE(time_after_start_up, sound_start + headless_time_microseconds());
}

}  // namespace
