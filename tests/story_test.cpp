// The story editor as a child types: keys against the buffer and the grid on the screen.
#include "story/story.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace {

// The text area of the story window, in screen pixels, and the editor's grid in it.
constexpr int area_left = 10;
constexpr int area_top = 288;
constexpr int area_right = 617;
constexpr int area_bottom = 470;
// 617 − 10 + 1 = 608 pixels wide and 470 − 288 + 1 = 183 high.
constexpr int area_width = area_right - area_left + 1;
constexpr int area_height = area_bottom - area_top + 1;
// 38 cells of 16 pixels fill the 608-pixel width exactly, and 8 lines of 22 pixels fit in 183
// rows: 304 cells, one per byte of a story_capacity of 304.
constexpr int cells_per_line = 38;
constexpr int text_colour = 14;
constexpr int background_colour = 2;
constexpr int around_colour = 5;

// Extended keys are given by their scan codes and ordinary keys by their byte; 8 is Backspace and
// 13 is Enter.
constexpr std::uint8_t home = 71, left = 75, right = 77, end = 79, delete_key = 83;
constexpr std::uint8_t backspace = 8, enter = 13;

int cell_x(int cell) { return 16 * (cell % cells_per_line); }
int cell_baseline(int cell) { return 22 * (cell / cells_per_line + 1); }

// What write_story sets up around the editor, without the window: the text area as viewport,
// its interior colour, the doubled bitmap font justified left and bottom.
void open_text_area() {
    setviewport(0, 0, 639, 479, 1);
    setfillstyle(1, around_colour);
    // The screen outside the text area is left in around_colour; only the area itself gets
    // background_colour.
    bar(0, 0, 639, 479);
    setviewport(area_left, area_top, area_right, area_bottom, 1);
    setfillstyle(1, background_colour);
    bar(0, 0, area_width - 1, area_height - 1);
    settextjustify(0, 0);
    // Font 0 at size 2 with left and bottom justification, so each outtextxy point is a cell's
    // left edge on its baseline.
    settextstyle(0, 0, 2);
}

// -2 when the editor returned, -1 when it is still waiting for a key.
int edit(char* text, std::int16_t capacity = story_capacity) {
    // edit_story gets the area's corners, the buffer and its capacity, and the text and background
    // colours. run_until_idle runs it until it returns or is left waiting for a key.
    return run_until_idle([&] {
        edit_story(area_left, area_top, area_right, area_bottom, text, capacity, text_colour,
                   background_colour, 0, 22);
    });
}

std::vector<std::uint8_t> area_pixels() {
    // Rows go top to bottom, each 608 pixels left to right, so index i is screen pixel (10 + i %
    // 608, 288 + i / 608).
    std::vector<std::uint8_t> pixels;
    for (int y = area_top; y <= area_bottom; ++y)
        for (int x = area_left; x <= area_right; ++x) pixels.push_back(screen_pixel(x, y));
    return pixels;
}

// The text area as the editor must leave it, drawn here cell by cell with plain text calls:
// `text` from the first cell, the cursor line at `cursor_cell` (none for -1). Overwrites the
// screen, so read the editor's screen first.
std::vector<std::uint8_t> expected_area(const std::string& text, int cursor_cell) {
    setviewport(area_left, area_top, area_right, area_bottom, 1);
    setfillstyle(1, background_colour);
    bar(0, 0, area_width - 1, area_height - 1);
    settextjustify(0, 0);
    settextstyle(0, 0, 2);
    setcolor(text_colour);
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        // Each character is drawn alone at its own cell, so the expected picture does not depend
        // on how outtextxy advances across a string.
        const char glyph[2] = {text[static_cast<std::size_t>(i)], '\0'};
        outtextxy(static_cast<std::int16_t>(cell_x(i)), static_cast<std::int16_t>(cell_baseline(i)),
                  glyph);
    }
    if (cursor_cell >= 0) {
        const auto x = static_cast<std::int16_t>(cell_x(cursor_cell));
        const auto y = static_cast<std::int16_t>(cell_baseline(cursor_cell));
        // The line runs from the baseline up 21 pixels, 22 pixels in all: for cell 0 that is rows
        // 1–22, which are screen rows 289–310.
        line(x, y, x, static_cast<std::int16_t>(y - 21));
    }
    return area_pixels();
}

