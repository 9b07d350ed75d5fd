// One whole page for each printer kind into the virtual printer (decoding, printer.prn and the
// PDF included), against copying the same number of bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "platform/headless.h"
#include "platform/virtual_printer.h"
#include "print/print.h"

namespace fs = std::filesystem;

namespace {

// Page sizes in bytes, indexed directly by the printer kind value, so they must follow the kinds'
// order. They only feed the throughput figures and the size of the copy floor.
constexpr std::size_t raster_bytes[] = {134685, 134725, 37455};

// A fresh machine in a scratch folder with a picture on the canvas and a story.
void set_up_picture() {
    // The process id keeps parallel runs apart. Any leftover folder with the same name is removed
    // first.
    const fs::path folder =
        fs::temp_directory_path() / ("dinosaurs-print-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The printer file and the PDF are written into the current folder, and the removals in the
    // loop depend on that.
    fs::current_path(folder);
    headless_reset();
    std::int16_t driver = detect_driver;
    std::int16_t mode = 0;
    initgraph(&driver, &mode, "");
    load_palette();
    setcolor(1);
    setfillstyle(1, 13);
    bar(80, 0, 639, 329);
    setfillstyle(1, 8);
    bar(80, 330, 639, 479);
    setfillstyle(1, 14);
    fillellipse(560, 70, 45, 45);
    const std::string dinosaur = std::string(DINOSAURS_SOURCE_DIR) + "/data/kpm00.dot";
    // Outlines are drawn in colour 1, which is also the flood-fill border, and fills in colour 7.
    draw_drawing(130, 150, scale_mode_full, 1, 1, 7, dinosaur.c_str());
    std::memset(story_text, 0, sizeof story_text);
    std::strcpy(
        story_text,
        "Rex the tyrannosaur stands in the sun, looking for his friend the little red egg.");
}

void print_one_page(benchmark::State& state, std::int16_t kind) {
    set_up_picture();
    for (auto _ : state) {
        print_page(kind);
        // Deleting the outputs is left out of the timing, so each timed page starts from no output
        // files.
        state.PauseTiming();
        std::remove(virtual_printer_last_page().pdf_file.c_str());
        std::remove("printer.prn");
        state.ResumeTiming();
    }
    // For example, 10 iterations of kind 2 report 374550 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * raster_bytes[kind]));
    headless_reset();
    // The scratch folder is the current one, so the run steps back to the temp root before
    // deleting it.
    fs::path folder = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
}

void print_page_epson(benchmark::State& state) { print_one_page(state, printer_epson); }
void print_page_ibm(benchmark::State& state) { print_one_page(state, printer_ibm); }
void print_page_laserjet(benchmark::State& state) { print_one_page(state, printer_laserjet); }
BENCHMARK(print_page_epson)->Unit(benchmark::kMillisecond);
BENCHMARK(print_page_ibm)->Unit(benchmark::kMillisecond);
BENCHMARK(print_page_laserjet)->Unit(benchmark::kMillisecond);

// The floor: the largest page's bytes copied with memcpy, and the canvas cleared with memset.
void copy_page_bytes(benchmark::State& state) {
    // A non-zero source gives the copy real data to move. The IBM page size stands in for the
    // largest page.
    std::vector<std::uint8_t> source(raster_bytes[printer_ibm], 0x5A),
        out(raster_bytes[printer_ibm]);
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(copy_page_bytes)->Unit(benchmark::kMillisecond);

void clear_canvas_bytes(benchmark::State& state) {
    // 560 by 480 bytes, the width of the canvas columns 80..639 painted above.
    std::vector<std::uint8_t> canvas(560 * 480);
    for (auto _ : state) {
        std::memset(canvas.data(), 15, canvas.size());
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * canvas.size()));
}
BENCHMARK(clear_canvas_bytes)->Unit(benchmark::kMillisecond);

}  // namespace
