// SAVE's two directions over a whole scene, against a memcpy of the file's bytes and against
// the same bytes written and flushed to the disk.
//
// The save includes writing the new file beside the old one, flushing it to the disk and the
// rename, so its wall time is mostly the disk's flush; the load reads the whole file, checks it
// and puts the three strips on the canvas.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "store/store.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder for temp.qz and a screen with a scene on it.
void set_up_scene() {
    const fs::path folder = fs::temp_directory_path() / "scene_file_bench";
    fs::create_directories(folder);
    fs::current_path(folder);
    headless_reset();
    std::int16_t driver = detect_driver, mode = 0;
    initgraph(&driver, &mode, "");
    for (int y = 0; y < 480; ++y)
        for (int x = 80; x < 640; ++x)
            putpixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                     static_cast<std::int16_t>((x * 7 + y * 3 + x * y / 97) % 16));
    std::memset(story_text, 0, story_capacity);
    std::memcpy(story_text, "A story", 7);
}

void save_scene_file(benchmark::State& state) {
    set_up_scene();
    std::vector<std::uint8_t> strip_buffer(scene_strip_record_size);
    for (auto _ : state) {
        if (!save_scene(strip_buffer.data())) state.SkipWithError("the save failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene_file_size));
}
BENCHMARK(save_scene_file)->Unit(benchmark::kMillisecond);

void load_scene_file(benchmark::State& state) {
    set_up_scene();
    std::vector<std::uint8_t> strip_buffer(scene_strip_record_size);
    save_scene(strip_buffer.data());
    for (auto _ : state) {
        if (!load_scene()) state.SkipWithError("the load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene_file_size));
}
BENCHMARK(load_scene_file)->Unit(benchmark::kMillisecond);

// The same bytes written to the disk the way a save writes them, without the screen: the floor
// that the disk's flush sets for a save.
void write_scene_bytes_to_disk(benchmark::State& state) {
    set_up_scene();
    std::vector<std::uint8_t> content(scene_file_size, 0x5A);
    for (auto _ : state) {
        std::FILE* file = std::fopen(new_scene_file_name, "wb");
        bool written = file != nullptr;
        written = written && std::fwrite(content.data(), 1, content.size(), file) == content.size();
        written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
        written = file != nullptr && std::fclose(file) == 0 && written;
        written = written && std::rename(new_scene_file_name, scene_file_name) == 0;
        if (!written) state.SkipWithError("the write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene_file_size));
}
BENCHMARK(write_scene_bytes_to_disk)->Unit(benchmark::kMillisecond);

// The same bytes moved in memory only: the floor for the ratio.
void memcpy_scene_bytes(benchmark::State& state) {
    std::vector<std::uint8_t> from(scene_file_size, 0x5A), to(scene_file_size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), scene_file_size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene_file_size));
}
BENCHMARK(memcpy_scene_bytes)->Unit(benchmark::kMillisecond);

}  // namespace
