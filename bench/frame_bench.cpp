// Turning the framebuffer into the pixels the window shows, against a copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/host.h"

namespace {

constexpr int pixel_count = 640 * 480;

std::vector<std::uint8_t> sample_frame() {
    std::vector<std::uint8_t> frame(pixel_count);
    for (int i = 0; i < pixel_count; ++i) frame[i] = static_cast<std::uint8_t>((i * 7 + i / 640) & 15);
    return frame;
}

void convert_whole_frame(benchmark::State& state) {
    const std::vector<std::uint8_t> frame = sample_frame();
    std::uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = 0x111111u * static_cast<std::uint32_t>(i);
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

}  // namespace
