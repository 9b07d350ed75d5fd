// Start-up on the headless host, from main to the click loop's first wait: the display, the
// palette, the calibration, the title (its drawings and lettering; the sound plays in the
// machine's own time, which the headless host does not wait out), the toolbar. Against
// clearing the screen's bytes once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "platform/headless.h"

namespace {

void enter_data_folder() {
    static const bool entered = [] {
        std::filesystem::current_path(std::filesystem::path(DINOSAURS_SOURCE_DIR) / "data");
        return true;
    }();
    static_cast<void>(entered);
}

void start_up_to_the_first_click_wait(benchmark::State& state) {
    enter_data_folder();
    for (auto _ : state) {
        headless_reset();
        try {
            program_main();
        } catch (const headless_script_end&) {
        }
    }
}
BENCHMARK(start_up_to_the_first_click_wait)->Unit(benchmark::kMillisecond);

void clear_screen_bytes(benchmark::State& state) {
    std::vector<std::uint8_t> screen(640 * 480);
    for (auto _ : state) {
        std::memset(screen.data(), 15, screen.size());
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(clear_screen_bytes)->Unit(benchmark::kMillisecond);

}  // namespace