// Compares the editor's text area with the expected drawing and names the first wrong pixel.
void expect_screen_shows(const std::string& text, int cursor_cell, const std::string& what) {
    // The editor's pixels are read first because expected_area draws over them.
    const std::vector<std::uint8_t> actual = area_pixels();
    const std::vector<std::uint8_t> expected = expected_area(text, cursor_cell);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << what << ": screen pixel (" << area_left + i % area_width << ", "
                          << area_top + i / area_width << ") is " << int(actual[i]) << ", expected "
                          << int(expected[i]) << " for \"" << text << "\" with the cursor in cell "
                          << cursor_cell;
            // Only the first mismatch is reported, so one wrong cell does not flood the output.
            return;
        }
    }
}

// strnlen stops at story_capacity, so a buffer with no terminator reads as all of its bytes
// instead of running past its end.
std::string story() { return std::string(story_text, strnlen(story_text, story_capacity)); }

class story_editor : public ::testing::Test {
protected:
    // Each test starts with graphics on, the text area drawn and an empty story.
    void SetUp() override {
        enter_scratch_folder("story", false);
        start_graphics();
        open_text_area();
        set_story("");
    }
};

TEST_F(story_editor, read_key_tells_ordinary_keys_from_extended_ones) {
    script_key('q');
    script_extended_key(home);
    script_key(backspace);
    script_key(0xE0);  // a non-zero first byte is a key of its own, whatever its value
    struct {
        std::uint8_t key;
        std::int16_t is_ordinary;
    } const expected[] = {{'q', 1}, {home, 0}, {backspace, 1}, {0xE0, 1}};
    for (const auto& e : expected) {
        std::uint8_t key = 0;
        std::int16_t is_ordinary = -1;
        // -2 shows read_key returned. is_ordinary starts at -1, so a call that never set it would
        // show up.
        ASSERT_EQ(run_until_idle([&] { read_key(key, is_ordinary); }), -2);
        EXPECT_EQ(key, e.key);
        EXPECT_EQ(is_ordinary, e.is_ordinary) << "key " << int(e.key);
    }
}

TEST_F(story_editor, an_empty_story_shows_the_cursor_in_the_first_cell) {
    EXPECT_EQ(edit(story_text), -1);
    // The cursor line of cell 0 covers screen rows 289–310 in column 10; the checks after the loop
    // show it reaches neither row 288 nor column 11.
    for (int y = area_top + 1; y <= area_top + 22; ++y)
        EXPECT_EQ(screen_pixel(area_left, y), text_colour) << "cursor line at (10, " << y << ")";
    EXPECT_EQ(screen_pixel(area_left, area_top), background_colour) << "above the cursor line";
    EXPECT_EQ(screen_pixel(area_left + 1, area_top + 22), background_colour) << "beside it";
    expect_screen_shows("", 0, "empty story");
}

TEST_F(story_editor, moving_and_deleting_in_an_empty_story_does_nothing) {
    // Home, Left, Right, End and Delete, then Backspace, all in an empty story; the editor is
    // still waiting afterwards.
    for (std::uint8_t key : {home, left, right, end, delete_key}) script_extended_key(key);
    script_key(backspace);
    EXPECT_EQ(edit(story_text), -1);
    EXPECT_EQ(story(), "");
    expect_screen_shows("", 0, "after every move and deletion");
}

// Seven characters leave the cursor in cell 7, just after the last, with the buffer terminated
// right after them.
TEST_F(story_editor, typed_characters_go_into_successive_cells) {
    script_text("T. rex!");
    EXPECT_EQ(edit(story_text), -1);
    EXPECT_EQ(story(), "T. rex!");
    EXPECT_EQ(story_text[7], '\0');
    expect_screen_shows("T. rex!", 7, "typed");
}

