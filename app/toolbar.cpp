// The toolbar column: eight raised buttons, each with a picture and a label. Drawn once; the
// windows that later cover it keep and restore what lies under them.
#include <iterator>

#include "app/app.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "ui/ui.h"

namespace {

constexpr std::int16_t solid_fill = 1;
constexpr std::int16_t no_save_under = 0;
constexpr std::int16_t toolbar_slot = 0;

constexpr std::int16_t black = 1;
constexpr std::int16_t blue = 2;
constexpr std::int16_t purple = 5;
constexpr std::int16_t green = 7;
constexpr std::int16_t bright_red = 12;
constexpr std::int16_t red = 13;
constexpr std::int16_t yellow = 14;
constexpr std::int16_t white = 15;

// The initial fill_colour, which the COLOR swatch shows until the first pick.
constexpr std::int16_t initial_swatch_colour = 10;

constexpr std::int16_t panel_right = 79;
constexpr std::int16_t panel_bottom = 479;

// Button i is (button_left, first_button_top + button_pitch * i) - (button_right, that + 48):
// the same rectangles that the click loop tests.
constexpr int button_count = 8;
constexpr std::int16_t button_left = 10;
constexpr std::int16_t button_right = 69;
constexpr std::int16_t first_button_top = 12;
constexpr std::int16_t button_pitch = 58;
constexpr std::int16_t button_height = 48;

enum toolbar_button { animal, color, story, erase, save, print, undo, stop };

struct button_label {
    const char* text;
    std::int16_t x, y;  // bottom-left corner
};
constexpr button_label labels[button_count] = {
    {"ANIMAL", 16, 55}, {"COLOR", 20, 113}, {"STORY", 20, 171}, {"ERASE", 20, 229},
    {"SAVE", 25, 287},  {"PRINT", 20, 345}, {"UNDO", 24, 403},  {"STOP", 24, 447},
};

// A closed octagon: the last point repeats the first.
constexpr std::int16_t stop_sign[] = {30, 423, 48, 423, 58, 433, 58, 451, 48, 461,
                                      30, 461, 20, 451, 20, 433, 30, 423};

void draw_panel() {
    open_window(toolbar_slot, no_save_under, 0, 0, panel_right, panel_bottom, green, green, green,
                "");
}

void draw_button_frames() {
    for (int i = 0; i < button_count; ++i) {
        const auto top = static_cast<std::int16_t>(first_button_top + button_pitch * i);
        open_window(toolbar_slot, no_save_under, button_left, top, button_right,
                    top + button_height, white, black, green, "");
    }
}

void draw_label(toolbar_button button) {
    setcolor(white);
    outtextxy(labels[button].x, labels[button].y, labels[button].text);
}

void draw_animal_button() {
    draw_drawing(20, 22, scale_mode_half, black, 1, yellow, "kpmicon.dot");
    draw_label(animal);
}

// The swatch is the shape pick_colour later clears and refills: a point at x 20..30 and a bar
// at x 30..60, y 86..94.
void draw_colour_button() {
    setcolor(black);
    rectangle(30, 86, 60, 94);
    line(30, 86, 20, 89);
    line(30, 94, 20, 91);
    line(20, 89, 20, 91);
    setfillstyle(solid_fill, initial_swatch_colour);
    floodfill(31, 87, black);
    floodfill(21, 90, black);
    draw_label(color);
}

void draw_story_button() {
    setcolor(blue);
    settextstyle(default_font, 0, 2);
    outtextxy(17, 156, "ABC");
    settextstyle(default_font, 0, 1);
    draw_label(story);
}

// An eraser block in perspective: front face, left face, lower face.
void draw_erase_button() {
    draw_label(erase);
    setcolor(blue);
    setfillstyle(solid_fill, bright_red);
    rectangle(31, 197, 56, 207);
    line(21, 202, 31, 197);
    line(21, 212, 31, 207);
    line(21, 202, 21, 212);
    line(21, 212, 46, 212);
    line(46, 212, 56, 207);
    floodfill(30, 200, blue);
    floodfill(32, 200, blue);
    floodfill(32, 208, blue);
}

// A disk drive: a white ring round the door, a black slot and a yellow light.
void draw_save_button() {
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
    draw_label(save);
}

// A printer: body, white paper with two lines of print, three keys.
void draw_print_button() {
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
    draw_label(print);
}

void draw_undo_button() {
    setcolor(purple);
    settextstyle(default_font, 0, 2);
    outtextxy(18, 388, "OUT");
    settextstyle(default_font, 0, 1);
    draw_label(undo);
}

// The label stands on the sign.
void draw_stop_button() {
    setcolor(bright_red);
    setfillstyle(solid_fill, red);
    fillpoly(static_cast<std::int16_t>(std::size(stop_sign) / 2), stop_sign);
    draw_label(stop);
}

}  // namespace

void draw_toolbar() {
    mouse_hide();
    draw_panel();
    draw_button_frames();
    settextstyle(default_font, 0, 1);
    draw_animal_button();
    draw_colour_button();
    draw_story_button();
    draw_erase_button();
    draw_save_button();
    draw_print_button();
    draw_undo_button();
    draw_stop_button();
    mouse_show();
}
