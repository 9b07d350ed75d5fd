#include "tests/support/support.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/app.h"
#include "gfx/gfx.h"

namespace fs = std::filesystem;

std::string enter_scratch_folder(const std::string& name, bool with_data) {
    // ctest runs every test case as a process of its own, in parallel: one folder each.
    fs::path folder = fs::path(DINOSAURS_BINARY_DIR) / "test-scratch" / name;
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        folder /= std::string(test->test_suite_name()) + "." + test->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (with_data) {
        const fs::path data = fs::path(DINOSAURS_SOURCE_DIR) / "data";
        if (fs::exists(data)) {
            for (const auto& entry : fs::directory_iterator(data))
                fs::copy_file(entry.path(), folder / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
        }
    }
    fs::current_path(folder);
    return folder.string();
}

void start_graphics() {
    headless_reset();
    // The program's own start-up: it registers the linked drivers and fonts before initgraph.
    init_graphics();
    load_palette();
}

std::uint8_t screen_pixel(int x, int y) { return gfx_framebuffer()[y * screen_width + x]; }

void save_screenshot(const std::string& name) {
    const fs::path folder = fs::path(DINOSAURS_BINARY_DIR) / "screenshots";
    fs::create_directories(folder);
    headless_save_png((folder / (name + ".png")).string().c_str());
}
