// The Yes/No and Save/Load dialogs (their pictures, exact hit tests and clean exit) and ERASE.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace {

// The inner origin of a dialog at (210, 111).
constexpr int inner_x = 218;
// The inner origin is the dialog corner plus (8, 5). For example, the Yes centre at inner (72, 60)
// is at screen (290, 176).
constexpr int inner_y = 116;

// The program's screen with a picture on the canvas under where the dialogs open, the cursor
// shown, as the click loop has it.
void prepare_screen() {
    start_white_screen();
    draw_toolbar();
    setcolor(1);
    rectangle(80, 0, 639, 479);
    // Twelve bars in colours 2 through 13 fill the area under the dialogs. A dialog that fails to
    // restore any pixel of them then shows up in first_difference.
    for (std::int16_t i = 0; i < 12; ++i) {
        setfillstyle(1, static_cast<std::int16_t>(2 + i));
        bar(static_cast<std::int16_t>(150 + 31 * i), static_cast<std::int16_t>(90 + 13 * i),
            static_cast<std::int16_t>(190 + 31 * i), static_cast<std::int16_t>(300 - 7 * i));
    }
    // The tests that follow expect mouse_cursor_level() to be 0 once a dialog has returned, which
    // is the level this call leaves.
    mouse_show();
}

class dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("dialogs");
        prepare_screen();
    }
};

struct dialog_result {
    // run_until_idle reports -2 when the call returned and -1 when it was left waiting for more
    // input.
    int status;  // -2 returned, -1 still waiting for a click
    std::int16_t answer;
};

dialog_result run_yes_no() {
    // 99 is not an answer either dialog gives, so an unchanged 99 means the answer was never
    // assigned.
    dialog_result result{0, 99};
    result.status =
        run_until_idle([&] { result.answer = ask_yes_no(210, 111, " Erase - Yes or No "); });
    return result;
}

dialog_result run_save_or_load() {
    dialog_result result{0, 99};
    result.status =
        run_until_idle([&] { result.answer = ask_save_or_load(210, 111, " Save or Load "); });
    return result;
}

// 2 is none of the answers 1, 0 or -1, so it can mark the cases where the dialog should ignore the
// click.
constexpr int still_waiting = 2;

// The dialog gave `answer`, or, for still_waiting, let the click go and waits on.
void expect_answer(const dialog_result& result, int answer, const std::string& where) {
    if (answer == still_waiting) {
        EXPECT_EQ(result.status, -1) << where << " should be ignored";
        return;
    }
    EXPECT_EQ(result.status, -2) << where;
    EXPECT_EQ(result.answer, answer) << where;
}

struct click_case {
    int u, v;  // inner coordinates of the click
    int answer;
};

// A click counts only when its squared distance from a face centre is below 35 squared. For
// example, (21, 27) gives 441 + 729 = 1170, under 1225, and counts. (21, 28) gives 441 + 784 =
// 1225, exactly 35 squared, and is ignored.
TEST_F(dialogs, yes_no_counts_a_click_strictly_inside_a_face) {
    const click_case cases[] = {
        {72, 60, 1},                 // the Yes centre
        {106, 60, 1},                // 34 to the right
        {107, 60, still_waiting},    // exactly 35: off the face
        {38, 60, 1},                 // 34 to the left
        {37, 60, still_waiting},     // 35 to the left
        {72, 26, 1},                 // 34 up
        {72, 25, still_waiting},     // 35 up
        {51, 33, 1},                 // 21 and 27 away
        {51, 32, still_waiting},     // 21 and 28 away: exactly 35
        {62, 50, 1},                 // the left eye
        {82, 50, 1},                 // the right eye
        {72, 82, 1},                 // the smile
        {212, 60, 0},                // the No centre
        {246, 60, 0},                // 34 to the right
        {247, 60, still_waiting},    // 35 to the right
        {178, 60, 0},                // 34 to the left
        {177, 60, still_waiting},    // 35 to the left
        {212, 95, still_waiting},    // 35 down
        {212, 70, 0},                // the frown
        {142, 60, still_waiting},    // between the faces
        {67, 115, still_waiting},    // the word "Yes"
        {-8, -5, still_waiting},     // the window's corner
        {-213, -111, still_waiting}, // far outside the window
        {400, 300, still_waiting},   // far outside the other way
    };
    for (const click_case& c : cases) {
        // Each case starts from a fresh screen, because the case before it may have left its
        // dialog open or drawn.
        prepare_screen();
        script_click(static_cast<std::int16_t>(inner_x + c.u),
                     static_cast<std::int16_t>(inner_y + c.v));
        const dialog_result result = run_yes_no();
        const std::string where =
            "inner (" + std::to_string(c.u) + "," + std::to_string(c.v) + ")";
        expect_answer(result, c.answer, where);
        // The dialog leaves the clicked position in mouse_x and mouse_y relative to the inner
        // origin, even when it ignores the click.
        EXPECT_EQ(mouse_x, c.u) << where << ": the click is left in inner coordinates";
        EXPECT_EQ(mouse_y, c.v) << where;
        // The single scripted click should give exactly one tick, whether or not it hit a face.
        EXPECT_EQ(headless_tones().size(), 1u) << where << ": one tick";
    }
}

