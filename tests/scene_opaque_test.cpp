// The real dinosaurs placed over busy scenery: opaque over solid and checkered colours alike,
// and taken back exactly by UNDO, also where the widest one reaches past the screen's edge.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace {

constexpr std::int16_t scale_modes[] = {2, 3, 4, 5};

// The canvas in its frame, cut by colour-1 lines across, down and aslant into many regions,
// each flooded in one of the fill colours: solid, or checkered on every other region, so that
// colour 0 lies everywhere under a dinosaur.
void paint_busy_scenery(bool checkered) {
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    setcolor(1);
    rectangle(80, 0, 639, 479);
    for (std::int16_t y = 37; y < 479; y += 53) line(81, y, 638, static_cast<std::int16_t>(y + 11));
    for (std::int16_t x = 123; x < 639; x += 61) line(x, 1, static_cast<std::int16_t>(x - 17), 478);
    line(81, 1, 638, 478);
    line(638, 1, 81, 478);
    int region = 0;
    for (std::int16_t y = 2; y < 479; y += 5) {
        for (std::int16_t x = 82; x < 639; x += 5) {
            if (screen_pixel(x, y) != 15) continue;
            const auto colour = static_cast<std::int16_t>(2 + region % 14);
            if (checkered && region % 2 == 0) setfillpattern(checker_pattern, colour);
            else setfillstyle(1, colour);
            floodfill(x, y, 1);
            ++region;
        }
    }
}

// Press and release without a move: the band stays where it starts, at (100, 20).
void script_placement_in_place() {
    script_move(300, 300);
    script_buttons(1);
    script_move(300, 300);
    script_move(300, 300);
    script_buttons(0);
    script_move(300, 300);
}

void place_in_place(std::int16_t dinosaur, std::int16_t mode) {
    script_placement_in_place();
    ASSERT_EQ(run_until_idle([&] {
                  place_dinosaur(dinosaur, mode, dinosaur_sizes, dinosaur_files, undo_x, undo_y);
              }),
              -2);
}

// What the placement must leave: the dinosaur drawn alone on a white screen (outlines in
// colour 1, regions in colour 14) tells each pixel's part; outlines then show colour 1,
// regions white, and everything else the scenery.
screen_image dinosaur_over(const screen_image& scenery, std::int16_t dinosaur, std::int16_t mode) {
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    draw_drawing(100, 20, mode, 1, 1, 14, dinosaur_files[dinosaur]);
    screen_image expected = scenery;
    const screen_image shape = screen_copy();
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 1) expected[i] = 1;
        if (shape[i] == 14) expected[i] = 15;
    }
    return expected;
}

class scene_opaque : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("scene_opaque");
        start_graphics();
        mouse_show();
        undo_image = static_cast<std::uint8_t*>(heap_allocate(undo_image_size));
        undo_valid = 1;
    }
    void TearDown() override {
        EXPECT_EQ(mouse_cursor_level(), 0) << "hides and shows balance";
        EXPECT_EQ(viewport_corners(), whole_screen_corners);
    }
};

TEST_F(scene_opaque, every_dinosaur_at_every_scale_covers_solid_and_checkered_scenery) {
    for (const bool checkered : {false, true}) {
        for (std::int16_t dinosaur = 0; dinosaur < dinosaur_count; ++dinosaur) {
            for (const std::int16_t mode : scale_modes) {
                const std::string what = std::string(checkered ? "checkered" : "solid") +
                                         " scenery, dinosaur " + std::to_string(dinosaur) +
                                         " at scale mode " + std::to_string(mode);
                paint_busy_scenery(checkered);
                const screen_image scenery = screen_copy();
                place_in_place(dinosaur, mode);
                const screen_image placed = screen_copy();
                EXPECT_EQ(first_difference(dinosaur_over(scenery, dinosaur, mode), placed), "") << what;
            }
        }
    }
}

// Over scenery without colour 0, the dinosaur is what the two plain passes on the screen draw.
TEST_F(scene_opaque, over_solid_scenery_the_two_passes_on_the_screen_agree) {
    for (std::int16_t dinosaur = 0; dinosaur < dinosaur_count; ++dinosaur) {
        for (const std::int16_t mode : scale_modes) {
            paint_busy_scenery(false);
            draw_drawing(100, 20, mode, 0, 1, 14, dinosaur_files[dinosaur]);
            draw_drawing(100, 20, mode, 1, 1, 15, dinosaur_files[dinosaur]);
            const screen_image two_passes = screen_copy();
            paint_busy_scenery(false);
            place_in_place(dinosaur, mode);
            EXPECT_EQ(first_difference(two_passes, screen_copy()), "")
                << "dinosaur " << dinosaur << " at scale mode " << mode;
        }
    }
}

TEST_F(scene_opaque, undo_takes_back_every_dinosaur_at_full_size_where_its_band_starts) {
    for (std::int16_t dinosaur = 0; dinosaur < dinosaur_count; ++dinosaur) {
        paint_busy_scenery(true);
        const screen_image scenery = screen_copy();
        place_in_place(dinosaur, 5);
        ASSERT_NE(first_difference(scenery, screen_copy()), "") << "dinosaur " << dinosaur;
        undo_placement();
        EXPECT_EQ(first_difference(scenery, screen_copy()), "")
            << "after UNDO of dinosaur " << dinosaur << " ("
            << dinosaur_sizes[dinosaur][0] << " wide)";
    }
}

}  // namespace
