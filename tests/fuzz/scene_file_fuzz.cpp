// The scene loader over any temp.qz: the input is the file's bytes.
//
// Checked: a file is taken exactly when it is 134722 bytes with every strip header 559 and 159;
// a taken file shows its own pixels on the canvas (decoded here from its planes) and gives all
// its story bytes; a refused one changes nothing on the screen, in the story or the flags; the
// toolbar column never changes; every heap block comes back. The address sanitizer watches
// every read of the file's bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "store/store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t plane_row_bytes = 70;
constexpr std::size_t pixel_row_bytes = 4 * plane_row_bytes;

std::uint16_t word_at(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

bool is_scene_file(const std::uint8_t* data, std::size_t size) {
    if (size != scene_file_size) return false;
    for (std::size_t strip = 0; strip < 3; ++strip) {
        const std::uint8_t* record = data + strip * scene_strip_record_size;
        if (word_at(record) != 559 || word_at(record + 2) != 159) return false;
    }
    return true;
}

int file_pixel(const std::uint8_t* file, int x, int y) {
    const std::uint8_t* row = file + static_cast<std::size_t>(y / 160) * scene_strip_record_size +
                              4 + static_cast<std::size_t>(y % 160) * pixel_row_bytes;
    const int column = x - 80;
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        if (row[static_cast<std::size_t>(plane) * plane_row_bytes + column / 8] &
            (0x80 >> (column % 8)))
            colour |= 8 >> plane;
    return colour;
}

// A canvas and a story that no input is likely to reproduce by chance.
void draw_starting_state() {
    setfillstyle(1, 7);
    bar(0, 0, 79, 479);
    setfillstyle(1, 13);
    bar(80, 0, 639, 479);
    setfillstyle(1, 4);
    bar(200, 100, 260, 330);
    for (int i = 0; i < story_capacity; ++i) story_text[i] = static_cast<char>(0xC0 ^ i);
    scene_present = 0;
    undo_valid = 1;
}

}  // namespace

// The loader reads temp.qz from the current folder: each run goes into the scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return make_scratch_folder("scene_file_fuzz");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    open_fresh_screen();
    draw_starting_state();
    write_input_file(scene_file_name, data, size);
    // Kept between runs: a fresh large block every run would cost more than the run itself.
    static std::vector<std::uint8_t> screen_before;
    screen_before.assign(gfx_framebuffer(), gfx_framebuffer() + 640 * 480);
    char story_before[story_capacity];
    std::memcpy(story_before, story_text, story_capacity);

    const bool loaded = load_scene();
    const std::uint8_t* screen = gfx_framebuffer();
    check(loaded == is_scene_file(data, size));
    check(heap_blocks_in_use() == 0);
    if (loaded) {
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 80; ++x)
                check(screen[y * 640 + x] == screen_before[static_cast<std::size_t>(y * 640 + x)]);
            for (int x = 80; x < 640; ++x) check(screen[y * 640 + x] == file_pixel(data, x, y));
        }
        check(std::memcmp(story_text, data + scene_story_offset, story_capacity) == 0);
        check(scene_present == 1 && undo_valid == 0);
    } else {
        check(std::memcmp(screen, screen_before.data(), screen_before.size()) == 0);
        check(std::memcmp(story_text, story_before, story_capacity) == 0);
        check(scene_present == 0 && undo_valid == 1);
    }
    leave_scratch_folder();
    return 0;
}
