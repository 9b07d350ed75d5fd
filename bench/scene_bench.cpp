// What a child waits for while composing a scene: the size chooser's four boxes (saved, drawn
// with their fills, put back), one placement of the largest dinosaur (snapshot and two drawing
// passes), and one pass of the drag loop. Each sits next to a memcpy/memset of the same bytes,
// so the figures read as ratios on any machine. The clicks and drags come from the headless
// script, so the timed code is the program's own path from the first poll to the return.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;

// Dinosaur 4 has the largest full-size box, 381 x 335 pixels: the largest snapshot and the
// largest size boxes.
constexpr std::int16_t largest_dinosaur = 4;

struct rectangle_size {
    int width, height;
};
// Its four size boxes, largest first.
constexpr rectangle_size size_boxes[4] = {{381, 335}, {286, 251}, {191, 168}, {96, 84}};

std::size_t record_bytes(const rectangle_size& box) {
    return static_cast<std::size_t>(((box.width - 1) / 8 + 1) * 4 * box.height + 6);
}

// The drawings are read from a scratch copy of data/, as the program reads them from its folder.
void enter_data_copy() {
    static const fs::path folder = [] {
        const fs::path copy = fs::temp_directory_path() / "scene_bench";
        fs::remove_all(copy);
        fs::create_directories(copy);
        for (const auto& entry : fs::directory_iterator(fs::path(DINOSAURS_SOURCE_DIR) / "data"))
            fs::copy_file(entry.path(), copy / entry.path().filename());
        return copy;
    }();
    fs::current_path(folder);
}

// The screen as ANIMAL leaves it before the size step: a white canvas in its frame, a scene
// line across it, the cursor shown.
void start_scene() {
    enter_data_copy();
    headless_reset();
    init_graphics();
    load_palette();
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    setcolor(1);
    rectangle(80, 0, 639, 479);
    line(80, 240, 639, 240);
    undo_image = static_cast<std::uint8_t*>(heap_allocate(undo_image_size));
    mouse_show();
}

void size_chooser(benchmark::State& state) {
    start_scene();
    for (auto _ : state) {
        script_click(600, 460);
        const std::int16_t mode = choose_size(largest_dinosaur, dinosaur_sizes, dinosaur_files);
        benchmark::DoNotOptimize(mode);
    }
}
BENCHMARK(size_chooser)->Unit(benchmark::kMillisecond);

// The floor for the size chooser: each box saved and put back (a copy each way) and painted
// (a set of its pixels).
void size_chooser_bytes_copied_and_set(benchmark::State& state) {
    std::vector<std::uint8_t> screen(640 * 480, 15);
    std::vector<std::uint8_t> save(65536);
    for (auto _ : state) {
        for (const rectangle_size& box : size_boxes) {
            std::memcpy(save.data(), screen.data(), record_bytes(box));
            std::memset(screen.data(), 6, static_cast<std::size_t>(box.width * box.height));
        }
        for (const rectangle_size& box : size_boxes)
            std::memcpy(screen.data(), save.data(), record_bytes(box));
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(size_chooser_bytes_copied_and_set)->Unit(benchmark::kMillisecond);

// One placement at full size: press, one move, release, then the snapshot and both passes. The
// second pass leaves the same white dinosaur, so every iteration does the same work.
void placement(benchmark::State& state) {
    start_scene();
    std::int16_t left = 0;
    std::int16_t top = 0;
    for (auto _ : state) {
        script_move(300, 300);
        script_buttons(1);
        script_move(300, 301);
        script_buttons(0);
        script_move(300, 301);
        place_dinosaur(largest_dinosaur, scale_mode_full, dinosaur_sizes, dinosaur_files, left,
                       top);
        benchmark::DoNotOptimize(undo_image);
    }
}
BENCHMARK(placement)->Unit(benchmark::kMillisecond);

// The floor for a placement: the snapshot copied and the box painted once per pass.
void placement_bytes_copied_and_set(benchmark::State& state) {
    const rectangle_size box = size_boxes[0];
    std::vector<std::uint8_t> screen(640 * 480, 15);
    std::vector<std::uint8_t> snapshot(undo_image_size);
    for (auto _ : state) {
        std::memcpy(snapshot.data(), screen.data(), record_bytes(box));
        std::memset(screen.data(), 14, static_cast<std::size_t>(box.width * box.height));
        std::memset(screen.data(), 15, static_cast<std::size_t>(box.width * box.height));
        benchmark::DoNotOptimize(screen.data());
        benchmark::DoNotOptimize(snapshot.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(placement_bytes_copied_and_set)->Unit(benchmark::kMillisecond);

// The drag loop: a placement whose drag carries `moves` pointer moves, timed per move. A pass
// takes two polls (the movement, then the button), so each move is a pass of its own.
void drag_pass(benchmark::State& state) {
    constexpr int moves = 2000;
    start_scene();
    std::int16_t left = 0;
    std::int16_t top = 0;
    for (auto _ : state) {
        state.PauseTiming();
        script_move(300, 300);
        script_buttons(1);
        for (int move = 0; move < moves; ++move) {
            const auto y = static_cast<std::int16_t>(300 + (move % 2));
            script_move(300, y);
            script_move(300, y);
        }
        script_buttons(0);
        script_move(300, 300);
        state.ResumeTiming();
        place_dinosaur(largest_dinosaur, scale_mode_full, dinosaur_sizes, dinosaur_files, left,
                       top);
    }
    state.counters["per_move"] = benchmark::Counter(
        moves, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(drag_pass)->Unit(benchmark::kMillisecond);

// The floor for a drag pass: the band's outline erased and drawn, as bytes set.
void drag_pass_bytes_set(benchmark::State& state) {
    const rectangle_size box = size_boxes[0];
    const auto outline = static_cast<std::size_t>(2 * (box.width + box.height));
    std::vector<std::uint8_t> screen(640 * 480, 15);
    for (auto _ : state) {
        std::memset(screen.data(), 1, outline);
        std::memset(screen.data() + outline, 1, outline);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(drag_pass_bytes_set);

}  // namespace
