// The machine itself: its clock, the screen hand-over to the host, the input pump that sorts
// host events for the mouse driver and the keyboard, the heap, the console and the exit.
#include <cstdlib>
#include <unordered_set>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

// The screen, as gfx handed it over.
const std::uint8_t* shown_pixels = nullptr;
const std::uint32_t* shown_palette = nullptr;
bool screen_is_open = false;
bool frame_dirty = false;
std::uint64_t last_present = 0;
bool presented_once = false;

constexpr std::uint64_t display_frame_microseconds = 16'667;

int quit_status = 0;

// Blocks handed out by heap_allocate and not yet released.
std::unordered_set<void*> live_blocks;

}  // namespace

std::int16_t adapter_driver() { return host_adapter_driver(); }

bool screen_open(const std::uint8_t* pixels, const std::uint32_t* palette, const char** error_text) {
    if (!host_open_screen(error_text)) return false;
    shown_pixels = pixels;
    shown_palette = palette;
    screen_is_open = true;
    frame_dirty = true;
    presented_once = false;
    return true;
}

void screen_changed() { frame_dirty = true; }

void cursor_changed() { frame_dirty = true; }

void screen_close() {
    if (!screen_is_open) return;
    screen_is_open = false;
    host_close_screen();
}

const std::uint8_t* screen_pixels() { return screen_is_open ? shown_pixels : nullptr; }
const std::uint32_t* screen_palette() { return screen_is_open ? shown_palette : nullptr; }

void present_if_due() {
    if (!screen_is_open || !frame_dirty) return;
    const std::uint64_t now = host_time_microseconds();
    if (presented_once && now - last_present < display_frame_microseconds) return;
    std::int16_t cursor_x = 0;
    std::int16_t cursor_y = 0;
    mouse_cursor_position(cursor_x, cursor_y);
    host_present(shown_pixels, shown_palette, mouse_cursor_level() == 0, cursor_x, cursor_y);
    frame_dirty = false;
    presented_once = true;
    last_present = now;
}

void machine_idle() {
    present_if_due();
    // With a changed frame still to show, wake when it is due; otherwise only input wakes us.
    constexpr std::uint64_t nothing_due_microseconds = 100'000;
    std::uint64_t longest = nothing_due_microseconds;
    if (screen_is_open && frame_dirty) {
        const std::uint64_t since = host_time_microseconds() - last_present;
        longest = since >= display_frame_microseconds ? 1'000 : display_frame_microseconds - since;
    }
    host_idle(longest);
    end_busy_run();
}

bool pump_input(input_device wanted, bool only_a_key_now) {
    host_event event;
    while (host_next_event(&event, only_a_key_now)) {
        switch (event.kind) {
        case host_event_kind::mouse_motion:
            // One move per poll: a drag sees the pointer's path, not only where it ended.
            mouse_pointer_moved(event.x, event.y);
            if (wanted == input_device::mouse) return true;
            break;
        case host_event_kind::mouse_button:
            if (wanted != input_device::mouse) {
                mouse_buttons_changed_unseen(event);
                break;
            }
            mouse_queue_button_change(event);
            return true;
        case host_event_kind::key:
            keyboard_queue_key(event);
            if (wanted == input_device::keyboard) return true;
            break;
        case host_event_kind::quit:
            machine_quit();
        }
    }
    return false;
}

void* heap_allocate(std::size_t size) {
    if (!host_heap_allows(size)) return nullptr;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) live_blocks.insert(block);
    return block;
}

void heap_release(void* block) {
    if (block == nullptr) return;
    live_blocks.erase(block);
    std::free(block);
}

std::size_t heap_blocks_in_use() { return live_blocks.size(); }

void heap_reset_device() {
    for (void* block : live_blocks) std::free(block);
    live_blocks.clear();
}

void console_write(const char* text) { host_console_write(text); }

void machine_exit(int status) {
    screen_close();
    host_exit(status);
}

void machine_set_quit_status(int status) { quit_status = status; }

void machine_quit() { machine_exit(quit_status); }

void machine_reset() {
    quit_status = 0;
    screen_is_open = false;
    shown_pixels = nullptr;
    shown_palette = nullptr;
    frame_dirty = false;
    presented_once = false;
    last_present = 0;
    heap_reset_device();
    mouse_reset_device();
    keyboard_reset_device();
    speaker_reset_device();
    printer_reset_device();
}
