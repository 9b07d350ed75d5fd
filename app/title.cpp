// The title screen: four dinosaurs and two words of thick red lettering on white while the
// recorded sound plays, then the mouse-driver check.
#include "app/app.h"
#include "app/app_state.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "sound/sound.h"
#include "ui/ui.h"

namespace {

struct title_drawing {
    const char* file_name;
    std::int16_t x, y;
    std::int16_t scale_mode;
    std::int16_t fill_colour;
};
constexpr title_drawing title_drawings[] = {
    {"kpm01.dot", 20, 20, scale_mode_half, purple},
    {"kpm00.dot", 160, 200, scale_mode_full, light_green},
    {"kpm07.dot", 20, 400, scale_mode_half, blue},
    {"kpm06.dot", 400, 30, scale_mode_half, red},
};
constexpr std::int16_t drawing_line_colour = black;

struct title_line {
    char word[12];
    std::int16_t x, y;  // bottom-left corner of the first letter
};
constexpr title_line title_lines[] = {
    {"Vemo's", 50, 200},
    {"Dinosaurs", 90, 350},
};

constexpr std::int16_t lettering_colour = bright_red;
constexpr std::int16_t lettering_scale_numerator = 7;
constexpr std::int16_t lettering_scale_denominator = 2;
// Each letter is drawn this many times across and as many down, one pixel apart: its strokes
// grow 6 pixels thicker to the right and downwards, while it advances by its own width only.
constexpr std::int16_t letter_copies = 7;

constexpr std::int16_t driver_reset = 0;
constexpr std::int16_t driver_installed = -1;

void whiten_screen() {
    setfillstyle(solid_fill, white);
    bar(0, 0, screen_width - 1, screen_height - 1);
}

// A missing file only beeps; the title goes on without it.
void draw_title_drawings() {
    for (const title_drawing& drawing : title_drawings)
        draw_drawing(drawing.x, drawing.y, drawing.scale_mode, drawing_line_colour, with_fills,
                     drawing.fill_colour, drawing.file_name);
}

// The left-and-bottom justification set here is never set back: every later text of the
// program is placed by its bottom-left corner.
void select_lettering_style() {
    setcolor(lettering_colour);
    settextjustify(left_text, bottom_text);
    setusercharsize(lettering_scale_numerator, lettering_scale_denominator,
                    lettering_scale_numerator, lettering_scale_denominator);
    settextstyle(sans_serif_font, horizontal_direction, user_char_size);
}

void draw_thick_letter(std::int16_t x, std::int16_t y, const char* letter) {
    for (std::int16_t dx = 0; dx < letter_copies; ++dx)
        for (std::int16_t dy = 0; dy < letter_copies; ++dy)
            outtextxy(static_cast<std::int16_t>(x + dx), static_cast<std::int16_t>(y + dy), letter);
}

void draw_title_line(const title_line& line) {
    std::int16_t advance = 0;
    for (const char* c = line.word; *c != '\0'; ++c) {
        const char letter[2] = {*c, '\0'};
        draw_thick_letter(static_cast<std::int16_t>(line.x + advance), line.y, letter);
        advance = static_cast<std::int16_t>(advance + textwidth(letter));
    }
}

void check_mouse_driver() {
    mouse_function = driver_reset;
    mouse_call(mouse_function, mouse_buttons, mouse_x, mouse_y);
    if (mouse_function != driver_installed) show_fatal_error(fatal_no_mouse_driver);
}

}  // namespace

void show_title() {
    whiten_screen();
    draw_title_drawings();
    select_lettering_style();
    for (const title_line& line : title_lines) draw_title_line(line);
    play_sample(delay_loop_count);
    check_mouse_driver();
    whiten_screen();
}
