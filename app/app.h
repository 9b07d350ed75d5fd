// The application shell: start-up, the click loop and the pieces they call.
#pragma once

#include <cstdint>

// The whole life of the program: start-up, then one command or canvas fill per click, for ever.
// Ends only through machine_exit (0 after STOP, 1 after a fatal error).
[[noreturn]] void program_main();

// The canvas fill: floods the region around (mouse_x, mouse_y), bounded by colour 1, with the
// current fill. Called for a click on the canvas while a scene is there.
void fill_region();
// STOP: back to text mode, exit status 0. Nothing is saved.
[[noreturn]] void stop_program();

// Brings up the 640 x 480 16-colour VGA screen, or ends the program (status 1) with an
// explanation on the text console.
void init_graphics();
// Gives the 16 colour numbers the program's colours.
void load_palette();
// A red-framed window with the message of `kind` (2: no mouse driver), a key wait, text mode,
// exit status 1.
[[noreturn]] void show_fatal_error(std::int16_t kind);
// The title screen with its sound; returns with a mouse driver present, the screen all white
// and the cursor hidden (just reset).
void show_title();
// Paints the toolbar column once; its cursor hides and shows balance.
void draw_toolbar();
// Runs the command of button `button` (0..toolbar_button_count - 1) to its end.
void run_toolbar_command(int button);

// The toolbar's buttons, numbered from the top: ANIMAL, COLOR, STORY, ERASE, SAVE, PRINT, UNDO,
// STOP. Button i covers x toolbar_button_left..right and y toolbar_button_top(i)..
// toolbar_button_top(i) + toolbar_button_height, all inclusive: the rectangles draw_toolbar
// draws are the zones the click loop tests.
constexpr int toolbar_button_count = 8;
constexpr std::int16_t toolbar_button_left = 10;
constexpr std::int16_t toolbar_button_right = 69;
constexpr std::int16_t toolbar_button_height = 48;
constexpr std::int16_t toolbar_button_top(int button) {
    return static_cast<std::int16_t>(12 + 58 * button);
}

// show_fatal_error's kind for a missing mouse driver.
constexpr std::int16_t fatal_no_mouse_driver = 2;

// One row of the palette: the DAC entry a colour number selects and its 6-bit intensities.
struct palette_row {
    std::uint8_t dac_entry, red, green, blue;
};
extern const palette_row palette_table[16];
