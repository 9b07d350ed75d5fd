// The web host: the program in a browser page. The screen is a canvas, the pointer and the keys
// come from the page's mouse, touch and keyboard listeners, the speaker plays through Web Audio,
// the text console shows on the page, and the program's folder is kept in the browser's own
// storage. The page's half of the host is web/host.js; each EM_JS here is one call into it.
//
// The program polls, and a page that never gives the browser the turn freezes. So every wait of
// the machine hands the turn over (ASYNCIFY): host_wait sleeps for the machine's delay, and
// host_idle until the next input or the next due frame, whichever comes first.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host.h"

namespace {

constexpr int frame_pixels = screen_width * screen_height;

// The scene file that the browser's storage keeps across visits.
constexpr const char* scene_file_name = "temp.qz";

const double start_milliseconds = emscripten_get_now();

bool screen_is_open = false;
// The frame as the canvas takes it (RGBA bytes), and the colour numbers and the palette it was
// made from: a present that only moves the cursor leaves the canvas alone.
std::vector<std::uint32_t> canvas_pixels(frame_pixels);
std::vector<std::uint8_t> canvas_colours(frame_pixels);
std::uint32_t canvas_palette[16];
bool canvas_current = false;
// The canvas holds the frame scaled to its own size, which the page sets to the device pixels
// it covers (web/page.js), so that the browser shows it pixel for pixel.
frame_scaling scaling;
std::vector<std::uint32_t> scaled_pixels;

// Speaker changes not yet handed to the page, three numbers each: the time (milliseconds on
// the page's clock), the kind and the value.
enum speaker_change_kind { tone_change = 0, level_change = 1 };
std::vector<double> speaker_changes;

// What the browser's storage last took of the scene file: its time and size.
bool scene_file_seen = false;
std::int64_t scene_file_time = -1;
std::int64_t scene_file_size = -1;

}  // namespace

EM_JS(int, web_open_screen, (), { return web_host.open_screen(); });
EM_JS(void, web_close_screen, (), { web_host.close_screen(); });
EM_JS(void, web_show_frame, (const std::uint32_t* frame, const std::uint32_t* scaled, int width, int height,
                             int first_row, int last_row), {
    web_host.show_frame(frame, scaled, width, height, first_row, last_row);
});
EM_JS(void, web_canvas_size, (int* size), { web_host.canvas_size(size); });
EM_JS(void, web_show_cursor, (int visible, int x, int y), { web_host.show_cursor(visible, x, y); });
EM_JS(int, web_next_event, (std::int32_t* fields), { return web_host.next_event(fields); });
EM_ASYNC_JS(void, web_wait_for_input, (double milliseconds), {
    await web_host.wait_for_input(milliseconds);
});
EM_JS(void, web_speaker_changes, (const double* changes, int count), {
    web_host.speaker_changes(changes, count);
});
EM_JS(void, web_console_write, (const char* text), { web_host.console_write(UTF8ToString(text)); });
EM_JS(void, web_store_folder, (), { web_host.store_folder(); });
EM_ASYNC_JS(void, web_end_program, (int status), {
    await web_host.end_program(status);
});