TEST_F(dialogs, yes_no_measures_clicks_from_the_inner_origin_of_its_one_position) {
    // Opened elsewhere, the faces are still looked for where the dialog at (210, 111) has them.
    script_click(20 + 8 + 72, 300 + 5 + 60);  // the Yes face as drawn at (20, 300): ignored
    script_click(290, 176);
    dialog_result result{0, 99};
    result.status = run_until_idle([&] { result.answer = ask_yes_no(20, 300, " Q "); });
    EXPECT_EQ(result.status, -2);
    EXPECT_EQ(result.answer, 1);
    EXPECT_EQ(headless_tones().size(), 2u);
    EXPECT_EQ(mouse_x, 72);
    EXPECT_EQ(mouse_y, 60);
}

// Clicks outside the window, on its corner and on its title tab neither cancel nor answer. Only
// the No face ends the dialog, and all five clicks tick.
TEST_F(dialogs, yes_no_cannot_be_cancelled_and_ticks_every_click) {
    script_click(209, 176);  // outside the window
    script_click(210, 111);  // its corner
    script_click(320, 120);  // its title tab
    script_click(360, 176);  // between the faces
    script_click(430, 176);  // No
    const dialog_result result = run_yes_no();
    EXPECT_EQ(result.status, -2);
    EXPECT_EQ(result.answer, 0);
    ASSERT_EQ(headless_tones().size(), 5u);
    for (const recorded_tone& tick : headless_tones()) {
        EXPECT_EQ(tick.frequency, 1200u);
        // Each tick is 1200 Hz for 10000 microseconds, that is 10 ms.
        EXPECT_EQ(tick.end_microseconds - tick.start_microseconds, 10000u);
    }
}

TEST_F(dialogs, yes_no_restores_the_screen_and_the_cursor) {
    const screen_image before = screen_copy();
    // Counting heap blocks before and after catches a buffer the dialog allocates and does not
    // free.
    const std::size_t blocks = heap_blocks_in_use();
    script_click(290, 176);
    ASSERT_EQ(run_yes_no().answer, 1);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
    EXPECT_EQ(mouse_cursor_level(), 0);
    EXPECT_EQ(heap_blocks_in_use(), blocks);
    // The dialog must also leave the viewport covering the whole screen.
    EXPECT_EQ(viewport_corners(), whole_screen_corners);
}

struct expected_pixel {
    const char* what;
    int x, y;  // screen
    std::uint8_t colour;
};

void expect_pixels(const std::vector<expected_pixel>& pixels) {
    for (const expected_pixel& p : pixels)
        EXPECT_EQ(screen_pixel(p.x, p.y), p.colour) << p.what << " (" << p.x << "," << p.y << ")";
}

