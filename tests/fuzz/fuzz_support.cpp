#include "tests/fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx/gfx.h"
#include "platform/headless.h"

namespace {

std::string scratch_folder;
int starting_folder = -1;

void remove_scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_folder, ignored);
}

}  // namespace

int make_scratch_folder(const char* name) {
    std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr);
    scratch_folder = pattern;
    starting_folder = open(".", O_RDONLY | O_DIRECTORY);
    check(starting_folder >= 0);
    std::atexit(remove_scratch_folder);
    return 0;
}

void enter_scratch_folder() { check(chdir(scratch_folder.c_str()) == 0); }

void leave_scratch_folder() { check(fchdir(starting_folder) == 0); }

void check(bool holds) {
    if (holds) return;
    if (starting_folder >= 0) static_cast<void>(fchdir(starting_folder));
    __builtin_trap();
}

void write_input_file(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    check(file != nullptr);
    check(size == 0 || std::fwrite(data, 1, size, file) == size);
    check(std::fclose(file) == 0);
}

void open_fresh_screen() {
    headless_reset();
    registerbgidriver(&egavga_driver_image);
    std::int16_t driver = detect_driver, mode = 0;
    initgraph(&driver, &mode, "");
    check(graphresult() == gr_ok);
}
