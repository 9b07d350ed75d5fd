// The mouse words, the click wait and the two tones.
#include "platform/platform.h"
#include "ui/ui.h"

// Every mouse request goes through the four shared words: each wrapper stores a driver function
// number in mouse_function, fills any inputs, and calls mouse_call, which passes all four to
// mouse_driver and takes back what it returns. The click wait and the left-button test are built
// on status polls, and both tones sound 1200 Hz for a fixed time.
std::int16_t mouse_function = 0;
std::int16_t mouse_buttons = 0;
std::int16_t mouse_x = 0;
std::int16_t mouse_y = 0;

namespace {

constexpr std::int16_t driver_show = 1;
constexpr std::int16_t driver_hide = 2;
constexpr std::int16_t driver_status = 3;
constexpr std::int16_t driver_horizontal_range = 7;
constexpr std::int16_t left_button_alone = 1;
constexpr std::uint16_t tone_frequency = 1200;

void tone(std::uint16_t milliseconds) {
    speaker_sound(tone_frequency);
    delay_milliseconds(milliseconds);
    speaker_nosound();
}

}  // namespace

void poll_mouse() {
    mouse_function = driver_status;
    mouse_call(mouse_function, mouse_buttons, mouse_x, mouse_y);
}

void set_mouse_horizontal_range(std::int16_t minimum, std::int16_t maximum) {
    mouse_function = driver_horizontal_range;
    // The range call takes its limits in the x and y words, so they overwrite the last position
    // until the next poll.
    mouse_x = minimum;
    mouse_y = maximum;
    mouse_call(mouse_function, mouse_buttons, mouse_x, mouse_y);
}

void mouse_call(std::int16_t& function, std::int16_t& buttons, std::int16_t& x, std::int16_t& y) {
    mouse_driver(function, buttons, x, y);
}

void mouse_show() {
    mouse_function = driver_show;
    mouse_call(mouse_function, mouse_buttons, mouse_x, mouse_y);
}

void mouse_hide() {
    mouse_function = driver_hide;
    mouse_call(mouse_function, mouse_buttons, mouse_x, mouse_y);
}

void wait_click() {
    // A right or middle button held with the left keeps the wait going until it is let go.
    do poll_mouse();
    while (mouse_buttons != left_button_alone);
    // Waiting for every button to be released makes one held press count as one click, not one
    // click per poll.
    do poll_mouse();
    while (mouse_buttons != 0);
    click_tick();
}

std::int16_t left_button_down() {
    poll_mouse();
    // Bit 0 is the left button; the mask ignores the others, so buttons 3 gives 1.
    return static_cast<std::int16_t>(mouse_buttons & 1);
}

void click_tick() { tone(10); }

void error_beep() { tone(100); }
