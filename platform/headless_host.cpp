// The headless host: a scripted pointer and keyboard, a virtual clock, and records of what the
// machine sends out, for tests and tools.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

// The kinds of script action: move, buttons and key each become one host event, while wait and
// checkpoint are used up inside host_next_event without producing one.
enum class action_kind : std::uint8_t { move, buttons, key, wait, checkpoint };

// One record serves every kind; only the fields that belong to `kind` are read. A key action whose
// key_byte is 0 is an extended key and carries scan_code instead.
struct script_action {
    action_kind kind = action_kind::move;
    std::int16_t x = 0, y = 0;
    std::uint8_t buttons = 0;
    std::uint8_t key_byte = 0, scan_code = 0;
    std::uint32_t milliseconds = 0;
    std::function<void()> check;
};

// The front is the next action handed to the program; script_checkpoint_first is the only call
// that adds at the front.
std::deque<script_action> script;
// Advanced only by wait actions, host_wait and host_idle, and set back to 0 only by
// headless_reset.
std::uint64_t virtual_microseconds = 0;
// Virtual time that passes when the program finds the script has nothing more for it.
constexpr std::uint32_t idle_step_microseconds = 1000;
std::int16_t pointer_x = 0, pointer_y = 0;

std::int16_t adapter = 9;
bool mouse_present = true;
// A non-empty text makes host_open_screen fail; the error text it hands out is this string's own
// buffer, so it stays valid until the string changes.
std::string screen_failure;
bool screen_open_now = false;
// -1 means no limit; otherwise host_heap_allows counts it down by one for each block it grants.
int heap_blocks_left = -1;

std::vector<recorded_tone> tones;
std::vector<recorded_level> levels;
std::string console;
std::uint64_t frames = 0;

// An open tone has end == start, so it is closed at `at`, but at least one microsecond after its
// start so that it can no longer read as open: started at 500 and stopped at 500, it ends at 501.
void close_open_tone(std::uint64_t at) {
    if (!tones.empty() && tones.back().end_microseconds == tones.back().start_microseconds)
        tones.back().end_microseconds = std::max(at, tones.back().start_microseconds + 1);
}

void push(script_action action) { script.push_back(std::move(action)); }

}  // namespace

// ----- Test interface -------------------------------------------------------------------------

void headless_reset() {
    headless_clear_script_and_records();
    virtual_microseconds = 0;
    pointer_x = pointer_y = 0;
    adapter = 9;
    mouse_present = true;
    screen_failure.clear();
    screen_open_now = false;
    heap_blocks_left = -1;
    frames = 0;
    machine_reset();
}

// machine_reset drops the screen without calling host_close_screen, so the host's own flag has to
// be cleared here; the frame count is kept along with the script, the clock and the records.
void headless_restart_program() {
    screen_open_now = false;
    machine_reset();
}

void headless_clear_script_and_records() {
    script.clear();
    keyboard_reset_device();
    tones.clear();
    levels.clear();
    console.clear();
}

void script_move(std::int16_t x, std::int16_t y) {
    script_action action;
    action.kind = action_kind::move;
    // Positions are clamped when scripted: script_move(700, -5) on a 640 x 480 screen queues (639,
    // 0).
    action.x = std::clamp<std::int16_t>(x, 0, screen_width - 1);
    action.y = std::clamp<std::int16_t>(y, 0, screen_height - 1);
    push(std::move(action));
}

void script_buttons(std::uint8_t buttons) {
    script_action action;
    action.kind = action_kind::buttons;
    action.buttons = buttons;
    push(std::move(action));
}

// Three actions, so the program sees the move, the press and the release at three separate polls.
void script_click(std::int16_t x, std::int16_t y) {
    script_move(x, y);
    script_buttons(1);
    script_buttons(0);
}

