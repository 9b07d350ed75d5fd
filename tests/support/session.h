// A child's session as a list of steps that can be played two ways: into the headless host's
// script, or into a real window with xdotool. Tests that compare the two use one list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct session_step {
    enum kind_type : std::uint8_t { click, drag, text, key } kind = click;
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // click at (x1, y1); drag from 1 to 2
    int steps = 0;                               // drag: moves between press and release
    std::string characters;                      // text: ordinary keys
    std::uint8_t key_byte = 0;                   // key: an ordinary key's byte...
    std::uint8_t scan_code = 0;                  // ...or an extended key's code (key_byte 0)
};

session_step click_at(std::int16_t x, std::int16_t y);
session_step drag_from_to(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int steps);
session_step type_text(const std::string& characters);
session_step press_key(std::uint8_t key_byte);
session_step press_extended_key(std::uint8_t scan_code);

// Screen points of the program's controls that the sessions click.
constexpr std::int16_t toolbar_x = 40;
constexpr std::int16_t animal_button_y = 36, color_button_y = 94, story_button_y = 152,
                       erase_button_y = 210, save_button_y = 268, print_button_y = 326,
                       undo_button_y = 384, stop_button_y = 442;
inline const session_step yes_face = click_at(290, 176);
inline const session_step save_box = click_at(280, 180);
inline const session_step load_box = click_at(430, 180);
inline const session_step printer_bars[] = {click_at(300, 190), click_at(300, 240), click_at(300, 290)};
inline const session_step printer_exit = click_at(300, 340);

// Hands the steps to the headless host's script.
void script_session(const std::vector<session_step>& steps);

// The first picture a child makes: a background, a dinosaur at half size dragged into place,
// fills in solid and checkered colours, and a story.
std::vector<session_step> first_picture_session();