TEST_F(story_editor, the_38th_character_moves_the_cursor_to_the_next_line) {
    script_text(letters(38).c_str());
    EXPECT_EQ(edit(story_text), -1);
    expect_screen_shows(letters(38), 38, "38 typed: cursor at the start of line 2");

    // The area and the story are reset for a second run with 39 characters.
    open_text_area();
    set_story("");
    script_text(letters(39).c_str());
    EXPECT_EQ(edit(story_text), -1);
    EXPECT_EQ(story(), letters(39));
    expect_screen_shows(letters(39), 39, "the 39th goes to line 2");
}

TEST_F(story_editor, enter_ends_the_edit_and_removes_the_cursor_line) {
    script_text("Hi");
    script_key(enter);
    // Keys after Enter are never read into the story.
    script_text("ignored");
    EXPECT_EQ(edit(story_text), -2);
    EXPECT_EQ(story(), "Hi");
    expect_screen_shows("Hi", -1, "after Enter");
}

TEST_F(story_editor, the_303rd_character_ends_the_edit_at_once) {
    // 303 characters plus the terminator fill the 304-byte buffer. The edit ends on the 303rd key,
    // so "xyz" is not read and no cursor line is left.
    script_text(letters(303).c_str());
    script_text("xyz");
    EXPECT_EQ(edit(story_text), -2);
    EXPECT_EQ(story(), letters(303));
    EXPECT_EQ(story_text[303], '\0');
    expect_screen_shows(letters(303), -1, "full: no cursor line in the last cell");
}

// One keystroke: an ordinary key's byte, or an extended key's scan code.
struct keystroke {
    // A byte of 0 marks an extended key, whose scan code is sent instead.
    std::uint8_t byte, scan_code;
};
constexpr keystroke press(std::uint8_t byte) { return {byte, 0}; }
constexpr keystroke press_extended(std::uint8_t scan_code) { return {0, scan_code}; }

void script_keystrokes(const std::vector<keystroke>& keys) {
    for (const keystroke& key : keys) {
        if (key.byte != 0) script_key(key.byte);
        else script_extended_key(key.scan_code);
    }
}

TEST_F(story_editor, keys_edit_the_story_and_its_cells) {
    const std::string line = letters(38, 'A');
    struct edit_case {
        const char* what;
        std::string story;
        std::vector<keystroke> keys;
        std::string result;
        int cursor_cell;
    };
    const edit_case cases[] = {
        {"backspace at the start of line 2 takes the last character of line 1", line + "Z",
         {press_extended(end), press_extended(left), press(backspace)}, line.substr(0, 37) + "Z", 37},
        {"backspace after a full line's last character blanks its cell", line,
         {press_extended(end), press(backspace)}, line.substr(0, 37), 37},
        {"backspace before the first character does nothing", "Egg", {press(backspace)}, "Egg", 0},
        {"delete after the last character does nothing", "Egg",
         {press_extended(end), press_extended(delete_key)}, "Egg", 3},
        {"delete on the last character removes it from the buffer and the screen", "Eggs",
         {press_extended(end), press_extended(left), press_extended(delete_key)}, "Egg", 3},
        {"typing at the front inserts before the old text", "roar",
         {press('B'), press('i'), press('g'), press(' ')}, "Big roar", 4},
        {"home goes to the story's start, not the line's, and end after its last character",
         "Once upon a time a green dinosaur ate leaves",
         {press_extended(end), press('!'), press_extended(home), press('>')},
         ">Once upon a time a green dinosaur ate leaves!", 1},
    };
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.what);
        open_text_area();
        set_story(c.story);
        script_keystrokes(c.keys);
        EXPECT_EQ(edit(story_text), -1);
        EXPECT_EQ(story(), c.result);
        expect_screen_shows(c.result, c.cursor_cell, c.what);
        // A reset host and fresh graphics, so the next case does not inherit this case's screen or
        // state.
        headless_reset();
        start_graphics();
    }
}

