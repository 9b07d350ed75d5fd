/*
 * Builds session_step values, one builder per kind of action, and replays a list of them into the
 * headless host's script, one script call per step and in list order. It also supplies the fixed
 * first-picture session. Each builder sets only the fields its kind reads, and leaves the rest at
 * their zero or empty defaults. A key step carries either an ordinary byte or an extended code.
 * script_session tells the two apart only by whether key_byte is nonzero, so press_key(0) plays
 * exactly as press_extended_key(0) would.
 */
#include "tests/support/session.h"

#include "platform/headless.h"

session_step click_at(std::int16_t x, std::int16_t y) {
    session_step step;
    step.kind = session_step::click;
    step.x1 = x;
    step.y1 = y;
    return step;
}

session_step drag_from_to(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int steps) {
    session_step step;
    step.kind = session_step::drag;
    step.x1 = x1;
    step.y1 = y1;
    step.x2 = x2;
    step.y2 = y2;
    step.steps = steps;
    return step;
}

session_step type_text(const std::string& characters) {
    session_step step;
    step.kind = session_step::text;
    step.characters = characters;
    return step;
}

session_step press_key(std::uint8_t key_byte) {
    session_step step;
    step.kind = session_step::key;
    step.key_byte = key_byte;
    return step;
}

// key_byte stays at its default of 0, and that zero is what sends this step to script_extended_key
// rather than script_key.
session_step press_extended_key(std::uint8_t scan_code) {
    session_step step;
    step.kind = session_step::key;
    step.scan_code = scan_code;
    return step;
}

// Only queues the steps. Nothing runs until the host's script is consumed, so the list must be
// scripted before the code that reads it is run.
void script_session(const std::vector<session_step>& steps) {
    for (const session_step& step : steps) {
        switch (step.kind) {
        case session_step::click: script_click(step.x1, step.y1); break;
        case session_step::drag: script_drag(step.x1, step.y1, step.x2, step.y2, step.steps); break;
        case session_step::text: script_text(step.characters.c_str()); break;
        case session_step::key:
            // A nonzero key_byte selects the ordinary key. Otherwise scan_code is sent as an
            // extended key, even when it is 0 too.
            if (step.key_byte != 0) script_key(step.key_byte);
            else script_extended_key(step.scan_code);
            break;
        }
    }
}

namespace {

// Maps a colour column to its swatch on screen: x is 39 * column + 46, so column 1 gives 85,
// column 5 gives 241 and column 13 gives 553. The checkered swatches sit on row 215 and the solid
// ones on row 165.
session_step swatch(int column, bool checkered) {
    return click_at(static_cast<std::int16_t>(39 * column + 46), checkered ? 215 : 165);
}

}  // namespace

// Each fill takes three steps: the colour button opens the choice, the swatch picks the colour,
// and the next click lands on the region to fill. Reordering them would fill with the previous
// colour.
std::vector<session_step> first_picture_session() {
    return {
        click_at(toolbar_x, animal_button_y),
        click_at(250, 180),  // the volcano scene
        click_at(190, 200),  // the tyrannosaur
        click_at(500, 350),  // at half size
        drag_from_to(300, 200, 400, 360, 20),
        click_at(toolbar_x, color_button_y), swatch(5, false),  // green
        click_at(280, 220),                                     // the tyrannosaur's body
        click_at(toolbar_x, color_button_y), swatch(13, false), // yellow
        click_at(440, 250),                                     // the lava
        click_at(toolbar_x, color_button_y), swatch(1, true),   // blue, checkered
        click_at(600, 200),                                     // the sky
        click_at(toolbar_x, color_button_y), swatch(9, true),   // brown, checkered
        click_at(500, 440),                                     // the ground
        click_at(toolbar_x, story_button_y),
        type_text("My dinosaur lives by the volcano."),
        press_key(13),
    };
}
