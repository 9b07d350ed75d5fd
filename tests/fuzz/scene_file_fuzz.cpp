// The scene loader over any temp.qz: the input is the file's bytes.
//
// Checked: a file is taken exactly when it is 134722 bytes with every strip header 559 and 159;
// a taken file shows its own pixels on the canvas (decoded here from its planes) and gives all
// its story bytes; a refused one changes nothing on the screen, in the story or the flags; the
// toolbar column never changes; every heap block comes back. The address sanitizer watches
// every read of the file's bytes.
#include <array>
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
constexpr int canvas_width = canvas_right - canvas_left + 1;
constexpr int strip_rows = 160;

std::uint16_t word_at(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// At least a scene's bytes, with every strip header right: bytes after them are not the scene's.
bool is_scene_file(const std::uint8_t* data, std::size_t size) {
    if (size < scene_file_size) return false;
    for (std::size_t strip = 0; strip < 3; ++strip) {
        const std::uint8_t* record = data + strip * scene_strip_record_size;
        if (word_at(record) != 559 || word_at(record + 2) != 159) return false;
    }
    return true;
}

// For each plane byte, its eight pixels as bytes of 0 or 1, the leftmost (bit 7) first.
std::array<std::array<std::uint8_t, 8>, 256> plane_bits;

void make_plane_bits() {
    for (int byte = 0; byte < 256; ++byte)
        for (int pixel = 0; pixel < 8; ++pixel)
            plane_bits[byte][pixel] = (byte >> (7 - pixel)) & 1;
}

// Canvas row y as the file holds it: each pixel's colour is the sum of its bits in the planes
// of values 8, 4, 2 and 1, stored in that order.
void decode_file_row(const std::uint8_t* file, int y, std::uint8_t* colours) {
    const std::uint8_t* row = file + static_cast<std::size_t>(y / strip_rows) * scene_strip_record_size +
                              4 + static_cast<std::size_t>(y % strip_rows) * pixel_row_bytes;
    for (std::size_t column = 0; column < plane_row_bytes; ++column) {
        const auto& bits_8 = plane_bits[row[column]];
        const auto& bits_4 = plane_bits[row[plane_row_bytes + column]];
        const auto& bits_2 = plane_bits[row[2 * plane_row_bytes + column]];
        const auto& bits_1 = plane_bits[row[3 * plane_row_bytes + column]];
        for (int pixel = 0; pixel < 8; ++pixel)
            colours[column * 8 + pixel] = static_cast<std::uint8_t>(
                8 * bits_8[pixel] + 4 * bits_4[pixel] + 2 * bits_2[pixel] + bits_1[pixel]);
    }
}

bool canvas_shows_file(const std::uint8_t* file) {
    const std::uint8_t* screen = gfx_framebuffer();
    std::uint8_t colours[canvas_width];
    for (int y = 0; y < screen_height; ++y) {
        decode_file_row(file, y, colours);
        if (!same_bytes(screen + y * screen_width + canvas_left, colours, canvas_width))
            return false;
    }
    return true;
}

// The screen before any input: a toolbar column and a canvas that no input is likely to
// reproduce by chance.
std::vector<std::uint8_t> screen_before;

bool toolbar_unchanged() {
    const std::uint8_t* screen = gfx_framebuffer();
    for (int y = 0; y < screen_height; ++y)
        if (!same_bytes(screen + y * screen_width, &screen_before[y * screen_width], canvas_left))
            return false;
    return true;
}

// What a loaded input changed, as no input has left it: the canvas, the story and the flags.
void draw_starting_canvas() {
    setfillstyle(1, 13);
    bar(canvas_left, 0, canvas_right, screen_height - 1);
    setfillstyle(1, 4);
    bar(200, 100, 260, 330);
    for (int i = 0; i < story_capacity; ++i) story_text[i] = static_cast<char>(0xC0 ^ i);
    scene_present = 0;
    undo_valid = 1;
}

}  // namespace

// The loader reads temp.qz from the current folder: each run goes into the scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    open_screen();
    setfillstyle(1, 7);
    bar(0, 0, canvas_left - 1, screen_height - 1);
    draw_starting_canvas();
    screen_before.assign(gfx_framebuffer(), gfx_framebuffer() + screen_width * screen_height);
    make_plane_bits();
    return make_scratch_folder("scene_file_fuzz");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    if (scene_present) draw_starting_canvas();
    write_input_file(scene_file_name, data, size);
    char story_before[story_capacity];
    std::memcpy(story_before, story_text, story_capacity);

    const bool loaded = load_scene();
    check(loaded == is_scene_file(data, size));
    check(heap_blocks_in_use() == 0);
    if (loaded) {
        check(toolbar_unchanged());
        check(canvas_shows_file(data));
        check(std::memcmp(story_text, data + scene_story_offset, story_capacity) == 0);
        check(scene_present == 1 && undo_valid == 0);
    } else {
        check(same_bytes(gfx_framebuffer(), screen_before.data(), screen_before.size()));
        check(std::memcmp(story_text, story_before, story_capacity) == 0);
        check(scene_present == 0 && undo_valid == 1);
    }
    leave_scratch_folder();
    return 0;
}