TEST_F(story_editor, inserting_pushes_a_full_lines_last_character_down_and_delete_pulls_it_back) {
    const std::string text = letters(38, 'A') + "xy";
    set_story(text);
    for (int i = 0; i < 5; ++i) script_extended_key(right);
    script_key('*');
    // The checkpoint runs when the editor next waits for a key, after '*' and before Left.
    script_checkpoint([&] {
        const std::string pushed = text.substr(0, 5) + "*" + text.substr(5);
        EXPECT_EQ(story(), pushed);
        expect_screen_shows(pushed, 6, "after the insertion");
        // The check drew over the screen: put the editor's picture back for what follows.
        expected_area(pushed, 6);
    });
    script_extended_key(left);
    script_extended_key(delete_key);
    EXPECT_EQ(edit(story_text), -1);
    EXPECT_EQ(story(), text);
    expect_screen_shows(text, 5, "after the deletion: the cell after the new end is blank");
}

TEST_F(story_editor, left_and_right_move_across_line_ends) {
    const std::string text = letters(40, 'A');
    set_story(text);
    for (int i = 0; i < 39; ++i) script_extended_key(right);
    script_extended_key(left);
    script_extended_key(left);
    script_key('+');  // the cursor goes on to line 2, over the character pushed there
    script_extended_key(right);
    EXPECT_EQ(edit(story_text), -1);
    const std::string changed = text.substr(0, 37) + "+" + text.substr(37);
    EXPECT_EQ(story(), changed);
    expect_screen_shows(changed, 39, "typed into the last cell of line 1, then moved on");
}

TEST_F(story_editor, keys_without_a_meaning_here_change_nothing) {
    struct key_case {
        const char* what;
        std::uint8_t key;
        bool extended;
    };
    const key_case cases[] = {
        {"Up", 72, true},        {"Down", 80, true},   {"Page Up", 73, true},
        {"Page Down", 81, true}, {"Insert", 82, true}, {"F1", 59, true},
        {"Tab", 9, false},       {"Esc", 27, false},   {"DEL 127", 127, false},
        {"128", 128, false},     {"255", 255, false},  {"Ctrl-A", 1, false},
    };
    for (const key_case& c : cases) {
        open_text_area();
        set_story("Rex");
        std::vector<std::uint8_t> before;
        script_extended_key(right);
        // The checkpoint after Right captures the screen with the cursor at cell 1, so the
        // comparison afterwards measures only the key under test.
        script_checkpoint([&] { before = area_pixels(); });
        if (c.extended) {
            script_extended_key(c.key);
        } else {
            script_key(c.key);
        }
        EXPECT_EQ(edit(story_text), -1) << c.what;
        EXPECT_EQ(story(), "Rex") << c.what;
        EXPECT_TRUE(area_pixels() == before) << c.what << " changed the screen";
        headless_reset();
        start_graphics();
    }
}

TEST_F(story_editor, right_or_end_at_once_leaves_the_first_character_whole) {
    // 'M' reaches the left column of its cell, right under the cursor line.
    open_text_area();
    // The picture of "M" alone must have text-coloured pixels in column 10, rows 289–310;
    // otherwise a lost cursor line could not be told from a redrawn glyph.
    expected_area("M", -1);
    bool column_inked = false;
    for (int y = area_top + 1; y <= area_top + 22; ++y)
        column_inked = column_inked || screen_pixel(area_left, y) == text_colour;
    ASSERT_TRUE(column_inked) << "the fixture needs a glyph in the cell's left column";

    // Right leaves the cursor at cell 1 and End at cell 3. Both move it off cell 0, where the 'M'
    // must be redrawn in full where the cursor line stood.
    for (std::uint8_t key : {right, end}) {
        open_text_area();
        set_story("Mum");
        script_extended_key(key);
        EXPECT_EQ(edit(story_text), -1);
        expect_screen_shows("Mum", key == right ? 1 : 3, key == right ? "Right" : "End");
    }
}

