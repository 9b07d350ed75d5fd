// PRINT: the printer menu, the status check with its error window, then the page.
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "print/print.h"
#include "story/story.h"
#include "ui/ui.h"

namespace {

constexpr std::uint8_t read_status_command = 2;
constexpr std::uint16_t first_parallel_port = 0;
constexpr std::uint8_t io_error_bit = 0x08;

// The printer menu: slot 4, (160, 150)-(479, 379); its inner area starts at (168, 155) and is
// 304 pixels wide.
constexpr std::int16_t menu_slot = 4;
constexpr std::int16_t menu_left = 160, menu_top = 150, menu_right = 479, menu_bottom = 379;
constexpr std::int16_t menu_inner_left = menu_left + window_inner_margin_x;
constexpr std::int16_t menu_inner_top = menu_top + window_inner_margin_y;
constexpr std::int16_t menu_inner_width = menu_right - window_inner_margin_x - menu_inner_left + 1;
constexpr std::int16_t button_left = 40, button_right = 263;

struct menu_button {
    std::int16_t top, bottom;  // inner coordinates, inclusive
    const char* label;
    std::int16_t label_colour;
    std::int16_t label_baseline;
    std::int16_t result;
};

const menu_button menu_buttons[] = {
    {20, 49, "Epson", black, 44, printer_epson},
    {70, 99, "IBM", black, 94, printer_ibm},
    {120, 149, "LaserJet", black, 144, printer_laserjet},
    {170, 199, "EXIT", bright_red, 194, printer_menu_exit},
};

// The error window: slot 8, (125, 200)-(514, 275). Its lines are centred on the outer width.
constexpr std::int16_t error_slot = 8;
constexpr std::int16_t error_left = 125, error_top = 200, error_right = 514, error_bottom = 275;
constexpr std::int16_t error_outer_width = error_right - error_left + 1;

struct text_line {
    const char* text;
    std::int16_t baseline;
};

const text_line error_lines[] = {
    {"The printer is not responding correctly,", 25},
    {"please check it.", 40},
    {"Press <Esc> to quit, <Enter> to continue.", 55},
};

constexpr std::uint8_t escape_key = 27;
constexpr std::uint8_t enter_key = 13;

void draw_menu_buttons() {
    setcolor(black);
    settextstyle(default_font, horizontal_direction, 2);
    setfillstyle(solid_fill, green);
    for (const menu_button& button : menu_buttons) {
        if (button.label_colour != getcolor()) setcolor(button.label_colour);
        bar(button_left, button.top, button_right, button.bottom);
        outtextxy(static_cast<std::int16_t>((menu_inner_width - textwidth(button.label)) / 2),
                  button.label_baseline, button.label);
    }
}

// The button under the last click, or nullptr for a click anywhere else.
const menu_button* clicked_button() {
    const auto x = static_cast<std::int16_t>(mouse_x - menu_inner_left);
    const auto y = static_cast<std::int16_t>(mouse_y - menu_inner_top);
    if (x < button_left || x > button_right) return nullptr;
    for (const menu_button& button : menu_buttons)
        if (y >= button.top && y <= button.bottom) return &button;
    return nullptr;
}

bool printer_reports_error() {
    return (printer_service(read_status_command, 0, first_parallel_port) & io_error_bit) != 0;
}

}  // namespace

std::int16_t choose_printer() {
    open_window(menu_slot, 1, menu_left, menu_top, menu_right, menu_bottom, light_green,
                light_green, bright_blue, " Select Your Printer ");
    mouse_hide();
    draw_menu_buttons();
    mouse_show();
    const menu_button* chosen = nullptr;
    while (chosen == nullptr) {
        wait_click();
        chosen = clicked_button();
    }
    mouse_hide();
    close_window(menu_slot, 1, menu_left, menu_top, menu_right, menu_bottom);
    return chosen->result;
}

std::int16_t ask_printer_retry() {
    open_window(error_slot, 1, error_left, error_top, error_right, error_bottom, bright_red,
                bright_red, bright_blue, " Printer Error ");
    setcolor(yellow);
    for (const text_line& line : error_lines)
        outtextxy(static_cast<std::int16_t>((error_outer_width - textwidth(line.text)) / 2),
                  line.baseline, line.text);
    std::uint8_t key = 0;
    std::int16_t is_ordinary = 0;
    do read_key(key, is_ordinary);
    while (is_ordinary != 1 || (key != escape_key && key != enter_key));
    close_window(error_slot, 1, error_left, error_top, error_right, error_bottom);
    return key == escape_key ? 1 : 0;
}

void print_picture() {
    const std::int16_t kind = choose_printer();
    // The cursor stays hidden from here to the end, so it never lies over the canvas being read.
    if (kind != printer_menu_exit) {
        const bool given_up = printer_reports_error() && ask_printer_retry() == 1;
        // The second reading comes whatever the first showed; a lasting error ends PRINT quietly.
        if (!given_up && !printer_reports_error()) print_page(kind);
    }
    mouse_show();
}
