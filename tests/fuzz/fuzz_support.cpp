#include "tests/fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "gfx/gfx.h"
#include "platform/headless.h"

namespace {

// A file system in memory on Linux. On a disk, emptying and rewriting the same file on every
// input costs milliseconds (the freed blocks are handed back to the disk before open returns).
constexpr const char* memory_folder = "/dev/shm";

std::string scratch_folder;
int starting_folder = -1;

void remove_scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_folder, ignored);
}

// Reads whole screens on every input: unwatched by the sanitizers and eight bytes at a time, it
// costs a few wide loads per row instead of checks on every byte. Its callers hand it bytes
// that are there to read.
[[clang::no_sanitize("address", "undefined")]] std::uint64_t difference_of(
    const std::uint8_t* first, const std::uint8_t* second, std::size_t count) {
    std::uint64_t difference = 0;
    std::size_t at = 0;
    for (; at + sizeof difference <= count; at += sizeof difference) {
        std::uint64_t first_word, second_word;
        std::memcpy(&first_word, first + at, sizeof first_word);
        std::memcpy(&second_word, second + at, sizeof second_word);
        difference |= first_word ^ second_word;
    }
    for (; at < count; ++at) difference |= first[at] ^ second[at];
    return difference;
}

}  // namespace

// The address sanitizer's settings for every fuzz program. A freed block waits in quarantine,
// poisoned, before it is handed out again, so that a late use of it is caught: 16 MB holds many
// inputs' worth of freed blocks. Beyond that, a larger quarantine would only keep handing out
// memory never touched before, and so would giving free memory back to the system; on a virtual
// machine, the first touch of a page can cost tens of microseconds, more than a small input.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1";
}

int make_scratch_folder(const char* name) {
    std::error_code unknown;
    const std::filesystem::path parent = std::filesystem::is_directory(memory_folder, unknown)
                                             ? std::filesystem::path(memory_folder)
                                             : std::filesystem::temp_directory_path();
    std::string pattern = (parent / name).string() + ".XXXXXX";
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
    // Without a stream, so that no heap block is taken for it on every input; written over in
    // place and then cut to its size, so that the file keeps the memory it had.
    const int file = open(name, O_WRONLY | O_CREAT, 0644);
    check(file >= 0);
    check(size == 0 || write(file, data, size) == static_cast<ssize_t>(size));
    check(ftruncate(file, static_cast<off_t>(size)) == 0);
    check(close(file) == 0);
}

void open_screen() {
    headless_reset();
    registerbgidriver(&egavga_driver_image);
    std::int16_t driver = detect_driver, mode = 0;
    initgraph(&driver, &mode, "");
    check(graphresult() == gr_ok);
}

bool all_zero(const std::uint8_t* bytes, std::size_t count) {
    static constexpr std::uint8_t zeros[screen_width] = {};
    for (std::size_t at = 0; at < count; at += screen_width) {
        const std::size_t part = std::min<std::size_t>(count - at, screen_width);
        if (difference_of(bytes + at, zeros, part) != 0) return false;
    }
    return true;
}

bool same_bytes(const std::uint8_t* first, const std::uint8_t* second, std::size_t count) {
    return difference_of(first, second, count) == 0;
}