TEST_F(story_editor, a_full_story_at_the_start_ends_on_any_key_but_delete) {
    const std::string full = letters(303, 'A');
    struct key_case {
        const char* what;
        std::uint8_t key;
        bool extended;
        int cursor_cell_after;
    };
    // With all 303 characters in place, each listed key ends the edit and "more" is never read;
    // the story and screen stay as they were, with no cursor line.
    const key_case cases[] = {
        {"a letter", 'z', false, 0}, {"Backspace", backspace, false, 0},
        {"Enter", enter, false, 0},  {"Esc", 27, false, 0},
        {"Home", home, true, 0},     {"Left", left, true, 0},
        {"Right", right, true, 1},   {"End", end, true, 303},
        {"Up", 72, true, 0},
    };
    for (const key_case& c : cases) {
        // Graphics start afresh in each case, because the previous case ended with the editor
        // returned.
        start_graphics();
        open_text_area();
        set_story(full);
        if (c.extended) {
            script_extended_key(c.key);
        } else {
            script_key(c.key);
        }
        script_text("more");
        EXPECT_EQ(edit(story_text), -2) << c.what << " ends the edit";
        EXPECT_EQ(story(), full) << c.what;
        expect_screen_shows(full, -1, c.what);
    }
}

TEST_F(story_editor, delete_in_a_full_story_lets_editing_go_on) {
    const std::string full = letters(303, 'A');
    set_story(full);
    // Delete removes the first A, leaving 302 characters; End and "!" make 303 again, with "!"
    // last.
    script_extended_key(delete_key);
    script_extended_key(end);
    script_key('!');
    script_key(enter);
    EXPECT_EQ(edit(story_text), -2);
    EXPECT_EQ(story(), full.substr(1) + "!");
}

TEST_F(story_editor, a_story_without_a_terminator_is_read_as_303_characters) {
    // A buffer of its own, exactly 304 bytes, so that the address sanitizer sees any read past it.
    auto text = std::make_unique<char[]>(story_capacity);
    const std::string bytes = letters(story_capacity, 'a');
    std::memcpy(text.get(), bytes.data(), story_capacity);

    // A story read as full ends the edit on End, and no terminator is written into the buffer.
    script_extended_key(end);
    EXPECT_EQ(edit(text.get()), -2) << "full: End ends the edit";
    EXPECT_EQ(std::memcmp(text.get(), bytes.data(), story_capacity), 0) << "nothing written";
    save_screenshot("story_full_grid");
    expect_screen_shows(bytes.substr(0, 303), -1, "the 304th byte is not shown");

    start_graphics();
    open_text_area();
    // Delete drops the first byte; the 'Z' inserted at cell 0 makes 303 characters, which ends the
    // edit with a terminator in byte 303.
    script_extended_key(delete_key);
    script_key('Z');
    EXPECT_EQ(edit(text.get()), -2) << "the insertion fills it again";
    EXPECT_EQ(std::string(text.get(), 303), "Z" + bytes.substr(1, 302));
    EXPECT_EQ(text[303], '\0') << "the story got its terminator";
    expect_screen_shows("Z" + bytes.substr(1, 302), -1, "after Delete and Z");
}

TEST_F(story_editor, a_story_terminated_only_in_its_last_byte_is_full) {
    // 303 characters put the terminator in byte 303, the last, so the story is already full and
    // 'x' ends the edit.
    const std::string full = letters(303, 'k');
    set_story(full);
    script_key('x');
    EXPECT_EQ(edit(story_text), -2);
    EXPECT_EQ(story(), full);
}

TEST_F(story_editor, draw_text_run_stops_at_its_limit_and_blanks_the_next_cell) {
    // Colour 9 marks the pixels the run must overwrite and the pixels it must leave alone.
    setfillstyle(1, 9);
    bar(0, 0, area_width - 1, area_height - 1);     // a colour the run must not leave in its cells
    const char text[] = {'a', 'b', 'c', 'd', 'e'};  // no terminator
    // a, b, c in the last three cells of line 1; the blank cell starts line 2.
    draw_text_run(0, 607, 560, 22, text, text_colour, background_colour, 3);
    EXPECT_EQ(getx(), 0) << "the position stays on the blank cell";
    EXPECT_EQ(gety(), 44);
    const std::vector<std::uint8_t> run = area_pixels();
    auto pixel = [&](int x, int y) {
        return int(run[static_cast<std::size_t>(y * area_width + x)]);
    };
    int inked = 0;
    // Rows 1–22 at x 560–607: every pixel of the three cells is redrawn in either the background
    // or the text colour.
    for (int y = 1; y <= 22; ++y) {
        for (int x = 560; x <= 607; ++x) {
            ASSERT_NE(pixel(x, y), 9) << "cell pixel (" << x << ", " << y << ") not blanked";
            inked += pixel(x, y) == text_colour;
        }
    }
    EXPECT_GT(inked, 0) << "a, b, c are drawn";
    for (int y = 23; y <= 44; ++y)
        for (int x = 0; x <= 15; ++x)
            ASSERT_EQ(pixel(x, y), background_colour)
                << "blank cell pixel (" << x << ", " << y << ")";
    EXPECT_EQ(pixel(16, 30), 9) << "the run stops after its one blank cell";
    EXPECT_EQ(pixel(559, 10), 9) << "nothing before the first cell";
}