// Every pixel of the box that is not the background shows the label's colour, and some do.
void expect_label(const char* text, int x, int y, std::uint8_t colour) {
    // Labels use the 8 x 8 font at size 1: 8 pixels per character, in the rows y - 7 through y.
    // The background checked against is white, colour 15.
    const int width = 8 * static_cast<int>(std::strlen(text));
    int set = 0;
    for (int row = y - 7; row <= y; ++row)
        for (int column = x; column < x + width; ++column) {
            const std::uint8_t pixel = screen_pixel(column, row);
            EXPECT_TRUE(pixel == 15 || pixel == colour)
                << text << " pixel (" << column << "," << row << ")";
            set += pixel == colour;
        }
    EXPECT_GT(set, 0) << text;
}

TEST_F(dialogs, yes_no_shows_a_smiling_yes_and_a_frowning_no) {
    script_checkpoint([] {
        save_screenshot("dialog_yes_no");
        // The window frame is colour 12 and the face fill colour 14. The Yes face has its rim,
        // eyes and smile in 7, and the No face has them in 12. The smile sits below the face
        // centre and the frown above the No mouth row.
        expect_pixels({
            {"window corner", 210, 111, 12},
            {"window edge", 509, 252, 12},
            {"interior between the faces", 360, 176, 15},
            {"Yes face", 290, 176, 14},
            {"Yes rim", 325, 176, 7},
            {"Yes rim left", 255, 176, 7},
            {"Yes left eye", 280, 166, 7},
            {"Yes right eye", 300, 166, 7},
            {"Yes smile", 290, 198, 7},
            {"Yes above the smile", 290, 188, 14},
            {"No face", 430, 176, 14},
            {"No rim", 465, 176, 12},
            {"No left eye", 420, 166, 12},
            {"No frown", 430, 188, 12},
            {"No below the frown", 430, 198, 14},
            {"outside the Yes rim", 326, 176, 15},
        });
        expect_label("Yes", inner_x + 62, inner_y + 115, 7);
        expect_label("No", inner_x + 207, inner_y + 115, 12);
    });
    script_click(290, 176);
    EXPECT_EQ(run_yes_no().answer, 1);
}

TEST_F(dialogs, a_face_stays_inside_its_circle_and_leaves_the_cursor_alone) {
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    // Both faces are drawn at the same spot, the frown over the smile, so each pass checks the
    // full circle again.
    for (const std::int16_t smiling : {1, 0}) {
        draw_face_button(300, 200, smiling, 7, 14);
        EXPECT_EQ(mouse_cursor_level(), 0);
        int face = 0;
        for (int y = 150; y <= 250; ++y)
            for (int x = 250; x <= 350; ++x) {
                const int dx = x - 300;
                const int dy = y - 200;
                const std::uint8_t pixel = screen_pixel(x, y);
                // Outside radius 36 every pixel must stay white, and inside radius 34 only rim or
                // face colours may show. The ring between 34 and 36 is left unchecked for the
                // rim's rasterisation.
                if (dx * dx + dy * dy > 36 * 36) {
                    ASSERT_EQ(pixel, 15) << "outside the face (" << x << "," << y << ")";
                } else if (dx * dx + dy * dy < 34 * 34) {
                    ASSERT_TRUE(pixel == 7 || pixel == 14)
                        << "inside the face (" << x << "," << y << ")";
                    face += pixel == 14;
                }
            }
        // A disc of radius 34 covers about 3632 pixels, so at least 2500 in the face colour means
        // it is filled, not just outlined.
        EXPECT_GT(face, 2500) << "filled with the face colour, smiling " << smiling;
    }
}

