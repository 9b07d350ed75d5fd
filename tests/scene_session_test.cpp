// Scene composition through the real click loop: a whole picture composed, coloured and partly
// undone; UNDO after ERASE; STOP in the dinosaur chooser; canvas clicks before any scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "tests/support/support.h"

namespace {

// ----- The toolbar and the choosers, in screen pixels.
constexpr std::int16_t button_x = 40;
constexpr std::int16_t animal_y = 36;
constexpr std::int16_t colour_y = 94;
constexpr std::int16_t erase_y = 210;
constexpr std::int16_t undo_y_on_toolbar = 384;
constexpr std::int16_t yes_face_x = 290;
constexpr std::int16_t yes_face_y = 176;

// Background i's thumbnail, dinosaur i's thumbnail on the first page.
std::pair<std::int16_t, std::int16_t> background_box(int index) {
    return {static_cast<std::int16_t>(250 + 132 * (index % 2)),
            static_cast<std::int16_t>(184 + 116 * (index / 2))};
}
std::pair<std::int16_t, std::int16_t> dinosaur_box(int index) {
    return {static_cast<std::int16_t>(188 + 132 * (index % 3)),
            static_cast<std::int16_t>(184 + 116 * (index / 3))};
}
constexpr std::int16_t next_page_x = 540;
constexpr std::int16_t next_page_y = 320;

// Colour column i in row 1 (solid) or row 2 (checkered).
std::pair<std::int16_t, std::int16_t> swatch(int colour, bool patterned) {
    const int column = colour == 0 ? 0 : colour - 1;
    return {static_cast<std::int16_t>(39 * column + 46),
            static_cast<std::int16_t>(patterned ? 215 : 165)};
}

void click(std::pair<std::int16_t, std::int16_t> point) { script_click(point.first, point.second); }

// Each command leaves the cursor shown and the viewport on the whole screen.
void check_command_finished(const std::string& which) {
    script_checkpoint([which] {
        EXPECT_EQ(mouse_cursor_level(), 0) << "after " << which;
        EXPECT_EQ(viewport_corners(), whole_screen_corners) << "after " << which;
        EXPECT_EQ(mouse_range_minimum(), 0) << "after " << which;
        EXPECT_EQ(mouse_range_maximum(), 639) << "after " << which;
    });
}

// ANIMAL: a dinosaur (by catalogue index), a click in the size chooser, and a drag of the band
// from its start (100, 20) by (dx, dy). The drag polls twice a pass and the driver hands one
// move per poll, so each move is scripted twice to reach the band as one movement.
// With `screens` set, each step's screen is kept as a PNG for people to look at.
void script_animal(int dinosaur, std::pair<std::int16_t, std::int16_t> size_click,
                   std::int16_t dx, std::int16_t dy, int background = -1, bool screens = false) {
    const auto keep_screen = [screens, dinosaur](const std::string& step) {
        const std::string name = "scene_session_" + step + "_" + std::to_string(dinosaur);
        if (screens) script_checkpoint([name] { save_screenshot(name); });
    };
    script_click(button_x, animal_y);
    if (background >= 0) {
        keep_screen("background_chooser");
        click(background_box(background));
    }
    keep_screen("dinosaur_chooser");
    if (dinosaur >= 6) {
        script_click(next_page_x, next_page_y);
        keep_screen("dinosaur_chooser_second_page");
    }
    click(dinosaur_box(dinosaur % 6));
    keep_screen("size_chooser");
    click(size_click);
    // Pressed where both ends of the drag lie on the canvas.
    const auto press_x = static_cast<std::int16_t>(dx >= 0 ? 90 : 630);
    const auto press_y = static_cast<std::int16_t>(dy >= 0 ? 5 : 470);
    script_move(press_x, press_y);
    script_buttons(1);
    for (int half = 1; half <= 2; ++half) {
        const auto x = static_cast<std::int16_t>(press_x + dx * half / 2);
        const auto y = static_cast<std::int16_t>(press_y + dy * half / 2);
        script_move(x, y);
        keep_screen("rubber_band");
        script_move(x, y);
    }
    script_buttons(0);
    script_move(static_cast<std::int16_t>(press_x + dx), static_cast<std::int16_t>(press_y + dy));
    check_command_finished("ANIMAL, dinosaur " + std::to_string(dinosaur));
}

void script_colour(int colour, bool patterned, bool screens = false) {
    script_click(button_x, colour_y);
    if (screens) script_checkpoint([] { save_screenshot("scene_session_colour_picker"); });
    click(swatch(colour, patterned));
    check_command_finished("COLOR " + std::to_string(colour));
}

class scene_session : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("scene_session");
        provide_title_sound();
        headless_reset();
    }
    // The toolbar as start-up leaves it, taken at the first wait for a click.
    void keep_toolbar_at_start() {
        script_checkpoint([this] { toolbar_at_start = screen_copy(); });
    }
    screen_image toolbar_at_start;
};

int run_program() { return run_until_idle([] { program_main(); }); }

TEST_F(scene_session, canvas_clicks_before_a_scene_do_nothing) {
    keep_toolbar_at_start();
    script_click(300, 300);
    script_click(80, 0);
    script_click(639, 479);
    ASSERT_EQ(run_program(), -1);
    EXPECT_EQ(scene_present, 0);
    expect_screen_is(toolbar_at_start, "canvas clicks with no scene");
}

