// Rendering the largest dinosaur (entry 4, 380 x 334) at full size with its fills, the file
// read included, against a memset and a memcpy of the screen's bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "platform/headless.h"

namespace {

constexpr int screen_bytes = 640 * 480;
const std::string largest_dinosaur = std::string(DINOSAURS_SOURCE_DIR) + "/data/kpm04.dot";

void open_screen() {
    headless_reset();
    registerbgidriver(&egavga_driver_image);
    std::int16_t driver = detect_driver, mode = 0;
    initgraph(&driver, &mode, "");
}

// The canvas cleared to white: part of every drawing iteration below, timed on its own here.
void clear_canvas(benchmark::State& state) {
    open_screen();
    for (auto _ : state) {
        setfillstyle(1, 15);
        bar(80, 0, 639, 479);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(clear_canvas)->Unit(benchmark::kMicrosecond);

// One draw_drawing call, lines and fills, as the size chooser draws its largest box.
void draw_largest_dinosaur_filled(benchmark::State& state) {
    open_screen();
    for (auto _ : state) {
        setfillstyle(1, 15);
        bar(80, 0, 639, 479);
        draw_drawing(80, 0, scale_mode_full, 1, 1, 6, largest_dinosaur.c_str());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_largest_dinosaur_filled)->Unit(benchmark::kMicrosecond);

// Both placement passes.
void place_largest_dinosaur(benchmark::State& state) {
    open_screen();
    for (auto _ : state) {
        setfillstyle(1, 15);
        bar(80, 0, 639, 479);
        draw_drawing(80, 0, scale_mode_full, 0, 1, 14, largest_dinosaur.c_str());
        draw_drawing(80, 0, scale_mode_full, 1, 1, 15, largest_dinosaur.c_str());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(place_largest_dinosaur)->Unit(benchmark::kMicrosecond);

// The floors: writing and copying the screen's 307200 bytes.
void set_screen_bytes(benchmark::State& state) {
    std::vector<std::uint8_t> screen(screen_bytes);
    for (auto _ : state) {
        std::memset(screen.data(), 15, screen_bytes);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(set_screen_bytes)->Unit(benchmark::kMicrosecond);

void copy_screen_bytes(benchmark::State& state) {
    std::vector<std::uint8_t> source(screen_bytes, 15), screen(screen_bytes);
    for (auto _ : state) {
        std::memcpy(screen.data(), source.data(), screen_bytes);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copy_screen_bytes)->Unit(benchmark::kMicrosecond);

}  // namespace