TEST_F(dialogs, save_or_load_answers_by_box_and_cancels_only_outside_the_window) {
    struct screen_click {
        int x, y;
        int answer;
    };
    // The Save box spans inner x 25..102 and the Load box inner x 175..252, both over inner y
    // 20..102. The window covers screen x 210..509 and y 111..252. Clicks on the window but
    // outside a box wait, and clicks one pixel past the window cancel with -1.
    const screen_click cases[] = {
        // The Save box's corners and just beyond them.
        {inner_x + 25, inner_y + 20, 1},   {inner_x + 102, inner_y + 20, 1},
        {inner_x + 25, inner_y + 102, 1},  {inner_x + 102, inner_y + 102, 1},
        {inner_x + 24, inner_y + 60, still_waiting}, {inner_x + 103, inner_y + 60, still_waiting},
        {inner_x + 60, inner_y + 19, still_waiting}, {inner_x + 60, inner_y + 103, still_waiting},
        // The Load box.
        {inner_x + 175, inner_y + 20, 0},  {inner_x + 252, inner_y + 102, 0},
        {inner_x + 174, inner_y + 60, still_waiting}, {inner_x + 253, inner_y + 60, still_waiting},
        // The labels, the border and the title tab.
        {inner_x + 60, inner_y + 115, still_waiting}, {inner_x + 210, inner_y + 115, still_waiting},
        {210, 111, still_waiting}, {509, 252, still_waiting}, {210, 200, still_waiting},
        {509, 200, still_waiting}, {300, 111, still_waiting}, {300, 252, still_waiting},
        {360, 118, still_waiting},
        // One pixel outside, and far away.
        {209, 150, -1}, {510, 150, -1}, {300, 110, -1}, {300, 253, -1}, {5, 5, -1},
        {639, 479, -1},
    };
    for (const screen_click& c : cases) {
        prepare_screen();
        script_click(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
        const dialog_result result = run_save_or_load();
        const std::string where =
            "screen (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
        expect_answer(result, c.answer, where);
        // Even a cancelling click far away, such as (5, 5), is left as inner (-213, -111).
        EXPECT_EQ(mouse_x, c.x - inner_x) << where << ": the click is left in inner coordinates";
        EXPECT_EQ(mouse_y, c.y - inner_y) << where;
    }
}

TEST_F(dialogs, save_or_load_restores_the_screen_after_a_cancel_and_after_an_answer) {
    const screen_image before = screen_copy();
    const std::size_t blocks = heap_blocks_in_use();
    // (510, 150) is one pixel right of the window and cancels. (260, 160) is inner (42, 44),
    // inside the Save box, and answers 1. The screen must come back the same either way.
    for (const auto& click : {std::pair{510, 150}, std::pair{260, 160}}) {
        script_click(static_cast<std::int16_t>(click.first),
                     static_cast<std::int16_t>(click.second));
        const dialog_result result = run_save_or_load();
        EXPECT_EQ(result.status, -2);
        EXPECT_EQ(first_difference(before, screen_copy()), "") << "answer " << result.answer;
        EXPECT_EQ(mouse_cursor_level(), 0);
        EXPECT_EQ(heap_blocks_in_use(), blocks);
    }
}

TEST_F(dialogs, save_or_load_shows_an_arrow_into_one_box_and_out_of_the_other) {
    script_checkpoint([] {
        save_screenshot("dialog_save_load");
        const int save_x = inner_x + 25;
        const int load_x = inner_x + 175;
        const int top = inner_y + 20;
        expect_pixels({
            {"window corner", 210, 111, 12},
            {"Save back panel corner", save_x + 23, top + 11, 1},
            {"Save back panel", save_x + 25, top + 14, 0},
            {"Save open top", save_x + 25, top + 35, 0},
            {"Save front-left face", save_x + 2, top + 43, 6},
            {"Save front-right face", save_x + 70, top + 65, 6},
            {"Save box bottom corner", save_x + 54, top + 82, 1},
            {"Save shaft from the top", save_x + 48, top + 1, 6},
            {"Save shaft", save_x + 48, top + 20, 6},
            {"Save head", save_x + 48, top + 40, 6},
            {"Save head tip", save_x + 48, top + 51, 6},
            {"Save below the tip", save_x + 48, top + 55, 0},
            {"Load back panel", load_x + 25, top + 14, 0},
            {"Load front-left face", load_x + 2, top + 43, 12},
            {"Load front-right face", load_x + 70, top + 65, 12},
            {"Load tip", load_x + 48, top + 1, 12},
            {"Load head", load_x + 48, top + 12, 12},
            {"Load shaft", load_x + 48, top + 40, 12},
            {"Load below the shaft", load_x + 48, top + 55, 0},
            {"Load back panel beside the shaft", load_x + 60, top + 35, 0},
        });
        expect_label("Save", inner_x + 50, inner_y + 120, 6);
        expect_label("Load", inner_x + 200, inner_y + 120, 12);
    });
    // (300, 110) is one row above the window, so the dialog cancels once the checkpoint has looked
    // at the picture.
    script_click(300, 110);
    EXPECT_EQ(run_save_or_load().answer, -1);
}

TEST_F(dialogs, a_box_picture_leaves_the_side_colour_for_its_label) {
    mouse_hide();
    // The last argument is the side colour, and the call must leave it as the current colour for
    // the label drawn next.
    draw_save_load_icon(300, 300, 1, 1, 0, 9);
    EXPECT_EQ(getcolor(), 9);
    draw_save_load_icon(400, 300, 0, 1, 0, 4);
    EXPECT_EQ(getcolor(), 4);
    mouse_show();
}

// The state ERASE works on, with a story whose buffer holds more after its terminator.
void set_up_picture_state() {
    scene_present = 1;
    undo_valid = 1;
    undo_x = 123;
    undo_y = 45;
    fill_colour = 7;
    fill_patterned = 1;
    // The whole buffer is filled with 'Q' first, so the bytes beyond the story's terminator are
    // known values that ERASE must leave alone.
    std::memset(story_text, 'Q', sizeof story_text);
    std::strcpy(story_text, "Rex ate a leaf");
    // This terminator at story_max_length holds even when the story itself is shorter.
    story_text[story_max_length] = '\0';
}

TEST_F(dialogs, erase_answered_yes_whitens_the_canvas_and_forgets_scene_story_and_undo) {
    set_up_picture_state();
    const screen_image before = screen_copy();
    const std::size_t blocks = heap_blocks_in_use();
    // erase_picture opens the Yes/No dialog, and the click on the Yes face answers it.
    script_click(290, 176);
    EXPECT_EQ(run_until_idle([] { erase_picture(); }), -2);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const std::uint8_t expected =
                x >= 80 ? 15 : pixel_of(before, x, y);
            ASSERT_EQ(screen_pixel(x, y), expected) << "pixel (" << x << "," << y << ")";
        }
    EXPECT_EQ(scene_present, 0);
    EXPECT_EQ(undo_valid, 0);
    EXPECT_EQ(story_text[0], '\0');
    // "Rex ate a leaf" has 14 characters, so ERASE puts a NUL at byte 0, spaces over bytes 1..13,
    // and leaves the NUL at byte 14 and everything after it.
    for (int i = 1; i < 14; ++i) EXPECT_EQ(story_text[i], ' ') << "story byte " << i;
    EXPECT_EQ(story_text[14], '\0') << "the old terminator";
    EXPECT_EQ(story_text[15], 'Q') << "bytes after the old terminator stay";
    // ERASE clears only the undo flag. The fill settings and the undo position keep their values.
    EXPECT_EQ(fill_colour, 7);
    EXPECT_EQ(fill_patterned, 1);
    EXPECT_EQ(undo_x, 123);
    EXPECT_EQ(undo_y, 45);
    EXPECT_EQ(mouse_cursor_level(), 0);
    EXPECT_EQ(heap_blocks_in_use(), blocks);
}

TEST_F(dialogs, erase_answered_no_changes_nothing) {
    set_up_picture_state();
    // The copy spans the whole buffer, so the comparison also covers the bytes past the
    // terminator.
    char story_before[story_capacity];
    std::memcpy(story_before, story_text, sizeof story_before);
    const screen_image before = screen_copy();
    script_click(430, 176);
    EXPECT_EQ(run_until_idle([] { erase_picture(); }), -2);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
    EXPECT_EQ(std::memcmp(story_before, story_text, sizeof story_before), 0);
    EXPECT_EQ(scene_present, 1);
    EXPECT_EQ(undo_valid, 1);
    EXPECT_EQ(fill_colour, 7);
    EXPECT_EQ(fill_patterned, 1);
    EXPECT_EQ(mouse_cursor_level(), 0);
}

}  // namespace
