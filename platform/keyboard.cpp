// The keyboard: the BIOS key buffer as the runtime's getch and kbhit see it.
#include <deque>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

// Bytes as getch returns them: an extended key is 0 followed by its scan code.
std::deque<std::uint8_t> key_buffer;

}  // namespace

void keyboard_queue_key(const host_event& event) {
    if (event.key_byte != 0) {
        key_buffer.push_back(event.key_byte);
        return;
    }
    key_buffer.push_back(0);
    key_buffer.push_back(event.scan_code);
}

std::uint8_t keyboard_read_byte() {
    while (key_buffer.empty()) {
        if (!pump_input(input_device::keyboard)) machine_idle();
    }
    const std::uint8_t byte = key_buffer.front();
    key_buffer.pop_front();
    return byte;
}

bool keyboard_key_waiting() {
    if (key_buffer.empty()) pump_input(input_device::keyboard);
    present_if_due();
    return !key_buffer.empty();
}

void keyboard_reset_device() { key_buffer.clear(); }
