// The application state, owned by main for the life of the process.
#include "app/app_state.h"

std::int16_t fill_colour = initial_fill_colour;
std::int16_t fill_patterned = 0;
std::int16_t scene_present = 0;
std::int16_t undo_valid = 0;
std::int16_t undo_x = 0;
std::int16_t undo_y = 0;
std::uint8_t* undo_image = nullptr;
char story_text[story_capacity] = {};
std::uint16_t delay_loop_count = 0;

void reset_application_state() {
    fill_colour = initial_fill_colour;
    fill_patterned = 0;
    scene_present = 0;
    undo_valid = 0;
}

void empty_story() {
    for (int i = 0; i < story_capacity && story_text[i] != '\0'; ++i) story_text[i] = ' ';
    story_text[0] = '\0';
}