TEST_F(scene_session, stop_in_the_dinosaur_chooser_keeps_the_scene_and_its_fills) {
    script_click(button_x, animal_y);
    click(background_box(2));
    script_click(541, 180);  // STOP
    check_command_finished("ANIMAL left with STOP");
    script_click(300, 400);
    ASSERT_EQ(run_program(), -1);
    EXPECT_EQ(scene_present, 1);
    EXPECT_EQ(undo_valid, 0);
    EXPECT_EQ(screen_pixel(300, 400), 10) << "the canvas fill takes the start-up colour";
    EXPECT_EQ(screen_pixel(80, 240), 1) << "the canvas frame";
    EXPECT_EQ(screen_pixel(40, 240), 7) << "the fill stays on the canvas";
}

TEST_F(scene_session, undo_after_erase_does_nothing_and_animal_asks_for_a_background_again) {
    script_animal(4, {420, 300}, 100, 100, 0);
    script_click(button_x, erase_y);
    script_click(yes_face_x, yes_face_y);
    check_command_finished("ERASE");
    screen_image erased;
    script_checkpoint([&erased] {
        EXPECT_EQ(undo_valid, 0);
        EXPECT_EQ(scene_present, 0);
        erased = screen_copy();
    });
    script_click(button_x, undo_y_on_toolbar);
    check_command_finished("UNDO");
    script_click(300, 300);
    script_checkpoint([&erased] { expect_screen_is(erased, "UNDO and a canvas click after ERASE"); });
    script_click(button_x, animal_y);
    script_checkpoint([] {
        EXPECT_EQ(screen_pixel(170, 111), 6) << "the background chooser is open again";
    });
    ASSERT_EQ(run_program(), -1);
}

// A whole picture: the fern forest, three dinosaurs at three sizes (a fourth placed and taken
// back with UNDO), and a dozen fills in solid and checkered colours.
TEST_F(scene_session, compose_a_whole_picture) {
    keep_toolbar_at_start();
    // Dinosaur 4 at half size, low on the left: band (120, 290)-(310, 457).
    script_animal(4, {420, 300}, 20, 270, 1, true);
    // Dinosaur 6 at three quarters, top right: band (400, 10)-(557, 239).
    script_animal(6, {300, 150}, 300, -10, -1, true);
    // Dinosaur 1 at a quarter, placed in the sky, then taken back: band (150, 70)-(241, 124).
    screen_image before_undone;
    script_checkpoint([&before_undone] { before_undone = screen_copy(); });
    script_animal(1, {600, 460}, 50, 50);
    script_click(button_x, undo_y_on_toolbar);
    check_command_finished("UNDO");
    script_checkpoint([&before_undone] {
        expect_screen_is(before_undone, "UNDO of the third placement");
    });
    // Dinosaur 1 again, in the open: band (330, 400)-(421, 454).
    script_animal(1, {600, 460}, 230, 380);

    struct fill {
        std::int16_t x, y;
        int colour;
        bool patterned;
    };
    // Twelve regions: seven in the dinosaurs (the parasaurolophus's body, near leg and crest, the
    // baby's shell cap and a spot on its egg, the triceratops's frill and body), the rest in the
    // scene (the sky, the hills, a fern, a cloud); the river bank last.
    const std::vector<fill> fills = {
        {200, 380, 3, false}, {226, 412, 14, true}, {253, 304, 12, false}, {450, 60, 5, true},
        {520, 200, 9, false}, {399, 407, 6, false}, {360, 430, 2, true},   {150, 100, 2, false},
        {300, 200, 4, false}, {587, 444, 0, true},  {300, 72, 14, false},  {600, 300, 8, false},
    };
    for (const fill& each : fills) {
        script_colour(each.colour, each.patterned, &each == &fills.back());
        script_click(each.x, each.y);
    }
    ASSERT_EQ(run_program(), -1);
    save_screenshot("scene_session_whole_picture");

    EXPECT_EQ(scene_present, 1);
    EXPECT_EQ(undo_valid, 1);
    EXPECT_EQ(undo_x, 330);
    EXPECT_EQ(undo_y, 400);
    for (const fill& each : fills) {
        const auto colour = static_cast<std::uint8_t>(each.colour);
        EXPECT_EQ(screen_pixel(each.x, each.y),
                  each.patterned ? checkered(colour, each.x, each.y) : colour)
            << "fill at (" << each.x << ", " << each.y << ")";
    }
    const std::pair<int, int> sky_under_the_undone_dinosaur[] = {{160, 80}, {200, 80},
                                                                  {230, 110}};
    for (auto [x, y] : sky_under_the_undone_dinosaur)
        EXPECT_EQ(screen_pixel(x, y), 2) << "the sky fill reaches (" << x << ", " << y << ")";
    // No fill escaped: the toolbar is as start-up left it but for the swatch, and the canvas
    // frame is whole.
    ASSERT_FALSE(toolbar_at_start.empty());
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < 80; ++x)
            if (x < 20 || x > 60 || y < 85 || y > 95) {
                ASSERT_EQ(screen_pixel(x, y), pixel_of(toolbar_at_start, x, y))
                    << "toolbar at (" << x << ", " << y << ")";
            }
    for (int x = 80; x < screen_width; ++x) {
        ASSERT_EQ(screen_pixel(x, 0), 1) << "frame top at x " << x;
        ASSERT_EQ(screen_pixel(x, 479), 1) << "frame bottom at x " << x;
    }
    for (int y = 0; y < screen_height; ++y) {
        ASSERT_EQ(screen_pixel(80, y), 1) << "frame left at y " << y;
        ASSERT_EQ(screen_pixel(639, y), 1) << "frame right at y " << y;
    }
    // The swatch shows the last choice, colour 8 solid.
    EXPECT_EQ(screen_pixel(45, 90), 8);
    EXPECT_EQ(screen_pixel(22, 90), 8);
    EXPECT_EQ(screen_pixel(30, 86), 1);
    EXPECT_EQ(heap_blocks_in_use(), 1u) << "only undo_image is held";
}

}  // namespace
