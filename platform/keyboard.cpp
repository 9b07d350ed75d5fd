// The keyboard: the BIOS key buffer as the runtime's getch and kbhit see it.
#include <deque>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

// The BIOS buffer holds 15 keystrokes; keys typed while it is full are dropped.
constexpr std::size_t buffer_keys = 15;

struct keystroke {
    std::uint8_t key_byte;   // 0 for an extended key
    std::uint8_t scan_code;  // an extended key's code
};
std::deque<keystroke> key_buffer;
// getch hands an extended key over as two bytes: its code waits here after the 0.
bool scan_code_pending = false;
std::uint8_t pending_scan_code = 0;

bool byte_ready() { return scan_code_pending || !key_buffer.empty(); }

}  // namespace

void keyboard_queue_key(const host_event& event) {
    if (key_buffer.size() < buffer_keys) key_buffer.push_back({event.key_byte, event.scan_code});
}

std::uint8_t keyboard_read_byte() {
    while (!byte_ready()) {
        if (!pump_input(input_device::keyboard)) machine_idle();
    }
    if (scan_code_pending) {
        scan_code_pending = false;
        return pending_scan_code;
    }
    const keystroke key = key_buffer.front();
    key_buffer.pop_front();
    if (key.key_byte == 0) {
        scan_code_pending = true;
        pending_scan_code = key.scan_code;
    }
    return key.key_byte;
}

void keyboard_wait_before_fatal_exit() {
    machine_set_quit_status(1);
    keyboard_read_byte();
}

bool keyboard_key_waiting() {
    if (!byte_ready()) pump_input(input_device::keyboard, true);
    present_if_due();
    return byte_ready();
}

void keyboard_reset_device() {
    key_buffer.clear();
    scan_code_pending = false;
}
