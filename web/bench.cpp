// What a child waits for, timed in the browser as bench/ times it natively: the flood fill of the
// blank canvas (bench/gfx_bench.cpp) and one full-size placement of the largest dinosaur, its
// snapshot and both drawing passes (bench/scene_bench.cpp), each next to a memset or memcpy of
// the same bytes for a ratio; and the frame scaled to the screen of a desktop and of a phone
// (bench/frame_bench.cpp). The placement's press, move and release are put in the page's
// input queue, so the timed code is the program's own path, polls and all. Runs on bench.html;
// the figures go to the page's console.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "ui/ui.h"

EM_JS(void, web_put_pointer, (int kind, int x, int y, int buttons), {
    web_host.put_input(kind, x, y, buttons);
});

namespace {

constexpr int fills = 1000;
constexpr int placements = 200;
constexpr int copies = 2000;
// Dinosaur 4 has the largest full-size box, 381 x 335 pixels.
constexpr std::int16_t largest_dinosaur = 4;
constexpr std::size_t canvas_inside_bytes = 558 * 478;
constexpr std::size_t largest_record_bytes = (380 / 8 + 1) * 4 * 335 + 6;
constexpr std::size_t largest_box_pixels = 381 * 335;

constexpr int pointer_motion = 0;
constexpr int pointer_button = 1;

// The bytes count as read, so that the compiler keeps the copies that write them.
void keep(const void* bytes) { asm volatile("" : : "r"(bytes) : "memory"); }

const std::uint8_t checker_pattern[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};

// The first round runs while the browser is still compiling the code into its fastest form;
// only the second is reported.
bool reporting = false;

void report(const char* name, double total_milliseconds, int count) {
    if (!reporting) return;
    char line[160];
    std::snprintf(line, sizeof line, "%s: %.1f us each (%d runs)\n", name,
                  total_milliseconds * 1000 / count, count);
    console_write(line);
}

void draw_blank_canvas() {
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    setcolor(1);
    rectangle(80, 0, 639, 479);
}

void whiten_canvas(bool checkered) {
    setfillstyle(1, 15);
    bar(81, 1, 638, 478);
    if (checkered)
        setfillpattern(checker_pattern, 10);
    else
        setfillstyle(1, 10);
}

// The canvas is whitened again before every fill. The page's clock ticks in steps of 0.1 ms, too
// coarse for one fill: the fills are timed as a block, less a block of the whitening alone.
void time_fills(const char* name, bool checkered) {
    draw_blank_canvas();
    const double start = emscripten_get_now();
    for (int i = 0; i < fills; ++i) {
        whiten_canvas(checkered);
        floodfill(300, 200, 1);
    }
    const double whitened_and_filled = emscripten_get_now() - start;
    const double whitening_start = emscripten_get_now();
    for (int i = 0; i < fills; ++i) whiten_canvas(checkered);
    report(name, whitened_and_filled - (emscripten_get_now() - whitening_start), fills);
}

void time_memset_canvas_inside() {
    std::vector<std::uint8_t> target(canvas_inside_bytes);
    const double start = emscripten_get_now();
    for (int i = 0; i < copies; ++i) {
        std::memset(target.data(), i, target.size());
        keep(target.data());
    }
    report("memset_canvas_inside", emscripten_get_now() - start, copies);
}

void time_placements() {
    draw_blank_canvas();
    line(80, 240, 639, 240);
    std::int16_t left = 0, top = 0;
    const double start = emscripten_get_now();
    for (int i = 0; i < placements; ++i) {
        web_put_pointer(pointer_motion, 300, 300, 0);
        web_put_pointer(pointer_button, 300, 300, 1);
        web_put_pointer(pointer_motion, 300, 301, 1);
        web_put_pointer(pointer_button, 300, 301, 0);
        web_put_pointer(pointer_motion, 300, 301, 0);
        place_dinosaur(largest_dinosaur, scale_mode_full, dinosaur_sizes, dinosaur_files, left,
                       top);
    }
    report("placement", emscripten_get_now() - start, placements);
}

// The floor for a placement: the snapshot copied and the box painted once per pass.
void time_placement_bytes() {
    std::vector<std::uint8_t> screen(640 * 480, 15);
    std::vector<std::uint8_t> snapshot(undo_image_size);
    const double start = emscripten_get_now();
    for (int i = 0; i < copies; ++i) {
        std::memcpy(snapshot.data(), screen.data(), largest_record_bytes);
        std::memset(screen.data(), 14, largest_box_pixels);
        std::memset(screen.data(), 15, largest_box_pixels);
        keep(screen.data());
        keep(snapshot.data());
    }
    report("placement_bytes_copied_and_set", emscripten_get_now() - start, copies);
}

// The screen as it stands, through the palette and scaled to width x height, as the page shows
// it after a change that covers the screen.
void time_frame_scaling(const char* name, int width, int height) {
    std::uint32_t palette[16];
    for (std::uint8_t i = 0; i < 16; ++i) palette[i] = colour_rgb(i);
    std::vector<std::uint32_t> frame(640 * 480), out(static_cast<std::size_t>(width) * height);
    frame_scaling scaling;
    prepare_scaling(scaling, width, height);
    constexpr int frames = 50;
    const double start = emscripten_get_now();
    for (int i = 0; i < frames; ++i) {
        convert_frame(gfx_framebuffer(), palette, frame.data(), 640);
        scale_frame(frame.data(), scaling, out.data(), width, 0, height - 1);
        keep(out.data());
    }
    report(name, emscripten_get_now() - start, frames);
}

}  // namespace

int main() {
    init_graphics();
    load_palette();
    undo_image = static_cast<std::uint8_t*>(heap_allocate(undo_image_size));
    mouse_show();
    for (int round = 0; round < 2; ++round) {
        reporting = round == 1;
        time_fills("floodfill_blank_canvas_solid", false);
        time_fills("floodfill_blank_canvas_checkered", true);
        time_memset_canvas_inside();
        time_placements();
        time_placement_bytes();
        time_frame_scaling("frame_scaled_to_1440x1080", 1440, 1080);
        time_frame_scaling("frame_scaled_to_1560x1170", 1560, 1170);
    }
    console_write("done\n");
    machine_exit(0);
}
