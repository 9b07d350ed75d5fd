// The two question dialogs, answered by clicking a big picture, and ERASE, which asks the first.
#include <cmath>

#include "app/app_state.h"
#include "gfx/gfx.h"
#include "ui/ui.h"

namespace {

// Both dialogs: a window in slot 4, red border and tab, white inside.
constexpr std::int16_t dialog_slot = 4;
constexpr std::int16_t dialog_right = 299;  // from the window's left edge
constexpr std::int16_t dialog_bottom = 141;
constexpr std::int16_t dialog_border_colour = bright_red;
constexpr std::int16_t dialog_interior_colour = white;

// ----- Yes/No

// The program opens the Yes/No dialog only at (210, 111), so its clicks are translated by that
// position's inner origin whatever the window's position.
constexpr std::int16_t yes_no_inner_x = 218;
constexpr std::int16_t yes_no_inner_y = 116;

constexpr std::int16_t face_radius = 35;
constexpr std::int16_t yes_no_face_colour = yellow;
constexpr std::int16_t no_answer = -1;

struct face_button {
    std::int16_t cx, cy;
    std::int16_t smiling;
    std::int16_t line_colour;
    const char* label;
    std::int16_t label_x, label_y;
    std::int16_t answer;
};
// In inner coordinates, tested in this order.
constexpr face_button faces[] = {
    {72, 60, 1, green, "Yes", 62, 115, 1},
    {212, 60, 0, bright_red, "No", 207, 115, 0},
};

// A band between two arcs of one radius; the second lies a little higher.
struct mouth_shape {
    std::int16_t first_dy, second_dy;  // arc centres below the face centre
    std::int16_t start, end, radius;
    std::int16_t fill_dy;              // a point of the band below the face centre
};
constexpr mouth_shape smile = {0, -5, 205, 337, 25, 22};
constexpr mouth_shape frown = {54, 50, 60, 120, 40, 12};

// ----- Save/Load

// The box picture's bounding box, from its top-left corner; it is also the click target.
constexpr std::int16_t box_width = 77;
constexpr std::int16_t box_height = 82;

struct box_button {
    std::int16_t x, y;
    std::int16_t is_save;
    std::int16_t side_colour;
    const char* label;
    std::int16_t label_x, label_y;
    std::int16_t answer;
};
constexpr std::int16_t box_line_colour = black;
constexpr std::int16_t box_inner_colour = grey;
constexpr box_button boxes[] = {
    {25, 20, 1, light_green, "Save", 50, 120, 1},
    {175, 20, 0, bright_red, "Load", 200, 120, 0},
};
constexpr std::int16_t cancelled = -1;

// An open box seen from above and in front: back panel, open top, front-left and front-right
// faces.
constexpr std::int16_t box_outline[][4] = {
    {23, 11, 77, 33}, {77, 33, 77, 75}, {77, 75, 54, 82}, {54, 82, 0, 60},
    {0, 60, 0, 40},   {0, 40, 23, 32},  {23, 32, 23, 11}, {23, 32, 77, 55},
    {77, 55, 54, 62}, {54, 62, 0, 40},  {54, 62, 54, 82},
};
constexpr std::int16_t box_inside_seeds[][2] = {{25, 14}, {25, 35}};
constexpr std::int16_t box_side_seeds[][2] = {{2, 43}, {56, 62}};

struct arrow_shape {
    std::int16_t shaft[4];
    std::int16_t head[6];
};
constexpr arrow_shape arrow_into_box = {{46, 0, 50, 32}, {40, 32, 56, 32, 48, 52}};
constexpr arrow_shape arrow_out_of_box = {{46, 20, 50, 52}, {48, 0, 56, 20, 40, 20}};

// ----- ERASE

void draw_mouth(std::int16_t cx, std::int16_t cy, const mouth_shape& mouth,
                std::int16_t line_colour) {
    arc_coords first{};
    arc_coords second{};
    arc(cx, cy + mouth.first_dy, mouth.start, mouth.end, mouth.radius);
    getarccoords(&first);
    arc(cx, cy + mouth.second_dy, mouth.start, mouth.end, mouth.radius);
    getarccoords(&second);
    line(first.xstart, first.ystart, second.xstart, second.ystart);
    line(first.xend, first.yend, second.xend, second.yend);
    floodfill(cx, cy + mouth.fill_dy, line_colour);
}

// The distance is measured in floating point from 16-bit differences; the rim itself is off.
bool click_on_face(const face_button& face, std::int16_t u, std::int16_t v) {
    const auto du = static_cast<std::int16_t>(face.cx - u);
    const auto dv = static_cast<std::int16_t>(face.cy - v);
    const double distance = std::sqrt(static_cast<double>(du) * du + static_cast<double>(dv) * dv);
    return distance < face_radius;
}

bool click_on_box(const box_button& box, std::int16_t u, std::int16_t v) {
    return v >= box.y && v <= box.y + box_height && u >= box.x && u <= box.x + box_width;
}

void open_dialog(std::int16_t x, std::int16_t y, const char* title) {
    open_window(dialog_slot, 1, x, y, x + dialog_right, y + dialog_bottom, dialog_border_colour,
                dialog_border_colour, dialog_interior_colour, title);
}

void close_dialog(std::int16_t x, std::int16_t y) {
    close_window(dialog_slot, 1, x, y, x + dialog_right, y + dialog_bottom);
}

void draw_arrow(std::int16_t x, std::int16_t y, const arrow_shape& arrow) {
    bar(x + arrow.shaft[0], y + arrow.shaft[1], x + arrow.shaft[2], y + arrow.shaft[3]);
    std::int16_t head[6];
    for (int i = 0; i < 6; i += 2) {
        head[i] = static_cast<std::int16_t>(x + arrow.head[i]);
        head[i + 1] = static_cast<std::int16_t>(y + arrow.head[i + 1]);
    }
    fillpoly(3, head);
}

}  // namespace

