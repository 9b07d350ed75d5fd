// The toolbar column: eight raised buttons, each with a picture and a label. Drawn once; the
// windows that later cover it keep and restore what lies under them.
#include <iterator>

#include "app/app.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "scene/scene.h"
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


struct button_label {
    const char* text;
    std::int16_t x, y;  // bottom-left corner
};
constexpr button_label labels[toolbar_button_count] = {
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
    for (int i = 0; i < toolbar_button_count; ++i) {
        const std::int16_t top = toolbar_button_top(i);
        open_window(toolbar_slot, no_save_under, toolbar_button_left, top, toolbar_button_right,
                    static_cast<std::int16_t>(top + toolbar_button_height), white, black, green, "");
    }
}

void draw_label(toolbar_button button) {
    setcolor(white);
    outtextxy(labels[button].x, labels[button].y, labels[button].text);
}

void draw_animal_button() {
    draw_drawing(20, 22, scale_mode_half, black, 1, yellow, "kpmicon.dot");
    draw_label(animal_button);
}

// The swatch is the shape pick_colour later clears and refills.
void draw_colour_button() {
    setfillstyle(solid_fill, initial_swatch_colour);
    draw_swatch_arrow();
    draw_label(color_button);
}

void draw_story_button() {
    setcolor(blue);
    settextstyle(default_font, 0, 2);
    outtextxy(17, 156, "ABC");
    settextstyle(default_font, 0, 1);
    draw_label(story_button);
}

// An eraser block in perspective: front face, left face, lower face.
void draw_erase_button() {
    draw_label(erase_button);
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
    draw_label(save_button);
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
    draw_label(print_button);
}

void draw_undo_button() {
    setcolor(purple);
    settextstyle(default_font, 0, 2);
    outtextxy(18, 388, "OUT");
    settextstyle(default_font, 0, 1);
    draw_label(undo_button);
}

// The label stands on the sign.
void draw_stop_button() {
    setcolor(bright_red);
    setfillstyle(solid_fill, red);
    fillpoly(static_cast<std::int16_t>(std::size(stop_sign) / 2), stop_sign);
    draw_label(stop_button);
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