void script_drag(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int steps) {
    script_move(x1, y1);
    script_buttons(1);
    // At least one step avoids a division by zero. The division truncates, and the last step lands
    // exactly on the end: (0, 0) to (10, 0) in 3 steps moves to x 3, 6 and 10.
    steps = std::max(steps, 1);
    for (int step = 1; step <= steps; ++step)
        script_move(static_cast<std::int16_t>(x1 + (x2 - x1) * step / steps),
                    static_cast<std::int16_t>(y1 + (y2 - y1) * step / steps));
    script_buttons(0);
}

void script_key(std::uint8_t key_byte) {
    script_action action;
    action.kind = action_kind::key;
    action.key_byte = key_byte;
    push(std::move(action));
}

// key_byte stays 0, which is how the keyboard tells an extended key from an ordinary one.
void script_extended_key(std::uint8_t scan_code) {
    script_action action;
    action.kind = action_kind::key;
    action.scan_code = scan_code;
    push(std::move(action));
}

void script_text(const char* text) {
    // The loop stops at the terminating NUL, so no key with byte 0 is queued from text.
    for (; *text != '\0'; ++text) script_key(static_cast<std::uint8_t>(*text));
}

// Time passes only when host_next_event reaches this action, not when it is scripted.
void script_wait(std::uint32_t milliseconds) {
    script_action action;
    action.kind = action_kind::wait;
    action.milliseconds = milliseconds;
    push(std::move(action));
}

void script_checkpoint(std::function<void()> check) {
    script_action action;
    action.kind = action_kind::checkpoint;
    action.check = std::move(check);
    push(std::move(action));
}

void script_checkpoint_first(std::function<void()> check) {
    script_action action;
    action.kind = action_kind::checkpoint;
    action.check = std::move(check);
    // Pushed at the front, so several of these run in the reverse order of their calls.
    script.push_front(std::move(action));
}

bool script_pending() { return !script.empty(); }

void headless_set_adapter(std::int16_t driver) { adapter = driver; }
void headless_set_mouse_present(bool present) { mouse_present = present; }
void headless_fail_screen(const char* error_text) { screen_failure = error_text; }
void headless_limit_heap(int blocks) { heap_blocks_left = blocks; }

void headless_script_ticks(std::vector<std::uint32_t> ticks) { clock_script_ticks(std::move(ticks)); }
std::uint64_t headless_clock_reads() { return clock_reads_made(); }

const std::vector<recorded_tone>& headless_tones() { return tones; }
const std::vector<recorded_level>& headless_speaker_levels() { return levels; }
const std::string& headless_console() { return console; }
std::uint64_t headless_frames_presented() { return frames; }
bool headless_screen_is_open() { return screen_open_now; }
std::uint64_t headless_time_microseconds() { return virtual_microseconds; }

