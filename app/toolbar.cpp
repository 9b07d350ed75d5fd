// The toolbar column: eight raised buttons, each with a picture and a label. Drawn once; the
// windows that later cover it keep and restore what lies under them.
#include <iterator>

#include "app/app.h"
#include "app/app_state.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "print/print.h"
#include "scene/scene.h"
#include "store/store.h"
#include "story/story.h"
#include "ui/ui.h"

namespace {

constexpr std::int16_t no_save_under = 0;
constexpr std::int16_t toolbar_slot = 0;
constexpr std::int16_t panel_right = 79;
constexpr std::int16_t panel_bottom = screen_height - 1;

// A closed octagon: the last point repeats the first.
constexpr std::int16_t stop_sign[] = {30, 423, 48, 423, 58, 433, 58, 451, 48, 461,
                                      30, 461, 20, 451, 20, 433, 30, 423};

void draw_panel() {
    open_window(toolbar_slot, no_save_under, 0, 0, panel_right, panel_bottom, green, green, green,
                "");
}

void draw_button_frames() {
    for (int i = 0; i < toolbar_button_count; ++i) {
        const std::int16_t top = toolbar_button_top(i);
        open_window(toolbar_slot, no_save_under, toolbar_button_left, top, toolbar_button_right,
                    static_cast<std::int16_t>(top + toolbar_button_height), white, black, green, "");
    }
}

// ----- The buttons' pictures, each in absolute screen coordinates inside its button's face.

void draw_animal_picture() {
    draw_drawing(20, 22, scale_mode_half, black, with_fills, yellow, "kpmicon.dot");
}

// The swatch is the shape pick_colour later clears and refills.
void draw_colour_picture() {
    setfillstyle(solid_fill, initial_fill_colour);
    draw_swatch_arrow();
}

void draw_story_picture() {
    setcolor(bright_blue);
    settextstyle(default_font, horizontal_direction, 2);
    outtextxy(17, 156, "ABC");
    settextstyle(default_font, horizontal_direction, 1);
}

// An eraser block in perspective: front face, left face, lower face.
void draw_erase_picture() {
    setcolor(bright_blue);
    setfillstyle(solid_fill, bright_red);
    rectangle(31, 197, 56, 207);
    line(21, 202, 31, 197);
    line(21, 212, 31, 207);
    line(21, 202, 21, 212);
    line(21, 212, 46, 212);
    line(46, 212, 56, 207);
    floodfill(30, 200, bright_blue);
    floodfill(32, 200, bright_blue);
    floodfill(32, 208, bright_blue);
}

// A disk drive: a white ring round the door, a black slot and a yellow light.
void draw_save_picture() {
    setcolor(black);
    setfillstyle(solid_fill, white);
    rectangle(18, 254, 60, 274);
    rectangle(32, 258, 46, 270);
    floodfill(25, 270, black);
    setfillstyle(solid_fill, black);
    bar(22, 262, 56, 266);
    setcolor(yellow);
    circle(25, 270, 2);
    setfillstyle(solid_fill, yellow);
    floodfill(24, 270, yellow);
}

// A printer: body, white paper with two lines of print, three keys.
void draw_print_picture() {
    setcolor(black);
    setfillstyle(solid_fill, black);
    rectangle(20, 321, 59, 334);
    rectangle(25, 308, 54, 321);
    bar(38, 326, 41, 329);
    bar(45, 326, 48, 329);
    bar(52, 326, 55, 329);
    setfillstyle(solid_fill, white);
    floodfill(26, 309, black);
    line(30, 312, 40, 312);
    line(35, 317, 50, 317);
}

void draw_undo_picture() {
    setcolor(purple);
    settextstyle(default_font, horizontal_direction, 2);
    outtextxy(18, 388, "OUT");
    settextstyle(default_font, horizontal_direction, 1);
}

// The label stands on the sign.
void draw_stop_picture() {
    setcolor(bright_red);
    setfillstyle(solid_fill, red);
    fillpoly(static_cast<std::int16_t>(std::size(stop_sign) / 2), stop_sign);
}

// What a button runs. The table names it and run_toolbar_command calls it directly: the web
// build can suspend a wait (every command has one) only across direct calls, since it leaves
// indirect ones out of its stack saving to keep the drawing code fast.
enum class toolbar_command : std::uint8_t {
    add_dinosaur, pick_colour, write_story, erase_picture, save_or_load_scene, print_picture,
    undo_placement, stop_program,
};

// The toolbar from the top: each button's label and where it stands (its bottom-left corner),
// its picture, and the command a click on it runs. ERASE alone writes its label first.
struct toolbar_entry {
    const char* label;
    std::int16_t label_x, label_y;
    bool label_first;
    void (*draw_picture)();
    toolbar_command command;
};
constexpr toolbar_entry toolbar[toolbar_button_count] = {
    {"ANIMAL", 16, 55, false, draw_animal_picture, toolbar_command::add_dinosaur},
    {"COLOR", 20, 113, false, draw_colour_picture, toolbar_command::pick_colour},
    {"STORY", 20, 171, false, draw_story_picture, toolbar_command::write_story},
    {"ERASE", 20, 229, true, draw_erase_picture, toolbar_command::erase_picture},
    {"SAVE", 25, 287, false, draw_save_picture, toolbar_command::save_or_load_scene},
    {"PRINT", 20, 345, false, draw_print_picture, toolbar_command::print_picture},
    {"UNDO", 24, 403, false, draw_undo_picture, toolbar_command::undo_placement},
    {"STOP", 24, 447, false, draw_stop_picture, toolbar_command::stop_program},
};

void draw_label(const toolbar_entry& button) {
    setcolor(white);
    outtextxy(button.label_x, button.label_y, button.label);
}

void draw_button_contents(const toolbar_entry& button) {
    if (button.label_first) draw_label(button);
    button.draw_picture();
    if (!button.label_first) draw_label(button);
}

}  // namespace

void draw_toolbar() {
    mouse_hide();
    draw_panel();
    draw_button_frames();
    settextstyle(default_font, horizontal_direction, 1);
    for (const toolbar_entry& button : toolbar) draw_button_contents(button);
    mouse_show();
}

void run_toolbar_command(int button) {
    switch (toolbar[button].command) {
    case toolbar_command::add_dinosaur: add_dinosaur(); break;
    case toolbar_command::pick_colour: pick_colour(); break;
    case toolbar_command::write_story: write_story(); break;
    case toolbar_command::erase_picture: erase_picture(); break;
    case toolbar_command::save_or_load_scene: save_or_load_scene(); break;
    case toolbar_command::print_picture: print_picture(); break;
    case toolbar_command::undo_placement: undo_placement(); break;
    case toolbar_command::stop_program: stop_program();
    }
}
