// The mouse driver: the four-word interface of software interrupt 33h over the host's pointer.
#include <algorithm>
#include <deque>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

constexpr std::int16_t driver_installed = -1;

// Where the host's pointer is (screen pixels) and the buttons as the driver last reported them.
std::int16_t pointer_x = 0;
std::int16_t pointer_y = 0;
std::int16_t reported_buttons = 0;
// 0: cursor shown; below 0: hidden.
std::int16_t cursor_level = -1;
std::int16_t range_minimum = 0;
std::int16_t range_maximum = screen_width - 1;
// Button changes taken from the host but not yet reported: one per status call.
std::deque<host_event> button_changes;

std::int16_t cursor_x() { return std::clamp(pointer_x, range_minimum, range_maximum); }

// Presses and releases made before a reset are gone, as the hardware's are: nobody polled for
// them. Keys pressed meanwhile go on to the key buffer.
void forget_earlier_presses() {
    while (pump_input(input_device::keyboard, true)) {
    }
    reported_buttons = 0;
    button_changes.clear();
}

void reset_driver() {
    forget_earlier_presses();
    if (cursor_level == 0) cursor_changed();
    cursor_level = -1;
    range_minimum = 0;
    range_maximum = screen_width - 1;
    host_confine_pointer(range_minimum, range_maximum);
}

void show_cursor() {
    if (cursor_level < 0) ++cursor_level;
    if (cursor_level == 0) cursor_changed();
}

void hide_cursor() {
    if (cursor_level == 0) cursor_changed();
    --cursor_level;
}

// Reports the next button change if one is waiting, else the current state.
void read_status(std::int16_t& buttons, std::int16_t& x, std::int16_t& y) {
    if (button_changes.empty() && !pump_input(input_device::mouse)) machine_idle();
    if (!button_changes.empty()) {
        const host_event change = button_changes.front();
        button_changes.pop_front();
        mouse_pointer_moved(change.x, change.y);
        reported_buttons = change.buttons;
    }
    buttons = reported_buttons;
    x = cursor_x();
    y = pointer_y;
    present_if_due();
}

void set_horizontal_range(std::int16_t minimum, std::int16_t maximum) {
    if (minimum > maximum) std::swap(minimum, maximum);
    range_minimum = std::clamp<std::int16_t>(minimum, 0, screen_width - 1);
    range_maximum = std::clamp<std::int16_t>(maximum, 0, screen_width - 1);
    host_confine_pointer(range_minimum, range_maximum);
    if (cursor_level == 0) cursor_changed();
}

}  // namespace

void mouse_driver(std::int16_t& function, std::int16_t& buttons, std::int16_t& x,
                  std::int16_t& y) {
    switch (function) {
    case 0:
        if (!host_mouse_present()) {
            function = 0;
            return;
        }
        reset_driver();
        function = driver_installed;
        buttons = 2;  // the number of buttons, as drivers report it
        return;
    case 1:
        show_cursor();
        return;
    case 2:
        hide_cursor();
        return;
    case 3:
        read_status(buttons, x, y);
        return;
    case 7:
        set_horizontal_range(x, y);
        return;
    default:
        return;
    }
}

std::int16_t mouse_cursor_level() { return cursor_level; }
std::int16_t mouse_range_minimum() { return range_minimum; }
std::int16_t mouse_range_maximum() { return range_maximum; }

void mouse_cursor_position(std::int16_t& x, std::int16_t& y) {
    x = cursor_x();
    y = pointer_y;
}

void mouse_pointer_moved(std::int16_t x, std::int16_t y) {
    pointer_x = std::clamp<std::int16_t>(x, 0, screen_width - 1);
    pointer_y = std::clamp<std::int16_t>(y, 0, screen_height - 1);
    if (cursor_level == 0) cursor_changed();
}

void mouse_queue_button_change(const host_event& event) { button_changes.push_back(event); }

void mouse_buttons_changed_unseen(const host_event& event) {
    button_changes.clear();
    mouse_pointer_moved(event.x, event.y);
    reported_buttons = event.buttons;
}

void mouse_reset_device() {
    pointer_x = 0;
    pointer_y = 0;
    reported_buttons = 0;
    cursor_level = -1;
    range_minimum = 0;
    range_maximum = screen_width - 1;
    button_changes.clear();
}