// False while the screen is closed, since screen_pixels then returns null. Colour numbers are
// masked to the palette's 16 entries of 0xRRGGBB. The buffer is static, so it is not on the stack
// and every call reuses it.
bool headless_save_png(const char* path) {
    const std::uint8_t* pixels = screen_pixels();
    const std::uint32_t* palette = screen_palette();
    if (pixels == nullptr || palette == nullptr) return false;
    static std::uint8_t rgb[screen_width * screen_height * 3];
    for (int i = 0; i < screen_width * screen_height; ++i) {
        const std::uint32_t colour = palette[pixels[i] & 15];
        rgb[i * 3] = static_cast<std::uint8_t>(colour >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(colour >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(colour);
    }
    return headless_save_rgb_png(path, screen_width, screen_height, rgb);
}

namespace {

// Rows of `channels` bytes a pixel (3: red, green, blue; 4: with alpha) as a PNG.
bool save_png_rows(const char* path, int width, int height, int channels, const std::uint8_t* pixels) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    // Everything that lives across the setjmp is plain data: a libpng error jumps back over it.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // An info struct is created only once the write struct exists; a null info covers both
    // failures.
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    // libpng reports errors by jumping back here; the structs are destroyed and the file closed
    // before returning false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row offsets are computed in size_t, so y * row_bytes cannot overflow an int.
    const std::size_t row_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<std::size_t>(y) * row_bytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered write errors may only show at close, so its result decides success.
    return std::fclose(file) == 0;
}

}  // namespace

bool headless_save_rgb_png(const char* path, int width, int height, const std::uint8_t* rgb) {
    return save_png_rows(path, width, height, 3, rgb);
}

bool headless_save_rgba_png(const char* path, int width, int height, const std::uint8_t* rgba) {
    return save_png_rows(path, width, height, 4, rgba);
}

// ----- Host interface -------------------------------------------------------------------------

std::uint64_t host_time_microseconds() { return virtual_microseconds; }

bool host_open_screen(const char** error_text) {
    if (!screen_failure.empty()) {
        *error_text = screen_failure.c_str();
        return false;
    }
    screen_open_now = true;
    return true;
}

void host_close_screen() { screen_open_now = false; }

// Frames are only counted; screenshots read the pixels through screen_pixels instead.
void host_present(const std::uint8_t*, const std::uint32_t*, bool, std::int16_t, std::int16_t) {
    ++frames;
}

void host_confine_pointer(std::int16_t, std::int16_t) {}

// Wait and checkpoint actions are consumed in the loop and it goes on to the next action. With
// only_a_key_now the first non-key action stops the loop and stays queued, so a wait or checkpoint
// ahead of a key also keeps kbhit false.
bool host_next_event(host_event* event, bool only_a_key_now) {
    while (!script.empty()) {
        if (only_a_key_now && script.front().kind != action_kind::key) return false;
        script_action action = std::move(script.front());
        script.pop_front();
        switch (action.kind) {
        case action_kind::move:
            pointer_x = action.x;
            pointer_y = action.y;
            *event = host_event{host_event_kind::mouse_motion, pointer_x, pointer_y, 0, 0, 0};
            return true;
        case action_kind::buttons:
            *event = host_event{host_event_kind::mouse_button, pointer_x, pointer_y,
                                action.buttons, 0, 0};
            return true;
        case action_kind::key:
            *event = host_event{host_event_kind::key, pointer_x, pointer_y, 0, action.key_byte,
                                action.scan_code};
            return true;
        case action_kind::wait:
            // Done in 64 bits: 5,000,000 ms is 5,000,000,000 µs, more than 32 bits hold.
            virtual_microseconds += action.milliseconds * 1000ull;
            break;
        case action_kind::checkpoint:
            // The check runs inside the program's poll, so an exception it throws leaves through
            // the program's call.
            action.check();
            break;
        }
    }
    // An empty script returns false; the machine then idles, and host_idle ends the run.
    return false;
}

// The program waits for input that the script will never give: the run is over.
void host_idle(std::uint64_t) {
    // The clock still moves on before the throw; the longest wait asked for is ignored.
    virtual_microseconds += idle_step_microseconds;
    throw headless_script_end{};
}

void host_wait(std::uint64_t microseconds) { virtual_microseconds += microseconds; }

void host_speaker_level(std::uint64_t at, bool high) { levels.push_back({at, high}); }

void host_speaker_tone(std::uint64_t at, std::uint32_t frequency) {
    close_open_tone(at);
    if (frequency != 0) tones.push_back({at, at, frequency});
}

// Echoed to stdout and flushed at once, so console output appears in order with the test's own
// output.
void host_console_write(const char* text) {
    console += text;
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Throwing keeps the [[noreturn]] promise of host.h and lets a test catch the status.
void host_exit(int status) { throw headless_exit{status}; }

std::int16_t host_adapter_driver() { return adapter; }
bool host_mouse_present() { return mouse_present; }

// Once the count reaches 0 every request is refused and the count stays 0: with a limit of 2, two
// blocks are granted and the third is refused.
bool host_heap_allows(std::uint64_t) {
    if (heap_blocks_left < 0) return true;
    if (heap_blocks_left == 0) return false;
    --heap_blocks_left;
    return true;
}