namespace {

// The canvas takes bytes R, G, B, A in memory order: little-endian words 0xAABBGGRR.
std::uint32_t canvas_colour(std::uint32_t rgb) {
    return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

// The frame rows whose colours differ from the canvas's: *first > *last when none do.
void changed_rows(const std::uint8_t* pixels, const std::uint32_t* palette, int* first, int* last) {
    *first = 0;
    *last = screen_height - 1;
    if (!canvas_current || std::memcmp(canvas_palette, palette, sizeof canvas_palette) != 0) return;
    const auto same_row = [pixels](int y) {
        return std::memcmp(&canvas_colours[y * screen_width], pixels + y * screen_width, screen_width) == 0;
    };
    while (*first <= *last && same_row(*first)) ++*first;
    while (*last >= *first && same_row(*last)) --*last;
}

// The canvas's size now. True when it is new (the page was resized): then the whole frame must
// be scaled anew.
bool fit_canvas() {
    int size[2] = {0, 0};
    web_canvas_size(size);
    if (size[0] < 1 || size[1] < 1 || (size[0] == scaling.width && size[1] == scaling.height)) return false;
    prepare_scaling(scaling, size[0], size[1]);
    scaled_pixels.assign(static_cast<std::size_t>(size[0]) * size[1], 0);
    canvas_current = false;
    return true;
}

// Scales frame rows first..last of the canvas's frame onto the canvas.
void show_frame_rows(int first, int last) {
    int first_row = 0, last_row = 0;
    picture_rows_of(scaling, first, last, &first_row, &last_row);
    scale_frame(canvas_pixels.data(), scaling, scaled_pixels.data(), scaling.width, first_row, last_row);
    web_show_frame(canvas_pixels.data(), scaled_pixels.data(), scaling.width, scaling.height, first_row, last_row);
}

void draw_canvas(const std::uint8_t* pixels, const std::uint32_t* palette) {
    fit_canvas();
    if (scaling.width == 0) return;
    int first = 0, last = 0;
    changed_rows(pixels, palette, &first, &last);
    if (first > last) return;
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = canvas_colour(palette[i]);
    for (int i = first * screen_width; i < (last + 1) * screen_width; ++i) canvas_pixels[i] = colours[pixels[i] & 15];
    std::memcpy(canvas_colours.data(), pixels, frame_pixels);
    std::memcpy(canvas_palette, palette, sizeof canvas_palette);
    canvas_current = true;
    show_frame_rows(first, last);
}

// After a wait: the page may have been resized meanwhile, which cleared the canvas.
void redraw_when_resized() {
    if (!screen_is_open || !canvas_current || !fit_canvas()) return;
    canvas_current = true;
    show_frame_rows(0, screen_height - 1);
}

void hand_over_speaker_changes() {
    if (speaker_changes.empty()) return;
    web_speaker_changes(speaker_changes.data(), static_cast<int>(speaker_changes.size() / 3));
    speaker_changes.clear();
}

void record_speaker_change(std::uint64_t at, speaker_change_kind kind, double value) {
    speaker_changes.push_back(start_milliseconds + static_cast<double>(at) / 1000);
    speaker_changes.push_back(kind);
    speaker_changes.push_back(value);
}

// A save has just written the scene file when it differs from what the storage last took; the
// first look only notes what the visit started with.
void store_scene_file_when_saved() {
    struct stat status {};
    const bool exists = stat(scene_file_name, &status) == 0;
    const std::int64_t time = exists ? static_cast<std::int64_t>(status.st_mtime) * 1000 +
                                           status.st_mtim.tv_nsec / 1'000'000
                                     : -1;
    const std::int64_t size = exists ? static_cast<std::int64_t>(status.st_size) : -1;
    if (scene_file_seen && time == scene_file_time && size == scene_file_size) return;
    if (scene_file_seen) web_store_folder();
    scene_file_seen = true;
    scene_file_time = time;
    scene_file_size = size;
}

}  // namespace

std::uint64_t host_time_microseconds() {
    return static_cast<std::uint64_t>((emscripten_get_now() - start_milliseconds) * 1000);
}

bool host_open_screen(const char** error_text) {
    if (web_open_screen() == 0) {
        *error_text = "The page has no screen to draw on";
        return false;
    }
    screen_is_open = true;
    canvas_current = false;
    return true;
}

void host_close_screen() {
    screen_is_open = false;
    web_close_screen();
}

void host_present(const std::uint8_t* pixels, const std::uint32_t* palette, bool cursor_visible,
                  std::int16_t cursor_x, std::int16_t cursor_y) {
    if (!screen_is_open) return;
    draw_canvas(pixels, palette);
    web_show_cursor(cursor_visible ? 1 : 0, cursor_x, cursor_y);
}

// The page keeps the pointer's position inside the screen; the driver keeps its cursor inside
// the range, which a page cannot impose on the real pointer.
void host_confine_pointer(std::int16_t, std::int16_t) {}

// Pointer positions come in the canvas's own pixels, with the canvas's size then; keys come as
// the typed character's code point, or a control byte, or 0 and a scan code. Characters the
// program does not take are passed over.
bool host_next_event(host_event* event, bool) {
    std::int32_t fields[8];
    for (;;) {
        if (web_next_event(fields) == 0) return false;
        const auto kind = static_cast<host_event_kind>(fields[0]);
        *event = host_event{kind, 0, 0, static_cast<std::uint8_t>(fields[3]), 0,
                            static_cast<std::uint8_t>(fields[5])};
        if (kind != host_event_kind::key) {
            event->x = frame_pixel_at(fields[1], fields[6], screen_width);
            event->y = frame_pixel_at(fields[2], fields[7], screen_height);
            return true;
        }
        const std::int32_t code = fields[4];
        event->key_byte = code > 0 && code < 32 ? static_cast<std::uint8_t>(code)
                                                : typed_character_byte(static_cast<std::uint32_t>(code));
        if (event->key_byte != 0 || event->scan_code != 0) return true;
    }
}

void host_idle(std::uint64_t longest_microseconds) {
    hand_over_speaker_changes();
    store_scene_file_when_saved();
    web_wait_for_input(static_cast<double>(std::max<std::uint64_t>(longest_microseconds, 1000)) /
                       1000);
    redraw_when_resized();
}

void host_wait(std::uint64_t microseconds) {
    hand_over_speaker_changes();
    emscripten_sleep(static_cast<unsigned>(std::max<std::uint64_t>(microseconds / 1000, 1)));
    redraw_when_resized();
}

void host_speaker_level(std::uint64_t at, bool high) {
    record_speaker_change(at, level_change, high ? 1 : 0);
}

void host_speaker_tone(std::uint64_t at, std::uint32_t frequency) {
    record_speaker_change(at, tone_change, frequency);
}

void host_console_write(const char* text) { web_console_write(text); }

// The page offers to start again; the program itself never runs on.
void host_exit(int status) {
    hand_over_speaker_changes();
    store_scene_file_when_saved();
    for (;;) web_end_program(status);
}

std::int16_t host_adapter_driver() { return 9; }
bool host_mouse_present() { return true; }
bool host_heap_allows(std::uint64_t) { return true; }