TEST_F(story_editor, draw_text_run_leaves_the_position_on_the_next_line_after_a_last_cell) {
    const std::string text = letters(37);
    draw_text_run(0, 607, 0, 22, text.c_str(), text_colour, background_colour, 300);
    EXPECT_EQ(getx(), 0) << "the blank cell was the last of line 1";
    EXPECT_EQ(gety(), 44);
    expect_screen_shows(text, -1, "37 characters");
}

class story_command : public ::testing::Test {
protected:
    // A colour-15 screen with a colour-11 block where the window will open, so the restore is
    // checked over more than one colour. The mouse cursor is shown, and the level is expected back
    // at 0 once the window closes.
    void SetUp() override {
        enter_scratch_folder("story_command", false);
        start_graphics();
        setfillstyle(1, 15);
        bar(0, 0, 639, 479);
        setfillstyle(1, 11);
        bar(100, 300, 300, 400);  // something of the canvas under the window
        set_story("");
        mouse_show();
    }
};

TEST_F(story_command, the_window_opens_over_the_lower_screen_and_closes_again) {
    // The screen before the window opens, compared with the screen after it closes.
    const screen_image before = screen_copy();
    set_story("Rawr");
    script_extended_key(end);
    script_text(" said Rex");
    // Runs while the editor waits after " said Rex": the border is colour 6 at (1, 300), the
    // interior is colour 2, and the text starts at the story's beginning with the cursor at cell
    // 13.
    script_checkpoint([] {
        save_screenshot("story_window");
        EXPECT_EQ(screen_pixel(1, 300), 6) << "the window's border";
        EXPECT_EQ(screen_pixel(5, 300), 2) << "its interior";
        expect_screen_shows("Rawr said Rex", 13, "in the window");
    });
    script_key(enter);
    EXPECT_EQ(run_until_idle([] { write_story(); }), -2);
    EXPECT_EQ(story(), "Rawr said Rex");
    EXPECT_EQ(first_difference(before, screen_copy()), "") << "not restored";
    EXPECT_EQ(mouse_cursor_level(), 0);
    EXPECT_EQ(heap_blocks_in_use(), 0u);
    // The viewport is back to the whole screen once the window closes.
    EXPECT_EQ(viewport_corners(), whole_screen_corners);
}

TEST_F(story_command, typing_a_full_story_closes_the_window) {
    // The 303rd character closes the window without an Enter.
    script_text(letters(303, 'A').c_str());
    EXPECT_EQ(run_until_idle([] { write_story(); }), -2);
    EXPECT_EQ(story(), letters(303, 'A'));
    EXPECT_EQ(mouse_cursor_level(), 0);
}

TEST_F(story_command, a_loaded_story_without_terminator_opens_full) {
    // All 304 bytes are 'w' with no terminator, so the window opens on a full story; Right ends
    // it, and no byte, the last included, is changed.
    std::memset(story_text, 'w', story_capacity);
    script_extended_key(right);
    EXPECT_EQ(run_until_idle([] { write_story(); }), -2);
    for (int i = 0; i < story_capacity; ++i)
        ASSERT_EQ(story_text[i], 'w') << "byte " << i << " changed";
}

}  // namespace