void draw_face_button(std::int16_t cx, std::int16_t cy, std::int16_t smiling,
                      std::int16_t line_colour, std::int16_t face_colour) {
    setfillstyle(solid_fill, line_colour);
    setcolor(line_colour);
    mouse_hide();
    circle(cx, cy, face_radius);
    fillellipse(cx - 10, cy - 10, 4, 10);
    fillellipse(cx + 10, cy - 10, 4, 10);
    draw_mouth(cx, cy, smiling != 0 ? smile : frown, line_colour);
    setfillstyle(solid_fill, face_colour);
    floodfill(cx, cy, line_colour);
    mouse_show();
}

void draw_save_load_icon(std::int16_t x, std::int16_t y, std::int16_t is_save,
                         std::int16_t line_colour, std::int16_t inner_colour,
                         std::int16_t side_colour) {
    setcolor(line_colour);
    for (const auto& edge : box_outline) line(x + edge[0], y + edge[1], x + edge[2], y + edge[3]);
    setfillstyle(solid_fill, inner_colour);
    for (const auto& seed : box_inside_seeds) floodfill(x + seed[0], y + seed[1], line_colour);
    setfillstyle(solid_fill, side_colour);
    for (const auto& seed : box_side_seeds) floodfill(x + seed[0], y + seed[1], line_colour);
    setcolor(side_colour);
    draw_arrow(x, y, is_save != 0 ? arrow_into_box : arrow_out_of_box);
}

std::int16_t ask_yes_no(std::int16_t x, std::int16_t y, const char* title) {
    open_dialog(x, y, title);
    mouse_hide();
    for (const face_button& face : faces) {
        draw_face_button(face.cx, face.cy, face.smiling, face.line_colour, yes_no_face_colour);
        setcolor(face.line_colour);
        outtextxy(face.label_x, face.label_y, face.label);
    }
    mouse_show();
    std::int16_t answer = no_answer;
    while (answer == no_answer) {
        wait_click();
        mouse_x = static_cast<std::int16_t>(mouse_x - yes_no_inner_x);
        mouse_y = static_cast<std::int16_t>(mouse_y - yes_no_inner_y);
        for (const face_button& face : faces)
            if (click_on_face(face, mouse_x, mouse_y)) answer = face.answer;
    }
    close_dialog(x, y);
    return answer;
}

std::int16_t ask_save_or_load(std::int16_t x, std::int16_t y, const char* title) {
    open_dialog(x, y, title);
    mouse_hide();
    // Each label takes its box's side colour, which the picture leaves as the drawing colour.
    for (const box_button& box : boxes) {
        draw_save_load_icon(box.x, box.y, box.is_save, box_line_colour, box_inner_colour,
                            box.side_colour);
        outtextxy(box.label_x, box.label_y, box.label);
    }
    mouse_show();
    std::int16_t answer = cancelled;
    for (;;) {
        wait_click();
        const bool inside_window = mouse_x >= x && mouse_x <= x + dialog_right && mouse_y >= y &&
                                   mouse_y <= y + dialog_bottom;
        mouse_x = static_cast<std::int16_t>(mouse_x - (x + window_inner_margin_x));
        mouse_y = static_cast<std::int16_t>(mouse_y - (y + window_inner_margin_y));
        for (const box_button& box : boxes)
            if (click_on_box(box, mouse_x, mouse_y)) answer = box.answer;
        if (answer != cancelled || !inside_window) break;
    }
    close_dialog(x, y);
    return answer;
}

void erase_picture() {
    if (ask_yes_no(210, 111, " Erase - Yes or No ") == 0) return;
    mouse_hide();
    scene_present = 0;
    setfillstyle(solid_fill, white);
    bar(canvas_left, canvas_top, canvas_right, canvas_bottom);
    empty_story();
    undo_valid = 0;
    mouse_show();
}
