// Turning the framebuffer into the pixels the window shows, at 1x and scaled to the windows and
// screens people use, against a copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "platform/headless.h"
#include "platform/host.h"

namespace {

constexpr int pixel_count = 640 * 480;

std::vector<std::uint8_t> sample_frame() {
    std::vector<std::uint8_t> frame(pixel_count);
    for (int i = 0; i < pixel_count; ++i) frame[i] = static_cast<std::uint8_t>((i * 7 + i / 640) & 15);
    return frame;
}

void sample_palette(std::uint32_t* palette) {
    for (int i = 0; i < 16; ++i) palette[i] = 0x111111u * static_cast<std::uint32_t>(i);
}

// The program's own screen: the toolbar beside the first background, with the program's
// palette, as the window shows it after ANIMAL's first step.
std::vector<std::uint32_t> program_screen() {
    std::filesystem::current_path(std::filesystem::path(DINOSAURS_SOURCE_DIR) / "data");
    headless_reset();
    init_graphics();
    load_palette();
    draw_toolbar();
    setviewport(80, 0, 639, 479, 1);
    draw_drawing(0, 0, 5, 1, 1, 15, background_files[0]);
    std::vector<std::uint32_t> screen(pixel_count);
    for (int i = 0; i < pixel_count; ++i) screen[i] = 0xFF000000u | colour_rgb(gfx_framebuffer()[i]);
    return screen;
}

// Every pixel unlike its neighbours: the most mixing a frame can ask for.
std::vector<std::uint32_t> worst_screen() {
    const std::vector<std::uint8_t> frame = sample_frame();
    std::uint32_t palette[16];
    sample_palette(palette);
    std::vector<std::uint32_t> screen(pixel_count);
    convert_frame(frame.data(), palette, screen.data(), 640);
    return screen;
}

void convert_whole_frame(benchmark::State& state) {
    const std::vector<std::uint8_t> frame = sample_frame();
    std::uint32_t palette[16];
    sample_palette(palette);
    std::vector<std::uint32_t> out(pixel_count);
    for (auto _ : state) {
        convert_frame(frame.data(), palette, out.data(), 640);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * pixel_count * 4);
}
BENCHMARK(convert_whole_frame);

// The floor: writing the same 1.2 MB of display pixels with memcpy.
void copy_display_bytes(benchmark::State& state) {
    std::vector<std::uint32_t> source(pixel_count, 0x00FFFFFFu), out(pixel_count);
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), pixel_count * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * pixel_count * 4);
}
BENCHMARK(copy_display_bytes);

// A whole frame scaled to a picture of the given width (4:3), as the SDL host presents it after
// a change that covers the screen: the program's screen, and a frame of nothing but edges.
void scale_frame_to(benchmark::State& state, const std::vector<std::uint32_t>& screen) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 3 / 4;
    frame_scaling scaling;
    prepare_scaling(scaling, width, height);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    for (auto _ : state) {
        scale_frame(screen.data(), scaling, out.data(), width, 0, height - 1);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()) * 4);
}

void scale_program_screen(benchmark::State& state) { scale_frame_to(state, program_screen()); }
void scale_worst_screen(benchmark::State& state) { scale_frame_to(state, worst_screen()); }
// 600 x 450 (below 1x), 1x, 1024 x 768 (full screen at 1366 x 768), 1200 x 900, 2x,
// 1440 x 1080 (full screen at 1920 x 1080), 3x, 2880 x 2160 (full screen at 3840 x 2160).
BENCHMARK(scale_program_screen)->Arg(600)->Arg(640)->Arg(1024)->Arg(1200)->Arg(1280)->Arg(1440)
    ->Arg(1920)->Arg(2880);
BENCHMARK(scale_worst_screen)->Arg(600)->Arg(1024)->Arg(1440)->Arg(2880);

// The floor at each size: the same picture's bytes copied with memcpy.
void copy_picture_bytes(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const std::size_t count = static_cast<std::size_t>(width) * (width * 3 / 4);
    std::vector<std::uint32_t> source(count, 0x00FFFFFFu), out(count);
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), count * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(count) * 4);
}
BENCHMARK(copy_picture_bytes)->Arg(600)->Arg(1024)->Arg(1200)->Arg(1440)->Arg(2880);

// A cursor move: the 18 frame rows under the old and the new cursor redone, at 1440 x 1080.
void scale_cursor_rows(benchmark::State& state) {
    const std::vector<std::uint32_t> screen = program_screen();
    frame_scaling scaling;
    prepare_scaling(scaling, 1440, 1080);
    std::vector<std::uint32_t> out(1440 * 1080);
    int first_row, last_row;
    picture_rows_of(scaling, 200, 221, &first_row, &last_row);
    for (auto _ : state) {
        scale_frame(screen.data(), scaling, out.data(), 1440, first_row, last_row);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(scale_cursor_rows);

}  // namespace
