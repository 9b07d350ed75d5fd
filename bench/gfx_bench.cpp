// The graphics operations whose speed a child notices: the canvas flood fill and the strips
// that SAVE and the pop-up windows move. Each sits next to a memset or memcpy of the same
// number of bytes, so the figures read as ratios on any machine.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/gfx.h"
#include "platform/headless.h"

namespace {

const std::uint8_t checker_pattern[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};

// The inside of the canvas frame: what a fill of the blank canvas covers.
constexpr std::size_t canvas_inside_bytes = 558 * 478;
// A SAVE strip: 560 x 160 pixels.
constexpr std::size_t strip_pixels = 560 * 160;

void start_graphics() {
    headless_reset();
    registerbgidriver(&egavga_driver_image);
    std::int16_t driver = detect_driver;
    std::int16_t mode = 0;
    initgraph(&driver, &mode, "");
}

// The blank canvas: white inside the colour-1 frame.
void whiten_canvas() {
    setfillstyle(1, 15);
    bar(81, 1, 638, 478);
}

void draw_blank_canvas() {
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    setcolor(1);
    rectangle(80, 0, 639, 479);
}

// The canvas is whitened again before every fill, outside the timed part.
void fill_blank_canvas(benchmark::State& state, bool checkered) {
    start_graphics();
    draw_blank_canvas();
    for (auto _ : state) {
        state.PauseTiming();
        whiten_canvas();
        if (checkered)
            setfillpattern(checker_pattern, 10);
        else
            setfillstyle(1, 10);
        state.ResumeTiming();
        floodfill(300, 200, 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * canvas_inside_bytes));
}

void BM_floodfill_blank_canvas_solid(benchmark::State& state) { fill_blank_canvas(state, false); }
BENCHMARK(BM_floodfill_blank_canvas_solid)->Unit(benchmark::kMicrosecond);

void BM_floodfill_blank_canvas_checkered(benchmark::State& state) {
    fill_blank_canvas(state, true);
}
BENCHMARK(BM_floodfill_blank_canvas_checkered)->Unit(benchmark::kMicrosecond);

// What the pause around the whitening costs, to read the fill figures against: the same loop
// with nothing timed.
void BM_paused_whitening_only(benchmark::State& state) {
    start_graphics();
    draw_blank_canvas();
    for (auto _ : state) {
        state.PauseTiming();
        whiten_canvas();
        state.ResumeTiming();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_paused_whitening_only)->Unit(benchmark::kMicrosecond);

void BM_memset_canvas_inside(benchmark::State& state) {
    std::vector<std::uint8_t> target(canvas_inside_bytes);
    std::uint8_t value = 0;
    for (auto _ : state) {
        std::memset(target.data(), ++value, target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * canvas_inside_bytes));
}
BENCHMARK(BM_memset_canvas_inside)->Unit(benchmark::kMicrosecond);

void paint_busy_canvas() {
    for (std::int16_t y = 0; y < screen_height; ++y)
        for (std::int16_t x = 80; x < screen_width; ++x) putpixel(x, y, (x * 5 + y * 3) % 16);
}

void BM_getimage_strip(benchmark::State& state) {
    start_graphics();
    paint_busy_canvas();
    std::vector<std::uint8_t> record(imagesize(80, 0, 639, 159));
    for (auto _ : state) {
        getimage(80, 0, 639, 159, record.data());
        benchmark::DoNotOptimize(record.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * strip_pixels));
}
BENCHMARK(BM_getimage_strip)->Unit(benchmark::kMicrosecond);

void BM_putimage_strip(benchmark::State& state) {
    start_graphics();
    paint_busy_canvas();
    std::vector<std::uint8_t> record(imagesize(80, 0, 639, 159));
    getimage(80, 0, 639, 159, record.data());
    for (auto _ : state) {
        putimage(80, 160, record.data(), 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * strip_pixels));
}
BENCHMARK(BM_putimage_strip)->Unit(benchmark::kMicrosecond);

// The strip's pixels, one byte each, copied row by row as the image operations walk them.
void BM_memcpy_strip_rows(benchmark::State& state) {
    std::vector<std::uint8_t> source(screen_width * screen_height, 7);
    std::vector<std::uint8_t> target(screen_width * screen_height);
    for (auto _ : state) {
        for (int y = 0; y < 160; ++y)
            std::memcpy(&target[(y + 160) * screen_width + 80], &source[y * screen_width + 80],
                        560);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * strip_pixels));
}
BENCHMARK(BM_memcpy_strip_rows)->Unit(benchmark::kMicrosecond);

}  // namespace
